// Names and constants the editor shows.  The maker's name, mail address and
// home page come from the build (editor/CMakeLists.txt).
#pragma once
#include "Version.h"
#include "res/Resource.h"

#define ZKR_APP_TITLE "Zu! Kestova Zuredezadu"
#define ZKR_ABOUT_VERSION ZKR_VERSION_TEXT

// The report's file name on the desktop when none is given.
#define ZKR_DEFAULT_SAVE_NAME "Kestova Zuredezadu.txt"

#ifndef ZKR_MAKER_NAME
#error "ZKR_MAKER_NAME, ZKR_MAKER_MAIL and ZKR_MAKER_HOME_PAGE come from the build"
#endif

// Names and constants the editor shows.  The maker's name, mail address and
// home page come from the build (editor/CMakeLists.txt).
#pragma once

#define ZKR_APP_TITLE "Zu! Kestova Zuredezadu"
#define ZKR_ABOUT_VERSION "1.00"

// The report's file name on the desktop when none is given.
#define ZKR_DEFAULT_SAVE_NAME "Kestova Zuredezadu.txt"

// Resource ids: the editor's icon, the collector's picture, and the key
// picker's images of a node, the selected node and its ancestors.
#define ZKR_IDI_EDITOR 101
#define ZKR_IDI_COLLECTOR 102
#define ZKR_IDI_REG_DOT 103
#define ZKR_IDI_REG_ARROW 104
#define ZKR_IDI_REG_TRAIL 105

#ifndef ZKR_MAKER_NAME
#error "ZKR_MAKER_NAME, ZKR_MAKER_MAIL and ZKR_MAKER_HOME_PAGE come from the build"
#endif

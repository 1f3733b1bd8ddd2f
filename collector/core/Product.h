// Names and constants the collector shows to the user.
#pragma once
#include "Version.h"

// Caption of every message box and of the window; first header line.
#define ZKR_PRODUCT_TITLE "Zu! Kestova Zuredezadu"
#define ZKR_PRODUCT_VERSION ZKR_VERSION_TEXT
// The maker's home page, second header line.
#define ZKR_HOME_PAGE "http://www.example.com/zkr/"

// Report file name on the desktop when ZKR.ini names none.
#define ZKR_DEFAULT_REPORT_NAME "Kestova Research.txt"

// Resource ids (res/ZKR.rc): the window's icon.
#define ZKR_IDI_COLLECTOR 101

// Message boxes and the open-file dialog.
#pragma once
#include <windows.h>

#include <string>

namespace zkrset {

// Modal boxes owned by the active form, titled with the application title,
// with an OK button only.
void ShowErrorBox(const std::string& text);
void ShowInfoBox(const std::string& text);
// The plain message dialog: no icon.
void ShowMessage(const std::string& text);
// After a call that returns zero on failure: on zero, shows
// "<call> Error Code =<last error>" in the plain dialog and ends the message
// loops (TApplication::Terminate).  It returns all the same: the caller
// decides what to do with the failed result before the program ends.
void CheckApiResult(DWORD result, const char* call);

enum OpenOption : unsigned {
    ofReadOnly = 1u << 0,
    ofHideReadOnly = 1u << 1,
    ofNoValidate = 1u << 2,
    ofShareAware = 1u << 3,
    ofNoTestFileCreate = 1u << 4,
    ofNoDereferenceLinks = 1u << 5,
};

// The OPENFILENAMEA size the system with this GetVersion() value takes:
// Windows 95, 98 and NT 4.0 refuse the larger one of Windows 2000 and Me.
DWORD OpenFileNameSize(DWORD version);

// The system's open-file dialog.
class TOpenDialog {
public:
    // "text|pattern|text|pattern…"
    std::string Filter;
    int FilterIndex = 1;
    std::string Title;
    std::string FileName;
    std::string InitialDir;
    unsigned Options = 0;

    // Runs the dialog over owner; true when the user chose a file, whose
    // full path is then in FileName.
    bool Execute(HWND owner);
};

}  // namespace zkrset

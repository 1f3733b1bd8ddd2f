// One run of the real ZKRSet.exe in a directory of its own, with the means
// to reach its controls by their captions.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "driver.h"

namespace e2e {

class Editor {
public:
    // ini: the ZKR.ini to start with, nullptr for none.
    Editor(const std::string& name, const char* ini);

    void StartProcess();
    // The main form, shown once the settings are loaded.
    bool WaitMainWindow();
    bool Start()
    {
        StartProcess();
        return WaitMainWindow();
    }

    // A control of the main form by caption.
    HWND Control(const char* className, const char* caption) const;
    HWND Box(const char* caption) const { return Control("Button", caption); }
    HWND Button(const char* caption) const { return Control("Button", caption); }
    HWND SaveFileNameEdit() const;
    bool Checked(const char* caption) const;
    // Brings the box's tab to the front with the keyboard and clicks the box.
    void Toggle(const char* caption);
    // Makes the tab page holding control the active one.
    void ShowPageOf(HWND control);
    void ShowPage(int index);
    int PageCount() const;

    // A control's own text (an edit's contents), asked of the control.
    static std::string Text(HWND control);
    std::string Written() const;
    std::vector<std::string> Files() const;

    TestDir dir;
    std::string exe;
    std::unique_ptr<Process> process;
    HWND window = nullptr;
    HWND tabs = nullptr;
};

}  // namespace e2e

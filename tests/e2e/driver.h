// Drives the real programs from a test: starts them in a prepared current
// directory, finds their windows, presses buttons by messages, reads and
// dismisses their message boxes, and reads back what they wrote.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "test_files.h"

namespace e2e {

// Directory of the built programs, from ZKR_BIN_DIR (a Unix path under Wine).
std::string ProgramDir();
std::string ToWindowsPath(const std::string& path);

// A fresh directory for one test under C:\zkr-e2e, left behind for inspection.
class TestDir {
public:
    explicit TestDir(const std::string& name);
    const std::string& path() const { return dir; }
    std::string File(const std::string& name) const { return dir + "\\" + name; }
    std::string Write(const std::string& name, const std::string& bytes) const;
    // A copy of a built program in this directory, under the given name.
    std::string CopyProgram(const char* builtName, const std::string& asName) const;

private:
    std::string dir;
};

void RemoveFile(const std::string& path);

struct MessageBoxInfo {
    HWND window = nullptr;
    std::string title;
    std::string text;
    UINT icon = 0;  // MB_ICONERROR, MB_ICONINFORMATION … when recognised
    explicit operator bool() const { return window != nullptr; }
};

class Process {
public:
    // Starts the program with the given current directory, and waits until
    // it first waits for input (unless told not to: Wine counts a program
    // that only peeks at its queue as busy).
    Process(const std::string& exe, const std::string& currentDir, bool waitInputIdle = true);
    ~Process();  // ends it if it is still running
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return info.hProcess != nullptr; }
    DWORD id() const { return info.dwProcessId; }

    // Waits for the exit; returns the exit code, or -1 on timeout.
    long WaitExit(DWORD timeoutMs = 30000);
    bool Running() const;

    // Visible top-level windows of this process.
    std::vector<HWND> Windows() const;
    // A visible top-level window of the class (and title, when given).
    HWND WaitWindow(const char* className, const char* title = nullptr, DWORD timeoutMs = 30000) const;
    // A message box of this process ("#32770" with an OK button).
    MessageBoxInfo WaitMessageBox(DWORD timeoutMs = 30000) const;
    // Message boxes open now.
    std::vector<MessageBoxInfo> MessageBoxes() const;

private:
    PROCESS_INFORMATION info = {};
};

// A control of a window by id, once it exists and is enabled.
HWND WaitEnabled(HWND parent, int id, DWORD timeoutMs = 30000);
// Presses a button as a click would, without waiting for its handler.
void Click(HWND button);
// The close box, the system menu's Close.
void CloseBox(HWND window);
std::string WindowText(HWND window);
std::string ClassOf(HWND window);
// Presses OK (or the only button) of a message box.
void Dismiss(const MessageBoxInfo& box);

// Polls until the predicate holds or the time is up.
template <typename F>
bool WaitFor(F condition, DWORD timeoutMs = 30000)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(20);
    }
}

}  // namespace e2e

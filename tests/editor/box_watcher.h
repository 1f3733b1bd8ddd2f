// Watches the test thread for the system's dialogs (message boxes, the
// open-file dialog) from a second thread, notes each one and answers it, so
// that code showing a modal box can run inside a test.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SeenBox {
    std::string title;
    std::string text;   // the message, empty for other dialogs
    UINT icon;          // MB_ICONERROR, MB_ICONINFORMATION, MB_ICONSTOP… or 0
};

class BoxWatcher {
public:
    // answer runs on the watcher's thread for each new dialog; by default
    // the dialog is closed with OK.
    using Answer = std::function<void(HWND dialog)>;
    explicit BoxWatcher(Answer answer = nullptr);
    ~BoxWatcher();
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    std::vector<SeenBox> Boxes();
    std::vector<std::string> Texts();

private:
    void Watch();
    void Take(HWND dialog);

    DWORD thread;
    Answer answer;
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::vector<SeenBox> boxes;
    std::vector<HWND> answered;
    std::thread watcher;
};

// The text of a dialog's control, read from another thread.
std::string DialogItemText(HWND dialog, int id);

// The open-file dialog's fields, read and set from another thread.
std::string FileDialogName(HWND dialog);
void SetFileDialogName(HWND dialog, const std::string& name);
std::vector<std::string> FileDialogFilters(HWND dialog);
// The folder the dialog shows.
std::string FileDialogFolder(HWND dialog);

/*
 * Polls one thread's windows from a second thread, records every new dialog and answers it, so a
 * blocking modal call can return. The watcher must be created on the thread that will show the
 * dialogs, because that thread's id is taken in the constructor. The recorded boxes are shared by
 * both threads under the lock, while the list of answered handles belongs to the watching thread
 * alone. The free functions at the end read and set dialog controls and suit an answer callback.
 */
#include "box_watcher.h"

#include <commdlg.h>

#include <algorithm>

namespace {

const int kMessageTextId = 0xFFFF;  // the static holding a message box's text

BOOL CALLBACK CollectDialogs(HWND window, LPARAM param)
{
    char name[16];
    // "#32770" is the window class of standard Windows dialogs; hidden ones are passed over until
    // a later poll finds them visible.
    if (IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) &&
        lstrcmpA(name, "#32770") == 0)
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

// Which standard icon a message box shows, by comparing its picture.
UINT IconOf(HWND box)
{
    const struct { LPCSTR id; UINT flag; } icons[] = {
        {IDI_HAND, MB_ICONERROR}, {IDI_ASTERISK, MB_ICONINFORMATION},
        {IDI_EXCLAMATION, MB_ICONWARNING}, {IDI_QUESTION, MB_ICONQUESTION},
    };
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        HICON shown = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        if (!shown)
            continue;
        // LoadIconA returns the same shared handle each time for a system icon, so comparing
        // handles is enough.
        for (const auto& icon : icons)
            if (shown == LoadIconA(nullptr, icon.id))
                return icon.flag;
    }
    return 0;
}

}  // namespace

std::string DialogItemText(HWND dialog, int id)
{
    // A missing control leaves the text empty, and one longer than 4095 bytes is cut.
    char text[4096] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

BoxWatcher::BoxWatcher(Answer a) : thread(GetCurrentThreadId()), answer(std::move(a))
{
    // Started in the body, when all members that Watch uses are already initialised.
    watcher = std::thread([this] { Watch(); });
}

BoxWatcher::~BoxWatcher()
{
    // The flag must be set before join, or the loop would never end. A pass under way, including
    // its answer callback, finishes first.
    stop = true;
    watcher.join();
}

void BoxWatcher::Watch()
{
    while (!stop) {
        // A closed dialog's handle may come back for a new one.
        answered.erase(std::remove_if(answered.begin(), answered.end(),
                                      [](HWND h) { return !IsWindow(h); }),
                       answered.end());
        std::vector<HWND> dialogs;
        EnumThreadWindows(thread, CollectDialogs, reinterpret_cast<LPARAM>(&dialogs));
        // A dialog may stay open over several polls; without this check it would be recorded and
        // answered again each time.
        for (HWND dialog : dialogs)
            if (std::find(answered.begin(), answered.end(), dialog) == answered.end())
                Take(dialog);
        Sleep(20);
    }
}

void BoxWatcher::Take(HWND dialog)
{
    // Give the dialog time to finish its initialisation.
    Sleep(50);
    char title[512] = "";
    GetWindowTextA(dialog, title, sizeof title);
    SeenBox box = {title, DialogItemText(dialog, kMessageTextId), IconOf(dialog)};
    {
        // The lock is released before the answer runs, so a callback may call Boxes() without
        // deadlock. Recording before answering means the entry is there when the modal call
        // returns.
        std::lock_guard<std::mutex> hold(lock);
        boxes.push_back(box);
    }
    answered.push_back(dialog);
    if (answer)
        answer(dialog);
    else
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

std::vector<SeenBox> BoxWatcher::Boxes()
{
    std::lock_guard<std::mutex> hold(lock);
    return boxes;
}

std::vector<std::string> BoxWatcher::Texts()
{
    std::vector<std::string> texts;
    // Boxes() returns a copy, so the loop runs without holding the lock.
    for (const SeenBox& box : Boxes())
        texts.push_back(box.text);
    return texts;
}

namespace {

// The common file dialog's controls.
const int kFileNameEdit = 0x480;   // edt1
const int kFileNameCombo = 0x47C;  // cmb13
const int kFilterCombo = 0x470;    // cmb1

HWND FileNameField(HWND dialog)
{
    // The file name may sit in a combo box or in a plain edit field, so the combo is tried first.
    HWND field = GetDlgItem(dialog, kFileNameCombo);
    return field ? field : GetDlgItem(dialog, kFileNameEdit);
}

}  // namespace

std::string FileDialogName(HWND dialog) { return DialogItemText(dialog, GetDlgCtrlID(FileNameField(dialog))); }

void SetFileDialogName(HWND dialog, const std::string& name)
{
    SetWindowTextA(FileNameField(dialog), name.c_str());
}

std::vector<std::string> FileDialogFilters(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, kFilterCombo);
    std::vector<std::string> items;
    int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    // A count of zero or CB_ERR, which is negative, skips the loop and gives an empty list.
    for (int i = 0; i < count; ++i) {
        char text[512] = "";
        // CB_GETLBTEXT takes no buffer size, so each filter text must fit into 512 bytes with its
        // terminator.
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

std::string FileDialogFolder(HWND dialog)
{
    char folder[MAX_PATH] = "";
    SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
    return folder;
}

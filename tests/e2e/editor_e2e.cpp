#include "editor_e2e.h"

#include <commctrl.h>

#include <algorithm>

namespace e2e {

namespace {

const char kMainTitle[] = "Zu! Kestova Zuredezadu 取得項目の設定";

struct Search {
    const char* className;
    const char* caption;
    HWND found;
};

BOOL CALLBACK FindByCaption(HWND window, LPARAM param)
{
    auto* s = reinterpret_cast<Search*>(param);
    if (ClassOf(window) == s->className && WindowText(window) == s->caption) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

Editor::Editor(const std::string& name, const char* ini)
    : dir(name), exe(dir.CopyProgram("ZKRSet.exe", "ZKRSet.exe"))
{
    if (ini)
        dir.Write("ZKR.ini", ini);
}

void Editor::StartProcess() { process.reset(new Process(exe, dir.path())); }

bool Editor::WaitMainWindow()
{
    window = process->WaitWindow("ZKRForm", kMainTitle);
    tabs = window ? FindWindowExA(window, nullptr, "SysTabControl32", nullptr) : nullptr;
    return tabs != nullptr;
}

HWND Editor::Control(const char* className, const char* caption) const
{
    Search s = {className, caption, nullptr};
    EnumChildWindows(window, FindByCaption, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND Editor::SaveFileNameEdit() const
{
    HWND sheet = Control("ZKRContainer", "取得情報の保存場所");
    return FindWindowExA(sheet, nullptr, "Edit", nullptr);
}

bool Editor::Checked(const char* caption) const
{
    return SendMessageA(Box(caption), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int Editor::PageCount() const { return static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)); }

void Editor::ShowPage(int index)
{
    for (int tries = 0; tries < 2 * PageCount(); ++tries) {
        int now = static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
        if (now == index)
            break;
        WPARAM key = now < index ? VK_RIGHT : VK_LEFT;
        PostMessageA(tabs, WM_KEYDOWN, key, 1);
        PostMessageA(tabs, WM_KEYUP, key, 0xC0000001);
        WaitFor([&] { return SendMessageA(tabs, TCM_GETCURSEL, 0, 0) != now; }, 5000);
    }
    // The sheets are the page control's children, in the order of the tabs.
    HWND sheet = GetWindow(tabs, GW_CHILD);
    for (int i = 0; sheet && i < index; ++i)
        sheet = GetWindow(sheet, GW_HWNDNEXT);
    WaitFor([&] { return sheet && IsWindowVisible(sheet); }, 5000);
}

void Editor::ShowPageOf(HWND control)
{
    HWND sheet = control;
    while (sheet && GetParent(sheet) != tabs)
        sheet = GetParent(sheet);
    int index = 0;
    for (HWND s = GetWindow(tabs, GW_CHILD); s && s != sheet; s = GetWindow(s, GW_HWNDNEXT))
        ++index;
    ShowPage(index);
}

void Editor::Toggle(const char* caption)
{
    HWND box = Box(caption);
    ShowPageOf(box);
    LRESULT before = SendMessageA(box, BM_GETCHECK, 0, 0);
    Click(box);
    WaitFor([&] { return SendMessageA(box, BM_GETCHECK, 0, 0) != before; }, 5000);
}

std::string Editor::Text(HWND control)
{
    char text[4096] = "";
    SendMessageA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

std::string Editor::Written() const { return ReadFileBytes(dir.File("ZKR.ini")); }

std::vector<std::string> Editor::Files() const
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(dir.File("*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace e2e

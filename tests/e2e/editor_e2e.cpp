/*
 * Starts the editor in a prepared directory and drives its windows from outside, through window
 * messages and, where a real pointer or keyboard is wanted, through xdotool. An Editor has to be
 * started and its main window found first, since later lookups go through the window and tabs
 * handles stored then. Steps such as showing a page or toggling a box end by waiting for their
 * visible effect, so that the next step meets a settled state. Tree views and the file dialog
 * expect pointers of their own process, so their answers pass through memory allocated there.
 */
#include "editor_e2e.h"

#include <commctrl.h>
#include <commdlg.h>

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
    // Both have to match exactly, so a caption is given with its mnemonic, as in "追加(&A)". The
    // first match ends the enumeration.
    if (ClassOf(window) == s->className && WindowText(window) == s->caption) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// The directory has to exist before the program is copied into it: dir is declared before exe in
// the class, and members are initialized in that order.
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
    // With a null parent FindWindowExA would search the desktop's top-level windows, so a missing
    // form gives null tabs directly and the result is false.
    tabs = window ? FindWindowExA(window, nullptr, "SysTabControl32", nullptr) : nullptr;
    return tabs != nullptr;
}

HWND Editor::Control(const char* className, const char* caption) const
{
    Search s = {className, caption, nullptr};
    // EnumChildWindows goes down through all levels, so controls on tab pages that are not in
    // front are found too.
    EnumChildWindows(window, FindByCaption, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND Editor::SaveFileNameEdit() const
{
    // The edit's text is the file name itself and no fixed caption, so it is reached through the
    // captioned container around it.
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
    // A round moves one tab: from 1 to 4 takes three rights. The limit, 16 rounds for 8 tabs, ends
    // the loop if the selection does not arrive.
    for (int tries = 0; tries < 2 * PageCount(); ++tries) {
        int now = static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
        if (now == index)
            break;
        WPARAM key = now < index ? VK_RIGHT : VK_LEFT;
        PostMessageA(tabs, WM_KEYDOWN, key, 1);
        // Bits 30 and 31 of a key-up's lParam say that the key was down and is being released; the
        // low bits hold the repeat count.
        PostMessageA(tabs, WM_KEYUP, key, 0xC0000001);
        // Without this wait the next round could read the old index and post one key too many,
        // overshooting the page.
        WaitFor([&] { return SendMessageA(tabs, TCM_GETCURSEL, 0, 0) != now; }, 5000);
    }
    // The sheets are the page control's children, in the order of the tabs.
    HWND sheet = GetWindow(tabs, GW_CHILD);
    for (int i = 0; sheet && i < index; ++i)
        sheet = GetWindow(sheet, GW_HWNDNEXT);
    // A selected tab does not prove that its sheet is shown yet, and callers go on to use the
    // controls on it.
    WaitFor([&] { return sheet && IsWindowVisible(sheet); }, 5000);
}

void Editor::ShowPageOf(HWND control)
{
    HWND sheet = control;
    // Climbs to the ancestor that is a direct child of the page control. Its position among those
    // children is the page index: two sheets before it give 2.
    while (sheet && GetParent(sheet) != tabs)
        sheet = GetParent(sheet);
    int index = 0;
    for (HWND s = GetWindow(tabs, GW_CHILD); s && s != sheet; s = GetWindow(s, GW_HWNDNEXT))
        ++index;
    ShowPage(index);
}

void Editor::Toggle(HWND box)
{
    ShowPageOf(box);
    // Reading the state before the click lets the same wait serve for ticking and unticking.
    LRESULT before = SendMessageA(box, BM_GETCHECK, 0, 0);
    Click(box);
    WaitFor([&] { return SendMessageA(box, BM_GETCHECK, 0, 0) != before; }, 5000);
}

std::string Editor::Text(HWND control)
{
    // Across processes a length may come in characters and the text in
    // bytes: room for two bytes a character.
    LRESULT length = SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    // A length of 5 gives 26 bytes. The extra 16 leave room for the terminator, and the resize
    // below cuts the text to what was copied.
    std::string text(2 * static_cast<size_t>(length > 0 ? length : 0) + 16, '\0');
    // The system carries WM_GETTEXT across processes, so a local buffer will do here, unlike for
    // the tree view messages in RemoteTree.
    LRESULT got = SendMessageA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

void Editor::SetText(HWND control, const std::string& text)
{
    SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

HWND Editor::List(int page) const
{
    HWND sheet = GetWindow(tabs, GW_CHILD);
    for (int i = 0; sheet && i < page; ++i)
        sheet = GetWindow(sheet, GW_HWNDNEXT);
    return sheet ? FindWindowExA(sheet, nullptr, "ListBox", nullptr) : nullptr;
}

bool Editor::AddEntry(int page, const char* dialogCaption, const std::string& text)
{
    ShowPage(page);
    // The tabs repeat this caption, so the search starts from the sheet that holds the page's own
    // list.
    HWND add = ChildOf(GetParent(List(page)), "Button", "追加(&A)");
    if (!add || !WaitFor([&] { return IsWindowEnabled(add) != FALSE; }, 5000))
        return false;
    Click(add);
    HWND dialog = process->WaitWindow("ZKRForm", dialogCaption, 10000);
    HWND edit = dialog ? FindWindowExA(dialog, nullptr, "Edit", nullptr) : nullptr;
    if (!edit)
        return false;
    SetText(edit, text);
    Click(ChildOf(dialog, "Button", "ok"));
    // Hidden and destroyed both count as closed. If the dialog stays open, as it does on a refused
    // text, the result is false after the wait.
    return WaitFor([&] { return !IsWindowVisible(dialog); }, 5000);
}

HWND Editor::ChildOf(HWND window, const char* className, const char* caption)
{
    Search s = {className, caption, nullptr};
    EnumChildWindows(window, FindByCaption, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

namespace {

// Asked in ANSI from another process, this Wine hands back a list's item in
// UTF-16: it is asked in UTF-16 and converted here.
std::vector<std::string> ItemsOf(HWND control, UINT countMsg, UINT lengthMsg, UINT textMsg)
{
    std::vector<std::string> items;
    int count = static_cast<int>(SendMessageW(control, countMsg, 0, 0));
    for (int i = 0; i < count; ++i) {
        LRESULT length = SendMessageW(control, lengthMsg, i, 0);
        // The length leaves out the terminator, which the control writes too. An error comes back
        // negative and counts as 0.
        std::wstring wide(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
        LRESULT got = SendMessageW(control, textMsg, i, reinterpret_cast<LPARAM>(&wide[0]));
        wide.resize(got > 0 ? static_cast<size_t>(got) : 0);
        // The first call measures, the second converts: a kanji is one wide character but two
        // bytes in the Japanese code page. An empty item is still added, so positions match those
        // in the control.
        int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                        nullptr, nullptr);
        std::string text(static_cast<size_t>(bytes), '\0');
        if (bytes > 0)
            WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &text[0], bytes,
                                nullptr, nullptr);
        items.push_back(text);
    }
    return items;
}

}  // namespace

std::vector<std::string> ListItems(HWND list)
{
    return ItemsOf(list, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

std::vector<std::string> ComboItems(HWND combo)
{
    return ItemsOf(combo, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

namespace {

const size_t kRemoteText = 1024;

}  // namespace

RemoteTree::RemoteTree(HWND t) : tree(t)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(tree, &pid);
    // Writing needs VM_OPERATION together with VM_WRITE. If the process cannot be opened or the
    // memory not allocated, remote stays null, and Node and ScreenRect return their defaults.
    process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process)
        remote = static_cast<char*>(VirtualAllocEx(process, nullptr, sizeof(TVITEMA) + kRemoteText,
                                                   MEM_COMMIT, PAGE_READWRITE));
}

RemoteTree::~RemoteTree()
{
    // Freeing goes through the process handle, so it comes before closing it; MEM_RELEASE requires
    // a size of 0.
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    if (process)
        CloseHandle(process);
}

HTREEITEM RemoteTree::Next(UINT relation, HTREEITEM node) const
{
    // Node handles are plain values carried in the message itself, so walking the tree needs no
    // remote memory.
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(node)));
}

HTREEITEM RemoteTree::Selected() const { return Next(TVGN_CARET, nullptr); }
HTREEITEM RemoteTree::Parent(HTREEITEM node) const { return Next(TVGN_PARENT, node); }
HTREEITEM RemoteTree::FirstChild(HTREEITEM node) const
{
    // A null node stands for the level above the top, so its first child is the root.
    return node ? Next(TVGN_CHILD, node) : Next(TVGN_ROOT, nullptr);
}
HTREEITEM RemoteTree::NextSibling(HTREEITEM node) const { return Next(TVGN_NEXT, node); }

TreeNode RemoteTree::Node(HTREEITEM node) const
{
    TreeNode out;
    if (!remote || !node)
        return out;
    TVITEMA item = {};
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    item.hItem = node;
    item.stateMask = TVIS_EXPANDED;
    // The tree view follows this pointer, so it must be an address in that process: the text area
    // right behind the structure. The layout depends on the pointer size, so both processes need
    // the same bitness.
    item.pszText = remote + sizeof item;
    item.cchTextMax = static_cast<int>(kRemoteText);
    WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
    if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote)))
        return out;
    char text[kRemoteText] = "";
    ReadProcessMemory(process, remote, &item, sizeof item, nullptr);
    // Reading one byte less than the zeroed array holds keeps its last byte 0, so the text is
    // always terminated.
    ReadProcessMemory(process, remote + sizeof item, text, sizeof text - 1, nullptr);
    out.label = text;
    out.image = item.iImage;
    out.selectedImage = item.iSelectedImage;
    out.expanded = (item.state & TVIS_EXPANDED) != 0;
    return out;
}

std::vector<std::string> RemoteTree::PathOf(HTREEITEM node) const
{
    std::vector<std::string> labels;
    for (; node; node = Parent(node))
        labels.insert(labels.begin(), Node(node).label);
    return labels;
}

RECT RemoteTree::ScreenRect(HTREEITEM node) const
{
    RECT r = {};
    if (!remote)
        return r;
    // In: the node's handle in the rectangle's place; TRUE: the label only.
    WriteProcessMemory(process, remote, &node, sizeof node, nullptr);
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote));
    ReadProcessMemory(process, remote, &r, sizeof r, nullptr);
    // The tree view answers in client coordinates; the count of 2 converts the rectangle's two
    // corners as points.
    MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string FileDialogFolder(HWND dialog)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(dialog, &pid);
    // The dialog itself writes the path, so this side asks for no write access.
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, pid);
    if (!process)
        return std::string();
    char* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, MAX_PATH, MEM_COMMIT, PAGE_READWRITE));
    char folder[MAX_PATH] = "";
    if (remote) {
        SendMessageA(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(remote));
        ReadProcessMemory(process, remote, folder, sizeof folder - 1, nullptr);
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return folder;
}

void Xdo(const std::string& arguments)
{
    // Wine starts a Unix program as it starts a Windows one; it inherits
    // the display.
    std::string command = "Z:\\usr\\bin\\xdotool " + arguments;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return;
    // The wait is bounded and no result is reported, so callers check the effect on the windows
    // instead.
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

void ClickWithMouse(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    Xdo("mousemove " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) +
        " click 1");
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
    // The order of enumeration depends on the file system; sorting makes the names comparable with
    // a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace e2e

// The entry list tabs of the real ZKRSet.exe with its entry edit dialog,
// registry key picker, folder browser and open dialog, driven as a person
// would: buttons, keys and, in the system's dialogs, the mouse and keyboard
// of the display.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "SurveySettings.h"
#include "driver.h"
#include "editor_e2e.h"
#include "entry_strings.h"

using namespace zkr;

using namespace e2e;

namespace {

const char kPicker[] = "レジストリキーの指定";
const std::string kFixture = "HKEY_CURRENT_USER\\Software\\ZKR Picker Test";
enum { DirectoryPage = 5, FilePage, IncludePage, RegistryPage };

// The entry edit dialog as the editor shows it.
struct EntryDialog {
    HWND window = nullptr;
    HWND edit = nullptr;
    explicit operator bool() const { return window != nullptr; }
    HWND Button(const char* caption) const { return Editor::ChildOf(window, "Button", caption); }
    std::string Text() const { return Editor::Text(edit); }
};

class EntryTabs : public ::testing::Test {
protected:
    void Start(const char* name, const char* ini)
    {
        e.reset(new Editor(name, ini));
        ASSERT_TRUE(e->Start());
    }
    // Presses a tab's button and waits for the entry dialog it opens.
    EntryDialog Open(int page, const char* button, const char* caption)
    {
        e->ShowPage(page);
        HWND b = Button(page, button);
        WaitFor([&] { return IsWindowEnabled(b) != FALSE; }, 5000);
        Click(b);
        EntryDialog d;
        d.window = e->process->WaitWindow("ZKRForm", caption, 10000);
        if (d.window)
            d.edit = FindWindowExA(d.window, nullptr, "Edit", nullptr);
        return d;
    }
    // A button of a tab, by caption.
    HWND Button(int page, const char* caption) const
    {
        return Editor::ChildOf(GetParent(e->List(page)), "Button", caption);
    }
    // Types the text and presses ok; waits for the dialog to close.
    bool Confirm(const EntryDialog& d, const std::string& text)
    {
        Editor::SetText(d.edit, text);
        Click(d.Button("ok"));
        return WaitFor([&] { return !IsWindowVisible(d.window); }, 5000);
    }
    std::vector<std::string> Items(int page) const { return ListItems(e->List(page)); }
    // Selects an entry as a click does.
    void Select(int page, int index)
    {
        HWND list = e->List(page);
        RECT item;
        SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
        LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
        PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(list, WM_LBUTTONUP, 0, at);
        WaitFor([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == index; }, 5000);
    }
    // Ends the editor with OK and returns what it wrote.
    std::string Ok()
    {
        Click(e->Button("ok"));
        EXPECT_EQ(0, e->process->WaitExit());
        return e->Written();
    }

    std::unique_ptr<Editor> e;
};

}  // namespace

// Entries added through each tab's dialog reach ZKR.ini in their sorted
// order, and the collector reads exactly those lists.
TEST_F(EntryTabs, EntriesAddedThroughTheDialogsReachTheCollector)
{
    Start("entries-roundtrip", nullptr);
    const struct {
        int page;
        const char* caption;
        std::vector<std::string> typed, listed;
    } tabs[] = {
        {DirectoryPage, "指定フォルダの追加", {"C:\\data", "%WindowsDir%", "\\\\pc\\Share"},
         {"%WindowsDir%", "\\\\pc\\Share", "C:\\data"}},
        {FilePage, "指定ファイルの追加", {"C:\\ソフト\\表.txt", "c:\\a.txt"}, {"c:\\a.txt", "C:\\ソフト\\表.txt"}},
        {IncludePage, "埋込ファイルの追加", {"%SystemDir%\\b.ini", "%SystemDir%\\A.ini"},
         {"%SystemDir%\\A.ini", "%SystemDir%\\b.ini"}},
        {RegistryPage, "指定レジストリキーの追加", {"HKEY_USERS", "HKEY_LOCAL_MACHINE\\Software\\ポ"},
         {"HKEY_LOCAL_MACHINE\\Software\\ポ", "HKEY_USERS"}},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.caption);
        for (const std::string& text : t.typed) {
            EntryDialog d = Open(t.page, "追加(&A)", t.caption);
            ASSERT_TRUE(d);
            EXPECT_EQ("", d.Text());
            ASSERT_TRUE(Confirm(d, text));
        }
        EXPECT_EQ(t.listed, Items(t.page));
    }
    std::string written = Ok();
    EXPECT_NE(std::string::npos,
              written.find("[Directory]\r\nDirectory1=%WindowsDir%\r\nDirectory2=\\\\pc\\Share\r\n"
                           "Directory3=C:\\data\r\n[File]\r\nFile1=c:\\a.txt\r\nFile2=C:\\ソフト\\表.txt\r\n"
                           "[Include]\r\nInclude1=%SystemDir%\\A.ini\r\nInclude2=%SystemDir%\\b.ini\r\n"
                           "[Registry]\r\nRegistry1=HKEY_LOCAL_MACHINE\\Software\\ポ\r\nRegistry2=HKEY_USERS\r\n"
                           "[Save]\r\n"))
        << written;

    SurveySettings s;
    ASSERT_TRUE(s.Load(e->dir.File("ZKR.ini").c_str()));
    for (const auto& t : tabs) {
        const EntryList& list = t.page == DirectoryPage ? s.directoryEntries
                                : t.page == FilePage    ? s.fileEntries
                                : t.page == IncludePage ? s.includeEntries
                                                        : s.registryEntries;
        EXPECT_EQ(t.listed, EntryStrings(list)) << t.caption;
    }
}

TEST_F(EntryTabs, DuplicatesModifyDeleteShowAllAndDoubleClick)
{
    Start("entries-edit", "Directory1=C:\\Temp\r\nDirectory2=D:\\b\r\n");
    // A duplicate whatever its case.
    EntryDialog d = Open(DirectoryPage, "追加(&A)", "指定フォルダの追加");
    ASSERT_TRUE(d);
    ASSERT_TRUE(Confirm(d, "c:\\TEMP"));
    MessageBoxInfo box = e->process->WaitMessageBox(5000);
    ASSERT_TRUE(box);
    EXPECT_EQ("既に追加されています。", box.text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.icon);
    Dismiss(box);
    WaitFor([&] { return e->process->MessageBoxes().empty(); }, 5000);
    EXPECT_EQ((std::vector<std::string>{"C:\\Temp", "D:\\b"}), Items(DirectoryPage));

    // Modify into itself and into the other entry: nothing, no message.
    for (const char* text : {"C:\\TEMP", "d:\\B"}) {
        Select(DirectoryPage, 0);
        d = Open(DirectoryPage, "修正(&M)", "指定フォルダの修正");
        ASSERT_TRUE(d);
        EXPECT_EQ("C:\\Temp", d.Text());
        ASSERT_TRUE(Confirm(d, text));
        Sleep(300);
        EXPECT_TRUE(e->process->MessageBoxes().empty());
        EXPECT_EQ((std::vector<std::string>{"C:\\Temp", "D:\\b"}), Items(DirectoryPage));
    }

    // A double-click opens the entry for modifying.
    HWND list = e->List(DirectoryPage);
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
    for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        PostMessageA(list, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
    HWND modify = e->process->WaitWindow("ZKRForm", "指定フォルダの修正", 10000);
    ASSERT_TRUE(modify);
    d.window = modify;
    d.edit = FindWindowExA(modify, nullptr, "Edit", nullptr);
    EXPECT_EQ("D:\\b", d.Text());
    ASSERT_TRUE(Confirm(d, "A:\\new"));
    EXPECT_EQ((std::vector<std::string>{"A:\\new", "C:\\Temp"}), Items(DirectoryPage));
    EXPECT_FALSE(IsWindowEnabled(Button(DirectoryPage, "修正(&M)")));

    // Show-all, then delete.
    Select(DirectoryPage, 1);
    Click(Button(DirectoryPage, "全体表示(&Z)"));
    box = e->process->WaitMessageBox(5000);
    ASSERT_TRUE(box);
    EXPECT_EQ("C:\\Temp", box.text);
    EXPECT_EQ("Zu! Kestova Zuredezadu", box.title);
    EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), box.icon);
    Dismiss(box);
    WaitFor([&] { return e->process->MessageBoxes().empty(); }, 5000);
    Click(Button(DirectoryPage, "削除(&D)"));
    WaitFor([&] { return Items(DirectoryPage).size() == 1; }, 5000);
    EXPECT_EQ(std::vector<std::string>{"A:\\new"}, Items(DirectoryPage));
    EXPECT_FALSE(IsWindowEnabled(Button(DirectoryPage, "削除(&D)")));
    EXPECT_NE(std::string::npos, Ok().find("[Directory]\r\nDirectory1=A:\\new\r\n[File]"));
}

// Cancel, Esc and the close box leave the list as it was.
TEST_F(EntryTabs, EveryWayOutButOkAddsNothing)
{
    Start("entries-cancel", "File1=C:\\kept.txt\r\n");
    for (std::string way : {"cancel", "esc", "closebox"}) {
        SCOPED_TRACE(way);
        EntryDialog d = Open(FilePage, "追加(&A)", "指定ファイルの追加");
        ASSERT_TRUE(d);
        Editor::SetText(d.edit, "C:\\typed\\");  // would fail the check
        if (way == "cancel")
            Click(d.Button("ｷｬﾝｾﾙ"));
        else if (way == "esc")
            PostMessageA(d.edit, WM_KEYDOWN, VK_ESCAPE, 1);
        else
            CloseBox(d.window);
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(d.window); }, 5000));
        Sleep(200);
        EXPECT_TRUE(e->process->MessageBoxes().empty());
        EXPECT_EQ(std::vector<std::string>{"C:\\kept.txt"}, Items(FilePage));
    }
    Click(e->Button("ｷｬﾝｾﾙ"));
    EXPECT_EQ(0, e->process->WaitExit());
}

// Each message of the OK checks, and the double-byte texts that pass.
TEST_F(EntryTabs, OkNamesWhatIsWrongAndKeepsTheDialogOpen)
{
    Start("entries-checks", nullptr);
    const struct {
        int page;
        const char* caption;
        const char* text;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {DirectoryPage, "指定フォルダの追加", "C:\\TEMP\\", "最後が\"\\\"になっています"},
        {DirectoryPage, "指定フォルダの追加", "C:\\a*b?c", "使えない文字\"?\"を使っています"},
        {FilePage, "指定ファイルの追加", "C:\\A|B", "使えない文字\"|\"を使っています"},
        {FilePage, "指定ファイルの追加", "C:TEMP", "不正なパス名です"},
        {IncludePage, "埋込ファイルの追加", "TEMP", "不正なパス名です"},
        {RegistryPage, "指定レジストリキーの追加", "hkey_users", "レジストリーのキーではありません"},
        {DirectoryPage, "指定フォルダの追加", "C:\\ソ", nullptr},
        {FilePage, "指定ファイルの追加", "C:\\ポ", nullptr},
        {RegistryPage, "指定レジストリキーの追加", "HKEY_USERSX", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EntryDialog d = Open(c.page, "追加(&A)", c.caption);
        ASSERT_TRUE(d);
        Editor::SetText(d.edit, c.text);
        Click(d.Button("ok"));
        if (!c.message) {
            EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(d.window); }, 5000));
            WaitFor([&] { return !Items(c.page).empty(); }, 5000);
            EXPECT_EQ(std::vector<std::string>{c.text}, Items(c.page));
            continue;
        }
        MessageBoxInfo box = e->process->WaitMessageBox(5000);
        ASSERT_TRUE(box);
        EXPECT_EQ(c.message, box.text);
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.icon);
        Dismiss(box);
        WaitFor([&] { return e->process->MessageBoxes().empty(); }, 5000);
        EXPECT_TRUE(IsWindowVisible(d.window));
        EXPECT_EQ(c.text, d.Text());
        Click(d.Button("ｷｬﾝｾﾙ"));
        WaitFor([&] { return !IsWindowVisible(d.window); }, 5000);
    }
}

// The variable box, chosen with the keyboard, puts its variable in front.
TEST_F(EntryTabs, TheVariableBoxPutsItsVariableInFrontOfTheText)
{
    Start("entries-variable", nullptr);
    EntryDialog d = Open(FilePage, "追加(&A)", "指定ファイルの追加");
    ASSERT_TRUE(d);
    Editor::SetText(d.edit, "win.ini");
    HWND combo = FindWindowExA(d.window, nullptr, "ComboBox", nullptr);
    ASSERT_TRUE(combo && IsWindowEnabled(combo));
    HWND comboEdit = FindWindowExA(combo, nullptr, "Edit", nullptr);
    PostMessageA(comboEdit, WM_KEYDOWN, VK_DOWN, 1);  // the first item
    EXPECT_TRUE(WaitFor([&] { return d.Text() == "%WindowsDir%\\win.ini"; }, 5000)) << d.Text();
    EXPECT_EQ("", Editor::Text(combo));
    ASSERT_TRUE(Confirm(d, d.Text()));
    EXPECT_EQ(std::vector<std::string>{"%WindowsDir%\\win.ini"}, Items(FilePage));

    d = Open(RegistryPage, "追加(&A)", "指定レジストリキーの追加");
    ASSERT_TRUE(d);
    combo = FindWindowExA(d.window, nullptr, "ComboBox", nullptr);
    EXPECT_FALSE(IsWindowEnabled(combo));
    Click(d.Button("ｷｬﾝｾﾙ"));
}

// The picker opens on the entry's key with a trail of arrows, OK hands
// back the chosen key and Cancel leaves the edit.
TEST_F(EntryTabs, ThePickerOpensOnTheKeyAndHandsBackTheChoice)
{
    Start("entries-picker", nullptr);
    EntryDialog d = Open(RegistryPage, "追加(&A)", "指定レジストリキーの追加");
    ASSERT_TRUE(d);
    const std::string deep = kFixture + "\\Deep\\Level1\\Level2";
    Editor::SetText(d.edit, deep);
    Click(d.Button("参照(&R)"));
    HWND picker = e->process->WaitWindow("ZKRForm", kPicker, 10000);
    ASSERT_TRUE(picker);
    HWND tv = FindWindowExA(picker, nullptr, "SysTreeView32", nullptr);
    RemoteTree tree(tv);
    HTREEITEM selected = nullptr;
    WaitFor([&] { return (selected = tree.Selected()) != nullptr; }, 5000);
    EXPECT_EQ((std::vector<std::string>{"ﾏｲ ｺﾝﾋﾟｭｰﾀ", "HKEY_CURRENT_USER", "Software", "ZKR Picker Test", "Deep",
                                        "Level1", "Level2"}),
              tree.PathOf(selected));
    EXPECT_EQ(1, tree.Node(selected).selectedImage);
    EXPECT_FALSE(tree.Node(selected).expanded);
    for (HTREEITEM n = tree.Parent(selected); n; n = tree.Parent(n)) {
        EXPECT_EQ(2, tree.Node(n).image) << tree.Node(n).label;
        EXPECT_TRUE(tree.Node(n).expanded) << tree.Node(n).label;
    }
    // Up one node with the keyboard, then ok.
    PostMessageA(tv, WM_KEYDOWN, VK_UP, 1);
    WaitFor([&] { return tree.Selected() != selected; }, 5000);
    Click(Editor::ChildOf(picker, "Button", "ok"));
    EXPECT_TRUE(WaitFor([&] { return d.Text() == kFixture + "\\Deep\\Level1"; }, 5000)) << d.Text();

    // Cancel leaves the edit as it was.
    Click(d.Button("参照(&R)"));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(picker) != FALSE; }, 5000));
    Click(Editor::ChildOf(picker, "Button", "ｷｬﾝｾﾙ"));
    WaitFor([&] { return !IsWindowVisible(picker); }, 5000);
    EXPECT_EQ(kFixture + "\\Deep\\Level1", d.Text());
    ASSERT_TRUE(Confirm(d, d.Text()));
    EXPECT_EQ(std::vector<std::string>{kFixture + "\\Deep\\Level1"}, Items(RegistryPage));
}

// The folder browser opens on the edit's folder; a person picks a sub-folder
// with the mouse and presses OK.
TEST_F(EntryTabs, TheFolderBrowserOpensOnTheFolderAndReturnsTheChoice)
{
    Start("entries-folder", nullptr);
    const std::string start = e->dir.File("選んだ");
    CreateDirectoryA(start.c_str(), nullptr);
    CreateDirectoryA((start + "\\子").c_str(), nullptr);
    EntryDialog d = Open(DirectoryPage, "追加(&A)", "指定フォルダの追加");
    ASSERT_TRUE(d);
    Editor::SetText(d.edit, start);

    // In this Wine the first browser a process opens stays on the desktop
    // (the selection sent at its start is lost); the next one opens on the
    // folder.  A person would cancel and try once more.
    HWND browser = nullptr;
    std::unique_ptr<RemoteTree> tree;
    bool onFolder = false;
    for (int attempt = 0; attempt < 3 && !onFolder; ++attempt) {
        if (browser) {
            PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
            WaitFor([&] { return !IsWindow(browser); }, 5000);
            browser = nullptr;
        }
        Click(d.Button("参照(&R)"));
        WaitFor([&] {
            for (HWND w : e->process->Windows())
                if (ClassOf(w) == "#32770" && FindWindowExA(w, nullptr, "SysTreeView32", nullptr))
                    browser = w;
            return browser != nullptr;
        }, 10000);
        ASSERT_TRUE(browser);
        tree.reset(new RemoteTree(FindWindowExA(browser, nullptr, "SysTreeView32", nullptr)));
        // The selection moves to the folder once the browser has read it.
        onFolder = WaitFor([&] { return tree->Node(tree->Selected()).label == "選んだ"; }, 10000);
    }
    ASSERT_TRUE(onFolder) << tree->Node(tree->Selected()).label;
    RemoteTree& t = *tree;
    HTREEITEM folder = t.Selected();
    // Open the folder and click its child.
    PostMessageA(FindWindowExA(browser, nullptr, "SysTreeView32", nullptr), TVM_EXPAND, TVE_EXPAND,
                 reinterpret_cast<LPARAM>(folder));
    HTREEITEM child = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (child = t.FirstChild(folder)) != nullptr; }, 5000));
    RECT r = t.ScreenRect(child);
    Xdo("mousemove " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) +
        " click 1");
    EXPECT_TRUE(WaitFor([&] { return t.Selected() == child; }, 5000));
    ClickWithMouse(GetDlgItem(browser, IDOK));
    EXPECT_TRUE(WaitFor([&] { return d.Text() == start + "\\子"; }, 10000)) << d.Text();
    ASSERT_TRUE(Confirm(d, d.Text()));
    EXPECT_EQ(std::vector<std::string>{start + "\\子"}, Items(DirectoryPage));
}

// The open dialog: an embedded-file browse starts in the Windows directory
// with the settings-file filter; a later plain-file browse keeps that start
// with the all-files filter.  A person types the name and presses Enter.
TEST_F(EntryTabs, TheOpenDialogsFiltersTitlesAndStartFolder)
{
    Start("entries-open", nullptr);
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    const struct {
        int page;
        const char* caption;
        const char* title;
        std::vector<std::string> filters;
        const char* typed;  // nullptr: Escape
        std::string result;
    } cases[] = {
        {IncludePage, "埋込ファイルの追加", "埋込ファイルの指定", {"設定ファイル(*.ini)", "全てのファイル"},
         "win.ini", std::string(windows) + "\\win.ini"},
        {FilePage, "指定ファイルの追加", "ファイルの指定", {"全てのファイル"}, nullptr, "start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EntryDialog d = Open(c.page, "追加(&A)", c.caption);
        ASSERT_TRUE(d);
        Editor::SetText(d.edit, "start");
        Click(d.Button("参照(&R)"));
        HWND open = e->process->WaitWindow("#32770", c.title, 10000);
        ASSERT_TRUE(open);
        EXPECT_EQ(c.filters, ComboItems(GetDlgItem(open, 0x470)));  // cmb1
        EXPECT_EQ(0, lstrcmpiA(windows, FileDialogFolder(open).c_str())) << FileDialogFolder(open);
        // The name field holds the edit's text: a person clicks it, replaces
        // it and presses Enter, or presses Esc.
        HWND name = GetDlgItem(open, 0x47C);  // cmb13
        if (!name)
            name = GetDlgItem(open, 0x480);  // edt1
        EXPECT_EQ("start", Editor::Text(name));
        ClickWithMouse(name);
        Sleep(300);
        if (c.typed) {
            Xdo("key End");
            Xdo("key BackSpace BackSpace BackSpace BackSpace BackSpace");
            EXPECT_TRUE(WaitFor([&] { return Editor::Text(name).empty(); }, 5000)) << Editor::Text(name);
            Xdo(std::string("type --delay 50 ") + c.typed);
            EXPECT_TRUE(WaitFor([&] { return Editor::Text(name) == c.typed; }, 5000)) << Editor::Text(name);
        }
        Xdo(c.typed ? "key Return" : "key Escape");
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(open) || !IsWindow(open); }, 10000));
        EXPECT_TRUE(WaitFor([&] { return d.Text() == c.result; }, 5000)) << d.Text();
        Click(d.Button("ｷｬﾝｾﾙ"));
        WaitFor([&] { return !IsWindowVisible(d.window); }, 5000);
    }
}

// The entry edit dialog: the checks of each kind, the variable box, Clear,
// the ways to cancel, and the three browses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include <commctrl.h>

#include "box_watcher.h"
#include "editor_fixture.h"

namespace zkrset {

namespace {

// The expected refusals are compared whole, quotation marks included, so a change of wording in
// the dialog has to be repeated here.
const char kTrailing[] = "最後が\"\\\"になっています";
const char kBadPath[] = "不正なパス名です";
const char kNoRoot[] = "レジストリーのキーではありません";

// Runs the shared setting dialog in its own modal loop. Caption, text and Kind are put in before
// each showing, and everything a test wants to see while the dialog is open has to be read inside
// act.
class EntryDialog : public MainFormTest {
protected:
    // Shows the dialog as the list tabs do and runs act inside its loop;
    // returns the text the caller then reads.
    std::string ShowWith(EntryKind kind, const std::string& text, std::function<void()> act)
    {
        setting->SetCaption("指定フォルダの追加");
        setting->edtSet.SetText(text);
        setting->Kind = kind;
        // Scheduled before ShowModal, which blocks until the dialog ends. An act that leaves the
        // dialog open would keep the test waiting here.
        DuringNextLoop(std::move(act));
        setting->ShowModal();
        // Read after closing: an accepted text is still in the edit, while every other way out
        // leaves it empty.
        return setting->edtSet.Text();
    }
    // Sent, not posted, so it returns only after the button's handler has finished, including any
    // box or browse the handler opened.
    void Click(TButton& button) { SendMessageA(button.Handle(), BM_CLICK, 0, 0); }
};

}  // namespace

TEST(EntryCheck, PathsAndRegistryKeys)
{
    // The rows fix the order of the path checks: trailing backslash, then forbidden characters,
    // then the start of the path. "C:a|b" breaks the last two and is reported for its character.
    // The start is accepted as a colon and backslash after one byte, as two backslashes, or as a
    // leading %. Registry texts need only begin with a root name in capitals, which is why
    // "HKEY_USERSX" passes.
    const struct {
        EntryKind kind;
        const char* text;
        const char* error;  // "" when accepted
    } cases[] = {
        {EntryKind::Directory, "C:\\", ""},
        {EntryKind::Directory, "C:\\TEMP\\", kTrailing},
        {EntryKind::Directory, "%WindowsDir%", ""},
        {EntryKind::File, "%WindowsDir%\\", kTrailing},
        {EntryKind::Directory, "ab\\", kBadPath},  // under 4 bytes a backslash may end it
        {EntryKind::Directory, "C:\\ソ", ""},       // ソ's second byte is 0x5C
        {EntryKind::Include, "C:\\ポ", ""},          // ポ's second byte is 0x7C
        {EntryKind::Directory, "C:\\A|B", "使えない文字\"|\"を使っています"},
        {EntryKind::File, "C:\\a*b?c", "使えない文字\"?\"を使っています"},  // the rightmost
        {EntryKind::File, "C:\\a\"b", "使えない文字\"\"\"を使っています"},
        {EntryKind::File, "C:\\a|b\\", kTrailing},  // the end is checked first
        {EntryKind::Include, "C:a|b", "使えない文字\"|\"を使っています"},
        {EntryKind::Directory, "\\\\SERVER\\SHARE", ""},
        {EntryKind::Directory, "%", ""},
        {EntryKind::Directory, "C:TEMP", kBadPath},
        {EntryKind::Directory, "TEMP", kBadPath},
        {EntryKind::File, "\\TEMP", kBadPath},
        {EntryKind::Directory, "", kBadPath},
        {EntryKind::Directory, "1:\\X", ""},  // the drive letter is not examined
        {EntryKind::Registry, "HKEY_LOCAL_MACHINE\\SOFTWARE", ""},
        {EntryKind::Registry, "HKEY_USERS", ""},
        {EntryKind::Registry, "HKEY_USERSX", ""},
        {EntryKind::Registry, "HKEY_DYN_DATA\\a|b\\", ""},  // no path checks for keys
        {EntryKind::Registry, "hkey_local_machine\\software", kNoRoot},
        {EntryKind::Registry, " HKEY_USERS", kNoRoot},
        {EntryKind::Registry, "ﾏｲ ｺﾝﾋﾟｭｰﾀ", kNoRoot},
        {EntryKind::Registry, "", kNoRoot},
    };
    for (const auto& c : cases) {
        // Names the text in a failure message, since all rows fail on the same line.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.error, EntryError(c.kind, c.text));
    }
}

// One showing covers both outcomes: OK is first pressed on a text that must be refused, then the
// text is corrected and accepted without reopening the dialog.
TEST_F(EntryDialog, OkRefusesABadTextAndClosesOnAGoodOne)
{
    BoxWatcher boxes;
    bool openAfterRefusal = false;
    std::string textAfterRefusal;
    std::string result = ShowWith(EntryKind::Directory, "C:\\TEMP\\", [&] {
        Click(setting->cmdOk);
        // Read before the text is corrected: a refusal must leave the modal loop running and the
        // bad text in place for the user to mend.
        openAfterRefusal = setting->Visible() && setting->InModal();
        textAfterRefusal = setting->edtSet.Text();
        setting->edtSet.SetText("C:\\TEMP");
        // A focused button would take Enter for itself, so the focus goes back to the edit to let
        // the key reach the default button.
        setting->edtSet.SetFocus();
        PressKey(VK_RETURN);  // the default button
    });
    EXPECT_EQ("C:\\TEMP", result);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ("C:\\TEMP\\", textAfterRefusal);
    std::vector<SeenBox> seen = boxes.Boxes();
    // Exactly one box: the second OK, on the corrected text, brings none.
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(kTrailing, seen[0].text);
    EXPECT_EQ("Zu! Kestova Zuredezadu", seen[0].title);
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), seen[0].icon);
}

// Every way out but OK hands back an empty text, so nothing unchecked
// reaches a list.
TEST_F(EntryDialog, CancelEscAndTheCloseBoxHandBackAnEmptyText)
{
    for (std::string way : {"cancel", "esc", "closebox", "alt+f4"}) {
        SCOPED_TRACE(way);
        // The | would make OK refuse this text, so an empty result without a refusal shows that
        // these ways out skip the check.
        std::string result = ShowWith(EntryKind::File, "C:\\edited|", [&] {
            // The close box and Alt+F4 are posted, so the modal loop handles them after this
            // action has returned. Alt+F4 goes to the edit, where the focus would be, and bit 29
            // of its LPARAM marks Alt as held.
            if (way == "cancel")
                Click(setting->cmdCancel);
            else if (way == "esc")
                PressKey(VK_ESCAPE);
            else if (way == "closebox")
                PostMessageA(setting->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
            else
                PostMessageA(setting->edtSet.Handle(), WM_SYSKEYDOWN, VK_F4, 1 << 29);
        });
        EXPECT_EQ("", result);
        EXPECT_FALSE(setting->Visible());
    }
}

TEST_F(EntryDialog, TheVariableBoxIsOffForRegistryKeys)
{
    for (EntryKind kind : {EntryKind::Directory, EntryKind::File, EntryKind::Include, EntryKind::Registry}) {
        bool combo = false, label = false;
        ShowWith(kind, "", [&] {
            // Read while the dialog is open because one dialog serves all four kinds and its
            // controls follow the Kind set just before each showing.
            combo = setting->cmbSetVar.Enabled();
            label = setting->lblSetVar.Enabled();
            Click(setting->cmdCancel);
        });
        bool wanted = kind != EntryKind::Registry;
        EXPECT_EQ(wanted, combo) << static_cast<int>(kind);
        EXPECT_EQ(wanted, label) << static_cast<int>(kind);
    }
    EXPECT_EQ("ファイル名に当該変数を埋め込むことが出来ます", TipOf(*setting, setting->cmbSetVar));
}

TEST_F(EntryDialog, AChosenVariableGoesInFrontOfTheText)
{
    // Item 0 is %WindowsDir% and item 1 is %SystemDir%. For a file or an embedded file a backslash
    // joins the variable to the text, for a folder nothing does. Choosing 1 and then 0 on "a.ini"
    // gives "%SystemDir%\a.ini" and then "%WindowsDir%\%SystemDir%\a.ini", so the last choice
    // stands first.
    const struct {
        EntryKind kind;
        const char* text;
        std::vector<int> items;
        const char* result;
    } cases[] = {
        {EntryKind::File, "win.ini", {0}, "%WindowsDir%\\win.ini"},
        {EntryKind::Directory, "", {1}, "%SystemDir%"},
        {EntryKind::Directory, "TEMP", {0, 0}, "%WindowsDir%%WindowsDir%TEMP"},
        {EntryKind::Include, "a.ini", {1, 0}, "%WindowsDir%\\%SystemDir%\\a.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // Starts as something other than the expected empty text, so the test fails if the action
        // never ran.
        std::string combo = "unread";
        std::string result = ShowWith(c.kind, c.text, [&] {
            setting->edtSet.SetFocus();
            setting->edtSet.SetSel(1, 0);  // the caret plays no part
            for (int item : c.items)
                ChooseItem(setting->cmbSetVar, item);
            // The box hands the variable on and is empty again afterwards.
            combo = setting->cmbSetVar.Text();
            // OK can close the dialog in each row because a text starting with % passes the check.
            Click(setting->cmdOk);
        });
        EXPECT_EQ(c.result, result);
        EXPECT_EQ("", combo);
    }
}

TEST_F(EntryDialog, ClearEmptiesTheTextAndKeepsTheDialogOpen)
{
    BoxWatcher boxes;
    std::string afterClear = "unread";
    bool open = false;
    ShowWith(EntryKind::Directory, "C:\\x", [&] {
        Click(setting->cmdSetClear);
        afterClear = setting->edtSet.Text();
        // Clear is not a way out: the loop is still running and no result has been set.
        open = setting->InModal() && setting->ModalResult() == mrNone;
        Click(setting->cmdOk);  // an empty text is refused
        // The refusal left the dialog open, so Cancel is needed to end the loop.
        Click(setting->cmdCancel);
    });
    EXPECT_EQ("", afterClear);
    EXPECT_TRUE(open);
    // The single message belongs to the OK on the empty text; Clear itself shows none.
    EXPECT_EQ(std::vector<std::string>{kBadPath}, boxes.Texts());
}

TEST_F(EntryDialog, TheTabOrderRunsFromTheEditToClear)
{
    std::vector<HWND> order;
    ShowWith(EntryKind::Directory, "", [&] {
        for (int i = 0; i < 6; ++i) {
            // Noted before Tab is pressed, so the first entry is the control the dialog focuses by
            // itself on opening, and the stop reached by the sixth Tab is not recorded.
            order.push_back(GetFocus());
            PressKey(VK_TAB);
        }
        Click(setting->cmdCancel);
    });
    // In an editable combo box the focus lies in the child edit, so GetFocus returns that handle
    // and not the box's own.
    HWND comboEdit = setting->cmbSetVar.EditHandle();
    EXPECT_EQ((std::vector<HWND>{setting->edtSet.Handle(), setting->cmdRefer.Handle(),
                                 setting->cmdCancel.Handle(), setting->cmdOk.Handle(), comboEdit,
                                 setting->cmdSetClear.Handle()}),
              order);
}

// The open dialog of a plain file, of an embedded file, and of a plain file
// again: filters and titles per kind, the Windows directory kept as the
// start folder once an embedded-file browse set it.
TEST_F(EntryDialog, FileBrowsesSetTheirFiltersTitlesAndStartFolder)
{
    // The main form is opened for its save browse, which the end of the test presses.
    Open(nullptr);
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    struct Seen {
        std::string title, name, folder;
        std::vector<std::string> filters;
    };
    // The order of the rows matters. The first expects the test's own directory, which holds only
    // until the embedded-file browse of the second row has moved the start folder; the third then
    // expects the moved folder for a plain file.
    const struct {
        EntryKind kind;
        const char* text;
        const char* choose;  // nullptr: cancel
        std::string title, folder;
        std::vector<std::string> filters;
        std::string result;
    } cases[] = {
        {EntryKind::File, "a.txt", nullptr, "ファイルの指定", dir.path(), {"全てのファイル"}, "a.txt"},
        {EntryKind::Include, "", "C:\\windows\\win.ini", "埋込ファイルの指定", windows,
         {"設定ファイル(*.ini)", "全てのファイル"}, "C:\\windows\\win.ini"},
        {EntryKind::File, "", "C:\\x\\new.txt", "ファイルの指定", windows, {"全てのファイル"},
         "C:\\x\\new.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Seen seen;
        BoxWatcher dialogs([&](HWND dialog) {
            // The dialog's first state is read before a name is put in, since that would overwrite
            // the name being checked.
            seen.folder = FileDialogFolder(dialog);
            seen.name = FileDialogName(dialog);
            seen.filters = FileDialogFilters(dialog);
            if (c.choose) {
                SetFileDialogName(dialog, c.choose);
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            } else {
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        });
        std::string result;
        ShowWith(c.kind, c.text, [&] {
            Click(setting->cmdRefer);
            // Click returns once the browse has closed, so this is its outcome. It has to be read
            // here because the Cancel that follows empties the edit, which makes ShowWith's own
            // return value useless for this test.
            result = setting->edtSet.Text();
            Click(setting->cmdCancel);
        });
        std::vector<SeenBox> boxes = dialogs.Boxes();
        // Stops the test if there was no dialog, because the next line reads the first element.
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.title, boxes[0].title);
        EXPECT_EQ(c.text, seen.name);
        EXPECT_EQ(c.filters, seen.filters);
        // Compared without regard to case, as the same Windows folder may be spelled either way.
        EXPECT_EQ(0, lstrcmpiA(c.folder.c_str(), seen.folder.c_str())) << seen.folder;
        EXPECT_EQ(c.result, result);
    }
    // The main form's save browse starts there too.
    std::string folder;
    BoxWatcher dialogs([&](HWND dialog) {
        folder = FileDialogFolder(dialog);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(form->cmdSaveRefer.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(0, lstrcmpiA(windows, folder.c_str())) << folder;
}

// The folder browser opens on the edit's folder and hands back the choice.
TEST_F(EntryDialog, FolderBrowserStartsAtTheTextsFolder)
{
    const std::string start = dir.path();
    // The folder has to exist for the browser to select it.
    CreateDirectoryA(dir.File("選んだ").c_str(), nullptr);
    // More than 300 bytes, which is past MAX_PATH: the browser cannot start there, yet cancelling
    // must give the text back uncut.
    const std::string longText = start + "\\" + std::string(300, 'x');
    const struct {
        std::string text;
        bool choose;
        std::string selectedLabel;  // "" when not checked
        std::string result;
    } cases[] = {
        {dir.File("選んだ"), true, "選んだ", dir.File("選んだ")},
        {start, false, "", start},
        {longText, false, "", longText},  // cut for the start only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // In this Wine the first browser of a process may stay on the
        // desktop; the next one opens on the folder, as a person retrying
        // would see.
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::string label;
            bool reached = false;
            BoxWatcher dialogs([&](HWND dialog) {
                HWND tree = FindWindowExA(dialog, nullptr, "SysTreeView32", nullptr);
                char text[MAX_PATH] = "";
                // The selection moves to the folder once the browser has read it.
                for (int tries = 0; tries < 100 && !reached; ++tries) {
                    TVITEMA item = {};
                    item.mask = TVIF_TEXT;
                    item.hItem = TreeView_GetSelection(tree);
                    item.pszText = text;
                    item.cchTextMax = sizeof text;
                    // A row without a label to check is content with any selected item whose text
                    // can be read.
                    reached = item.hItem && SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) &&
                              (c.selectedLabel.empty() || c.selectedLabel == text);
                    // A hundred tries 50 ms apart give the browser about five seconds to arrive.
                    if (!reached)
                        Sleep(50);
                }
                label = text;
                // OK is pressed only on the wanted folder; otherwise the browse is cancelled, so a
                // wrong selection is never handed back as the choice.
                PostMessageA(dialog, WM_COMMAND, c.choose && reached ? IDOK : IDCANCEL, 0);
            });
            std::string result;
            ShowWith(EntryKind::Directory, c.text, [&] {
                Click(setting->cmdRefer);
                result = setting->edtSet.Text();
                Click(setting->cmdCancel);
            });
            // Attempts 0 and 1 may be repeated. The third goes on to the checks whatever happened,
            // so a browser that never arrives fails the test instead of passing unnoticed.
            if (!reached && attempt < 2)
                continue;
            ASSERT_EQ(1u, dialogs.Boxes().size());
            if (!c.selectedLabel.empty()) {
                EXPECT_EQ(c.selectedLabel, label);
            }
            EXPECT_EQ(c.result, result);
            break;
        }
    }
}

}  // namespace zkrset

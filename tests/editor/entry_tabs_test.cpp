// The four entry list tabs: adding, modifying, deleting and showing entries
// through the entry edit dialog, and the buttons that follow the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_watcher.h"
#include "editor_fixture.h"

namespace zkrset {

namespace {

// One member of the family, with three entries of its kind that sort as
// listed whatever their case.
struct Member {
    // Pointers to members rather than controls: each Open makes a new form, and these apply to
    // whichever form is current.
    TListBox TfrmZKRSet::*list;
    TButton TfrmZKRSet::*add;
    TButton TfrmZKRSet::*mod;
    TButton TfrmZKRSet::*del;
    TButton TfrmZKRSet::*disp;
    EntryKind kind;
    const char* addCaption;
    const char* modCaption;
    // Serves both as the section name and, with a number behind it, as the key of each entry:
    // Directory gives [Directory] and Directory1.
    const char* key;
    // The capital in the middle tells the orders apart: by byte value B (0x42) would come before a
    // (0x61).
    const char* entries[3];
};

// The folder member has to stay first, because the modify test takes kMembers[0] for its buttons.
const Member kMembers[] = {
    {&TfrmZKRSet::lstDirectory, &TfrmZKRSet::cmdDirAdd, &TfrmZKRSet::cmdDirMod, &TfrmZKRSet::cmdDirDel,
     &TfrmZKRSet::cmdDirDisp, EntryKind::Directory, "指定フォルダの追加", "指定フォルダの修正", "Directory",
     {"C:\\a", "C:\\B", "C:\\c"}},
    {&TfrmZKRSet::lstFile, &TfrmZKRSet::cmdFilAdd, &TfrmZKRSet::cmdFilMod, &TfrmZKRSet::cmdFilDel,
     &TfrmZKRSet::cmdFilDisp, EntryKind::File, "指定ファイルの追加", "指定ファイルの修正", "File",
     {"%SystemDir%\\a.dll", "%SystemDir%\\B.dll", "%WindowsDir%\\c.exe"}},
    {&TfrmZKRSet::lstInclude, &TfrmZKRSet::cmdIncAdd, &TfrmZKRSet::cmdIncMod, &TfrmZKRSet::cmdIncDel,
     &TfrmZKRSet::cmdIncDisp, EntryKind::Include, "埋込ファイルの追加", "埋込ファイルの修正", "Include",
     {"\\\\pc\\a.ini", "\\\\pc\\B.ini", "\\\\pc\\c.ini"}},
    {&TfrmZKRSet::lstRegistry, &TfrmZKRSet::cmdRegAdd, &TfrmZKRSet::cmdRegMod, &TfrmZKRSet::cmdRegDel,
     &TfrmZKRSet::cmdRegDisp, EntryKind::Registry, "指定レジストリキーの追加", "指定レジストリキーの修正",
     "Registry", {"HKEY_USERS\\a", "HKEY_USERS\\B", "HKEY_USERS\\c"}},
};

// What the entry dialog showed when it opened.
struct Shown {
    // Stays false when no dialog came up, which tells that case from a dialog opened with empty
    // text.
    bool opened = false;
    std::string caption, text;
    EntryKind kind = EntryKind::Directory;
};

// Opening the entry dialog blocks the press that caused it until the dialog closes. The answer is
// therefore always scheduled first and runs inside the dialog's loop, filling a Shown that the
// test examines afterwards.
class EntryTabs : public MainFormTest {
protected:
    // Answers the next entry dialog: notes what it shows, then puts text in
    // and presses OK; nullptr presses Cancel.
    void Answer(Shown& shown, const char* text)
    {
        // shown is held by reference and text as a bare pointer, so both must live until the
        // dialog has been answered.
        DuringNextLoop([this, text, &shown] {
            shown.opened = true;
            shown.caption = setting->Caption();
            // Noted before the answer is put in, which would replace the text the dialog opened
            // with.
            shown.text = setting->edtSet.Text();
            shown.kind = setting->Kind;
            if (text) {
                setting->edtSet.SetText(text);
                Press(setting->cmdOk);
            } else {
                Press(setting->cmdCancel);
            }
        });
    }
    // Presses a button while the next entry dialog is answered.
    Shown Through(TButton& button, const char* text)
    {
        // Can be a local because Press returns only after the dialog has closed, by which time the
        // action has filled it.
        Shown shown;
        Answer(shown, text);
        Press(button);
        return shown;
    }
    static void Press(TButton& button) { SendMessageA(button.Handle(), BM_CLICK, 0, 0); }

    // Which of Add, Modify, Delete and Show-all are enabled.
    std::vector<bool> Buttons(const Member& m)
    {
        return {(form.get()->*m.add).Enabled(), (form.get()->*m.mod).Enabled(),
                (form.get()->*m.del).Enabled(), (form.get()->*m.disp).Enabled()};
    }
    TListBox& List(const Member& m) { return form.get()->*m.list; }
    TButton& Button(TButton TfrmZKRSet::*b) { return form.get()->*b; }
    // A ZKR.ini holding the entries for the member.
    static std::string Ini(const Member& m, std::initializer_list<std::string> entries)
    {
        // Numbers the entries from 1, giving "File1=...", "File2=..." and so on, each ended by CR
        // LF. No section line is included: the form loads the entries without one, and the test of
        // the written file puts it in front itself.
        std::string text;
        int n = 0;
        for (const std::string& e : entries)
            text += std::string(m.key) + std::to_string(++n) + "=" + e + "\r\n";
        return text;
    }
};

// The two states the buttons take: without a selection only Add is enabled, with one all four are.
const std::vector<bool> kAddOnly = {true, false, false, false};
const std::vector<bool> kAll = {true, true, true, true};

}  // namespace

TEST_F(EntryTabs, AddPutsEachEntryAtItsSortedPlaceAndOkWritesThemInOrder)
{
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.key);
        // From the second round on, ZKR.ini is already there from the round before, since null
        // writes nothing. The list under test still starts empty because each round adds to a
        // different one.
        Open(nullptr);
        // Adds the last, the first and then the middle entry, so the places needed are an empty
        // list, the front and between two others. Appending alone would fail.
        for (int i : {2, 0, 1}) {
            Shown shown = Through(Button(m.add), m.entries[i]);
            EXPECT_TRUE(shown.opened);
            EXPECT_EQ(m.addCaption, shown.caption);
            EXPECT_EQ("", shown.text);
            EXPECT_EQ(m.kind, shown.kind);
            // Adding selects nothing, so the buttons that need a selection stay disabled.
            EXPECT_EQ(kAddOnly, Buttons(m));
        }
        EXPECT_EQ((std::vector<std::string>{m.entries[0], m.entries[1], m.entries[2]}), List(m).Items());
        Press(form->cmdOk);
        std::string written = Written();
        std::string section = std::string("[") + m.key + "]\r\n";
        // Searches for this member's section only, as the file may also hold those of earlier
        // rounds.
        EXPECT_NE(std::string::npos, written.find(section + Ini(m, {m.entries[0], m.entries[1], m.entries[2]})))
            << written;
    }
}

TEST_F(EntryTabs, AddRefusesAnEntryAlreadyThereWhateverItsCase)
{
    Open("Directory1=C:\\Temp\r\n");
    BoxWatcher boxes;
    Through(form->cmdDirAdd, "c:\\TEMP");
    Through(form->cmdDirAdd, nullptr);  // cancelled: nothing, no message
    // One message for two dialogs: it comes from the duplicate, and cancelling adds none.
    EXPECT_EQ(std::vector<std::string>{"既に追加されています。"}, boxes.Texts());
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), boxes.Boxes()[0].icon);
    // The entry keeps its first spelling; the refused one does not replace it.
    EXPECT_EQ(std::vector<std::string>{"C:\\Temp"}, form->lstDirectory.Items());
}

TEST_F(EntryTabs, ModifyReplacesAnEntryUnlessTheTextIsAlreadyThere)
{
    // Only a text that matches no entry at all is taken. The entry being modified counts as a
    // match too, so a change of case alone is dropped, and the selection survives whenever nothing
    // was replaced.
    const struct {
        const char* answer;  // nullptr: Cancel
        std::vector<std::string> after;
        bool selectionKept;
    } cases[] = {
        {"C:\\zz", {"C:\\a", "C:\\zz"}, false},
        {"C:\\TEMP", {"C:\\a", "c:\\temp"}, true},  // matches itself
        {"c:\\temp", {"C:\\a", "c:\\temp"}, true},  // unchanged
        {"c:\\A", {"C:\\a", "c:\\temp"}, true},     // matches the other entry
        {nullptr, {"C:\\a", "c:\\temp"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "cancel");
        Open("Directory1=c:\\temp\r\nDirectory2=C:\\a\r\n");
        BoxWatcher boxes;
        // The list is sorted, so "C:\a" is at 0 and "c:\temp" at 1, the reverse of their order in
        // the file.
        form->lstDirectory.SetItemIndex(1);
        // Selecting from code sends no click, so the handler is called by hand to bring the
        // buttons up to date.
        form->lstDirectoryClick(nullptr);
        Shown shown = Through(form->cmdDirMod, c.answer);
        EXPECT_EQ("指定フォルダの修正", shown.caption);
        EXPECT_EQ("c:\\temp", shown.text);
        EXPECT_EQ(EntryKind::Directory, shown.kind);
        EXPECT_EQ(c.after, form->lstDirectory.Items());
        // A replacement leaves no selection, which is index -1.
        EXPECT_EQ(c.selectionKept ? 1 : -1, form->lstDirectory.ItemIndex());
        EXPECT_EQ(c.selectionKept ? kAll : kAddOnly, Buttons(kMembers[0]));
        // Unlike Add, Modify passes over a duplicate without a message.
        EXPECT_TRUE(boxes.Texts().empty());
    }
}

TEST_F(EntryTabs, DeleteRemovesTheSelectedEntryAtOnce)
{
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.key);
        Open(Ini(m, {m.entries[0], m.entries[1], m.entries[2]}).c_str());
        EXPECT_EQ(kAddOnly, Buttons(m));
        // The middle entry is chosen so that neighbours on both sides must survive. The handler is
        // called afterwards because setting the index does not raise the click event.
        List(m).SetItemIndex(1);
        (form.get()->*m.list).OnClick(&List(m));
        EXPECT_EQ(kAll, Buttons(m));
        Press(Button(m.del));
        EXPECT_EQ((std::vector<std::string>{m.entries[0], m.entries[2]}), List(m).Items());
        // Deleting also drops the selection; it does not pass to the entry that moved up.
        EXPECT_EQ(kAddOnly, Buttons(m));
    }
}

TEST_F(EntryTabs, ShowAllShowsTheWholeEntry)
{
    // Long enough that a shortened display would show, with a two-byte ending that a cut would
    // lose.
    const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\" + std::string(200, 'k') + "\\末尾";
    Open(("Registry1=" + key + "\r\n").c_str());
    BoxWatcher boxes;
    Press(form->cmdRegDisp);  // disabled without a selection: nothing
    // Calling the handler directly goes past the disabled button, so the handler itself has to
    // cope with an empty selection.
    form->cmdRegDisp.OnClick(nullptr);
    EXPECT_TRUE(boxes.Boxes().empty());
    form->lstRegistry.SetItemIndex(0);
    form->lstRegistryClick(nullptr);
    Press(form->cmdRegDisp);
    std::vector<SeenBox> seen = boxes.Boxes();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(key, seen[0].text);
    EXPECT_EQ("Zu! Kestova Zuredezadu", seen[0].title);
    EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), seen[0].icon);
}

TEST_F(EntryTabs, DoubleClickOpensTheEntryForModifying)
{
    Open("File1=C:\\one.txt\r\nFile2=C:\\two.txt\r\n");
    HWND list = form->lstFile.Handle();
    // The list's sheet has to be in front before the mouse messages reach it.
    form->page.SetActivePage(&form->tabFile);
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    LPARAM at = MAKELPARAM(item.left + 5, (item.top + item.bottom) / 2);
    Shown shown;
    // Scheduled before the clicks are posted. Windows delivers timer messages only when no posted
    // ones are waiting, so the clicks open the dialog first and the answer runs in its loop.
    Answer(shown, "C:\\three.txt");
    // The sequence Windows produces for a double click: the second press arrives as
    // WM_LBUTTONDBLCLK in place of a second WM_LBUTTONDOWN.
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    Pump();
    Pump();
    EXPECT_TRUE(shown.opened);
    EXPECT_EQ("指定ファイルの修正", shown.caption);
    EXPECT_EQ("C:\\two.txt", shown.text);
    EXPECT_EQ((std::vector<std::string>{"C:\\one.txt", "C:\\three.txt"}), form->lstFile.Items());
}

// The dialog's close box counts as Cancel: nothing is added or changed.
TEST_F(EntryTabs, ClosingTheDialogByItsCloseBoxChangesNothing)
{
    Open("Directory1=C:\\kept\r\n");
    // Add comes first and has no text to lose; the Modify below closes the dialog with a changed
    // text in it.
    DuringNextLoop([this] { PostMessageA(setting->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    Press(form->cmdDirAdd);
    form->lstDirectory.SetItemIndex(0);
    form->lstDirectoryClick(nullptr);
    DuringNextLoop([this] {
        setting->edtSet.SetText("C:\\bad\\");  // never checked
        PostMessageA(setting->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    Press(form->cmdDirMod);
    // The one original entry shows that Add inserted nothing, not even an empty text, and that
    // Modify dropped the edited one.
    EXPECT_EQ(std::vector<std::string>{"C:\\kept"}, form->lstDirectory.Items());
}

// Entries longer than the 4,095 bytes of the list's usual buffer stay whole,
// from the file and from the dialog, and are written back whole.
TEST_F(EntryTabs, LongEntriesAreKeptWhole)
{
    // With the "C:\" in front this is 5,003 bytes.
    const std::string fromFile = "C:\\" + std::string(5000, 'f');
    // 6,005 bytes: 3 for the root, 3,000, 2 for ソ and 3,000 again. The two-byte character puts a
    // 0x5C in the middle that must not be taken for a backslash.
    const std::string fromDialog = "C:\\" + std::string(3000, 'd') + "ソ" + std::string(3000, 'd');
    Open(("Directory1=" + fromFile + "\r\n").c_str());
    EXPECT_EQ(fromFile, form->lstDirectory.Item(0));
    Through(form->cmdDirAdd, fromDialog.c_str());
    ASSERT_EQ(2, form->lstDirectory.Count());
    // d sorts before f, so the entry from the dialog takes index 0 and moves the one from the file
    // to 1.
    EXPECT_EQ(fromDialog, form->lstDirectory.Item(0));
    form->lstDirectory.SetItemIndex(1);
    form->lstDirectoryClick(nullptr);
    // Cancelled: the dialog is opened only to see that it receives the whole text.
    Shown shown = Through(form->cmdDirMod, nullptr);
    EXPECT_EQ(fromFile, shown.text);
    Press(form->cmdOk);
    // Numbers follow the sorted order at writing, so the entry loaded as Directory1 is written
    // back as Directory2.
    EXPECT_NE(std::string::npos,
              Written().find("Directory1=" + fromDialog + "\r\nDirectory2=" + fromFile + "\r\n"));
}

}  // namespace zkrset

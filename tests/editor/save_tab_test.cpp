// The output destination tab: the save type, the variable insertion at the
// caret, Clear and the browse through the entry dialog's open-file dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_watcher.h"
#include "editor_fixture.h"

namespace zkrset {

namespace {

// Drives the destination tab with the messages a user's clicks and keys would cause, then reads
// the controls back. Each test opens the form on the ini text it needs, acts, and compares the
// field, its label and the chosen type. Type 0 goes with the desktop label and the default name,
// type 1 with the full path label. Where a click opens a message or a dialog, a BoxWatcher is set
// up first, because the click does not return until that window is closed.
const char kDefaultName[] = "Kestova Zuredezadu.txt";
const char kDesktopLabel[] = "デスクトップ上のファイル名";
const char kFullPathLabel[] = "フルパス";

// BM_CLICK makes the button behave as if clicked, so the form's own click handling runs;
// SendMessageA returns after that handling, and the caller can check the result at once.
void ChooseType(TfrmZKRSet& form, int index)
{
    SendMessageA(form.rdgSaveType.Button(index), BM_CLICK, 0, 0);
}

void ChooseVariable(TfrmZKRSet& form, int index) { ChooseItem(form.cmbSaveVar, index); }

}  // namespace

TEST_F(MainFormTest, SaveTypeSetsTheLabelAndTheFileName)
{
    // A switch to type 1 keeps a name that holds a backslash as a character and empties any other:
    // "C:\x" stays, "r.txt" goes. A switch to type 0 keeps a name that is there and fills an empty
    // field with the default.
    const struct {
        const char* file;     // ZKR.ini
        int to;               // the type clicked
        const char* text;     // the field afterwards
        const char* label;
    } cases[] = {
        {"", 1, "", kFullPathLabel},  // the default name has no backslash
        {"SaveType=1\r\nSaveFileName=C:\\out\\r.txt\r\n", 0, "C:\\out\\r.txt", kDesktopLabel},
        {"SaveFileName=C:\\x\r\n", 1, "C:\\x", kFullPathLabel},
        {"SaveFileName=ソ.txt\r\n", 1, "", kFullPathLabel},  // ソ's second byte is no backslash
        {"SaveType=-1\r\nSaveFileName=r.txt\r\n", 1, "", kFullPathLabel},
        {"SaveType=-1\r\n", 0, kDefaultName, kDesktopLabel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TfrmZKRSet& form = Open(c.file);
        ChooseType(form, c.to);
        EXPECT_EQ(c.to, form.rdgSaveType.ItemIndex());
        EXPECT_EQ(c.text, form.edtSaveFileName.Text());
        EXPECT_EQ(c.label, form.lblSaveFileName.Caption());
    }
}

// The round trip 0, 1, 0 on one form: the first switch empties the default name, and the second
// finds the field empty and fills it again.
TEST_F(MainFormTest, SwitchingBackToTheDesktopBringsTheDefaultNameAgain)
{
    TfrmZKRSet& form = Open(nullptr);
    ChooseType(form, 1);
    EXPECT_EQ("", form.edtSaveFileName.Text());
    ChooseType(form, 0);
    EXPECT_EQ(kDefaultName, form.edtSaveFileName.Text());
    EXPECT_EQ(kDesktopLabel, form.lblSaveFileName.Caption());
}

TEST_F(MainFormTest, NoSelectedTypeKeepsTheDesignLabel)
{
    // An index that matches no button ends as -1, no selection. Neither type's label is then set,
    // and the file name is still loaded.
    TfrmZKRSet& form = Open("SaveType=-5\r\nSaveFileName=a.txt\r\n");
    EXPECT_EQ(-1, form.rdgSaveType.ItemIndex());
    EXPECT_EQ("xxx", form.lblSaveFileName.Caption());
    EXPECT_EQ("a.txt", form.edtSaveFileName.Text());
}

TEST_F(MainFormTest, AChosenVariableGoesInAtTheCaret)
{
    // A selection is replaced and a bare caret inserts. Positions count bytes, and each kana takes
    // two: in "ポテト.txt" start 2 is just behind ポ, and length 4 covers テト, which leaves ".txt".
    const struct {
        const char* text;
        int selStart, selLength;  // bytes
        int item;                 // 0 computer name, 1 user name
        const char* result;
    } cases[] = {
        {"report_.txt", 7, 0, 1, "report_%UserName%.txt"},
        {"report.txt", 0, 10, 0, "%ComputerName%"},
        {"report.txt", 6, 4, 1, "report%UserName%"},
        {"abc", 3, 0, 0, "abc%ComputerName%"},
        {"ポテト.txt", 2, 0, 1, "ポ%UserName%テト.txt"},
        {"ポテト.txt", 2, 4, 0, "ポ%ComputerName%.txt"},
        {"", 0, 0, 0, "%ComputerName%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TfrmZKRSet& form = Open(nullptr);
        form.edtSaveFileName.SetText(c.text);
        form.edtSaveFileName.SetFocus();
        // The selection is set after the focus and the text, so neither of those steps can move it
        // before the variable is chosen.
        form.edtSaveFileName.SetSel(c.selStart, c.selLength);
        ChooseVariable(form, c.item);
        EXPECT_EQ(c.result, form.edtSaveFileName.Text());
        EXPECT_EQ("", form.cmbSaveVar.Text());  // emptied, ready for the next choice
        EXPECT_EQ(-1, form.cmbSaveVar.ItemIndex());
    }
}

TEST_F(MainFormTest, AFieldNeverClickedTakesTheVariableInFront)
{
    // The field's caret has not been placed by anyone, so it stands at 0 and the variable lands
    // before "name.txt" instead of behind it.
    TfrmZKRSet& form = Open("SaveFileName=name.txt\r\n");
    ChooseVariable(form, 0);
    EXPECT_EQ("%ComputerName%name.txt", form.edtSaveFileName.Text());
    // The same item again: the text was set anew, so the caret is in front.
    ChooseVariable(form, 0);
    EXPECT_EQ("%ComputerName%%ComputerName%name.txt", form.edtSaveFileName.Text());
}

TEST_F(MainFormTest, TextTypedIntoTheVariableBoxIsInsertedAndStays)
{
    TfrmZKRSet& form = Open("SaveFileName=ab\r\n");
    form.edtSaveFileName.SetFocus();
    form.edtSaveFileName.SetSel(2, 0);
    form.cmbSaveVar.SetFocus();
    // Each typed character changes the box's text and so causes an insertion by itself. With the
    // caret at 2, behind "ab", the "x" gives "abx".
    TypeChar('x');
    EXPECT_EQ("abx", form.edtSaveFileName.Text());
    EXPECT_EQ("x", form.cmbSaveVar.Text());
    // The text behind the first "=" counts, put where the caret now is: in
    // front, since the field was set anew.
    TypeChar('=');
    // After "=" the box holds "x=", with nothing behind the sign, so the field stays "abx". The
    // "y" makes it "x=y", and "y" alone goes in at position 0.
    TypeChar('y');
    EXPECT_EQ("yabx", form.edtSaveFileName.Text());
}

TEST_F(MainFormTest, ClearEmptiesTheFieldAndOkThenRefuses)
{
    const char* file = "SaveType=1\r\nSaveFileName=C:\\r.txt\r\n";
    TfrmZKRSet& form = Open(file);
    SendMessageA(form.cmdSaveClear.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ("", form.edtSaveFileName.Text());
    EXPECT_EQ(1, form.rdgSaveType.ItemIndex());
    EXPECT_EQ(kFullPathLabel, form.lblSaveFileName.Caption());
    // OK opens its message inside the SendMessageA below, so the watcher must be in place by then.
    // Made this late, it records nothing from the Clear click.
    BoxWatcher boxes;
    SendMessageA(form.cmdOk.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(std::vector<std::string>{"ファイル名が入っていません"}, boxes.Texts());
    // The ini file still holds exactly the text the form was opened with: a refused OK writes
    // nothing.
    EXPECT_EQ(file, Written());
}

TEST_F(MainFormTest, BrowseOffersTextFilesAndTakesTheChosenPath)
{
    TfrmZKRSet& form = Open("SaveFileName=start.txt\r\n");
    const std::string chosen = dir.File("pc.txt");  // need not exist
    std::string startName;
    std::vector<std::string> filters;
    // The callback runs while the dialog is open and hands its findings out through variables
    // captured by reference, which is why they are declared before the watcher. IDOK is posted,
    // not sent, so the callback can return before the dialog acts on it and closes.
    BoxWatcher dialogs([&](HWND dialog) {
        startName = FileDialogName(dialog);
        filters = FileDialogFilters(dialog);
        SetFileDialogName(dialog, chosen);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(form.cmdSaveRefer.Handle(), BM_CLICK, 0, 0);

    std::vector<SeenBox> seen = dialogs.Boxes();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("取得情報の保存ファイルの指定", seen[0].title);
    EXPECT_EQ("start.txt", startName);
    // Stops the test before filters[0] is read from an empty list.
    ASSERT_FALSE(filters.empty());
    EXPECT_EQ("テキストファイル(*.txt)", filters[0]);
    EXPECT_EQ(chosen, form.edtSaveFileName.Text());
    EXPECT_EQ(0, form.rdgSaveType.ItemIndex());  // the type stays
}

TEST_F(MainFormTest, BrowseCancelledLeavesTheField)
{
    TfrmZKRSet& form = Open("SaveFileName=start.txt\r\n");
    BoxWatcher dialogs([](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    SendMessageA(form.cmdSaveRefer.Handle(), BM_CLICK, 0, 0);
    // Shows that a dialog really opened; without this, an unchanged field would also pass if the
    // click did nothing.
    EXPECT_EQ(1u, dialogs.Boxes().size());
    EXPECT_EQ("start.txt", form.edtSaveFileName.Text());
}

TEST_F(MainFormTest, TheVariableBoxHasItsTooltip)
{
    TfrmZKRSet& form = Open(nullptr);
    EXPECT_EQ("ファイル名に当該変数を埋め込むことが出来ます", TipOf(form, form.cmbSaveVar));
}

}  // namespace zkrset

// The form layer: tab order, dialog keys, modal showing, events.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Forms.h"
#include "box_watcher.h"
#include "editor_fixture.h"

namespace zkrset {

namespace {

const FormDef kTestForm = {"test", 400, 300, 96, "ＭＳ Ｐゴシック", 15, SHIFTJIS_CHARSET, 0};

// A form with controls on two sheets and on the form itself.
class TestForm : public TForm {
public:
    // Without withCancel the button is still there and can be clicked, but it is not marked as the
    // one Esc presses.
    explicit TestForm(bool withCancel = true)
    {
        // Set before CreateForm, which raises the event. It reads the caption of the last control
        // in the table, so a form that raised it too early would give an empty or failing result.
        OnCreate = [this](TObject*) { createdWith = cmdOther.Caption(); };
        // A null parent puts a control on the form itself, and parents stand before their
        // children. Row order is also the expected tab order: the bottom buttons are listed from
        // right to left, so a walk by position would give a different result.
        const ControlDef layout[] = {
            {&page, nullptr, "page", "", {8, 8, 300, 200}},
            {&first, &page, "first", "一", {0, 0, 0, 0}},
            {&edtA, &first, "edtA", "", {8, 8, 100, 23}},
            {&chkB, &first, "chkB", "ＢＢ", {8, 40, 100, 25}},
            {&rdg, &first, "rdg", "種類", {8, 70, 150, 73}},
            {&second, &page, "second", "二", {0, 0, 0, 0}},
            {&edtHidden, &second, "edtHidden", "", {8, 8, 100, 23}},
            {&cmb, nullptr, "cmb", "", {8, 220, 150, 23}},
            {&cmdOk, nullptr, "cmdOk", "ok", {200, 250, 80, 30}, cpDefault},
            {&cmdCancel, nullptr, "cmdCancel", "ｷｬﾝｾﾙ", {100, 250, 80, 30},
             withCancel ? cpCancel : cpNone},
            {&cmdOther, nullptr, "cmdOther", "他", {8, 250, 80, 30}},
        };
        CreateForm(kTestForm, layout);
        rdg.SetItems({"あ", "い"});
        cmb.SetItems({"一=1", "二=2"});
        // The handlers are attached after the form and its items exist, so nothing raised while
        // they are set up is recorded in clicks or changes.
        for (TControl* c : std::vector<TControl*>{&cmdOk, &cmdCancel, &cmdOther, &rdg})
            c->OnClick = [this](TObject* sender) {
                // Recorded before onClick runs, so a handler that throws or closes the form still
                // leaves its click in the list.
                clicks.push_back(static_cast<TControl*>(sender)->Name());
                if (onClick)
                    onClick(static_cast<TControl*>(sender));
            };
        cmb.OnChange = [this](TObject*) { changes.push_back(cmb.Text()); };
    }

    TPageControl page;
    TTabSheet first, second;
    TEdit edtA, edtHidden;
    TCheckBox chkB;
    TRadioGroup rdg;
    TComboBox cmb;
    TButton cmdOk, cmdCancel, cmdOther;

    // Leaves out the page control and its sheets, which the tab walks do not stop at.
    std::vector<TControl*> Focusable()
    {
        return {&edtA, &chkB, &rdg, &edtHidden, &cmb, &cmdOk, &cmdCancel, &cmdOther};
    }
    TControl& Find(const std::string& name)
    {
        for (TControl* c : Focusable())
            if (c->Name() == name)
                return *c;
        // A mistyped name fails the test at once instead of testing the wrong control.
        throw std::runtime_error(name);
    }

    std::vector<std::string> clicks, changes;
    std::string createdWith;  // a caption, as OnCreate saw it
    std::function<void(TControl*)> onClick;
};

// The control that has the focus: a combo box's edit counts as the box.
std::string FocusName(TestForm& form)
{
    HWND focus = GetFocus();
    for (TControl* c : form.Focusable())
        if (focus == c->Handle() || IsChild(c->Handle(), focus))
            return c->Name();
    return "?";
}

// Returns one name more than steps, because the starting control comes first.
std::vector<std::string> TabWalk(TestForm& form, int steps)
{
    std::vector<std::string> seen{FocusName(form)};
    for (int i = 0; i < steps; ++i) {
        PressKey(VK_TAB);
        seen.push_back(FocusName(form));
    }
    return seen;
}

class FormLayer : public ::testing::Test {
protected:
    // The exception test expects this title on its message box.
    void SetUp() override { Application.Title = "Zu! Kestova Zuredezadu"; }
};

}  // namespace

TEST_F(FormLayer, OnCreateRunsOnceTheControlsExist)
{
    TestForm form;
    EXPECT_EQ("他", form.createdWith);
    EXPECT_FALSE(form.Visible());
}

TEST_F(FormLayer, TabFollowsTheTableThroughTheVisibleSheetOnly)
{
    TestForm form;
    form.Show();
    form.edtA.SetFocus();
    // Seven steps give eight names: the walk covers the seven reachable controls and comes back to
    // the start. edtHidden is missing because its sheet is not in front.
    EXPECT_EQ((std::vector<std::string>{"edtA", "chkB", "rdg", "cmb", "cmdOk", "cmdCancel",
                                        "cmdOther", "edtA"}),
              TabWalk(form, 7));

    // With the other sheet in front, edtA, chkB and rdg drop out and edtHidden comes in. Five
    // steps complete the round.
    form.page.SetActivePage(&form.second);
    form.edtHidden.SetFocus();
    EXPECT_EQ((std::vector<std::string>{"edtHidden", "cmb", "cmdOk", "cmdCancel", "cmdOther",
                                        "edtHidden"}),
              TabWalk(form, 5));
}

TEST_F(FormLayer, EnterPressesTheDefaultButtonAndEscTheCancelButton)
{
    const struct {
        const char* focus;
        WPARAM key;
        const char* pressed;
    } cases[] = {
        {"edtA", VK_RETURN, "cmdOk"},
        {"chkB", VK_RETURN, "cmdOk"},
        {"cmb", VK_RETURN, "cmdOk"},
        {"edtA", VK_ESCAPE, "cmdCancel"},
        {"cmdOther", VK_ESCAPE, "cmdCancel"},
        {"cmdOther", VK_RETURN, "cmdOther"},  // a focused button takes Enter itself
    };
    for (const auto& c : cases) {
        // A new form for each row, so clicks holds this row's press alone.
        TestForm form;
        form.Show();
        form.Find(c.focus).SetFocus();
        SCOPED_TRACE(c.focus);
        PressKey(c.key);
        EXPECT_EQ(std::vector<std::string>{c.pressed}, form.clicks);
    }
}

// With the list of a combo box down, Esc and Enter close the list only.
TEST_F(FormLayer, AnOpenDropDownListTakesEscAndEnter)
{
    for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        TestForm form;
        form.Show();
        form.cmb.SetFocus();
        // Dropped down by message, so that the key under test is the first one the box receives.
        SendMessageA(form.cmb.Handle(), CB_SHOWDROPDOWN, TRUE, 0);
        PressKey(key);
        EXPECT_TRUE(form.clicks.empty()) << key;
        // The first key must have closed the list; otherwise the second press would go to the list
        // again and not to the form.
        EXPECT_FALSE(SendMessageA(form.cmb.Handle(), CB_GETDROPPEDSTATE, 0, 0)) << key;
        PressKey(key);  // now the form's
        EXPECT_EQ(std::vector<std::string>{key == VK_ESCAPE ? "cmdCancel" : "cmdOk"}, form.clicks);
    }
}

TEST_F(FormLayer, WithoutCancelButtonEscDoesNothingAndADisabledDefaultIgnoresEnter)
{
    // cmdCancel exists here without its cancel role, so Esc has no button to press and must not
    // close the form either.
    TestForm form(false);
    form.Show();
    form.edtA.SetFocus();
    PressKey(VK_ESCAPE);
    // Disabled only after the Esc step. Enter must then neither press cmdOk nor pass to another
    // button.
    form.cmdOk.SetEnabled(false);
    form.edtA.SetFocus();
    PressKey(VK_RETURN);
    EXPECT_TRUE(form.clicks.empty());
    EXPECT_TRUE(form.Visible());
}

TEST_F(FormLayer, ShowModalDisablesTheOwnerUntilAResultIsSet)
{
    TestForm owner;
    owner.Show();
    // Neither form is told about the other: ShowModal has to find the window to disable by itself.
    TestForm dialog;
    dialog.onClick = [&](TControl* sender) {
        if (sender == &dialog.cmdOk)
            dialog.SetModalResult(mrOk);
    };
    // Both start as the opposite of what is expected, so an action that never ran fails the test.
    bool ownerEnabledInside = true, visibleInside = false;
    DuringNextLoop([&] {
        ownerEnabledInside = IsWindowEnabled(owner.Handle()) != FALSE;
        visibleInside = dialog.Visible();
        dialog.edtA.SetFocus();
        // Enter presses cmdOk, whose handler sets the result, and that is what lets ShowModal
        // below return.
        PressKey(VK_RETURN);
    });
    EXPECT_EQ(mrOk, dialog.ShowModal());
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(visibleInside);
    // Enabled again by the time ShowModal returns, or the user would be left with a main window
    // that takes no input.
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
    EXPECT_FALSE(dialog.Visible());
}

TEST_F(FormLayer, CloseAndTheCloseBoxEndAModalShowingWithCancel)
{
    TestForm dialog;
    // Close is called without a modal result being set, and the showing must still report
    // mrCancel.
    dialog.onClick = [&](TControl* sender) {
        if (sender == &dialog.cmdCancel)
            dialog.Close();
    };
    int shows = 0;
    dialog.OnShow = [&](TObject*) { ++shows; };

    DuringNextLoop([&] { PressKey(VK_ESCAPE); });
    EXPECT_EQ(mrCancel, dialog.ShowModal());
    // WM_CLOSE goes to the form directly without passing through a button. That is why clicks
    // holds a single cmdCancel after two showings.
    DuringNextLoop([&] { PostMessageA(dialog.Handle(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(mrCancel, dialog.ShowModal());
    EXPECT_EQ(2, shows);  // OnShow runs at every showing
    EXPECT_EQ(std::vector<std::string>{"cmdCancel"}, dialog.clicks);
}

TEST_F(FormLayer, AnExceptionInAHandlerIsShownAndTheFormGoesOn)
{
    TestForm form;
    // Thrown inside an event handler that a sent message started. The form layer has to catch it
    // there, before it would unwind through the window procedure and the system's own frames.
    form.onClick = [](TControl*) { throw Exception("ファイルがありません"); };
    form.Show();
    BoxWatcher boxes;
    SendMessageA(form.cmdOther.Handle(), BM_CLICK, 0, 0);
    std::vector<SeenBox> seen = boxes.Boxes();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("Zu! Kestova Zuredezadu", seen[0].title);
    EXPECT_EQ("ファイルがありません", seen[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), seen[0].icon);
    EXPECT_TRUE(form.Visible());
}

TEST_F(FormLayer, RadioGroupReportsOnlyChangesByTheUser)
{
    TestForm form;
    form.Show();
    // The same index is set from code and then clicked, so neither step is a change by the user
    // and clicks must stay empty.
    form.rdg.SetItemIndex(0);  // from code: no event
    SendMessageA(form.rdg.Button(0), BM_CLICK, 0, 0);  // already selected: no change
    EXPECT_TRUE(form.clicks.empty());
    SendMessageA(form.rdg.Button(1), BM_CLICK, 0, 0);
    EXPECT_EQ(1, form.rdg.ItemIndex());
    EXPECT_EQ(std::vector<std::string>{"rdg"}, form.clicks);
    // -1 takes the selection away altogether, and it reads back as -1.
    form.rdg.SetItemIndex(-1);
    EXPECT_EQ(-1, form.rdg.ItemIndex());
}

TEST_F(FormLayer, ComboBoxChoiceReportsTheChosenText)
{
    TestForm form;
    form.Show();
    form.cmb.SetFocus();
    PressKey(VK_DOWN);  // chooses the first item of the closed list
    // One key gives exactly one change, and the handler already finds the new text in the box.
    EXPECT_EQ(std::vector<std::string>{"一=1"}, form.changes);
    TypeChar('x');  // replaces the chosen text, which the box selects
    EXPECT_EQ((std::vector<std::string>{"一=1", "x"}), form.changes);

    // Stays in force to the end of the test, so the choice below changes the box without adding a
    // third entry to changes.
    ChangeGuard guard(form);  // filling from code fires nothing
    form.cmb.SetFocus();
    PressKey(VK_DOWN);
    EXPECT_EQ(2u, form.changes.size());
}

TEST_F(FormLayer, EditPositionsAreBytesOfTheShiftJisText)
{
    TestForm form;
    form.edtA.SetText("ポテト.txt");
    // Each of these characters is two bytes: start 2 skips ポ and length 4 covers the next two.
    form.edtA.SetSel(2, 4);  // テト
    EXPECT_EQ(2, form.edtA.SelStart());
    EXPECT_EQ(4, form.edtA.SelLength());
    DWORD start = 0, end = 0;
    SendMessageA(form.edtA.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    std::string text = form.edtA.Text();
    // Whatever unit the system counts in, the selection is the two characters.
    EXPECT_TRUE((start == 1 && end == 3) || (start == 2 && end == 6)) << start << " " << end;
}

TEST_F(FormLayer, ListBoxKeepsItsItemsSortedWithoutRegardToCase)
{
    TestForm form;
    TListBox list;
    const ControlDef row = {&list, nullptr, "lst", "", {0, 0, 100, 100}, cpSorted};
    // Created by hand because the list is not part of TestForm's table.
    list.Create(&form, row, 500);
    for (const char* item : {"C", "a", "B"})
        list.Add(item);
    EXPECT_EQ((std::vector<std::string>{"a", "B", "C"}), list.Items());
    // Search ignores case as sorting does: "c" finds the item added as "C", which sorted to the
    // end.
    EXPECT_EQ(2, list.IndexOf("c"));
    EXPECT_EQ(-1, list.IndexOf("d"));
    std::string longEntry(5000, 'x');
    list.Add(longEntry);
    // Looked up by its text, since the list decides where the entry goes.
    EXPECT_EQ(longEntry, list.Item(list.IndexOf(longEntry)));
}

// The major number alone does not settle the size: 98 (0xC0000A04) is 4.10 and Me (0xC0005A04) is
// 4.90, so within major 4 the minor number counts. NT 4.0 is 4.0 without the top bit and also
// takes the short size. The short structure is 76 bytes, 12 fewer than the full one, which ends
// with three more four-byte fields.
TEST(OpenDialog, TheOldSystemsGetTheOpenFileNameSizeTheyKnow)
{
    // GetVersion(): major in the low byte, minor in the next, the top bit on
    // Windows 95, 98 and Me.
    const struct { const char* system; DWORD version; DWORD size; } cases[] = {
        {"95", 0xC3B60004, 76},     {"98", 0xC0000A04, 76},
        {"NT 4.0", 0x05650004, 76}, {"Me", 0xC0005A04, sizeof(OPENFILENAMEA)},
        {"2000", 0x08930005, sizeof(OPENFILENAMEA)},
        {"XP", 0x0A280105, sizeof(OPENFILENAMEA)},
        {"10", 0x4A61000A, sizeof(OPENFILENAMEA)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.size, OpenFileNameSize(c.version)) << c.system;
    // True of a 32-bit build only; wider pointers would make the structure larger.
    EXPECT_EQ(88u, sizeof(OPENFILENAMEA));
}

}  // namespace zkrset

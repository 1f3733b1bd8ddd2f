// The main form: its settings path, item boxes, the drive dependency, the
// show sequence, closing, loading and saving ZKR.ini and the checks of OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "SurveyItems.h"
#include "box_watcher.h"
#include "editor_fixture.h"
#include "item_sections.h"

namespace zkrset {

namespace {

// Most tests here start with Open, which puts a given ZKR.ini in place, makes the main form and
// shows it, so that loading has already run when the first check is made. They then work the
// controls, by window messages where a handler has to run, and compare the controls' states or the
// bytes of the file with what is expected. BoxOf and Ticked read the item boxes by control name,
// and ItemLines and DefaultFile build the expected text. A test that expects a message box makes
// its BoxWatcher before the step that brings the box up.
const char kTitle[] = "Zu! Kestova Zuredezadu";

BOOL CALLBACK AddControl(HWND window, LPARAM controls)
{
    // EnumChildWindows also visits the children of children, which is how boxes on the tab sheets
    // are reached. A window that belongs to no TControl gives null here and is passed over.
    if (TControl* control = TControl::FromHandle(window))
        reinterpret_cast<std::vector<TControl*>*>(controls)->push_back(control);
    // TRUE keeps the enumeration going; FALSE would end it at the first window.
    return TRUE;
}

// The check box of the form's layout that is named after the key ("chk"
// and the key), or nullptr.
TCheckBox* BoxOf(TfrmZKRSet& form, const char* key)
{
    std::vector<TControl*> controls;
    EnumChildWindows(form.Handle(), AddControl, reinterpret_cast<LPARAM>(&controls));
    // The name must match exactly, case included. A control with the right name that is not a
    // check box still gives nullptr, through the dynamic_cast.
    for (TControl* control : controls)
        if (control->Name() == std::string("chk") + key)
            return dynamic_cast<TCheckBox*>(control);
    return nullptr;
}

// The keys of the collector's items whose boxes are ticked, in its order.
std::vector<std::string> Ticked(TfrmZKRSet& form)
{
    std::vector<std::string> keys;
    for (const zkr::SurveyItem& item : zkr::kSurveyItems) {
        TCheckBox* box = BoxOf(form, item.key);
        // An ASSERT cannot be used in a function that returns a value, so a missing box is
        // recorded as a failure here and the null test below keeps the loop from using it.
        EXPECT_NE(nullptr, box) << "no box for " << item.key;
        if (box && box->Checked())
            keys.push_back(item.key);
    }
    return keys;
}

// The item sections of the collector's keys, with the given keys ticked.
std::string ItemLines(const std::set<std::string>& ticked = {})
{
    // A set holds a key once or not at all, so count gives 1 or 0 and each item's line ends in "1"
    // or "0". With no argument every item is written as unticked.
    return ItemSections(zkr::kSurveyItems, [&](const char* key) { return ticked.count(key) ? "1" : "0"; });
}

// The file for a form left as the design has it, with the given lines in
// place of the [Save] section's.
std::string DefaultFile(const std::string& save)
{
    // The four list sections keep their headings even when their lists are empty, so the headings
    // follow each other with nothing between them.
    return ItemLines() + "[Directory]\r\n[File]\r\n[Include]\r\n[Registry]\r\n[Save]\r\n" + save;
}

}  // namespace

TEST(SettingsPath, FromTheCurrentDirectory)
{
    // A root directory already ends in a backslash and must not get a second one, while "C:\tools"
    // and the share need one added.
    EXPECT_EQ("C:\\ZKR.ini", SettingsPathIn("C:\\"));
    EXPECT_EQ("C:\\tools\\ZKR.ini", SettingsPathIn("C:\\tools"));
    EXPECT_EQ("\\\\server\\share\\ZKR.ini", SettingsPathIn("\\\\server\\share"));
}

TEST_F(MainFormTest, SettingsPathIsFixedWhenTheFormIsMade)
{
    TfrmZKRSet& form = Open(nullptr);
    EXPECT_EQ(SettingsPath(), form.SettingsPath);
    // The process moves to another directory and the form loads again. If the path were worked out
    // at each load, it would now be C:\ZKR.ini.
    SetCurrentDirectoryA("C:\\");
    form.LoadSettings();
    EXPECT_EQ(SettingsPath(), form.SettingsPath);
}

// Each key ticks its own box and no other, and each box writes its own key.
TEST_F(MainFormTest, EveryItemBoxHasItsKey)
{
    for (const zkr::SurveyItem& item : zkr::kSurveyItems) {
        SCOPED_TRACE(item.key);
        // Each round gets a new file and a new form, so a tick from the last key cannot carry
        // over. The line stands under no section heading, which loading accepts.
        TfrmZKRSet& form = Open((std::string(item.key) + "=1\r\n").c_str());
        EXPECT_EQ(std::vector<std::string>{item.key}, Ticked(form));
        ASSERT_TRUE(form.SaveSettings());
        std::string bytes = Written();
        EXPECT_NE(std::string::npos, bytes.find("\r\n" + std::string(item.key) + "=1\r\n"));
        // The other values of this file hold no digit 1: SaveType and SaveAppend are 0 and the
        // default name has none. A second '1' would therefore mean that another box was ticked or
        // wrote this box's state.
        EXPECT_EQ(1u, std::count(bytes.begin(), bytes.end(), '1'));
    }
}

TEST_F(MainFormTest, DriveNFollowsDriveButKeepsItsTick)
{
    // The tick is loaded although Drive is off: being disabled changes only whether the box can be
    // used, not what it holds.
    TfrmZKRSet& form = Open("Drive=0\r\nDriveN=1\r\n");
    EXPECT_FALSE(form.chkDriveN.Enabled());
    EXPECT_TRUE(form.chkDriveN.Checked());

    // BM_CLICK toggles the box and notifies its parent as a user's click does, so the code that
    // enables DriveN runs.
    SendMessageA(form.chkDrive.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(form.chkDrive.Checked());
    EXPECT_TRUE(form.chkDriveN.Enabled());
    EXPECT_TRUE(form.chkDriveN.Checked());

    SendMessageA(form.chkDrive.Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(form.chkDriveN.Enabled());
    ASSERT_TRUE(form.SaveSettings());
    // DriveN is disabled at this point and is still saved as 1, so a user who turns Drive back on
    // later finds the earlier choice.
    EXPECT_NE(std::string::npos, Written().find("\r\nDrive=0\r\nDriveN=1\r\n"));
}

TEST_F(MainFormTest, ShowingOpensOnTheFirstTabWithOnlyTheAddButtons)
{
    // The list has an entry after loading, which shows that an entry alone is not enough to enable
    // the buttons that change, delete or display one.
    TfrmZKRSet& form = Open("Directory1=C:\\a\r\n");
    EXPECT_EQ(&form.tabOS, form.page.ActivePage());
    EXPECT_TRUE(form.cmdDirAdd.Enabled());
    EXPECT_FALSE(form.cmdDirMod.Enabled());
    EXPECT_FALSE(form.cmdDirDel.Enabled());
    EXPECT_FALSE(form.cmdDirDisp.Enabled());
    EXPECT_TRUE(form.cmdRegAdd.Enabled());
    EXPECT_FALSE(form.cmdRegMod.Enabled());

    // Leaves the form on another tab before hiding it, so the first tab can be active again only
    // if the second Show chose it.
    form.page.SetActivePage(&form.tabSave);
    form.Hide();
    form.Show();
    EXPECT_EQ(&form.tabOS, form.page.ActivePage());
}

TEST_F(MainFormTest, ThePlacesOfTheFormAndItsPageControl)
{
    TfrmZKRSet& form = Open(nullptr);
    RECT client;
    GetClientRect(form.Handle(), &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    EXPECT_EQ(form.Scale(528), client.right);
    EXPECT_EQ(form.Scale(391), client.bottom);
    RECT page;
    GetWindowRect(form.page.Handle(), &page);
    // GetWindowRect answers in screen coordinates. The null source window stands for the screen,
    // and the RECT is converted as two points, its top left and its bottom right corner.
    MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&page), 2);
    EXPECT_EQ(form.Scale(16), page.left);
    EXPECT_EQ(form.Scale(16), page.top);
    EXPECT_EQ(form.Scale(497), page.right - page.left);
    EXPECT_EQ(form.Scale(313), page.bottom - page.top);
    // The first ten tabs keep their places; the machine's tab comes last.
    ASSERT_EQ(11, form.page.PageCount());
    EXPECT_EQ(&form.tabOS, form.page.Page(0));
    EXPECT_EQ(&form.tabSave, form.page.Page(9));
    EXPECT_EQ(&form.tabMachine, form.page.Page(10));
    // The tabs stand in three rows, as the ten did, so that every sheet
    // keeps its place and size: what a tab shows below the strip is what it
    // showed before the machine's tab.
    EXPECT_EQ(3, SendMessageA(form.page.Handle(), TCM_GETROWCOUNT, 0, 0));
    // Scale leaves 100 unchanged only at 96 pixels an inch, and the fixed numbers below hold only
    // there. The page control runs from 16 to 16 + 497 = 513 across, so a sheet from 20 to 509
    // lies 4 pixels inside both edges; its bottom, 325, is 4 above 16 + 313 = 329.
    if (form.Scale(100) == 100) {
        // The sheets' pixels on a screen of 96 pixels an inch, as the ten
        // tabs placed them.
        for (int i = 0; i < form.page.PageCount(); ++i) {
            RECT sheet;
            GetWindowRect(form.page.Page(i)->Handle(), &sheet);
            MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&sheet), 2);
            EXPECT_EQ(20, sheet.left) << i;
            EXPECT_EQ(83, sheet.top) << i;
            EXPECT_EQ(509, sheet.right) << i;
            EXPECT_EQ(325, sheet.bottom) << i;
        }
    }
    LONG style = GetWindowLongA(form.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    // Without these three styles the form has a fixed size and can be neither minimized nor
    // maximized.
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
}

// The item tabs are made from the item box rows: each box stands whole on
// the sheet of its tab (not cut by the sheet's edge), and Tab walks a tab's
// boxes in the rows' order, then leaves them.
TEST_F(MainFormTest, EachItemBoxStandsWholeOnItsTabInItsTabOrder)
{
    TfrmZKRSet& form = Open("Drive=1\r\n");  // DriveN enabled, so that Tab reaches it
    std::vector<TTabSheet*> tabs;
    // Collects each tab once, in the order in which the rows first name it. The rows hold pointers
    // to members, so the same table serves whichever form is open.
    for (const ItemBox& row : kItemBoxes)
        if (std::find(tabs.begin(), tabs.end(), &(form.*row.tab)) == tabs.end())
            tabs.push_back(&(form.*row.tab));
    for (TTabSheet* tab : tabs) {
        SCOPED_TRACE(tab->Caption());
        // The boxes of a sheet that is not active are not visible and cannot be reached with Tab,
        // so the sheet is brought to the front before anything is measured.
        form.page.SetActivePage(tab);
        Pump();
        RECT sheet;
        GetClientRect(tab->Handle(), &sheet);
        std::vector<TCheckBox*> inOrder;
        for (const ItemBox& row : kItemBoxes) {
            if (&(form.*row.tab) != tab)
                continue;
            SCOPED_TRACE(row.key);
            HWND box = (form.*row.box).Handle();
            EXPECT_EQ(tab->Handle(), GetParent(box));
            EXPECT_TRUE(IsWindowVisible(box));
            RECT r;
            GetWindowRect(box, &r);
            MapWindowPoints(nullptr, tab->Handle(), reinterpret_cast<POINT*>(&r), 2);
            EXPECT_TRUE(r.left >= sheet.left && r.top >= sheet.top && r.right <= sheet.right &&
                        r.bottom <= sheet.bottom)
                << r.left << "," << r.top << "-" << r.right << "," << r.bottom << " on a sheet of "
                << sheet.right << "x" << sheet.bottom;
            ASSERT_GE(row.order, 0);
            // The rows of a tab need not be listed by their order, so the vector grows as needed:
            // an order of 2 met first makes three places, two of them null until their rows come.
            // A place still null after the loop means a gap in the orders, and the Tab walk
            // reports it.
            if (inOrder.size() <= static_cast<size_t>(row.order))
                inOrder.resize(row.order + 1);
            inOrder[row.order] = &(form.*row.box);
        }
        ASSERT_FALSE(inOrder.empty());
        inOrder.front()->SetFocus();
        // The walk goes one step past the boxes. With three boxes, steps 1 and 2 must reach the
        // second and third, and step 3 must leave the sheet for the OK button.
        for (size_t i = 1; i <= inOrder.size(); ++i) {
            PressKey(VK_TAB);
            if (i < inOrder.size())
                EXPECT_TRUE(inOrder[i] && inOrder[i]->Focused()) << "order " << i;
            else
                EXPECT_TRUE(form.cmdOk.Focused()) << "after the last box";
        }
    }
}

TEST_F(MainFormTest, AboutShowsTheAboutBoxModally)
{
    TfrmZKRSet& form = Open(nullptr);
    bool aboutShown = false, mainDisabled = false;
    // The click on About does not return until the modal form closes, so the checks have to be
    // handed over beforehand and run inside its message loop. Enter on its button then ends that
    // loop; without it the test would wait for ever.
    DuringNextLoop([&] {
        aboutShown = about->Visible();
        mainDisabled = !IsWindowEnabled(form.Handle());
        about->cmdOk.SetFocus();
        PressKey(VK_RETURN);
    });
    SendMessageA(form.cmdAbout.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(aboutShown);
    EXPECT_TRUE(mainDisabled);
    EXPECT_FALSE(about->Visible());
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
    EXPECT_TRUE(form.Visible());
}

// Cancel, Esc and the close box end the editor and write nothing.
TEST_F(MainFormTest, ClosingWithoutOkWritesNothing)
{
    const char* ways[] = {"cancel", "esc", "close box"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        TfrmZKRSet& form = Open(nullptr);
        // Changes a setting first, so that there is something a wrong save would write.
        SendMessageA(form.chkOSVer.Handle(), BM_CLICK, 0, 0);
        form.chkOSVer.SetFocus();
        // The addresses can be compared because way is a copy of a pointer from this same array;
        // no text is compared.
        if (way == ways[0])
            SendMessageA(form.cmdCancel.Handle(), BM_CLICK, 0, 0);
        else if (way == ways[1])
            PressKey(VK_ESCAPE);
        else
            SendMessageA(form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        // Handles whatever is still waiting, so that the form's state is looked at only after the
        // closing is finished.
        Pump();
        EXPECT_FALSE(form.Visible());
        EXPECT_FALSE(WasWritten());
    }
}

TEST_F(MainFormTest, EnterOnACheckBoxRunsOk)
{
    TfrmZKRSet& form = Open(nullptr);
    SendMessageA(form.chkOSVer.Handle(), BM_CLICK, 0, 0);
    form.chkOSVer.SetFocus();
    PressKey(VK_RETURN);
    EXPECT_FALSE(form.Visible());
    std::string expected =
        DefaultFile("SaveType=0\r\nSaveFileName=Kestova Zuredezadu.txt\r\nSaveAppend=0\r\n");
    // Both texts are 7 characters long, so this one line changes and the whole file can be
    // compared, which also shows that no other item was touched.
    expected.replace(expected.find("OSVer=0"), 7, "OSVer=1");
    EXPECT_EQ(expected, Written());
}

// ---- loading

namespace {

// One text of ZKR.ini and what the controls must show once the form has opened with it. The ticked
// keys are in the collector's order and the directories in the order of the list box.
struct LoadCase {
    const char* text;
    std::vector<std::string> ticked;
    std::vector<std::string> directories;
    int saveType;
    const char* fileName;  // after the show sequence
    bool append;
};

const char kDefaultName[] = "Kestova Zuredezadu.txt";

}  // namespace

TEST_F(MainFormTest, LoadSettingsFindsTheFirstLineThatNamesAKey)
{
    const LoadCase cases[] = {
        {"oeminfo=1\r\n", {"OEMInfo"}, {}, 0, kDefaultName, false},
        {"OEMInfo = 1\r\n", {}, {}, 0, kDefaultName, false},
        {"OEMInfo=01\r\nOSVer=1 \r\nIEVer=true\r\n", {}, {}, 0, kDefaultName, false},
        {"OEMInfo=0\r\nOEMInfo=1\r\n", {}, {}, 0, kDefaultName, false},
        {"OEMInfo=1\r\n[OS]\r\nOEMInfo=0\r\n", {"OEMInfo"}, {}, 0, kDefaultName, false},
        {"[Save]\r\nOSVer=1\r\n; comment\r\n\r\n", {"OSVer"}, {}, 0, kDefaultName, false},
        {"OEMInfo=1\rOSVer=1\nIEVer=1", {"OEMInfo", "OSVer", "IEVer"}, {}, 0, kDefaultName, false},
        {"directory1=C:\\temp\r\n", {}, {}, 0, kDefaultName, false},
        {"[Save]\r\nDirectoryX=C:\\data\r\nDirectory=C:\\e\r\n", {}, {"C:\\data", "C:\\e"}, 0,
         kDefaultName, false},
        {"Directory1=C:\\b\r\n[X]\r\nDirectory1=C:\\a\r\n", {}, {"C:\\b", "C:\\b"}, 0,
         kDefaultName, false},
        {"Directory1=C\r\nDirectory2=a\r\nDirectory3=B\r\nDirectory4=\r\n", {},
         {"", "a", "B", "C"}, 0, kDefaultName, false},
        {"Directory1=C:\\日本語\\ソフト\r\n", {}, {"C:\\日本語\\ソフト"}, 0, kDefaultName, false},
        {"SaveType=1\r\nSaveFileName=C:\\out\\r.txt\r\n", {}, {}, 1, "C:\\out\\r.txt", false},
        {"SaveType=7\r\nSaveFileName=\\\\pc\\s\\r.txt\r\n", {}, {}, 1, "\\\\pc\\s\\r.txt", false},
        {"SaveType=-1\r\nSaveFileName=x.txt\r\n", {}, {}, -1, "x.txt", false},
        {"SaveType=\r\nSaveFileName=\r\n", {}, {}, 0, kDefaultName, false},
        {"SaveType=1\r\nSaveFileName=r.txt\r\n", {}, {}, 1, "", false},
        {"SaveFileName=a = b.txt\r\nSaveAppend=1\r\n", {}, {}, 0, "a = b.txt", true},
        {"SaveAppend=yes\r\n", {}, {}, 0, kDefaultName, false},
        // A lone lead byte at the end of a value or an entry is no character.
        {"SaveFileName=x.txt\xE0", {}, {}, 0, "x.txt", false},
        {"Directory1=C:\\d\x82\r\nSaveFileName=表\x82\r\n", {}, {"C:\\d"}, 0, "表", false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.text);
        TfrmZKRSet& form = Open(c.text);
        // Keys are found without regard to case, but nothing is trimmed: "OEMInfo = 1" names
        // another key, and only a value of exactly "1" ticks a box, not "01", "1 " or "true". The
        // first line with a key decides, even if it says 0. Section headings play no part, and a
        // line may end in CR, LF, both or the end of the file.
        EXPECT_EQ(c.ticked, Ticked(form));
        // Each line that starts with "Directory", in that case, adds an entry, but its value is
        // looked up by the key's first line. So two lines for Directory1, with C:\b and then C:\a,
        // give C:\b twice, and "directory1" adds nothing. An empty value counts as an entry, and
        // the list sorts without regard to case: "", a, B, C.
        EXPECT_EQ(c.directories, form.lstDirectory.Items());
        // A number past the last choice is brought down to it, so 7 gives 1, while -1 stays and
        // means that nothing is chosen. An empty value counts as 0.
        EXPECT_EQ(c.saveType, form.rdgSaveType.ItemIndex());
        // The show sequence adjusts the loaded name to the type. Type 0 puts the default name in
        // place of an empty one, type 1 empties a name that is not a full path, such as r.txt, and
        // type -1 leaves x.txt alone.
        EXPECT_EQ(c.fileName, form.edtSaveFileName.Text());
        EXPECT_EQ(c.append, form.chkSaveAppend.Checked());
    }
}

TEST_F(MainFormTest, LoadSettingsFillsEachListFromItsPrefix)
{
    // "Filename" begins with "File" and so lands in the file list, while "registry2" fails on its
    // case. A value runs from the first equals sign to the end of the line, which keeps the "=Y"
    // of the registry entry.
    TfrmZKRSet& form = Open(
        "File1=C:\\f\r\nFilename=C:\\g\r\nInclude1=%WindowsDir%\\win.ini\r\n"
        "Registry1=HKEY_LOCAL_MACHINE\\Software\\X=Y\r\nregistry2=HKEY_USERS\r\n");
    EXPECT_EQ((std::vector<std::string>{"C:\\f", "C:\\g"}), form.lstFile.Items());
    EXPECT_EQ(std::vector<std::string>{"%WindowsDir%\\win.ini"}, form.lstInclude.Items());
    EXPECT_EQ(std::vector<std::string>{"HKEY_LOCAL_MACHINE\\Software\\X=Y"}, form.lstRegistry.Items());
    EXPECT_TRUE(form.lstDirectory.Items().empty());
}

TEST_F(MainFormTest, NoFileLeavesTheDesignDefaults)
{
    TfrmZKRSet& form = Open(nullptr);
    EXPECT_TRUE(Ticked(form).empty());
    EXPECT_EQ(0, form.rdgSaveType.ItemIndex());
    EXPECT_EQ(kDefaultName, form.edtSaveFileName.Text());
    EXPECT_EQ("デスクトップ上のファイル名", form.lblSaveFileName.Caption());
    // Opening the editor must not create the file; only saving does.
    EXPECT_FALSE(WasWritten());
}

// A SaveType that is no number is reported in the exception box; the show
// sequence stops there and the form opens all the same.
TEST_F(MainFormTest, ASaveTypeThatIsNoNumberIsReportedNotFatal)
{
    // The values fail in different ways: no digits at all, a digit followed by a letter, a number
    // too large for 32 bits, and a sign with nothing after it.
    for (const char* value : {"abc", "1x", "99999999999", "-"}) {
        SCOPED_TRACE(value);
        // The box comes up while Open is still showing the form, so the watcher has to be at work
        // before that call.
        BoxWatcher boxes;
        std::string text = std::string("OEMInfo=1\r\nSaveType=") + value + "\r\nSaveFileName=a.txt\r\n";
        TfrmZKRSet& form = Open(text.c_str());
        std::vector<SeenBox> seen = boxes.Boxes();
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(kTitle, seen[0].title);
        EXPECT_NE(std::string::npos, seen[0].text.find(value)) << seen[0].text;
        EXPECT_TRUE(form.Visible());
        EXPECT_TRUE(form.chkOEMInfo.Checked());           // loaded before the fault
        EXPECT_EQ("", form.edtSaveFileName.Text());        // not loaded after it
        EXPECT_EQ("xxx", form.lblSaveFileName.Caption());  // the rest of the show skipped
    }
}

TEST_F(MainFormTest, AFileThatCannotBeReadChangesNoControl)
{
    dir.Write("ZKR.ini", "OEMInfo=1\r\n");
    // A share mode of 0 refuses every other open of the file while this handle lives. The file is
    // written beforehand and Open gets nullptr, because writing it through Open would meet the
    // same lock.
    HANDLE locked = CreateFileA(SettingsPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, locked);
    BoxWatcher boxes;
    TfrmZKRSet& form = Open(nullptr);
    CloseHandle(locked);
    std::vector<SeenBox> seen = boxes.Boxes();
    ASSERT_EQ(1u, seen.size());
    EXPECT_NE(std::string::npos, seen[0].text.find(SettingsPath())) << seen[0].text;
    EXPECT_FALSE(form.chkOEMInfo.Checked());
    // A missing file ends with the default name here. The empty text shows that an unreadable file
    // is treated differently: the error stops the show sequence before it fills the name in.
    EXPECT_EQ("", form.edtSaveFileName.Text());
    EXPECT_TRUE(form.Visible());
}

// ---- saving

TEST_F(MainFormTest, SaveSettingsWritesEveryLineInItsOrder)
{
    TfrmZKRSet& form = Open(nullptr);
    for (TCheckBox* box : {&form.chkOSVer, &form.chkDrive, &form.chkRas, &form.chkWorkgroup,
                           &form.chkApplication, &form.chkUserName})
        box->SetChecked(true);
    // Added out of order on purpose. The file must list them sorted without regard to case, as
    // %WindowsDir%, c:\temp, D:\.
    for (const char* entry : {"D:\\", "%WindowsDir%\\SYSTEM", "c:\\temp", "C:\\old"})
        form.lstDirectory.Add(entry);
    // The list sorts itself, so the entry is looked up by its text rather than by the position it
    // was added at. The numbers in the file then run from 1 to 3 with no gap for the deleted
    // entry.
    form.lstDirectory.Delete(form.lstDirectory.IndexOf("C:\\old"));
    form.lstFile.Add("C:\\日本語.txt");
    form.lstRegistry.Add("HKEY_LOCAL_MACHINE\\Software\\X=Y");
    form.rdgSaveType.SetItemIndex(1);
    form.edtSaveFileName.SetText("\\\\server\\share\\%ComputerName%.txt");
    form.chkSaveAppend.SetChecked(true);
    ASSERT_TRUE(form.SaveSettings());
    EXPECT_EQ(ItemLines({"OSVer", "Drive", "Ras", "Workgroup", "Application", "UserName"}) +
              "[Directory]\r\nDirectory1=%WindowsDir%\\SYSTEM\r\nDirectory2=c:\\temp\r\n"
              "Directory3=D:\\\r\n"
              "[File]\r\nFile1=C:\\日本語.txt\r\n"
              "[Include]\r\n"
              "[Registry]\r\nRegistry1=HKEY_LOCAL_MACHINE\\Software\\X=Y\r\n"
              "[Save]\r\nSaveType=1\r\nSaveFileName=\\\\server\\share\\%ComputerName%.txt\r\n"
              "SaveAppend=1\r\n",
              Written());
}

TEST_F(MainFormTest, AFileTheEditorWroteLoadsIntoTheSameStates)
{
    TfrmZKRSet& first = Open("OSVer=1\r\nDriveN=1\r\nDirectory5=C:\\x\r\nInclude1=C:\\i.ini\r\n"
                             "SaveType=-1\r\nSaveFileName=r.txt\r\nSaveAppend=1\r\n");
    ASSERT_TRUE(first.SaveSettings());
    std::string once = Written();
    // nullptr leaves the file just saved in place, so the second form loads what the first one
    // wrote. The first form is not used after this.
    TfrmZKRSet& second = Open(nullptr);
    EXPECT_EQ((std::vector<std::string>{"OSVer", "DriveN"}), Ticked(second));
    EXPECT_EQ(std::vector<std::string>{"C:\\x"}, second.lstDirectory.Items());
    EXPECT_EQ(std::vector<std::string>{"C:\\i.ini"}, second.lstInclude.Items());
    EXPECT_EQ(-1, second.rdgSaveType.ItemIndex());
    EXPECT_EQ("r.txt", second.edtSaveFileName.Text());
    EXPECT_TRUE(second.chkSaveAppend.Checked());
    ASSERT_TRUE(second.SaveSettings());
    // Saving what was loaded gives the same bytes again, so opening the editor and pressing OK
    // does not change a file it wrote itself.
    EXPECT_EQ(once, Written());
    EXPECT_NE(std::string::npos, once.find("\r\nSaveType=-1\r\n"));
}

// A file that cannot be replaced stays as it was, nothing is left beside it,
// and the editor stays open for another try.
TEST_F(MainFormTest, AFailedSaveKeepsTheOldFileAndTheFormOpen)
{
    const std::string old = "OSVer=1\r\nSaveFileName=a.txt\r\n";
    TfrmZKRSet& form = Open(old.c_str());
    // Another program reads the file and does not let it be replaced.
    HANDLE reader = CreateFileA(SettingsPath().c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // The handle shares reading and writing but not deleting, and Windows needs the latter to put
    // another file in this one's place. The save can therefore do its work up to the last step and
    // fail there.
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    SendMessageA(form.chkMemory.Handle(), BM_CLICK, 0, 0);
    BoxWatcher boxes;
    SendMessageA(form.cmdOk.Handle(), BM_CLICK, 0, 0);
    // Closed before the checks, since the second try below can succeed only when nobody holds the
    // file.
    CloseHandle(reader);

    std::vector<SeenBox> seen = boxes.Boxes();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(kTitle, seen[0].title);
    // A position of 0 means that the text starts with the path and this sentence; what follows
    // them is left open.
    EXPECT_EQ(0u, seen[0].text.find(SettingsPath() + " を書く時にエラーが発生しました")) << seen[0].text;
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), seen[0].icon);
    EXPECT_EQ(old, Written());
    EXPECT_FALSE(FileExists(SettingsPath() + ".new"));
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(form.chkMemory.Checked());

    SendMessageA(form.cmdOk.Handle(), BM_CLICK, 0, 0);  // the second try succeeds
    EXPECT_FALSE(form.Visible());
    EXPECT_NE(std::string::npos, Written().find("\r\nMemory=1\r\n"));
}

// ---- the checks of OK

TEST_F(MainFormTest, OkChecksTheOutputFileName)
{
    const char* const kEmpty = "ファイル名が入っていません";
    const char* const kForbidden = "使えない文字を使っています";
    const char* const kBadPath = "不正なパス名です";
    // The checks run in order: an empty name, then forbidden characters, then, for type 1 only,
    // the form of the path. A path must start with two backslashes or have a colon and a backslash
    // as its second and third characters: "C:out.txt" fails because its third is "o". Characters
    // are counted, not bytes, so a two-byte character is one step.
    const struct {
        const char* name;
        int saveType;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"", 0, kEmpty},
        {"", 1, kEmpty},
        {"", -1, kEmpty},
        {"my report.txt", 0, nullptr},
        {"a|b.txt", 0, kForbidden},
        {"a/b", 0, kForbidden},
        {"a,b", 0, kForbidden},
        {"a;b", 0, kForbidden},
        {"a*b", 0, kForbidden},
        {"a?b", 0, kForbidden},
        {"a\"b", 0, kForbidden},
        {"a<b", 0, kForbidden},
        {"a>b", 0, kForbidden},
        {"C:\\out|x.txt", 1, kForbidden},  // check 2 comes before check 3
        {"ポ.txt", 0, nullptr},             // its second byte is a vertical bar
        {"C:\\out\\r.txt", 1, nullptr},
        {"\\\\pc\\share\\r.txt", 1, nullptr},
        {"1:\\x.txt", 1, nullptr},          // the drive letter is not examined
        {"D:\\ソフト\\表.txt", 1, nullptr},
        {"C:out.txt", 1, kBadPath},
        {"\\out.txt", 1, kBadPath},
        {"out.txt", 1, kBadPath},
        {"ソ\\\\x", 1, kBadPath},           // a backslash byte inside ソ is no backslash
        {"ソ:\\r.txt", 1, nullptr},         // ':' and '\\' are its second and third characters
        {"ソ\\:r.txt", 1, kBadPath},
        {"C:\\out\\r.txt", 0, nullptr},     // the desktop type tests no path form
        {"out.txt", -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(c.saveType));
        TfrmZKRSet& form = Open(nullptr);
        // Set after Open and not through the file, because the show sequence would already have
        // emptied or replaced some of these names.
        form.rdgSaveType.SetItemIndex(c.saveType);
        form.edtSaveFileName.SetText(c.name);
        // The focus starts on a box of the first tab, so the later checks of the active tab and
        // the focus prove that OK moved them.
        form.chkOSVer.SetFocus();
        BoxWatcher boxes;
        SendMessageA(form.cmdOk.Handle(), BM_CLICK, 0, 0);
        Pump();
        std::vector<SeenBox> seen = boxes.Boxes();
        if (!c.message) {
            EXPECT_TRUE(seen.empty());
            EXPECT_FALSE(form.Visible());
            EXPECT_TRUE(WasWritten());
            // The next round opens with nullptr and expects no file. One left here would be loaded
            // by that form, and WasWritten would be true even after a refused name.
            DeleteFileA(SettingsPath().c_str());
            continue;
        }
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(c.message, seen[0].text);
        EXPECT_EQ(kTitle, seen[0].title);
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), seen[0].icon);
        EXPECT_TRUE(form.Visible());
        EXPECT_FALSE(WasWritten());
        EXPECT_EQ(&form.tabSave, form.page.ActivePage());
        EXPECT_TRUE(form.edtSaveFileName.Focused());
        // A refused name stays in the box for the user to correct.
        EXPECT_EQ(c.name, form.edtSaveFileName.Text());
    }
}

}  // namespace zkrset

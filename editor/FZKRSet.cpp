/*
 * Runs the main window that edits ZKR.ini: showing the form fills the controls from the file, and
 * OK checks the report name, writes the file anew and closes. Two tables drive most of it,
 * kBoxRows for the check boxes and entryTabs for the four lists, so loading, saving and event
 * wiring loop over rows. The handlers of the list tabs only pick a row of entryTabs and pass it to
 * shared Entry methods, which edit text through the frmSetting dialog. FormShow must load first
 * and then call the handlers that derive button states, label and name from the loaded values.
 */
#include "FZKRSet.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "FAbout.h"
#include "FSetting.h"
#include "Messages.h"
#include "Product.h"
#include "SettingsFile.h"
#include "forms/Sjis.h"

namespace zkrset {

TfrmZKRSet* frmZKRSet = nullptr;

namespace {

// The item boxes, one row each, in the order of ZKR.ini; the sections'
// headers follow from the rows.
using F = TfrmZKRSet;
// The section is used only when writing; loading looks a box up by its key alone, so keys must be
// unique across sections. A key must not begin with Directory, File, Include or Registry either,
// because LoadSettings would also add its value to that list.
constexpr ItemBox kBoxRows[] = {
    {&F::chkOEMInfo, "OS", "OEMInfo"},
    {&F::chkOSVer, "OS", "OSVer"},
    {&F::chkOSDir, "OS", "OSDir"},
    {&F::chkIEVer, "OS", "IEVer"},
    {&F::chkComputerName, "ID", "ComputerName"},
    {&F::chkUserName, "ID", "UserName"},
    {&F::chkScreen, "Hardware", "Screen"},
    {&F::chkMemory, "Hardware", "Memory"},
    {&F::chkDrive, "Hardware", "Drive"},
    {&F::chkDriveN, "Hardware", "DriveN"},
    {&F::chkPrinter, "Hardware", "Printer"},
    {&F::chkRas, "Hardware", "Ras"},
    {&F::chkTCPIPReg, "Network", "TCPIPReg"},
    {&F::chkWinsock, "Network", "Winsock"},
    {&F::chkNetbios, "Network", "Netbios"},
    {&F::chkWinipcfg, "Network", "Winipcfg"},
    {&F::chkWorkgroup, "Network", "Workgroup"},
    {&F::chkRootDir, "Software", "RootDir"},
    {&F::chkProgramFiles, "Software", "ProgramFiles"},
    {&F::chkStartMenu, "Software", "StartMenu"},
    {&F::chkApplication, "Software", "Application"},
};

// Evaluated at compile time by the static_assert below. Rows OS, ID, OS would fail: the third row
// differs from the second, so the rows before it are searched and the first one matches.
constexpr bool EachSectionInOneRun()
{
    for (size_t i = 1; i < std::size(kBoxRows); ++i) {
        // string_view compares the characters; comparing the const char pointers would only
        // compare addresses.
        const std::string_view section = kBoxRows[i].section;
        // A row that continues the current run needs no search; only the start of a run can repeat
        // an earlier section.
        if (section == kBoxRows[i - 1].section)
            continue;
        for (size_t j = 0; j < i; ++j)
            if (section == kBoxRows[j].section)
                return false;
    }
    return true;
}
// A box put among another section's would write its section's header a
// second time, and the key under the wrong one.
static_assert(EachSectionInOneRun(), "the item boxes of a section must stand together");

// Laid out in pixels of a 96-pixels-per-inch screen (the dialogs at 120).
const FormDef kForm = {
    "Zu! Kestova Zuredezadu 取得項目の設定", 528, 391, 96, "ＭＳ Ｐゴシック", 15,
    SHIFTJIS_CHARSET, ZKR_IDI_EDITOR,
};

// The handlers of each entry list tab, in the order of entryTabs.
using Handler = void (TfrmZKRSet::*)(TObject*);
// Member pointers instead of bound handlers, so that the table can be constant and exist before
// any form; the constructor binds them to its own object.
struct TabHandlers {
    Handler click, dblClick, add, mod, del, disp;
};
// Row i belongs to entryTabs[i], so the rows also follow the enumerators DirectoryTab, FileTab,
// IncludeTab and RegistryTab.
const TabHandlers kTabHandlers[] = {
    {&TfrmZKRSet::lstDirectoryClick, &TfrmZKRSet::lstDirectoryDblClick, &TfrmZKRSet::cmdDirAddClick,
     &TfrmZKRSet::cmdDirModClick, &TfrmZKRSet::cmdDirDelClick, &TfrmZKRSet::cmdDirDispClick},
    {&TfrmZKRSet::lstFileClick, &TfrmZKRSet::lstFileDblClick, &TfrmZKRSet::cmdFilAddClick,
     &TfrmZKRSet::cmdFilModClick, &TfrmZKRSet::cmdFilDelClick, &TfrmZKRSet::cmdFilDispClick},
    {&TfrmZKRSet::lstIncludeClick, &TfrmZKRSet::lstIncludeDblClick, &TfrmZKRSet::cmdIncAddClick,
     &TfrmZKRSet::cmdIncModClick, &TfrmZKRSet::cmdIncDelClick, &TfrmZKRSet::cmdIncDispClick},
    {&TfrmZKRSet::lstRegistryClick, &TfrmZKRSet::lstRegistryDblClick, &TfrmZKRSet::cmdRegAddClick,
     &TfrmZKRSet::cmdRegModClick, &TfrmZKRSet::cmdRegDelClick, &TfrmZKRSet::cmdRegDispClick},
};

// Tries a fixed buffer first and asks a second time only for a directory that does not fit it.
std::string CurrentDirectory()
{
    char buffer[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    CheckApiResult(length, "GetCurrentDirectory");
    // On success the returned length leaves out the terminating null, so it is below the buffer
    // size; a larger result is the size required, null included.
    if (length < sizeof buffer)
        return std::string(buffer, length);
    // Longer than the buffer: the call told the size it needs.
    std::string directory(length, '\0');
    length = GetCurrentDirectoryA(static_cast<DWORD>(directory.size()), &directory[0]);
    CheckApiResult(length, "GetCurrentDirectory");
    // Cuts off the null that the required size had counted. The minimum keeps resize from
    // lengthening the string if the second call reports more than was allocated.
    directory.resize(std::min<size_t>(length, directory.size()));
    return directory;
}

}  // namespace

// The pair lets a range-based for run over kItemBoxes while the table and its length stay private
// to this file. kBoxRows is constexpr, so the rows can be read even during static initialization.
const ItemBox* ItemBoxRows::begin() const { return std::begin(kBoxRows); }
const ItemBox* ItemBoxRows::end() const { return std::end(kBoxRows); }

const ItemBoxRows kItemBoxes{};

// A drive root is the one form treated specially: "C:\" loses its backslash at index 2 and becomes
// "C:", so that the join does not double it. Without a drive root the directory is used as it
// stands.
std::string SettingsPathIn(const std::string& directory)
{
    std::string path = directory;
    if (path.size() == 3 && path[1] == ':' && path[2] == '\\')
        path.erase(2);
    return path + "\\ZKR.ini";
}

// The checks run in order and the first failure decides the message. The returned text is a
// constant that the caller must not free.
const char* SaveFileNameError(const std::string& name, int saveType)
{
    if (name.empty())
        return msg::kNoFileName;
    // Colon, backslash and percent sign are left out of the set on purpose of the later steps: a
    // full path needs the first two, and cmbSaveVarChange inserts names such as %UserName%.
    if (FindFirstChar(name, "/,;*?\"<>|") != std::string::npos)
        return msg::kUnusableCharacters;
    // Item 1 is the full path choice; other values, including -1 for no selection, end with the
    // two checks above.
    if (saveType == 1) {
        // The second and third characters, not bytes: a double-byte first
        // character moves them.
        size_t second = CharBytes(name, 0);
        // A name of one character gives name.size() here, which the bounds test in single turns
        // into no match instead of a read past the end.
        size_t third = second < name.size() ? second + CharBytes(name, second) : name.size();
        auto single = [&](size_t at, char c) {
            return at < name.size() && CharBytes(name, at) == 1 && name[at] == c;
        };
        // "\\server\r.txt" passes by its first two characters and "C:\r.txt" by its second and
        // third. "a\r.txt" fails both: its second character is a backslash but its first is not,
        // and no colon follows the first.
        bool network = single(0, '\\') && single(second, '\\');
        bool drive = single(second, ':') && single(third, '\\');
        if (!network && !drive)
            return msg::kBadPath;
    }
    return nullptr;
}

// The rows of entryTabs must keep the order of the enumerators that index them. They hold the
// addresses of this object's own controls, so a copied form would still point at the controls of
// the first.
TfrmZKRSet::TfrmZKRSet()
    : entryTabs{
          {&tabDirectory, &lstDirectory, &cmdDirAdd, &cmdDirMod, &cmdDirDel, &cmdDirDisp,
           EntryKind::Directory, "指定フォルダの追加", "指定フォルダの修正", "Directory", "[Directory]"},
          {&tabFile, &lstFile, &cmdFilAdd, &cmdFilMod, &cmdFilDel, &cmdFilDisp,
           EntryKind::File, "指定ファイルの追加", "指定ファイルの修正", "File", "[File]"},
          {&tabInclude, &lstInclude, &cmdIncAdd, &cmdIncMod, &cmdIncDel, &cmdIncDisp,
           EntryKind::Include, "埋込ファイルの追加", "埋込ファイルの修正", "Include", "[Include]"},
          {&tabRegistry, &lstRegistry, &cmdRegAdd, &cmdRegMod, &cmdRegDel, &cmdRegDisp,
           EntryKind::Registry, "指定レジストリキーの追加", "指定レジストリキーの修正", "Registry",
           "[Registry]"},
      }
{
    const TRect sheet = {0, 0, 0, 0};  // the page control sizes its sheets
    // A row's parent stands in an earlier row: the page before its sheets, each sheet before its
    // controls; nullptr marks a control without a parent control. The caption of lblSaveFileName
    // is only a start value, which rdgSaveTypeClick replaces.
    const ControlDef layout[] = {
        {&page, nullptr, "page", "", {16, 16, 497, 313}, cpMultiLine},
        {&tabOS, &page, "tabOS", "ＯＳ関連", sheet},
        {&chkOEMInfo, &tabOS, "chkOEMInfo", "ＯＥＭ情報", {24, 24, 201, 25}},
        {&chkOSVer, &tabOS, "chkOSVer", "ＯＳの種類、バージョン", {24, 64, 193, 25}},
        {&chkOSDir, &tabOS, "chkOSDir", "ウインドウズ、システムのディレクトリ", {24, 104, 321, 25}},
        {&chkIEVer, &tabOS, "chkIEVer", "ＩＥのバージョン", {24, 144, 233, 25}},

        {&tabIdent, &page, "tabIdent", "パソコン固有情報", sheet},
        {&chkComputerName, &tabIdent, "chkComputerName", "コンピュータ名", {24, 24, 177, 25}},
        {&chkUserName, &tabIdent, "chkUserName", "ユーザ名", {24, 64, 153, 25}},

        {&tabHardware, &page, "tabHardware", "ハードウエア", sheet},
        {&chkScreen, &tabHardware, "chkScreen", "画面の解像度", {24, 24, 193, 25}},
        {&chkMemory, &tabHardware, "chkMemory", "メモリ", {24, 64, 193, 25}},
        {&chkDrive, &tabHardware, "chkDrive", "ドライブ", {24, 104, 193, 25}},
        {&chkPrinter, &tabHardware, "chkPrinter", "プリンタ", {256, 24, 153, 25}},
        {&chkRas, &tabHardware, "chkRas", "ダイアルアップネットワーク", {256, 64, 217, 25}},
        {&chkDriveN, &tabHardware, "chkDriveN", "ネットワークドライブの中の情報は除く", {40, 136, 273, 25}},

        {&tabNetwork, &page, "tabNetwork", "ネットワーク", sheet},
        {&chkTCPIPReg, &tabNetwork, "chkTCPIPReg", "ＴＣＰ／ＩＰのレジストリ情報（９ｘ）", {24, 24, 409, 25}},
        {&chkWinsock, &tabNetwork, "chkWinsock", "Winsock を使ってＩＰアドレス等を求める", {24, 56, 409, 25}},
        {&chkNetbios, &tabNetwork, "chkNetbios", "Netbios を使ってＭａｃアドレスを求める", {24, 88, 409, 25}},
        {&chkWinipcfg, &tabNetwork, "chkWinipcfg", "Winipcfg の実行結果の埋込（９５の上位、９８）", {24, 120, 409, 25}},
        {&chkWorkgroup, &tabNetwork, "chkWorkgroup", "ワークグループのレジストリ情報（９ｘ）", {24, 152, 409, 25}},

        {&tabSoftware, &page, "tabSoftware", "ソフトウエア", sheet},
        {&chkRootDir, &tabSoftware, "chkRootDir", "ＯＳインストールドライブのルート情報", {24, 24, 257, 25}},
        {&chkProgramFiles, &tabSoftware, "chkProgramFiles", "ＯＳインストールドライブの Program Files 情報", {24, 64, 329, 25}},
        {&chkStartMenu, &tabSoftware, "chkStartMenu", "スタートメニュー情報", {24, 104, 169, 25}},
        {&chkApplication, &tabSoftware, "chkApplication", "アプリケーションの追加と削除情報", {24, 144, 257, 25}},

        {&tabDirectory, &page, "tabDirectory", "指定ディレクトリ情報", sheet},
        {&lstDirectory, &tabDirectory, "lstDirectory", "", {24, 16, 441, 153}, cpSorted},
        {&cmdDirAdd, &tabDirectory, "cmdDirAdd", "追加(&A)", {24, 184, 97, 33}},
        {&cmdDirMod, &tabDirectory, "cmdDirMod", "修正(&M)", {136, 184, 97, 33}},
        {&cmdDirDel, &tabDirectory, "cmdDirDel", "削除(&D)", {248, 184, 97, 33}},
        {&cmdDirDisp, &tabDirectory, "cmdDirDisp", "全体表示(&Z)", {368, 184, 97, 33}},

        {&tabFile, &page, "tabFile", "指定ファイル情報", sheet},
        {&lstFile, &tabFile, "lstFile", "", {24, 16, 441, 153}, cpSorted},
        {&cmdFilAdd, &tabFile, "cmdFilAdd", "追加(&A)", {24, 184, 97, 33}},
        {&cmdFilMod, &tabFile, "cmdFilMod", "修正(&M)", {136, 184, 97, 33}},
        {&cmdFilDel, &tabFile, "cmdFilDel", "削除(&D)", {248, 184, 97, 33}},
        {&cmdFilDisp, &tabFile, "cmdFilDisp", "全体表示(&Z)", {368, 184, 97, 33}},

        {&tabInclude, &page, "tabInclude", "指定ファイルの埋込", sheet},
        {&lstInclude, &tabInclude, "lstInclude", "", {24, 16, 441, 153}, cpSorted},
        {&cmdIncAdd, &tabInclude, "cmdIncAdd", "追加(&A)", {24, 184, 97, 33}},
        {&cmdIncMod, &tabInclude, "cmdIncMod", "修正(&M)", {136, 184, 97, 33}},
        {&cmdIncDel, &tabInclude, "cmdIncDel", "削除(&D)", {248, 184, 97, 33}},
        {&cmdIncDisp, &tabInclude, "cmdIncDisp", "全体表示(&Z)", {368, 184, 97, 33}},

        {&tabRegistry, &page, "tabRegistry", "指定レジストリキー情報", sheet},
        {&lstRegistry, &tabRegistry, "lstRegistry", "", {16, 16, 441, 153}, cpSorted},
        {&cmdRegAdd, &tabRegistry, "cmdRegAdd", "追加(&A)", {24, 184, 97, 33}},
        {&cmdRegMod, &tabRegistry, "cmdRegMod", "修正(&M)", {136, 184, 97, 33}},
        {&cmdRegDel, &tabRegistry, "cmdRegDel", "削除(&D)", {248, 184, 97, 33}},
        {&cmdRegDisp, &tabRegistry, "cmdRegDisp", "全体表示(&Z)", {368, 184, 97, 33}},

        {&tabSave, &page, "tabSave", "取得情報の保存場所", sheet},
        {&edtSaveFileName, &tabSave, "edtSaveFileName", "", {24, 136, 433, 23}},
        {&rdgSaveType, &tabSave, "rdgSaveType", "種類", {24, 24, 185, 73}},
        {&chkSaveAppend, &tabSave, "chkSaveAppend", "追加で書き出し", {24, 176, 185, 25}},
        {&cmdSaveRefer, &tabSave, "cmdSaveRefer", "参照(&R)", {368, 176, 89, 33}},
        {&cmbSaveVar, &tabSave, "cmbSaveVar", "", {256, 96, 201, 23}, cpNone, msg::kVariableHint},
        {&cmdSaveClear, &tabSave, "cmdSaveClear", "クリア(&C)", {264, 176, 89, 33}},
        {&lblSaveFileName, &tabSave, "lblSaveFileName", "xxx", {24, 112, 225, 25}},
        {&lblSaveVar, &tabSave, "lblSaveVar", "特別な変数の埋込", {256, 72, 145, 25}},

        {&cmdOk, nullptr, "cmdOk", "ok", {424, 344, 89, 33}, cpDefault},
        {&cmdCancel, nullptr, "cmdCancel", "ｷｬﾝｾﾙ", {312, 344, 89, 33}, cpCancel},
        {&cmdAbout, nullptr, "cmdAbout", "About(&A)", {16, 344, 81, 33}},
    };
    CreateForm(kForm, layout);

    for (EntryTab& tab : entryTabs)
        tab.list->SetItemHeight(15);
    // The positions matter beyond the display: the index is stored as SaveType and compared in
    // SaveFileNameError and rdgSaveTypeClick, so the two items must not be reordered.
    rdgSaveType.SetItems({"デスクトップ", "フルパス指定"});
    rdgSaveType.SetItemIndex(0);
    // cmbSaveVarChange inserts only what follows the equals sign; the part before it is a label
    // for the user.
    cmbSaveVar.SetItems({"コンピュータ名=%ComputerName%", "ユーザ名=%UserName%"});

    // Bound after the start values above are set, so setting them does not reach this form's
    // handlers.
    OnShow = Bind(this, &TfrmZKRSet::FormShow);
    chkDrive.OnClick = Bind(this, &TfrmZKRSet::chkDriveClick);
    cmdOk.OnClick = Bind(this, &TfrmZKRSet::cmdOkClick);
    cmdCancel.OnClick = Bind(this, &TfrmZKRSet::cmdCancelClick);
    cmdAbout.OnClick = Bind(this, &TfrmZKRSet::cmdAboutClick);
    // Guards the count only; two rows in the wrong order would compile and make one tab's buttons
    // act on another tab's list.
    static_assert(std::size(kTabHandlers) == std::extent_v<decltype(entryTabs)>,
                  "one row of handlers per entry list tab");
    for (size_t i = 0; i < std::size(kTabHandlers); ++i) {
        const EntryTab& tab = entryTabs[i];
        const TabHandlers& h = kTabHandlers[i];
        tab.list->OnClick = Bind(this, h.click);
        tab.list->OnDblClick = Bind(this, h.dblClick);
        tab.add->OnClick = Bind(this, h.add);
        tab.mod->OnClick = Bind(this, h.mod);
        tab.del->OnClick = Bind(this, h.del);
        tab.disp->OnClick = Bind(this, h.disp);
    }
    rdgSaveType.OnClick = Bind(this, &TfrmZKRSet::rdgSaveTypeClick);
    cmbSaveVar.OnChange = Bind(this, &TfrmZKRSet::cmbSaveVarChange);
    cmdSaveClear.OnClick = Bind(this, &TfrmZKRSet::cmdSaveClearClick);
    cmdSaveRefer.OnClick = Bind(this, &TfrmZKRSet::cmdSaveReferClick);

    // Fixed once at creation, so that a later change of the process's current directory does not
    // make saving go to another file than loading.
    SettingsPath = SettingsPathIn(CurrentDirectory());
}

// ---- start-up, closing, About

void TfrmZKRSet::FormShow(TObject*)
{
    // An exception here skips the rest: the form shows all the same.
    LoadSettings();
    // Called directly to bring the dependent state in line with what was loaded, hence after
    // LoadSettings. The handlers ignore their sender, so nullptr will do.
    chkDriveClick(nullptr);
    lstDirectoryClick(nullptr);
    lstFileClick(nullptr);
    lstIncludeClick(nullptr);
    lstRegistryClick(nullptr);
    // This may also alter the loaded name: an empty one gets the default for the desktop choice,
    // and one without a backslash is emptied for the full path choice.
    rdgSaveTypeClick(nullptr);
    page.SetActivePage(&tabOS);
}

void TfrmZKRSet::chkDriveClick(TObject*)
{
    // Only the enabled state follows: a tick stays and is saved as it is.
    chkDriveN.SetEnabled(chkDrive.Checked());
}

// Uses the global frmAbout unchecked, so that form must exist before the button can be pressed.
void TfrmZKRSet::cmdAboutClick(TObject*) { frmAbout->ShowModal(); }

// Closes without writing. cmdOkClick also ends here after a successful save, so a step added here
// would run on both ways out.
void TfrmZKRSet::cmdCancelClick(TObject*) { Close(); }

// ---- loading and saving

void TfrmZKRSet::LoadSettings()
{
    // A missing file is no error: every key is then empty.
    SettingsLines lines = SettingsLines::ReadIfExists(SettingsPath);
    // Stays in force until the function returns or throws, covering all the control changes below.
    // The file is read before it, so a failed read leaves the controls as they were.
    ChangeGuard guard(*this);

    // Only the exact value "1" ticks a box; a missing key or other text clears it, so nothing
    // remains from an earlier showing.
    for (const ItemBox& item : kItemBoxes)
        (this->*item.box).SetChecked(lines.Value(item.key) == "1");

    // The lists are emptied first, or showing the form again would add the entries a second time.
    for (EntryTab& tab : entryTabs) {
        tab.list->Clear();
        tab.list->BeginUpdate();
    }
    for (size_t i = 0; i < lines.Count(); ++i) {
        if (!lines.HasName(i))
            continue;
        // Entries are recognised by the start of the name, whatever section they stand in:
        // "Directory12" matches on its first nine characters. The number is not read, so gaps do
        // no harm. None of the four keys begins another, so a name reaches at most one list.
        std::string name = lines.Name(i);
        for (EntryTab& tab : entryTabs)
            if (name.compare(0, std::string(tab.key).size(), tab.key) == 0)
                tab.list->Add(lines.Value(name));
    }
    for (EntryTab& tab : entryTabs)
        tab.list->EndUpdate();

    // The default when SaveType is missing or empty.
    rdgSaveType.SetItemIndex(0);
    std::string type = lines.Value("SaveType");
    if (!type.empty()) {
        // A text that is no number raises here, after the boxes and lists are filled but before
        // the name and the append box are set.
        int index = StrToInt(type);
        // Clamped to what the group offers: with two items "5" selects index 1, while "-3" becomes
        // -1, no selection. The -1 that SettingsText writes for no selection therefore reads back
        // unchanged.
        rdgSaveType.SetItemIndex(index < 0 ? -1 : std::min(index, rdgSaveType.Count() - 1));
    }
    edtSaveFileName.SetText(lines.Value("SaveFileName"));
    chkSaveAppend.SetChecked(lines.Value("SaveAppend") == "1");
}

// Builds the complete file from the controls alone, without looking at the old one. A new setting
// must therefore be added both here and in LoadSettings, or the next save drops it.
std::string TfrmZKRSet::SettingsText() const
{
    std::string text;
    auto line = [&text](const std::string& s) { text += s + "\r\n"; };
    auto flag = [](const TCheckBox& box) { return box.Checked() ? "1" : "0"; };

    std::string section;
    for (const ItemBox& item : kItemBoxes) {
        // The section starts out empty, so the first row writes its header too; later a header
        // appears only where the section changes.
        if (section != item.section) {
            section = item.section;
            line("[" + section + "]");
        }
        line(std::string(item.key) + "=" + flag(this->*item.box));
    }
    for (const EntryTab& tab : entryTabs) {
        line(tab.section);
        // Numbers are given afresh from 1 in list order: once Directory1 is deleted, the former
        // Directory2 is saved as Directory1. An empty list still gets its header.
        std::vector<std::string> entries = tab.list->Items();
        for (size_t i = 0; i < entries.size(); ++i)
            line(tab.key + std::to_string(i + 1) + "=" + entries[i]);
    }
    line("[Save]");
    line("SaveType=" + std::to_string(rdgSaveType.ItemIndex()));
    line("SaveFileName=" + edtSaveFileName.Text());
    line(std::string("SaveAppend=") + flag(chkSaveAppend));
    return text;
}

bool TfrmZKRSet::SaveSettings()
{
    // Filled by the write for the error box: which call failed and its code.
    std::string call;
    DWORD error = 0;
    if (ReplaceFileWith(SettingsPath, SettingsText(), call, error))
        return true;
    // The arguments must keep the order and types of the format: path, call, then the code as
    // unsigned long for %lu.
    ShowErrorBox(Format(msg::kSettingsNotWritten, SettingsPath.c_str(), call.c_str(),
                        static_cast<unsigned long>(error)));
    return false;
}

void TfrmZKRSet::cmdOkClick(TObject*)
{
    // A rejected name stops before anything is written. The save page is brought to the front
    // before its edit takes the focus, and the box comes last.
    if (const char* error = SaveFileNameError(edtSaveFileName.Text(), rdgSaveType.ItemIndex())) {
        page.SetActivePage(&tabSave);
        edtSaveFileName.SetFocus();
        ShowErrorBox(error);
        return;
    }
    // A file that could not be written leaves the form open as it is.
    if (SaveSettings())
        cmdCancelClick(nullptr);
}

// ---- entry list tabs

void TfrmZKRSet::RefreshButtons(const EntryTab& tab)
{
    // ItemIndex is negative when nothing is selected; modify, delete and display need an entry,
    // add does not. Code that changes the selection itself must call this afterwards, since
    // EntryDblClick trusts the state of the modify button.
    bool selected = tab.list->ItemIndex() >= 0;
    tab.add->SetEnabled(true);
    tab.mod->SetEnabled(selected);
    tab.del->SetEnabled(selected);
    tab.disp->SetEnabled(selected);
}

void TfrmZKRSet::EntryDblClick(EntryTab& tab)
{
    // The double-click has selected the entry: it opens for editing.
    if (tab.mod->Enabled())
        EntryMod(tab);
}

std::string TfrmZKRSet::EditEntry(const EntryTab& tab, const char* caption, const std::string& text)
{
    // One dialog serves all four tabs, so caption, text and kind are set before each showing; a
    // value left out would be the one from its last use.
    frmSetting->SetCaption(caption);
    frmSetting->edtSet.SetText(text);
    frmSetting->Kind = tab.kind;
    frmSetting->ShowModal();
    // Read after the modal loop has ended. The edit carries the text both ways, and callers take
    // an empty result as cancelled.
    return frmSetting->edtSet.Text();
}

void TfrmZKRSet::EntryAdd(EntryTab& tab)
{
    std::string text = EditEntry(tab, tab.addCaption, "");
    if (text.empty())
        return;
    // Checked before adding, so an entry refused as a duplicate leaves the list and its selection
    // alone.
    if (tab.list->IndexOf(text) >= 0) {
        ShowErrorBox(msg::kAlreadyAdded);
        return;
    }
    tab.list->Add(text);
    RefreshButtons(tab);
}

void TfrmZKRSet::EntryMod(EntryTab& tab)
{
    int index = tab.list->ItemIndex();
    if (index < 0)
        return;
    std::string text = EditEntry(tab, tab.modCaption, tab.list->Item(index));
    // Cancelled, or the same as an entry (the one modified counts): nothing
    // changes and nothing is said.
    if (text.empty() || tab.list->IndexOf(text) >= 0)
        return;
    // Only reached once the new text is accepted, so cancelling cannot lose the old entry.
    // Deleting and adding lets the sorted list put the text in its new place, after which the old
    // index may denote another entry; the selection is cleared for that reason.
    tab.list->Delete(index);
    tab.list->Add(text);
    tab.list->SetItemIndex(-1);
    RefreshButtons(tab);
}

void TfrmZKRSet::EntryDel(EntryTab& tab)
{
    int index = tab.list->ItemIndex();
    if (index < 0)
        return;
    tab.list->Delete(index);
    // With no selection the buttons go grey, so pressing delete again does not remove a
    // neighbouring entry.
    tab.list->SetItemIndex(-1);
    RefreshButtons(tab);
}

void TfrmZKRSet::EntryDisp(EntryTab& tab)
{
    // The whole text of an entry wider than the list.
    int index = tab.list->ItemIndex();
    if (index >= 0)
        ShowInfoBox(tab.list->Item(index));
}

// An event handler receives only its sender, so each of these names its tab by enumerator and
// leaves the work to the shared method.
void TfrmZKRSet::lstDirectoryClick(TObject*) { RefreshButtons(entryTabs[DirectoryTab]); }
void TfrmZKRSet::lstDirectoryDblClick(TObject*) { EntryDblClick(entryTabs[DirectoryTab]); }
void TfrmZKRSet::cmdDirAddClick(TObject*) { EntryAdd(entryTabs[DirectoryTab]); }
void TfrmZKRSet::cmdDirModClick(TObject*) { EntryMod(entryTabs[DirectoryTab]); }
void TfrmZKRSet::cmdDirDelClick(TObject*) { EntryDel(entryTabs[DirectoryTab]); }
void TfrmZKRSet::cmdDirDispClick(TObject*) { EntryDisp(entryTabs[DirectoryTab]); }
void TfrmZKRSet::lstFileClick(TObject*) { RefreshButtons(entryTabs[FileTab]); }
void TfrmZKRSet::lstFileDblClick(TObject*) { EntryDblClick(entryTabs[FileTab]); }
void TfrmZKRSet::cmdFilAddClick(TObject*) { EntryAdd(entryTabs[FileTab]); }
void TfrmZKRSet::cmdFilModClick(TObject*) { EntryMod(entryTabs[FileTab]); }
void TfrmZKRSet::cmdFilDelClick(TObject*) { EntryDel(entryTabs[FileTab]); }
void TfrmZKRSet::cmdFilDispClick(TObject*) { EntryDisp(entryTabs[FileTab]); }
void TfrmZKRSet::lstIncludeClick(TObject*) { RefreshButtons(entryTabs[IncludeTab]); }
void TfrmZKRSet::lstIncludeDblClick(TObject*) { EntryDblClick(entryTabs[IncludeTab]); }
void TfrmZKRSet::cmdIncAddClick(TObject*) { EntryAdd(entryTabs[IncludeTab]); }
void TfrmZKRSet::cmdIncModClick(TObject*) { EntryMod(entryTabs[IncludeTab]); }
void TfrmZKRSet::cmdIncDelClick(TObject*) { EntryDel(entryTabs[IncludeTab]); }
void TfrmZKRSet::cmdIncDispClick(TObject*) { EntryDisp(entryTabs[IncludeTab]); }
void TfrmZKRSet::lstRegistryClick(TObject*) { RefreshButtons(entryTabs[RegistryTab]); }
void TfrmZKRSet::lstRegistryDblClick(TObject*) { EntryDblClick(entryTabs[RegistryTab]); }
void TfrmZKRSet::cmdRegAddClick(TObject*) { EntryAdd(entryTabs[RegistryTab]); }
void TfrmZKRSet::cmdRegModClick(TObject*) { EntryMod(entryTabs[RegistryTab]); }
void TfrmZKRSet::cmdRegDelClick(TObject*) { EntryDel(entryTabs[RegistryTab]); }
void TfrmZKRSet::cmdRegDispClick(TObject*) { EntryDisp(entryTabs[RegistryTab]); }

// ---- output destination tab

void TfrmZKRSet::rdgSaveTypeClick(TObject*)
{
    switch (rdgSaveType.ItemIndex()) {
    case 0:
        lblSaveFileName.SetCaption(msg::kDesktopFileName);
        // Only an empty name gets the default; text already entered stays when the user switches
        // over.
        if (edtSaveFileName.Text().empty())
            edtSaveFileName.SetText(ZKR_DEFAULT_SAVE_NAME);
        break;
    case 1:
        lblSaveFileName.SetCaption(msg::kFullPath);
        // A name without any backslash cannot be a full path: "report.txt" is emptied,
        // "D:\logs\r.txt" is kept.
        if (FindFirstChar(edtSaveFileName.Text(), "\\") == std::string::npos)
            edtSaveFileName.SetText("");
        break;
    default:
        break;
    }
}

void TfrmZKRSet::cmbSaveVarChange(TObject*)
{
    // An empty box inserts nothing, so clearing it at the end does no harm even if that brings the
    // handler round again.
    std::string chosen = cmbSaveVar.Text();
    if (chosen.empty())
        return;
    // The caret as the edit last had it; a selection is replaced.
    size_t caret = static_cast<size_t>(edtSaveFileName.SelStart());
    std::string text = edtSaveFileName.Text();
    // The offsets are applied to the string as byte positions, and a caret beyond its end would
    // make erase throw.
    text.erase(caret, static_cast<size_t>(edtSaveFileName.SelLength()));
    size_t equals = FindFirstChar(chosen, "=");
    std::string value = equals == std::string::npos ? chosen : chosen.substr(equals + 1);
    // With "log.txt", the caret at 3 and the item "ユーザ名=%UserName%", the value is "%UserName%" and
    // the result "log%UserName%.txt". An item without an equals sign is inserted whole.
    edtSaveFileName.SetText(text.substr(0, caret) + value + text.substr(caret));
    // Empties the box after a choice, so that the same item can be chosen again.
    cmbSaveVar.SetItemIndex(-1);
}

void TfrmZKRSet::cmdSaveClearClick(TObject*) { edtSaveFileName.SetText(""); }

void TfrmZKRSet::cmdSaveReferClick(TObject*)
{
    // The dialog object belongs to the entry edit form, so filter, title and name are all set here
    // before use, in place of whatever its last use left.
    TOpenDialog& dialog = frmSetting->dlgOpen;
    dialog.Filter = msg::kTextFileFilter;
    dialog.FilterIndex = 1;
    dialog.Title = msg::kChooseReportFile;
    dialog.FileName = edtSaveFileName.Text();
    // The edit changes only when a file was chosen; cancelling keeps the typed name.
    if (dialog.Execute(Handle()))
        edtSaveFileName.SetText(dialog.FileName);
}

}  // namespace zkrset

#include "FSetting.h"

#include <shlobj.h>

#include "FReg.h"
#include "Messages.h"
#include "forms/Sjis.h"

namespace zkrset {

TfrmSetting* frmSetting = nullptr;

namespace {

// No caption of its own: the caller sets one before every showing.
const FormDef kForm = {"", 463, 151, 120, "ＭＳ Ｐゴシック", 15, SHIFTJIS_CHARSET, 0};

// The first three characters of text, each as its bytes; empty where the
// text is shorter.
void FirstChars(const std::string& text, std::string (&chars)[3])
{
    size_t at = 0;
    for (std::string& c : chars) {
        if (at >= text.size())
            break;
        size_t n = CharBytes(text, at);
        c = text.substr(at, n);
        at += n;
    }
}

std::string PathError(const std::string& text)
{
    size_t last = LastCharAt(text);
    if (text.size() >= 4 && CharBytes(text, last) == 1 && text[last] == '\\')
        return msg::kEndsInBackslash;
    size_t bad = FindLastChar(text, "/,;*?\"<>|");
    if (bad != std::string::npos)
        return Format(msg::kUnusableCharacter, text.substr(bad, 1).c_str());
    std::string c[3];
    FirstChars(text, c);
    bool variable = c[0] == "%";
    bool network = c[0] == "\\" && c[1] == "\\";
    bool drive = c[1] == ":" && c[2] == "\\";  // the drive letter is not examined
    if (!variable && !network && !drive)
        return msg::kBadPath;
    return std::string();
}

std::string RegistryError(const std::string& text)
{
    // A prefix is enough: nothing is required after the root name.
    for (const RegistryRoot& root : kRegistryRoots)
        if (text.compare(0, strlen(root.name), root.name) == 0)
            return std::string();
    return msg::kNotARegistryKey;
}

}  // namespace

std::string EntryError(EntryKind kind, const std::string& text)
{
    return kind == EntryKind::Registry ? RegistryError(text) : PathError(text);
}

TfrmSetting::TfrmSetting()
{
    const ControlDef layout[] = {
        {&edtSet, nullptr, "edtSet", "", {16, 16, 433, 23}},
        {&cmdRefer, nullptr, "cmdRefer", "参照(&R)", {16, 56, 89, 33}},
        {&cmdCancel, nullptr, "cmdCancel", "ｷｬﾝｾﾙ", {360, 56, 89, 33}, cpCancel},
        {&cmdOk, nullptr, "cmdOk", "ok", {360, 104, 89, 33}, cpDefault},
        {&lblSetVar, nullptr, "lblSetVar", "特別な変数の埋込", {128, 56, 145, 25}},
        {&cmbSetVar, nullptr, "cmbSetVar", "", {128, 78, 201, 23}, cpNone,
         msg::kVariableHint},
        {&cmdSetClear, nullptr, "cmdSetClear", "クリア(&C)", {16, 102, 89, 33}},
    };
    CreateForm(kForm, layout);
    cmbSetVar.SetItems({"ウインドウズのディレクトリ=%WindowsDir%", "システムのディレクトリ=%SystemDir%"});
    // Entries longer than the edit's usual limit are kept whole.
    SendMessageA(edtSet.Handle(), EM_LIMITTEXT, 0, 0);

    // A new file name may be typed: nothing requires the file to exist.
    dlgOpen.Options = ofReadOnly | ofHideReadOnly | ofNoValidate | ofShareAware |
                      ofNoTestFileCreate | ofNoDereferenceLinks;

    OnShow = Bind(this, &TfrmSetting::FormShow);
    OnClose = Bind(this, &TfrmSetting::FormClose);
    cmdRefer.OnClick = Bind(this, &TfrmSetting::cmdReferClick);
    cmbSetVar.OnChange = Bind(this, &TfrmSetting::cmbSetVarChange);
    cmdSetClear.OnClick = Bind(this, &TfrmSetting::cmdSetClearClick);
    cmdOk.OnClick = Bind(this, &TfrmSetting::cmdOkClick);
    cmdCancel.OnClick = Bind(this, &TfrmSetting::cmdCancelClick);
}

void TfrmSetting::FormShow(TObject*)
{
    bool variables = Kind != EntryKind::Registry;
    cmbSetVar.SetEnabled(variables);
    lblSetVar.SetEnabled(variables);
}

// The close box, Alt+F4 and the system menu count as Cancel: the caller
// reads an empty text, so an unchecked text never reaches a list.
void TfrmSetting::FormClose(TObject*)
{
    if (ModalResult() != mrOk)
        edtSet.SetText("");
}

void TfrmSetting::cmdReferClick(TObject*)
{
    switch (Kind) {
    case EntryKind::Directory:
        BrowseFolder();
        break;
    case EntryKind::File:
        BrowseFile(false);
        break;
    case EntryKind::Include:
        BrowseFile(true);
        break;
    case EntryKind::Registry:
        BrowseRegistryKey();
        break;
    }
}

int CALLBACK TfrmSetting::BrowseCallback(HWND window, UINT msg, LPARAM, LPARAM data)
{
    if (msg == BFFM_INITIALIZED && data)
        SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

void TfrmSetting::BrowseFolder()
{
    // The start selection only: a longer text is cut at a character
    // boundary, the edit keeps its text.
    std::string text = edtSet.Text();
    char start[MAX_PATH] = "";
    text.copy(start, CutLength(text, sizeof start - 1));

    BROWSEINFOA info = {};
    info.hwndOwner = Handle();
    info.lpszTitle = msg::kChooseFolder;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(start);
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    if (!chosen)
        return;
    char path[MAX_PATH] = "";
    BOOL ok = SHGetPathFromIDListA(chosen, path);
    IMalloc* allocator = nullptr;
    if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator) {
        allocator->Free(chosen);
        allocator->Release();
    }
    if (ok)
        edtSet.SetText(path);
}

void TfrmSetting::BrowseFile(bool embedded)
{
    try {
        if (embedded) {
            char windows[MAX_PATH] = "";
            UINT length = GetWindowsDirectoryA(windows, sizeof windows);
            CheckApiResult(length, "GetWindowsDirectory");
            if (!length)
                return;
            // Stays for every later browse, the main form's too.
            dlgOpen.InitialDir = windows;
            dlgOpen.Filter = msg::kSettingsFileFilter;
            dlgOpen.Title = msg::kChooseIncludedFile;
        } else {
            dlgOpen.Filter = msg::kAnyFileFilter;
            dlgOpen.Title = msg::kChooseFile;
        }
        dlgOpen.FilterIndex = 1;
        dlgOpen.FileName = edtSet.Text();
        if (dlgOpen.Execute(Handle()))
            edtSet.SetText(dlgOpen.FileName);
    } catch (const std::exception&) {
        ShowErrorBox(msg::kFileDialogFailed);
    }
}

void TfrmSetting::BrowseRegistryKey()
{
    frmReg->KeyText = edtSet.Text();
    frmReg->ShowModal();
    // Cancel empties KeyText: the edit keeps its text.
    if (!frmReg->KeyText.empty())
        edtSet.SetText(frmReg->KeyText);
}

void TfrmSetting::cmbSetVarChange(TObject*)
{
    std::string chosen = cmbSetVar.Text();
    if (chosen.empty())
        return;
    size_t equals = FindFirstChar(chosen, "=");
    std::string value = equals == std::string::npos ? chosen : chosen.substr(equals + 1);
    value.resize(BytesOfChars(value, 9999));
    // In front of whatever is there, wherever the caret is.
    std::string suffix = Kind == EntryKind::Directory ? "" : "\\";
    edtSet.SetText(value + suffix + edtSet.Text());
    // Empties the box after a choice, so that the same item can be chosen
    // again; typed text stays.
    cmbSetVar.SetItemIndex(-1);
}

void TfrmSetting::cmdSetClearClick(TObject*) { edtSet.SetText(""); }

void TfrmSetting::cmdOkClick(TObject*)
{
    std::string error = EntryError(Kind, edtSet.Text());
    if (!error.empty()) {
        ShowErrorBox(error);
        return;
    }
    SetModalResult(mrOk);
    Close();
}

void TfrmSetting::cmdCancelClick(TObject*)
{
    edtSet.SetText("");
    SetModalResult(mrCancel);
    Close();
}

}  // namespace zkrset

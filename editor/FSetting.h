// The entry edit dialog: edits one entry of the four lists, browsing for a
// folder, a file or a registry key, and checks its form before OK.
#pragma once
#include <windows.h>

#include <string>

#include "Forms.h"

namespace zkrset {

enum class EntryKind : unsigned char { Directory = 0, File = 1, Include = 2, Registry = 3 };

// The message of the first check an entry of the kind fails, or an empty
// text when it passes.
std::string EntryError(EntryKind kind, const std::string& text);

class TfrmSetting : public TForm {
public:
    TfrmSetting();

    // Set by the caller before every showing, with the caption and edtSet.
    EntryKind Kind = EntryKind::Directory;

    TEdit edtSet;
    TButton cmdRefer;
    TLabel lblSetVar;
    TComboBox cmbSetVar;
    TButton cmdSetClear, cmdCancel, cmdOk;
    // Also borrowed by the main form's save-file browse.
    TOpenDialog dlgOpen;

    void FormShow(TObject* sender);
    void FormClose(TObject* sender);
    void cmdReferClick(TObject* sender);
    void cmbSetVarChange(TObject* sender);
    void cmdSetClearClick(TObject* sender);
    void cmdOkClick(TObject* sender);
    void cmdCancelClick(TObject* sender);

private:
    void BrowseFolder();
    void BrowseFile(bool embedded);
    void BrowseRegistryKey();
    static int CALLBACK BrowseCallback(HWND window, UINT msg, LPARAM param, LPARAM data);
};

extern TfrmSetting* frmSetting;

}  // namespace zkrset

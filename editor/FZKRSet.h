// The editor's main form: the item check boxes, the four entry lists and the
// report's destination, loaded from and saved to ZKR.ini.
#pragma once
#include <string>

#include "FSetting.h"
#include "Forms.h"

namespace zkrset {

class TfrmZKRSet : public TForm {
public:
    TfrmZKRSet();

    // ZKR.ini in the current directory at creation; never changed.
    std::string SettingsPath;

    TPageControl page;
    TTabSheet tabOS, tabIdent, tabHardware, tabNetwork, tabSoftware;
    TTabSheet tabDirectory, tabFile, tabInclude, tabRegistry, tabSave;
    TTabSheet tabMachine;

    TCheckBox chkOEMInfo, chkOSVer, chkOSDir, chkIEVer;
    TCheckBox chkComputerName, chkUserName;
    TCheckBox chkScreen, chkMemory, chkDrive, chkDriveN, chkPrinter, chkRas;
    TCheckBox chkTCPIPReg, chkWinsock, chkNetbios, chkWinipcfg, chkWorkgroup;
    TCheckBox chkRootDir, chkProgramFiles, chkStartMenu, chkApplication;
    TCheckBox chkFirmware, chkProcessor, chkMemoryModules, chkDisks, chkMonitors, chkNetAdapters;

    TListBox lstDirectory, lstFile, lstInclude, lstRegistry;
    TButton cmdDirAdd, cmdDirMod, cmdDirDel, cmdDirDisp;
    TButton cmdFilAdd, cmdFilMod, cmdFilDel, cmdFilDisp;
    TButton cmdIncAdd, cmdIncMod, cmdIncDel, cmdIncDisp;
    TButton cmdRegAdd, cmdRegMod, cmdRegDel, cmdRegDisp;

    TEdit edtSaveFileName;
    TRadioGroup rdgSaveType;
    TCheckBox chkSaveAppend;
    TButton cmdSaveRefer;
    TComboBox cmbSaveVar;
    TButton cmdSaveClear;
    TLabel lblSaveFileName, lblSaveVar;

    TButton cmdOk, cmdCancel, cmdAbout;

    void FormShow(TObject* sender);
    void chkDriveClick(TObject* sender);
    void cmdAboutClick(TObject* sender);
    void cmdCancelClick(TObject* sender);
    void cmdOkClick(TObject* sender);

    // Fills the controls from SettingsPath; raises EFileError for a file
    // that cannot be read and EConvertError for a SaveType that is no
    // number.
    void LoadSettings();
    // Writes the controls to SettingsPath, replacing the file in one step;
    // false, after an error box, when it could not be written.
    bool SaveSettings();

    // The entry list tabs, one family: each handler below is an entry
    // point into the shared one of its tab.
    void lstDirectoryClick(TObject* sender);
    void lstDirectoryDblClick(TObject* sender);
    void cmdDirAddClick(TObject* sender);
    void cmdDirModClick(TObject* sender);
    void cmdDirDelClick(TObject* sender);
    void cmdDirDispClick(TObject* sender);
    void lstFileClick(TObject* sender);
    void lstFileDblClick(TObject* sender);
    void cmdFilAddClick(TObject* sender);
    void cmdFilModClick(TObject* sender);
    void cmdFilDelClick(TObject* sender);
    void cmdFilDispClick(TObject* sender);
    void lstIncludeClick(TObject* sender);
    void lstIncludeDblClick(TObject* sender);
    void cmdIncAddClick(TObject* sender);
    void cmdIncModClick(TObject* sender);
    void cmdIncDelClick(TObject* sender);
    void cmdIncDispClick(TObject* sender);
    void lstRegistryClick(TObject* sender);
    void lstRegistryDblClick(TObject* sender);
    void cmdRegAddClick(TObject* sender);
    void cmdRegModClick(TObject* sender);
    void cmdRegDelClick(TObject* sender);
    void cmdRegDispClick(TObject* sender);

    void rdgSaveTypeClick(TObject* sender);
    void cmbSaveVarChange(TObject* sender);
    void cmdSaveClearClick(TObject* sender);
    void cmdSaveReferClick(TObject* sender);

private:
    // One entry list tab: its controls, the kind of its entries, the
    // captions of the entry edit dialog and its key in ZKR.ini.
    struct EntryTab {
        TTabSheet* sheet;
        TListBox* list;
        TButton *add, *mod, *del, *disp;
        EntryKind kind;
        const char* addCaption;
        const char* modCaption;
        const char* key;
        const char* section;
    };
    EntryTab entryTabs[4];
    enum { DirectoryTab, FileTab, IncludeTab, RegistryTab };

    void RefreshButtons(const EntryTab& tab);
    void EntryDblClick(EntryTab& tab);
    void EntryAdd(EntryTab& tab);
    void EntryMod(EntryTab& tab);
    void EntryDel(EntryTab& tab);
    void EntryDisp(EntryTab& tab);
    // Shows the entry edit dialog with the caption and text; the text it
    // hands back, empty when the user cancelled.
    std::string EditEntry(const EntryTab& tab, const char* caption, const std::string& text);
    std::string SettingsText() const;
};

extern TfrmZKRSet* frmZKRSet;

// An item check box of the main form: the key of ZKR.ini it is saved as,
// the section the key is written under, and where it stands.  The form's
// item tabs are made from these rows: each box on its tab, named "chk" and
// its key.
struct ItemBox {
    TCheckBox TfrmZKRSet::*box;
    const char* section;
    const char* key;
    TTabSheet TfrmZKRSet::*tab;  // one of the item tabs
    int order;                   // its place in its tab's tab order, from 0
    TRect place;                 // designed pixels on the tab
    const char* caption;
};
// The rows of the item box table (FZKRSet.cpp), in the order of ZKR.ini:
// each section's boxes together, its header written before the first.
struct ItemBoxRows {
    const ItemBox* begin() const;
    const ItemBox* end() const;
};
extern const ItemBoxRows kItemBoxes;

// The settings path for a current directory: "C:\" gives "C:\ZKR.ini",
// "C:\tools" gives "C:\tools\ZKR.ini".
std::string SettingsPathIn(const std::string& directory);

// The message of the first check the output file name fails on OK, or
// nullptr when it passes.  saveType is the selected item of rdgSaveType.
const char* SaveFileNameError(const std::string& name, int saveType);

}  // namespace zkrset

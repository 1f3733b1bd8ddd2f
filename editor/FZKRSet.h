// The editor's main form: the item check boxes, the four entry lists and the
// report's destination, loaded from and saved to ZKR.ini.
#pragma once
#include <string>

#include "Forms.h"

class TfrmZKRSet : public TForm {
public:
    TfrmZKRSet();

    // ZKR.ini in the current directory at creation; never changed.
    std::string SettingsPath;

    TPageControl page;
    TTabSheet tabOS, tabIdent, tabHardware, tabNetwork, tabSoftware;
    TTabSheet tabDirectory, tabFile, tabInclude, tabRegistry, tabSave;

    TCheckBox chkOEMInfo, chkOSVer, chkOSDir, chkIEVer;
    TCheckBox chkComputerName, chkUserName;
    TCheckBox chkScreen, chkMemory, chkDrive, chkDriveN, chkPrinter, chkRas;
    TCheckBox chkTCPIPReg, chkWinsock, chkNetbios, chkWinipcfg, chkWorkgroup;
    TCheckBox chkRootDir, chkProgramFiles, chkStartMenu, chkApplication;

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

    void lstDirectoryClick(TObject* sender);
    void lstFileClick(TObject* sender);
    void lstIncludeClick(TObject* sender);
    void lstRegistryClick(TObject* sender);

    void rdgSaveTypeClick(TObject* sender);
    void cmbSaveVarChange(TObject* sender);
    void cmdSaveClearClick(TObject* sender);
    void cmdSaveReferClick(TObject* sender);

private:
    // One entry list tab: its list, buttons and key in ZKR.ini.
    struct EntryTab {
        TListBox* list;
        TButton *add, *mod, *del, *disp;
        const char* key;
        const char* section;
    };
    EntryTab entryTabs[4];

    void RefreshButtons(const EntryTab& tab);
    std::string SettingsText() const;
};

extern TfrmZKRSet* frmZKRSet;

// The settings path for a current directory: "C:\" gives "C:\ZKR.ini",
// "C:\tools" gives "C:\tools\ZKR.ini".
std::string SettingsPathIn(const std::string& directory);

// The message of the first check the output file name fails on OK, or
// nullptr when it passes.  saveType is the selected item of rdgSaveType.
const char* SaveFileNameError(const std::string& name, int saveType);

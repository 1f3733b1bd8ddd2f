// The entry edit dialog: edits one entry of the four lists.  For now it
// holds the open-file dialog that the output destination tab borrows.
#pragma once
#include <string>

#include "Forms.h"

enum class EntryKind : unsigned char { Directory = 0, File = 1, Include = 2, Registry = 3 };

class TfrmSetting : public TForm {
public:
    TfrmSetting();

    EntryKind Kind = EntryKind::Directory;
    TOpenDialog dlgOpen;
};

extern TfrmSetting* frmSetting;

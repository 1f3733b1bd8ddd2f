// The registry key picker: chooses a key from the live registry.
#pragma once
#include <string>

#include "Forms.h"

class TfrmReg : public TForm {
public:
    TfrmReg();

    // In: the key to open on; out: the chosen key, empty after Cancel.
    std::string KeyText;
};

extern TfrmReg* frmReg;

#include "FReg.h"

TfrmReg* frmReg = nullptr;

namespace {

const FormDef kForm = {"レジストリキーの指定", 424, 357, 120, "ＭＳ Ｐゴシック", 15,
                       SHIFTJIS_CHARSET, 0};

}  // namespace

TfrmReg::TfrmReg() { CreateForm(kForm, nullptr, 0); }

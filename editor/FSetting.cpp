#include "FSetting.h"

TfrmSetting* frmSetting = nullptr;

namespace {

// No caption of its own: the caller sets one before every showing.
const FormDef kForm = {"", 463, 151, 120, "ＭＳ Ｐゴシック", 15, SHIFTJIS_CHARSET, 0};

}  // namespace

TfrmSetting::TfrmSetting()
{
    CreateForm(kForm, nullptr, 0);
    // A new file name may be typed: nothing requires the file to exist.
    dlgOpen.Options = ofReadOnly | ofHideReadOnly | ofNoValidate | ofShareAware |
                      ofNoTestFileCreate | ofNoDereferenceLinks;
}

// The about box: the product, its version and how to reach its maker.
#pragma once
#include "Forms.h"

namespace zkrset {

class TfrmAbout : public TForm {
public:
    TfrmAbout();

    TLabel lblTitle;
    TImage imgIcon;
    TLabel lblVersion, lblExplain, lblAuther, lblEmail, lblHomePage;
    TButton cmdOk;

    void lblEmailDblClick(TObject* sender);
    void lblHomePageDblClick(TObject* sender);
    void cmdOkClick(TObject* sender);
};

extern TfrmAbout* frmAbout;

}  // namespace zkrset

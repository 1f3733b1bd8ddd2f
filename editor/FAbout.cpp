/*
 * Builds the about box and answers its clicks. The constructor lays out the controls from a table,
 * adds the captions, fonts and colours the table leaves out, then binds the handlers. Two labels
 * pass an address to the shell when double-clicked; the button closes the box.
 */
#include "FAbout.h"

#include <shellapi.h>

#include "Product.h"

namespace zkrset {

TfrmAbout* frmAbout = nullptr;

namespace {

const FormDef kForm = {"Zu! Kestova Vereduzir のバージョン情報", 407, 159, 120, "ＭＳ Ｐゴシック",
                       15, SHIFTJIS_CHARSET, ZKR_IDI_EDITOR};

const COLORREF kGreen = RGB(0, 128, 0);
const COLORREF kBlue = RGB(0, 0, 255);

}  // namespace

TfrmAbout::TfrmAbout()
{
    // Each rectangle is left, top, width, height: the ok button starts at 304, is 89 wide and so
    // ends at 393, within the form's 407.
    const ControlDef layout[] = {
        {&lblTitle, nullptr, "lblTitle", "", {64, 16, 305, 33}},
        {&imgIcon, nullptr, "imgIcon", "", {16, 16, 41, 41}},
        {&lblVersion, nullptr, "lblVersion", "", {312, 48, 89, 25}},
        {&lblExplain, nullptr, "lblExplain", "パソコンの環境を調査するプログラムです", {16, 64, 289, 17}},
        {&lblAuther, nullptr, "lblAuther", "made by " ZKR_MAKER_NAME, {16, 96, 281, 17}, cpNone,
         "私の詳細は秘密です"},
        {&lblEmail, nullptr, "lblEmail", "E-mail:" ZKR_MAKER_MAIL, {16, 112, 281, 17}, cpNone,
         "ダブルクリックすると作者にメールを送れます"},
        {&lblHomePage, nullptr, "lblHomePage", ZKR_MAKER_HOME_PAGE, {16, 128, 281, 17}, cpNone,
         "ダブルクリックするとホームページに飛びます"},
        {&cmdOk, nullptr, "cmdOk", "ok", {304, 112, 89, 33}, cpDefault},
    };
    CreateForm(kForm, layout);

    lblTitle.SetCaption(Application.Title);
    lblTitle.SetFontHeight(30);
    // Read once here, so a later change of colour scheme does not alter the label's stored colour.
    lblTitle.SetColor(GetSysColor(COLOR_WINDOWTEXT));
    imgIcon.SetIcon(ZKR_IDI_COLLECTOR);
    lblVersion.SetCaption("Ver." ZKR_ABOUT_VERSION);
    lblVersion.SetFontHeight(23);
    lblExplain.SetColor(kGreen);
    for (TLabel* label : {&lblAuther, &lblEmail, &lblHomePage})
        label->SetColor(kBlue);

    lblEmail.OnDblClick = Bind(this, &TfrmAbout::lblEmailDblClick);
    lblHomePage.OnDblClick = Bind(this, &TfrmAbout::lblHomePageDblClick);
    cmdOk.OnClick = Bind(this, &TfrmAbout::cmdOkClick);
}

// ShellExecuteA's result is not examined: without a mail program or browser
// nothing happens and the box stays open.
void TfrmAbout::lblEmailDblClick(TObject*)
{
    // The Mailto: prefix makes the shell pick the registered mail program.
    ShellExecuteA(Handle(), "open", "Mailto:" ZKR_MAKER_MAIL, nullptr, nullptr, SW_SHOWNORMAL);
}

void TfrmAbout::lblHomePageDblClick(TObject*)
{
    ShellExecuteA(Handle(), "open", ZKR_MAKER_HOME_PAGE, nullptr, nullptr, SW_SHOWNORMAL);
}

// Sets no modal result, unlike the ok buttons of the pickers: there is no choice to hand back.
void TfrmAbout::cmdOkClick(TObject*) { Close(); }

}  // namespace zkrset

// The about box: its texts, tooltips and how it closes.
#include <gtest/gtest.h>

#include <string>

#include "FAbout.h"
#include "Product.h"
#include "editor_fixture.h"

namespace zkrset {

namespace {

// The title is the application's when the box is made.
struct AppTitle {
    AppTitle() { Application.Title = ZKR_APP_TITLE; }
};

// Members are constructed in the order of declaration, so title must stay above about: the
// application title has to be set before the form's constructor runs.
class AboutBox : public ::testing::Test {
protected:
    AppTitle title;
    TfrmAbout about;
};

}  // namespace

TEST_F(AboutBox, ShowsTheTitleVersionAndMaker)
{
    EXPECT_EQ("Zu! Kestova Vereduzir のバージョン情報", about.Caption());
    EXPECT_EQ("Zu! Kestova Zuredezadu", about.lblTitle.Caption());
    EXPECT_EQ("Ver.1.00", about.lblVersion.Caption());
    EXPECT_EQ("パソコンの環境を調査するプログラムです", about.lblExplain.Caption());
    // The pieces are joined by the compiler, so the macro has to be a string literal.
    EXPECT_EQ("made by " ZKR_MAKER_NAME, about.lblAuther.Caption());
    EXPECT_EQ("E-mail:" ZKR_MAKER_MAIL, about.lblEmail.Caption());
    EXPECT_EQ(ZKR_MAKER_HOME_PAGE, about.lblHomePage.Caption());
    EXPECT_NE(std::string::npos, std::string(ZKR_MAKER_MAIL).find("example.com"));
}

TEST_F(AboutBox, TheMakerLabelsHaveTheirTooltips)
{
    EXPECT_EQ("私の詳細は秘密です", TipOf(about, about.lblAuther));
    EXPECT_EQ("ダブルクリックすると作者にメールを送れます", TipOf(about, about.lblEmail));
    EXPECT_EQ("ダブルクリックするとホームページに飛びます", TipOf(about, about.lblHomePage));
}

// Esc does nothing; a single click on a label neither; Enter closes.
TEST_F(AboutBox, EscAndASingleClickLeaveItOpenEnterClosesIt)
{
    // Starts false, so the test also fails if the steps below never run.
    bool openAfterEsc = false;
    // ShowModal blocks until the box closes, so the input has to be arranged beforehand and run
    // from inside its loop.
    DuringNextLoop([&] {
        PressKey(VK_ESCAPE);
        HWND mail = about.lblEmail.Handle();
        PostMessageA(mail, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        PostMessageA(mail, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        // The clicks are only posted, so they must be pumped through before the state is read.
        Pump();
        // Read while the modal loop is still running; after ShowModal returns, the box is closed
        // whichever key did it.
        openAfterEsc = about.Visible() && about.InModal();
        // Focus goes to the button so that Enter reaches it and not a control used earlier.
        about.cmdOk.SetFocus();
        PressKey(VK_RETURN);
    });
    about.ShowModal();
    EXPECT_TRUE(openAfterEsc);
    EXPECT_FALSE(about.Visible());
}

TEST_F(AboutBox, TheCloseBoxClosesIt)
{
    // SC_CLOSE is the command Windows sends for the title bar's close button, so this takes the
    // same way as a user's click and must end in mrCancel.
    DuringNextLoop([&] { PostMessageA(about.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(mrCancel, about.ShowModal());
    EXPECT_FALSE(about.Visible());
}

}  // namespace zkrset

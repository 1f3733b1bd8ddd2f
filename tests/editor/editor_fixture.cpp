/*
 * Drives the forms through real window messages and gives each main-form test a working directory
 * of its own. The input helpers post to a window and then pump, so the posted input has been
 * handled when they return. DuringNextLoop keeps a single pending action in a variable shared by
 * the file, and a timer runs it from whichever message loop comes next, which lets a test act
 * inside a modal dialog. SetUp fills the global form pointers, and TearDown clears them before the
 * dialogs are destroyed.
 */
#include <gtest/gtest.h>

#include "editor_fixture.h"

#include <commctrl.h>

#include "Product.h"

namespace zkrset {

void Pump() { Application.ProcessMessages(); }

namespace {

std::function<void()> nextLoopAction;

void CALLBACK RunNextLoopAction(HWND, UINT, UINT_PTR id, DWORD)
{
    // Killed first because the timer repeats and action may run a message loop of its own.
    KillTimer(nullptr, id);
    // Moved out before the call so that action can schedule a further one through DuringNextLoop
    // without losing it.
    auto action = std::move(nextLoopAction);
    nextLoopAction = nullptr;
    if (action)
        action();
}

}  // namespace

void DuringNextLoop(std::function<void()> action)
{
    nextLoopAction = std::move(action);
    SetTimer(nullptr, 0, 10, RunNextLoopAction);
}

void PressKey(WPARAM key)
{
    HWND focus = GetFocus();
    PostMessageA(focus, WM_KEYDOWN, key, 1);
    PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
    Pump();
}

void TypeChar(char c)
{
    // The cast keeps a Shift-JIS byte of 0x80 or more from being sign-extended in the WPARAM.
    PostMessageA(GetFocus(), WM_CHAR, static_cast<BYTE>(c), 1);
    Pump();
}

void ChooseItem(TComboBox& combo, int index)
{
    HWND box = combo.Handle();
    combo.SetFocus();
    SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(box, &info));
    RECT item;
    SendMessageA(info.hwndList, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    PostMessageA(info.hwndList, WM_MOUSEMOVE, 0, at);
    PostMessageA(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(info.hwndList, WM_LBUTTONUP, 0, at);
    Pump();
}

std::string TipOf(TForm& form, TControl& control)
{
    char text[256] = "";
    TOOLINFOA info = {};
    info.cbSize = sizeof info;
    info.hwnd = form.Handle();
    info.uId = reinterpret_cast<UINT_PTR>(control.Handle());
    info.lpszText = text;
    SendMessageA(form.Tooltip(), TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&info));
    return text;
}

void MainFormTest::SetUp()
{
    Application.Title = ZKR_APP_TITLE;
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    // The working directory belongs to the whole process, so it is kept for TearDown to restore.
    previousDirectory = previous;
    SetCurrentDirectoryA(dir.path().c_str());
    setting.reset(new TfrmSetting());
    reg.reset(new TfrmReg());
    about.reset(new TfrmAbout());
    frmSetting = setting.get();
    frmReg = reg.get();
    frmAbout = about.get();
}

void MainFormTest::TearDown()
{
    // The main form goes first, while the global pointers still lead to living dialogs.
    form.reset();
    frmSetting = nullptr;
    frmReg = nullptr;
    frmAbout = nullptr;
    about.reset();
    reg.reset();
    setting.reset();
    Pump();
    SetCurrentDirectoryA(previousDirectory.c_str());
}

TfrmZKRSet& MainFormTest::Open(const char* text)
{
    if (text)
        dir.Write("ZKR.ini", text);
    // On a second call the new form is built before reset destroys the old one.
    form.reset(new TfrmZKRSet());
    form->Show();
    Pump();
    return *form;
}

}  // namespace zkrset

/*
 * Runs the program's message loop and keeps its forms. Run and ProcessMessages both pass each
 * message to Dispatch, which offers it to the owning form's keyboard handling before the usual
 * window procedure.
 */
#include "Application.h"

namespace zkrset {

TApplication Application;

void TApplication::Initialize(HINSTANCE module) { instance = module; }

void TApplication::Run()
{
    if (!mainForm || terminated)
        return;
    mainForm->Show();
    MSG msg;
    // GetMessage gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (!terminated && GetMessageA(&msg, nullptr, 0, 0) > 0)
        Dispatch(msg);
}

void TApplication::Terminate()
{
    terminated = true;
    PostQuitMessage(0);
}

void TApplication::Dispatch(MSG& msg)
{
    TForm* form = TForm::OwningForm(msg.hwnd);
    if (form && (form->PressFocusedButton(msg) || IsDialogMessageA(form->Handle(), &msg)))
        return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

void TApplication::ProcessMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PM_REMOVE took the quit message off the queue: posted again, it still ends the outer
            // loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Dispatch(msg);
    }
}

void TApplication::ShowException(const std::exception& error)
{
    MessageBoxA(ActiveWindow(), error.what(), Title.c_str(), MB_OK | MB_ICONSTOP);
}

HWND TApplication::ActiveWindow() const
{
    if (HWND active = GetActiveWindow())
        return active;
    return mainForm ? mainForm->Handle() : nullptr;
}

void TApplication::DestroyForms()
{
    // Popped from the back, since clear() promises no order of destruction.
    while (!forms.empty())
        forms.pop_back();
    mainForm = nullptr;
}

}  // namespace zkrset

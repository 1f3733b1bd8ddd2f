// The application object: owns the forms, runs the message loop and shows
// escaped exceptions.
#pragma once
#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Form.h"

namespace zkrset {

// An error raised by this layer or the editor, shown in the exception box.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is not the number asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file that could not be opened or read.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

class TApplication {
public:
    std::string Title;

    void Initialize(HINSTANCE instance);
    // The program itself until Initialize names a module.
    HINSTANCE Instance() const { return instance ? instance : GetModuleHandleA(nullptr); }

    // Creates a form of class F into ref; the first form becomes the main
    // form.  The application owns the form from then on.
    template <class F>
    void CreateForm(F*& ref)
    {
        std::unique_ptr<F> form(new F());
        ref = form.get();
        if (!mainForm)
            mainForm = ref;
        forms.push_back(std::move(form));
    }
    TForm* MainForm() const { return mainForm; }
    void SetMainForm(TForm* form) { mainForm = form; }

    // Shows the main form and runs messages until it is closed.
    void Run();
    // Ends the message loop (and any modal loop) as soon as possible.
    void Terminate();
    bool Terminated() const { return terminated; }
    // Handles one message: the dialog keys of a form, else the usual way.
    void Dispatch(MSG& msg);
    // Handles the waiting messages without waiting.
    void ProcessMessages();

    // The standard exception box.
    void ShowException(const std::exception& error);
    // The window message boxes belong to: the active form of the program.
    HWND ActiveWindow() const;
    // Frees the forms, last created first.
    void DestroyForms();

private:
    HINSTANCE instance = nullptr;
    TForm* mainForm = nullptr;
    bool terminated = false;
    std::vector<std::unique_ptr<TForm>> forms;
};

extern TApplication Application;

}  // namespace zkrset

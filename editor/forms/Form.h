// A form: a top-level window whose controls come from a layout table.  The
// window has the dialog manager's default procedure, so Tab, Enter and Esc
// work through IsDialogMessage.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "Control.h"
#include "Handles.h"

namespace zkrset {

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// The fixed properties of a form.
struct FormDef {
    const char* caption;
    int clientWidth, clientHeight;  // designed pixels
    int designPPI;                  // pixels per inch the sizes were designed for
    const char* fontName;
    int fontHeight;                 // character height in designed pixels
    BYTE charSet;
    int iconId;                     // resource id of the window icon, 0: none
};

class TForm : public TObject {
public:
    TForm() = default;
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    HWND Handle() const { return hwnd; }
    HWND Tooltip() const { return tooltip; }
    std::string Caption() const;
    void SetCaption(const std::string& text);
    bool Visible() const;

    // Fires OnShow, then shows the window (the show sequence runs before
    // the user sees the form, as it does for a modal form).
    void Show();
    void Hide();
    // Fires OnClose; a modal form then ends its modal loop with mrCancel
    // unless a result is set, any other form hides, the main form ends the
    // program's message loop.
    void Close();
    // Disables the other forms, shows this one and runs messages until a
    // modal result is set or the form is closed; returns the result.
    int ShowModal();
    int ModalResult() const { return modalResult; }
    void SetModalResult(int result) { modalResult = result; }
    bool InModal() const { return modal; }

    // Designed pixels to the screen's.
    int Scale(int designed) const;
    HFONT Font() const { return font.get(); }
    const std::string& FontName() const { return fontName; }
    BYTE FontCharSet() const { return fontCharSet; }

    // Runs a handler; an exception it raises is shown in the exception box.
    void Run(const TNotifyEvent& event, TObject* sender);
    // True while a ChangeGuard is alive: controls fire no events.
    bool Silent() const { return silent > 0; }

    // OnCreate runs at the end of CreateForm, so it is bound before that.
    TNotifyEvent OnCreate, OnShow, OnClose;

    static TForm* FromHandle(HWND window);
    // The form whose window is, or holds, this window.
    static TForm* OwningForm(HWND window);
    // Enter on a focused button presses that button, however the focus got
    // there; true when msg was such a key.
    bool PressFocusedButton(const MSG& msg);
    // Messages of a form's window, its containers included.
    LRESULT Route(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);

protected:
    // Makes the window and every control of the table, in table order (the
    // tab order), then fires OnCreate.
    void CreateForm(const FormDef& def, const ControlDef* rows, size_t count);
    template <size_t N>
    void CreateForm(const FormDef& def, const ControlDef (&rows)[N])
    {
        CreateForm(def, rows, N);
    }

private:
    friend class ChangeGuard;
    static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    void PressButton(bool defaultButton);
    void AddTooltip(HWND tool, const char* text);
    void DestroyHandle();

    HWND hwnd = nullptr;
    HWND tooltip = nullptr;
    GdiObject<HFONT> font;
    std::string fontName;
    BYTE fontCharSet = DEFAULT_CHARSET;
    int designPPI = 96, screenPPI = 96;
    int modalResult = mrNone;
    bool modal = false;
    int silent = 0;
    std::vector<TControl*> controls;
};

// While alive, filling the form's controls from code fires none of their
// events.
class ChangeGuard {
public:
    explicit ChangeGuard(TForm& f) : form(f) { ++form.silent; }
    ~ChangeGuard() { --form.silent; }
    ChangeGuard(const ChangeGuard&) = delete;
    ChangeGuard& operator=(const ChangeGuard&) = delete;

private:
    TForm& form;
};

// The hourglass cursor while alive, for work that takes a moment; the
// cursor before comes back after.
class HourGlass {
public:
    HourGlass() : previous(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~HourGlass() { SetCursor(previous); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

private:
    HCURSOR previous;
};

// The window class of containers inside a form (tab sheets, radio groups):
// it hands the messages of its children to the form.
const char* ContainerClass();

}  // namespace zkrset

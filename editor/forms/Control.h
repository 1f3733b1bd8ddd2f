// The base of the editor's controls: a C++ object that owns the window of
// one control on a form.  The object's address sits in the window's
// GWLP_USERDATA, so that the parent's WM_COMMAND and WM_NOTIFY reach it.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace zkrset {

class TObject {
public:
    virtual ~TObject() = default;
};

// An event handler: a member function of a form taking the sender, which is
// nullptr when a handler is called directly from code.
using TNotifyEvent = std::function<void(TObject* sender)>;

template <class F>
TNotifyEvent Bind(F* owner, void (F::*handler)(TObject*))
{
    return [owner, handler](TObject* sender) { (owner->*handler)(sender); };
}

// Left, top, width and height in pixels.
struct TRect {
    int left, top, width, height;
};

// Properties of a layout row.
enum ControlProps : unsigned {
    cpNone = 0,
    cpDefault = 1u << 0,    // button pressed by Enter
    cpCancel = 1u << 1,     // button pressed by Esc
    cpSorted = 1u << 2,     // list box keeps its items sorted
    cpMultiLine = 1u << 3,  // page control: tabs in several rows
};

class TControl;

// One row of a form's layout table.
struct ControlDef {
    ControlDef(TControl* control, TControl* parent, const char* name, const char* caption,
               TRect place, unsigned props = cpNone, const char* hint = nullptr)
        : control(control), parent(parent), name(name), caption(caption), place(place),
          props(props), hint(hint)
    {
    }
    TControl* control;
    TControl* parent;  // nullptr: the form itself
    const char* name;
    const char* caption;
    TRect place;       // designed pixels, relative to the parent
    unsigned props;
    const char* hint;  // tooltip, or nullptr
};

class TForm;

class TControl : public TObject {
public:
    TControl() = default;
    ~TControl() override;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    HWND Handle() const { return hwnd; }
    const std::string& Name() const { return name; }
    TForm* Owner() const { return form; }

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    std::string Caption() const;
    void SetCaption(const std::string& text);
    void SetFocus();
    bool Focused() const;
    // Holds off drawing while many items are added; nests.  The control
    // is drawn anew at the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    // The events a control kind fires; the others stay unused.
    TNotifyEvent OnClick, OnDblClick, OnChange;

    // Used by the form while it builds and dispatches.
    void Create(TForm* owner, const ControlDef& def, int id);
    virtual void AfterLayout() {}
    virtual void Command(WORD) {}
    virtual LRESULT Notify(NMHDR*) { return 0; }
    // Colours of a static control; nullptr: the system's.
    virtual HBRUSH CtlColor(HDC) { return nullptr; }
    // The window the control's own children are created in.
    virtual HWND ClientHandle() const { return hwnd; }
    int Id() const { return id; }
    bool IsDefault() const { return props & cpDefault; }
    bool IsCancel() const { return props & cpCancel; }

    // The control object behind a window made by this layer, or nullptr.
    static TControl* FromHandle(HWND window);

protected:
    // Makes the control's window from its row (place already scaled).
    virtual void CreateHandle(const ControlDef& def, HWND parent, const TRect& place) = 0;
    HWND MakeWindow(const char* windowClass, const char* text, DWORD style, DWORD exStyle,
                    HWND parent, const TRect& place, int childId);
    void Attach(HWND window);
    // Runs a handler unless the form is filling its controls from code.
    void Fire(const TNotifyEvent& event);

    TForm* form = nullptr;
    HWND hwnd = nullptr;
    std::string name;
    unsigned props = cpNone;
    int id = 0;
    int updating = 0;
};

// While alive, the control draws nothing (BeginUpdate … EndUpdate).
class UpdateGuard {
public:
    explicit UpdateGuard(TControl& c) : control(c) { control.BeginUpdate(); }
    ~UpdateGuard() { control.EndUpdate(); }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

private:
    TControl& control;
};

// Reads a window's text whatever its length.
std::string WindowText(HWND window);

}  // namespace zkrset

/*
 * Ties a control object to its window and wraps the window calls the control kinds share. Create
 * takes over the layout row and calls the kind's CreateHandle, which makes the window with
 * MakeWindow and records it with Attach. From then on FromHandle leads from the window back to the
 * object, until the destructor clears the link. Handlers go through Fire.
 */
#include "Control.h"

#include "Application.h"
#include "Form.h"

namespace zkrset {

std::string WindowText(HWND window)
{
    int length = GetWindowTextLengthA(window);
    // One byte more for the closing null. The reported length may exceed the real one, so the text
    // is cut to what was copied.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int got = GetWindowTextA(window, &text[0], length + 1);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

TControl::~TControl()
{
    // The window may outlive this object until its form is destroyed.
    if (hwnd)
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
}

TControl* TControl::FromHandle(HWND window)
{
    return window ? reinterpret_cast<TControl*>(GetWindowLongPtrA(window, GWLP_USERDATA)) : nullptr;
}

bool TControl::Enabled() const { return IsWindowEnabled(hwnd) != FALSE; }
void TControl::SetEnabled(bool enabled) { EnableWindow(hwnd, enabled); }

bool TControl::Visible() const { return (GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }
void TControl::SetVisible(bool visible) { ShowWindow(hwnd, visible ? SW_SHOWNA : SW_HIDE); }

std::string TControl::Caption() const { return WindowText(hwnd); }
void TControl::SetCaption(const std::string& text) { SetWindowTextA(hwnd, text.c_str()); }

void TControl::SetFocus() { ::SetFocus(hwnd); }

bool TControl::Focused() const
{
    HWND focus = GetFocus();
    // The focus may sit in an inner window, such as the edit of a combo box.
    return focus && (focus == hwnd || IsChild(hwnd, focus));
}

void TControl::BeginUpdate()
{
    // Some systems repaint a control with a scroll bar on every insertion.
    if (updating++ == 0)
        SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
}

void TControl::EndUpdate()
{
    // With two nested pairs the count falls from 2 to 1 to 0, and only the last call passes. A
    // call without its BeginUpdate does nothing.
    if (updating == 0 || --updating > 0)
        return;
    SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void TControl::Create(TForm* owner, const ControlDef& def, int childId)
{
    // These fields are set before CreateHandle, which reads them for styles, fonts and ids.
    form = owner;
    name = def.name;
    props = def.props;
    id = childId;
    // The parent's window must exist by now, so its row has to be created before its children's.
    HWND parent = def.parent ? def.parent->ClientHandle() : owner->Handle();
    TRect place = {owner->Scale(def.place.left), owner->Scale(def.place.top),
                   owner->Scale(def.place.width), owner->Scale(def.place.height)};
    CreateHandle(def, parent, place);
}

HWND TControl::MakeWindow(const char* windowClass, const char* text, DWORD style, DWORD exStyle,
                          HWND parent, const TRect& place, int childId)
{
    HWND window = CreateWindowExA(exStyle, windowClass, text ? text : "", style | WS_CHILD, place.left,
                                  place.top, place.width, place.height, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId)),
                                  Application.Instance(), nullptr);
    if (!window)
        throw Exception(std::string("CreateWindowEx ") + windowClass);
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(form->Font()), FALSE);
    return window;
}

void TControl::Attach(HWND window)
{
    hwnd = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void TControl::Fire(const TNotifyEvent& event)
{
    // Calling an empty std::function would throw, so an event without a handler is skipped.
    if (event && !form->Silent())
        form->Run(event, this);
}

}  // namespace zkrset

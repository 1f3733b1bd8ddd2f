/*
 * Builds top-level windows from layout tables and directs their messages. CreateForm makes the
 * window, then its controls in table order, and fires OnCreate once they are all laid out.
 * WindowProc and ContainerProc offer messages to Route, which passes them to the control they came
 * from; what it leaves unhandled goes to the system's default procedure. ShowModal runs a message
 * loop of its own until modalResult leaves mrNone. The window's user data ties it to its TForm,
 * from WM_NCCREATE until DestroyHandle clears it.
 */
#include "Form.h"

#include <commctrl.h>

#include "../Messages.h"
#include "Application.h"
#include "Controls.h"

namespace zkrset {

namespace {

const char kFormClass[] = "ZKRForm";
const char kContainerClass[] = "ZKRContainer";

// Containers hand their children's messages to the form they belong to.
LRESULT CALLBACK ContainerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (TForm* form = TForm::OwningForm(window)) {
        bool handled = false;
        LRESULT result = form->Route(window, msg, wParam, lParam, handled);
        if (handled)
            return result;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

int ScreenPPI()
{
    HDC dc = GetDC(nullptr);
    int ppi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return ppi > 0 ? ppi : 96;
}

BOOL CALLBACK CollectEnabledForm(HWND window, LPARAM param)
{
    // Forms that are already disabled, by an outer modal form for instance, are left out, so the
    // end of an inner modal loop does not enable them too early.
    if (TForm::FromHandle(window) && IsWindowVisible(window) && IsWindowEnabled(window))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

}  // namespace

// Registers the window classes and the common controls once per process.
static void RegisterClasses(WNDPROC formProc)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = formProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;  // DefDlgProc keeps its state there
    wc.hInstance = Application.Instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFormClass;
    RegisterClassA(&wc);

    // The second class reuses the instance, cursor and background set above. It needs no extra
    // bytes, since its default procedure is DefWindowProcA and not the dialog manager's.
    wc.lpfnWndProc = ContainerProc;
    wc.cbWndExtra = 0;
    wc.lpszClassName = kContainerClass;
    RegisterClassA(&wc);
}

const char* ContainerClass() { return kContainerClass; }

TForm::~TForm() { DestroyHandle(); }

void TForm::DestroyHandle()
{
    if (!hwnd)
        return;
    // Cut the link first: messages sent while the window is being destroyed then find no form and
    // get default handling, instead of reaching an object that is going away.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
    hwnd = nullptr;
}

TForm* TForm::FromHandle(HWND window)
{
    if (!window)
        return nullptr;
    // The class is checked before the user data is read, as a window of another class may keep
    // something else there. A name too long for the buffer is cut to 15 characters, so it cannot
    // match by accident.
    char name[16];
    if (!GetClassNameA(window, name, sizeof name) || lstrcmpA(name, kFormClass) != 0)
        return nullptr;
    return reinterpret_cast<TForm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

TForm* TForm::OwningForm(HWND window)
{
    // The parent walk of GetAncestor(GA_ROOT), which Windows 95 and NT 4.0
    // lack: up through child windows, never on to a top-level window's owner.
    while (window && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
        window = GetParent(window);
    return FromHandle(window);
}

// MulDiv rounds to the nearest pixel: 10 designed at 96 per inch give 12.5 on a screen of 120, so
// 13.
int TForm::Scale(int designed) const { return MulDiv(designed, screenPPI, designPPI); }

void TForm::CreateForm(const FormDef& def, const ControlDef* rows, size_t count)
{
    RegisterClasses(WindowProc);
    // Both densities must be set before the first call of Scale, which the font below already
    // makes.
    designPPI = def.designPPI;
    screenPPI = ScreenPPI();
    fontName = def.fontName;
    fontCharSet = def.charSet;
    // A negative height asks for the height of the characters, without the internal leading a
    // positive one would include.
    font.Reset(CreateFontA(-Scale(def.fontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           def.charSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, def.fontName));

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    // The table gives the client area, so the rectangle is widened by frame and caption. Its left
    // and top may turn negative, which is why the size is taken from differences.
    RECT r = {0, 0, Scale(def.clientWidth), Scale(def.clientHeight)};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    TForm* main = Application.MainForm();
    // Owned by the main form, another form stays above it and is destroyed along with it. The main
    // form itself has no owner.
    HWND owner = main && main != this ? main->Handle() : nullptr;
    // The last argument reaches WindowProc in WM_NCCREATE, which sets hwnd and the user data
    // before this call returns.
    hwnd = CreateWindowExA(0, kFormClass, def.caption, style, CW_USEDEFAULT, CW_USEDEFAULT,
                           r.right - r.left, r.bottom - r.top, owner, nullptr,
                           Application.Instance(), this);
    if (!hwnd)
        throw Exception("CreateWindowEx ZKRForm");
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    if (def.iconId) {
        HICON icon = LoadIconA(Application.Instance(), MAKEINTRESOURCEA(def.iconId));
        SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }

    // Control ids start above IDOK and IDCANCEL, which the dialog manager sends.
    for (size_t i = 0; i < count; ++i) {
        TControl* control = rows[i].control;
        control->Create(this, rows[i], static_cast<int>(100 + i));
        controls.push_back(control);
        if (rows[i].hint)
            AddTooltip(control->Handle(), rows[i].hint);
        if (control->IsDefault())
            SendMessageA(hwnd, DM_SETDEFID, control->Id(), 0);
    }
    // A separate pass, so that each AfterLayout finds all the controls of the table in place.
    for (TControl* control : controls)
        control->AfterLayout();
    Run(OnCreate, this);
}

void TForm::AddTooltip(HWND tool, const char* text)
{
    // One tooltip window serves the whole form and is made at the first hint. Setting a maximum
    // width also lets long hints wrap onto several lines.
    if (!tooltip) {
        tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr,
                                  Application.Instance(), nullptr);
        SendMessageA(tooltip, TTM_SETMAXTIPWIDTH, 0, Scale(400));
    }
    // A combo box shows its text in a child edit, which gets the mouse there.
    HWND parts[2] = {tool, FindWindowExA(tool, nullptr, "Edit", nullptr)};
    for (HWND part : parts) {
        if (!part)
            continue;
        TOOLINFOA info = {};
        // The size comctl32 4.70 and later take; 5.x refuses the XP one.
        info.cbSize = TTTOOLINFOA_V2_SIZE;
        // The tool is named by its window handle, and the tooltip subclasses that window to see
        // the mouse, so the form has no mouse messages to relay.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = hwnd;
        info.uId = reinterpret_cast<UINT_PTR>(part);
        info.lpszText = const_cast<char*>(text);  // copied by the tooltip
        SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
}

std::string TForm::Caption() const { return WindowText(hwnd); }
void TForm::SetCaption(const std::string& text) { SetWindowTextA(hwnd, text.c_str()); }
bool TForm::Visible() const { return IsWindowVisible(hwnd) != FALSE; }

void TForm::Run(const TNotifyEvent& event, TObject* sender)
{
    if (!event)
        return;
    // An exception must not unwind through the system's window procedures.
    try {
        event(sender);
    } catch (const std::exception& error) {
        Application.ShowException(error);
    } catch (...) {
        Application.ShowException(Exception(msg::kUnexpectedException));
    }
}

void TForm::Show()
{
    Run(OnShow, this);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    // Focus that is already on a control of this form is kept; otherwise it goes to the first tab
    // stop.
    HWND focus = GetFocus();
    if (!focus || !IsChild(hwnd, focus)) {
        if (HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE))
            ::SetFocus(first);
    }
}

void TForm::Hide() { ShowWindow(hwnd, SW_HIDE); }

void TForm::Close()
{
    Run(OnClose, this);
    // Only the result is set here: the loop in ShowModal ends on it and hides the form. A result
    // already chosen, perhaps by OnClose, is kept.
    if (modal) {
        if (modalResult == mrNone)
            modalResult = mrCancel;
        return;
    }
    Hide();
    if (Application.MainForm() == this)
        Application.Terminate();
}

int TForm::ShowModal()
{
    HWND previous = GetActiveWindow();
    std::vector<HWND> disabled;
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabledForm, reinterpret_cast<LPARAM>(&disabled));
    for (HWND window : disabled)
        if (window != hwnd)
            EnableWindow(window, FALSE);

    modal = true;
    // Reset before Show, so that a result set by an OnShow handler counts and the loop is not
    // entered at all.
    modalResult = mrNone;
    Show();
    while (modalResult == mrNone) {
        MSG msg;
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        // Zero means WM_QUIT and -1 an error; both end the loop as a cancel.
        if (got <= 0) {
            // The program is ending: leave the quit message to the outer loop.
            if (got == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            modalResult = mrCancel;
            break;
        }
        Application.Dispatch(msg);
    }
    // Enable the others before hiding, so that one of them is activated.
    for (HWND window : disabled)
        EnableWindow(window, TRUE);
    Hide();
    modal = false;
    // The window that was active may have been destroyed while the loop ran.
    if (previous && IsWindow(previous))
        SetActiveWindow(previous);
    return modalResult;
}

bool TForm::PressFocusedButton(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN)
        return false;
    // With the focus on anything but a button of this form, the cast or the checks fail and the
    // key is left to the caller.
    auto* button = dynamic_cast<TButton*>(TControl::FromHandle(GetFocus()));
    if (!button || button->Owner() != this || !button->Enabled())
        return false;
    button->Command(BN_CLICKED);
    return true;
}

void TForm::PressButton(bool defaultButton)
{
    for (TControl* control : controls) {
        bool wanted = defaultButton ? control->IsDefault() : control->IsCancel();
        // IsWindowVisible also looks at the parents, so a button inside a hidden container is
        // passed over. The first match in table order wins.
        if (wanted && control->Enabled() && IsWindowVisible(control->Handle())) {
            control->Command(BN_CLICKED);
            return;
        }
    }
}

LRESULT TForm::Route(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    switch (msg) {
    case WM_COMMAND: {
        // lParam holds the control's window, so the lookup works the same whether the message came
        // to the form or to a container inside it.
        TControl* control = TControl::FromHandle(reinterpret_cast<HWND>(lParam));
        if (control && control->Owner() == this) {
            control->Command(HIWORD(wParam));
            handled = true;
        } else if (window == hwnd && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            // Enter without a default button, or Esc.
            PressButton(LOWORD(wParam) == IDOK);
            handled = true;
        }
        return 0;
    }
    case WM_NOTIFY: {
        NMHDR* nm = reinterpret_cast<NMHDR*>(lParam);
        TControl* control = TControl::FromHandle(nm->hwndFrom);
        if (control && control->Owner() == this) {
            handled = true;
            // The control's answer is returned to the sender, as some notifications act on it.
            return control->Notify(nm);
        }
        return 0;
    }
    case WM_CTLCOLORSTATIC: {
        TControl* control = TControl::FromHandle(reinterpret_cast<HWND>(lParam));
        HBRUSH brush = control && control->Owner() == this
                           ? control->CtlColor(reinterpret_cast<HDC>(wParam)) : nullptr;
        // Without a brush the message counts as unhandled, and the default procedure supplies the
        // usual colours.
        handled = brush != nullptr;
        return reinterpret_cast<LRESULT>(brush);
    }
    case WM_CLOSE:
        if (window != hwnd)
            return 0;
        // Handled here, so the default procedure does not act on the close as well. Close at most
        // hides the window, which can be shown again.
        handled = true;
        Close();
        return 0;
    default:
        return 0;
    }
}

LRESULT CALLBACK TForm::WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, find no user data yet and
    // fall through to the default procedure.
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* form = static_cast<TForm*>(create->lpCreateParams);
        form->hwnd = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    if (TForm* form = reinterpret_cast<TForm*>(GetWindowLongPtrA(window, GWLP_USERDATA))) {
        bool handled = false;
        LRESULT result = form->Route(window, msg, wParam, lParam, handled);
        if (handled)
            return result;
    }
    return DefDlgProcA(window, msg, wParam, lParam);
}

}  // namespace zkrset

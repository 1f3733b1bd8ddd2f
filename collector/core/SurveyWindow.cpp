// The progress and confirmation window.
#include "Items.h"
#include "Messages.h"
#include "Product.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace {

const char kClassName[] = "Zu_Kestova_Researcher_Winclass";

// The ids come back in the low word of WM_COMMAND, where OnCommand chooses by them. The status
// text has id 0, since nothing it sends is acted on.
enum ControlId { kListId = 1002, kPromptId = 1004, kPathId = 1005, kCancelId = 1006, kOkId = 1007 };

// The window's controls, created in this order.  A null text stands for the
// output path.
struct ControlSpec {
    // A pointer to member lets one table serve both loops: creation stores each handle through it,
    // and CreateControlFont finds the same controls again.
    HWND SurveyContext::*field;
    const char* className;
    const char* text;
    DWORD exStyle;
    DWORD style;
    int x, y, width, height;
    int id;
};

const ControlSpec kControls[] = {
    {&SurveyContext::reportListBox, "LISTBOX", "ListBox", WS_EX_CLIENTEDGE,
     WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY,
     10, 50, 470, 260, kListId},
    {&SurveyContext::statusText, "STATIC", " ", 0, WS_CHILD | WS_VISIBLE | SS_SIMPLE,
     10, 310, 380, 20, 0},
    {&SurveyContext::promptText, "STATIC", msg::kPleaseWait, 0,
     WS_CHILD | WS_VISIBLE | SS_SIMPLE, 10, 330, 380, 20, kPromptId},
    {&SurveyContext::pathEdit, "EDIT", nullptr, WS_EX_CLIENTEDGE,
     WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, 10, 350, 360, 20, kPathId},
    {&SurveyContext::cancelButton, "BUTTON", "ｷｬﾝｾﾙ", 0, WS_CHILD | WS_VISIBLE | WS_DISABLED,
     400, 310, 80, 30, kCancelId},
    {&SurveyContext::okButton, "BUTTON", "ok", 0, WS_CHILD | WS_VISIBLE | WS_DISABLED,
     400, 350, 80, 30, kOkId},
};

// NONCLIENTMETRICSA as the oldest systems know it, without the padded border
// width that later headers add.
const UINT kNonClientMetricsSize = 340;

}  // namespace

bool SurveyContext::CreateSurveyWindow(HINSTANCE instance)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SurveyWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(ZKR_IDI_COLLECTOR));
    // A class background given as a system colour is its index plus one, so that index 0 is not
    // mistaken for no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
    wc.lpszClassName = kClassName;
    // A failed registration is reported but does not end the function; whether the window below
    // can be created decides that.
    ShowApiFailure(RegisterClassA(&wc) != 0, "RegisterClass");

    // The last argument, this, reaches SurveyWindowProc in the creation data of WM_NCCREATE.
    // mainWindow is assigned only when the call returns, so messages handled during creation
    // cannot rely on it.
    mainWindow = CreateWindowExA(0, kClassName, ZKR_PRODUCT_TITLE, WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                                 CW_USEDEFAULT, CW_USEDEFAULT, 500, 420, nullptr, nullptr, instance,
                                 this);
    if (!mainWindow) {
        // Without a window nobody could answer the question: end as on failure.
        ShowApiFailure(FALSE, "CreateWindowEx");
        return false;
    }

    // outputPath must be settled before this loop, because the path box takes its text here.
    for (const ControlSpec& c : kControls) {
        const char* text = c.text ? c.text : outputPath.c_str();
        this->*c.field = CreateWindowExA(c.exStyle, c.className, text, c.style, c.x, c.y, c.width,
                                         c.height, mainWindow,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                                         instance, nullptr);
        // A control that fails is reported and its field stays null; the loop goes on with the
        // others.
        ShowApiFailure(this->*c.field != nullptr, "CreateWindowEx");
    }
    // The list boxes of Windows 95 and 98 hold at most 32,767 items.
    report.AttachListBox(reportListBox,
                         IsNTPlatform(osVersion) ? ReportBuffer::kNoListLimit : ReportBuffer::kOldListLimit);

    CreateControlFont();
    ShowWindow(mainWindow, SW_SHOWNORMAL);
    // Paints at once instead of waiting for WM_PAINT to be fetched from the queue.
    UpdateWindow(mainWindow);
    return true;
}

void SurveyContext::CreateControlFont()
{
    NONCLIENTMETRICSA metrics = {};
    static_assert(sizeof metrics >= kNonClientMetricsSize, "NONCLIENTMETRICSA too small");
    // The system tells the structure's layout by this size and refuses one it does not know, so
    // the field and the call's argument must agree.
    metrics.cbSize = kNonClientMetricsSize;
    BOOL ok = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0);
    ShowApiFailure(ok, "SPI_GETNONCLIENTMETRICS");
    // Without the metrics the controls keep the system font.
    font.Reset(ok ? CreateFontIndirectA(&metrics.lfCaptionFont) : nullptr);
    if (!font.get())
        return;
    for (const ControlSpec& c : kControls) {
        // WM_SETFONT hands over only the handle, not a copy: the font member has to outlive the
        // controls' use of it.
        if (this->*c.field)
            SendMessageA(this->*c.field, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    }
}

// Turns the progress display into the question. The list and both buttons are created disabled, so
// until this runs the user can neither open a line nor press a button.
void SurveyContext::EnterConfirmation()
{
    SendMessageA(reportListBox, LB_SETTOPINDEX, 0, 0);
    SetWindowTextA(statusText, msg::kDoubleClickShowsAll);
    SetWindowTextA(promptText, msg::kWriteToTheFileBelow);
    EnableWindow(reportListBox, TRUE);
    EnableWindow(cancelButton, TRUE);
    EnableWindow(okButton, TRUE);
}

// Returns 0 for a command it has dealt with and 1 for one it leaves alone.
LRESULT SurveyContext::OnCommand(WPARAM command)
{
    switch (LOWORD(command)) {
    case kListId: {
        // The high word holds the notification; selection changes and the like are ignored.
        if (HIWORD(command) != LBN_DBLCLK)
            return 1;
        LRESULT index = SendMessageA(reportListBox, LB_GETCURSEL, 0, 0);
        if (index == LB_ERR)
            return 0;
        LRESULT length = SendMessageA(reportListBox, LB_GETTEXTLEN, index, 0);
        if (length == LB_ERR)
            return 0;
        // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, so a line of 10 bytes
        // needs 11.
        std::string line(static_cast<size_t>(length) + 1, '\0');
        SendMessageA(reportListBox, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&line[0]));
        ShowInfo(line.c_str());
        return 0;
    }
    case kCancelId:
        // Cancelling ends the message loop without WriteReport, so nothing is stored from here.
        PostQuitMessage(0);
        return 0;
    case kOkId:
        // Storing comes before the quit message, and the quit follows even when WriteReport has
        // shown an error.
        WriteReport();
        PostQuitMessage(0);
        return 0;
    default:
        return 1;
    }
}

void SurveyContext::WriteReport()
{
    DWORD error = 0;
    // Only the two failures are shown; a stored report and one with nothing to write both pass
    // silently. The system's error code appears only for a failed write.
    switch (report.Store(outputPath.c_str(), settings->saveAppend, &error)) {
    case WriteStatus::OpenFailed:
        ShowError(msg::kReportNotOpened);
        break;
    case WriteStatus::WriteFailed:
        ShowError(Format(msg::kReportNotWritten, outputPath.c_str(), static_cast<int>(error)).c_str());
        break;
    default:
        break;
    }
}

LRESULT CALLBACK SurveyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages can arrive before WM_NCCREATE, and for them the stored pointer is still null, hence
    // the check under WM_COMMAND. This message also goes on to DefWindowProcA, whose result lets
    // creation continue.
    if (message == WM_NCCREATE) {
        auto create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto survey = reinterpret_cast<SurveyContext*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_CLOSE:
        // Teardown destroys the window; here the message loop is told to end.
        PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        if (survey)
            return survey->OnCommand(wParam);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Handles what is waiting in the queue and returns without blocking once it is empty, so long work
// can call it between steps.
void PumpMessages()
{
    MSG msg;
    bool quit = false;
    int quitCode = 0;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            // Messages still queued behind the quit are dispatched too, before it is posted again.
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Posted again only now (at once it would come straight back), so that
    // the message loop after the run still ends on it.
    if (quit)
        PostQuitMessage(quitCode);
}

}  // namespace zkr

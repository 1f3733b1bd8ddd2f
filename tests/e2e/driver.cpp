/*
 * Starts a program, finds its windows from outside by polling, and presses and closes them with
 * posted messages. Process owns the handles from CreateProcessA; Windows() picks the visible
 * top-level windows with its process id, and WaitWindow, MessageBoxes and WaitMessageBox build on
 * that list. Describe copies a box into strings and an icon style, which stay readable after the
 * box is gone. The waits on a Process also stop when the program exits, so callers must test what
 * they get back.
 */
#include "driver.h"

#include <cstdio>
#include <cstdlib>

namespace e2e {

// Z: is where Wine maps the Unix root: "/build/bin" becomes "Z:\build\bin". A path that doesn't
// begin with a slash, such as "C:\x" or ".", comes back unchanged.
std::string ToWindowsPath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return path;
    std::string out = "Z:" + path;
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

std::string ProgramDir()
{
    const char* dir = std::getenv("ZKR_BIN_DIR");
    // Without the variable the programs are looked for in the test's own current directory.
    return dir ? ToWindowsPath(dir) : std::string(".");
}

TestDir::TestDir(const std::string& name)
{
    // CreateDirectoryA makes one level at a time, so the parent comes first; if it exists already,
    // the call fails without harm.
    CreateDirectoryA("C:\\zkr-e2e", nullptr);
    char unique[64];
    // The process id keeps tests running side by side apart, the tick count separates runs that
    // get the same id again.
    snprintf(unique, sizeof unique, "-%lu-%lu", GetCurrentProcessId(), GetTickCount());
    dir = "C:\\zkr-e2e\\" + name + unique;
    CreateDirectoryA(dir.c_str(), nullptr);
}

std::string TestDir::Write(const std::string& name, const std::string& bytes) const
{
    std::string path = File(name);
    WriteFileBytes(path, bytes);
    return path;
}

std::string TestDir::CopyProgram(const char* builtName, const std::string& asName) const
{
    std::string to = File(asName);
    CopyFileA((ProgramDir() + "\\" + builtName).c_str(), to.c_str(), FALSE);
    return to;
}

void RemoveFile(const std::string& path)
{
    DeleteFileA(path.c_str());
}

Process::Process(const std::string& exe, const std::string& currentDir, bool waitInputIdle)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    // Quoted so that a path with spaces stays one argument, and held in a string of its own
    // because CreateProcessA takes a writable buffer.
    std::string command = "\"" + exe + "\"";
    // A failed start leaves info all zero. The null process handle is what started(), WaitExit,
    // Running and the destructor test.
    if (!CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                        currentDir.c_str(), &si, &info))
        info = PROCESS_INFORMATION();
    else if (waitInputIdle)
        WaitForInputIdle(info.hProcess, 10000);
}

Process::~Process()
{
    if (!info.hProcess)
        return;
    if (Running()) {
        TerminateProcess(info.hProcess, 99);
        // TerminateProcess returns before the process is gone; the wait gives it up to 5 s to let
        // go of its files.
        WaitForSingleObject(info.hProcess, 5000);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

// A process that never started also gives -1, and so does a program whose own exit code is
// 0xFFFFFFFF.
long Process::WaitExit(DWORD timeoutMs)
{
    if (!info.hProcess || WaitForSingleObject(info.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    return static_cast<long>(code);
}

bool Process::Running() const
{
    // A wait of 0 ms only asks for the state. False for a process that never started, which ends
    // the polling waits at once.
    return info.hProcess && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT;
}

namespace {

// Travels through the LPARAM of EnumWindows: pid goes in, found comes out.
struct Collect {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTop(HWND window, LPARAM param)
{
    auto c = reinterpret_cast<Collect*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == c->pid && IsWindowVisible(window))
        c->found.push_back(window);
    // TRUE keeps the enumeration going; FALSE would stop at this window.
    return TRUE;
}

BOOL CALLBACK CollectChildren(HWND window, LPARAM param)
{
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> out;
    // EnumChildWindows descends into children of children too, so this lists all descendants.
    EnumChildWindows(parent, CollectChildren, reinterpret_cast<LPARAM>(&out));
    return out;
}

// The pixels of an icon drawn at its place on the screen.
std::vector<COLORREF> Pixels(HDC dc, int x, int y, int size)
{
    // Row by row from the top left, so two results are equal only when size and every pixel agree.
    std::vector<COLORREF> out;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i)
            out.push_back(GetPixel(dc, x + i, y + j));
    return out;
}

// Which standard icon a message box shows.  Icon handles belong to their
// process, so the picture on the screen is compared with each standard icon
// drawn over the same background.
UINT IconOf(HWND staticControl)
{
    // A static control that holds only text has no icon. 0 also stands for an icon that matches
    // none of the four below.
    if (!SendMessageA(staticControl, STM_GETICON, 0, 0))
        return 0;
    // Windows of tests running beside this one must not cover the picture.
    HWND box = GetParent(staticControl);
    SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The box belongs to another process; the pause lets its repainting reach the screen before
    // the pixels are read.
    Sleep(100);
    RECT r;
    GetWindowRect(staticControl, &r);
    const int size = GetSystemMetrics(SM_CXICON);
    HDC screen = GetDC(nullptr);
    std::vector<COLORREF> shown = Pixels(screen, r.left, r.top, size);
    // Taken just right of the icon: with the control at x = 200 and 32-pixel icons, the pixel at x
    // = 232.
    COLORREF background = GetPixel(screen, r.left + size, r.top);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ old = SelectObject(mem, bitmap);
    const struct { LPCSTR id; UINT style; } icons[] = {
        {IDI_HAND, MB_ICONERROR}, {IDI_ASTERISK, MB_ICONINFORMATION},
        {IDI_EXCLAMATION, MB_ICONWARNING}, {IDI_QUESTION, MB_ICONQUESTION},
    };
    UINT found = 0;
    for (const auto& i : icons) {
        // Refilled for each candidate, or the previous icon would show through the transparent
        // parts of the next.
        HBRUSH brush = CreateSolidBrush(background);
        RECT all = {0, 0, size, size};
        FillRect(mem, &all, brush);
        DeleteObject(brush);
        DrawIconEx(mem, 0, 0, LoadIconA(nullptr, i.id), size, size, 0, nullptr, DI_NORMAL);
        if (Pixels(mem, 0, 0, size) == shown) {
            found = i.style;
            break;
        }
    }
    // A bitmap can't be deleted while it is selected into a device context.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return found;
}

MessageBoxInfo Describe(HWND box)
{
    MessageBoxInfo info;
    info.window = box;
    info.title = WindowText(box);
    for (HWND child : Children(box)) {
        if (ClassOf(child) != "Static")
            continue;
        // A text control yields 0, which must not overwrite the icon found in another control.
        if (UINT icon = IconOf(child))
            info.icon = icon;
        std::string text = WindowText(child);
        if (!text.empty())
            info.text += (info.text.empty() ? "" : "\n") + text;
    }
    return info;
}

}  // namespace

std::vector<HWND> Process::Windows() const
{
    Collect c{info.dwProcessId, {}};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&c));
    return c.found;
}

HWND Process::WaitWindow(const char* className, const char* title, DWORD timeoutMs) const
{
    HWND found = nullptr;
    WaitFor([&] {
        for (HWND w : Windows()) {
            if (ClassOf(w) == className && (!title || WindowText(w) == title)) {
                found = w;
                return true;
            }
        }
        // A program that has ended opens no more windows; found stays null and the caller needn't
        // sit out the timeout.
        return !Running();
    }, timeoutMs);
    return found;
}

std::vector<MessageBoxInfo> Process::MessageBoxes() const
{
    std::vector<MessageBoxInfo> out;
    // "#32770" is the class of system dialogs in general, so the OK button is asked for as well.
    for (HWND w : Windows())
        if (ClassOf(w) == "#32770" && GetDlgItem(w, IDOK))
            out.push_back(Describe(w));
    return out;
}

MessageBoxInfo Process::WaitMessageBox(DWORD timeoutMs) const
{
    MessageBoxInfo box;
    WaitFor([&] {
        std::vector<MessageBoxInfo> boxes = MessageBoxes();
        if (!boxes.empty()) {
            // Its dialog sets the text and then the icon, and on a loaded
            // machine well after the box exists: read until two reads a
            // moment apart agree, the text there.
            HWND window = boxes.front().window;
            box = Describe(window);
            // At most 50 rounds with 60 ms pauses, 3 s plus the time of the reads. If the box
            // closes meanwhile, the last read is returned.
            for (int i = 0; i < 50 && IsWindow(window); ++i) {
                Sleep(60);
                MessageBoxInfo again = Describe(window);
                bool same = again.title == box.title && again.text == box.text && again.icon == box.icon;
                box = again;
                if (same && !box.text.empty() && IsWindowVisible(window))
                    break;
            }
            return true;
        }
        return !Running();
    }, timeoutMs);
    return box;
}

HWND WaitEnabled(HWND parent, int id, DWORD timeoutMs)
{
    HWND control = nullptr;
    WaitFor([&] {
        control = GetDlgItem(parent, id);
        // Looked up afresh in each round, as the control may be created late. A destroyed parent
        // ends the wait, so the result is checked again below.
        return (control && IsWindowEnabled(control)) || !IsWindow(parent);
    }, timeoutMs);
    return control && IsWindowEnabled(control) ? control : nullptr;
}

void Click(HWND button)
{
    // Posted, because a sent click would return only after its handler, and a handler that opens a
    // modal box waits for this test to dismiss it.
    PostMessageA(button, BM_CLICK, 0, 0);
}

void CloseBox(HWND window)
{
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

std::string WindowText(HWND window)
{
    // For another process's window this gives the caption the system keeps, not what an edit
    // control holds.
    int n = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(window, &text[0], n + 1);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

std::string ClassOf(HWND window)
{
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

void Dismiss(const MessageBoxInfo& box)
{
    HWND ok = GetDlgItem(box.window, IDOK);
    // A box whose only button has another id gets the command an OK press would send.
    if (ok)
        Click(ok);
    else
        PostMessageA(box.window, WM_COMMAND, IDOK, 0);
}

}  // namespace e2e

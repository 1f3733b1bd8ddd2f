// Starts a console program as something other than a command prompt
// would, and tells how it ended (for summary_console_e2e.py):
//   console_start MODE SECONDS PROGRAM [ARGS...]
// MODE is how it is started:
//   detached    with no console at all (DETACHED_PROCESS)
//   newconsole  alone in a new console of its own, as Explorer starts it
//   hidden      in a new console whose window is hidden, as a scheduled
//               task that runs hidden is started
// Prints "ended N" when it ends within SECONDS.  Otherwise prints
// "running", then (with a console) "screen:" and the console's lines in
// UTF-8, then sends it a key through the console (AttachConsole,
// WriteConsoleInput) and prints "ended N" when it ends within 10 s more,
// or kills it and prints "killed".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One argument as CommandLineToArgvW and the C runtime read it back.
std::string Quoted(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

bool Ended(HANDLE process, DWORD milliseconds)
{
    if (WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    std::printf("ended %lu\n", code);
    return true;
}

// The console's lines, blanks at their ends left out, empty lines at the
// end too.
void PrintScreen()
{
    HANDLE out = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (out == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out, &info)) {
        std::printf("no screen (error %lu)\n", GetLastError());
        return;
    }
    std::printf("screen:\n");
    std::vector<std::string> lines;
    std::vector<wchar_t> row(info.dwSize.X + 1);
    std::vector<char> bytes(info.dwSize.X * 4 + 1);
    for (SHORT y = 0; y <= info.dwCursorPosition.Y && y < info.dwSize.Y; ++y) {
        DWORD got = 0;
        COORD at = {0, y};
        // The wide text, written out as UTF-8: the ANSI call wants a byte
        // per cell and fails on a row of double-byte characters.
        ReadConsoleOutputCharacterW(out, row.data(), info.dwSize.X, at, &got);
        int length = WideCharToMultiByte(CP_UTF8, 0, row.data(), static_cast<int>(got), bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, nullptr);
        std::string line(bytes.data(), length > 0 ? length : 0);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    CloseHandle(out);
}

void SendKey()
{
    HANDLE in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    INPUT_RECORD keys[2] = {};
    for (int i = 0; i < 2; ++i) {
        keys[i].EventType = KEY_EVENT;
        keys[i].Event.KeyEvent.bKeyDown = i == 0;
        keys[i].Event.KeyEvent.wRepeatCount = 1;
        keys[i].Event.KeyEvent.wVirtualKeyCode = 'X';
        keys[i].Event.KeyEvent.uChar.AsciiChar = 'x';
    }
    DWORD wrote = 0;
    BOOL sent = in != INVALID_HANDLE_VALUE && WriteConsoleInputA(in, keys, 2, &wrote);
    std::printf(sent ? "key sent\n" : "no key sent (error %lu)\n", GetLastError());
    if (in != INVALID_HANDLE_VALUE)
        CloseHandle(in);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: console_start detached|newconsole|hidden SECONDS PROGRAM [ARGS...]\n");
        return 64;
    }
    std::string mode = argv[1];
    DWORD seconds = std::strtoul(argv[2], nullptr, 10);
    std::string line;
    for (int i = 3; i < argc; ++i)
        line += (line.empty() ? "" : " ") + Quoted(argv[i]);
    std::vector<char> command(line.begin(), line.end());
    command.push_back('\0');

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    DWORD flags = 0;
    if (mode == "detached") {
        flags = DETACHED_PROCESS;
    } else if (mode == "newconsole" || mode == "hidden") {
        flags = CREATE_NEW_CONSOLE;
        if (mode == "hidden") {
            startup.dwFlags = STARTF_USESHOWWINDOW;
            startup.wShowWindow = SW_HIDE;
        }
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 64;
    }
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                        &started)) {
        std::printf("not started (error %lu)\n", GetLastError());
        return 1;
    }
    CloseHandle(started.hThread);
    int code = 0;
    if (!Ended(started.hProcess, seconds * 1000)) {
        std::printf("running\n");
        // AttachConsole is XP's: the headers here declare 2000's functions.
        using AttachConsoleFn = BOOL(WINAPI*)(DWORD);
        auto attach = reinterpret_cast<AttachConsoleFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "AttachConsole")));
        FreeConsole();  // one may be attached to a single console only
        bool attached = flags == CREATE_NEW_CONSOLE && attach && attach(started.dwProcessId);
        if (attached) {
            PrintScreen();
            SendKey();
            FreeConsole();
        } else {
            std::printf("not attached (error %lu)\n", GetLastError());
        }
        if (!attached || !Ended(started.hProcess, 10000)) {
            TerminateProcess(started.hProcess, 99);
            WaitForSingleObject(started.hProcess, 5000);
            std::printf("killed\n");
            code = 2;
        }
    }
    CloseHandle(started.hProcess);
    std::fflush(stdout);
    return code;
}

#include "run/ConsoleStart.h"

#include <windows.h>

#include <string>
#include <vector>

namespace zkrsum {

namespace {

// Functions the old systems lack, and user32's (which ZKRSum does not
// import: a console program that never opens a window needs it only here).
template <typename Function>
Function LookUp(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

bool IsConsole(DWORD which)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

int ConsoleProcesses()
{
    using Function = DWORD(WINAPI*)(LPDWORD, DWORD);
    auto list = LookUp<Function>(GetModuleHandleA("kernel32.dll"), "GetConsoleProcessList");
    if (!list)
        return -1;
    // The count comes back even when the buffer is too small for it.
    DWORD ids[4] = {};
    DWORD count = list(ids, 4);
    return count > 0x7fff ? 0x7fff : static_cast<int>(count);
}

StartFacts::Window ConsoleWindow(HMODULE user32)
{
    using GetConsoleWindowFn = HWND(WINAPI*)();
    using IsWindowVisibleFn = BOOL(WINAPI*)(HWND);
    using GetClassNameFn = int(WINAPI*)(HWND, LPSTR, int);
    auto window = LookUp<GetConsoleWindowFn>(GetModuleHandleA("kernel32.dll"), "GetConsoleWindow");
    auto visible = LookUp<IsWindowVisibleFn>(user32, "IsWindowVisible");
    auto className = LookUp<GetClassNameFn>(user32, "GetClassNameA");
    if (!window || !visible || !className)
        return StartFacts::Window::Unknown;
    HWND console = window();
    if (!console)
        return StartFacts::Window::Hidden;
    if (visible(console))
        return StartFacts::Window::Visible;
    char name[64] = {};
    className(console, name, sizeof name);
    return lstrcmpA(name, "PseudoConsoleWindow") == 0 ? StartFacts::Window::Pseudo : StartFacts::Window::Hidden;
}

// A window station without WSF_VISIBLE is one no user sees.
bool StationHidden(HMODULE user32)
{
    using GetStationFn = HWINSTA(WINAPI*)();
    using GetInformationFn = BOOL(WINAPI*)(HANDLE, int, PVOID, DWORD, LPDWORD);
    auto station = LookUp<GetStationFn>(user32, "GetProcessWindowStation");
    auto information = LookUp<GetInformationFn>(user32, "GetUserObjectInformationA");
    if (!station || !information)
        return false;
    HWINSTA current = station();
    USEROBJECTFLAGS flags = {};
    DWORD needed = 0;
    if (!current || !information(current, UOI_FLAGS, &flags, sizeof flags, &needed))
        return false;
    return (flags.dwFlags & WSF_VISIBLE) == 0;
}

bool CursorAtTopLeft()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    return GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) && info.dwCursorPosition.X == 0 &&
           info.dwCursorPosition.Y == 0;
}

// Explorer titles a console it opens with the program's path (on 95, 98
// and Me perhaps its name); a shortcut's start is marked in the start-up
// information.  cmd titles it with the command or the batch file.
bool TitleIsProgram()
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    if (startup.dwFlags & STARTF_TITLEISLINKNAME)
        return true;
    std::vector<char> title(1024);
    DWORD length = GetConsoleTitleA(title.data(), static_cast<DWORD>(title.size()));
    if (length == 0 || length >= title.size())
        return false;
    std::vector<char> path(MAX_PATH + 1);
    DWORD pathLength = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (pathLength == 0 || pathLength >= path.size())
        return false;
    std::string program(path.data(), pathLength);
    std::string name = program.substr(program.find_last_of("\\:") + 1);  // npos + 1 is 0
    std::string stem = name.substr(0, name.rfind('.'));
    for (const std::string& candidate : {program, name, stem}) {
        if (lstrcmpiA(title.data(), candidate.c_str()) == 0)
            return true;
    }
    return false;
}

}  // namespace

StartFacts ReadStartFacts(bool usage)
{
    StartFacts facts;
    facts.usage = usage;
    facts.inputIsConsole = IsConsole(STD_INPUT_HANDLE);
    facts.outputIsConsole = IsConsole(STD_OUTPUT_HANDLE);
    if (!facts.inputIsConsole || !facts.outputIsConsole)
        return facts;  // no wait, whatever the rest says
    facts.consoleProcesses = ConsoleProcesses();
    HMODULE user32 = LoadLibraryA("user32.dll");  // kept for the process
    facts.window = ConsoleWindow(user32);
    facts.stationHidden = StationHidden(user32);
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    facts.nt = GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    facts.cursorAtTopLeft = CursorAtTopLeft();
    facts.titleIsProgram = TitleIsProgram();
    char prompt[8];
    facts.promptSet = GetEnvironmentVariableA("PROMPT", prompt, sizeof prompt) != 0;
    return facts;
}

bool KeepsConsoleOpen(const StartFacts& facts)
{
    if (!facts.inputIsConsole || !facts.outputIsConsole || facts.stationHidden ||
        facts.window == StartFacts::Window::Hidden)
        return false;
    if (facts.consoleProcesses >= 0)
        return facts.consoleProcesses == 1;
    return !facts.usage && facts.cursorAtTopLeft && facts.titleIsProgram && !(facts.nt && facts.promptSet);
}

}  // namespace zkrsum

// ZKRSum: the reports of many machines in tables that Excel opens, and a
// page of charts.
//   ZKRSum.exe [/o FOLDER] [/utf8] [/days N] [FOLDER-OR-REPORT ...]   (/? for the usage)
#include <windows.h>

#include <string>
#include <vector>

#include "Messages.h"
#include "Summary.h"

namespace {

void WriteLine(DWORD which, const std::string& line)
{
    std::string bytes = line + "\r\n";
    DWORD wrote = 0;
    WriteFile(GetStdHandle(which), bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
}

// Started from Explorer (a folder dropped on it, or a double click), the
// program has a console of its own that closes with it: its cursor stands
// at the top left before anything is written.  A console shared with a
// command prompt has the prompt's lines above.
bool OwnsNewConsole()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    return GetConsoleScreenBufferInfo(out, &info) && info.dwCursorPosition.X == 0 &&
           info.dwCursorPosition.Y == 0;
}

// Keeps the console open until a key is pressed, so its lines can be read.
void WaitForKey()
{
    WriteLine(STD_OUTPUT_HANDLE, zkrsum::msg::kPressAKey);
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(in);
    for (;;) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputA(in, &record, 1, &got) || got == 0)
            return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    bool pause = OwnsNewConsole();
    std::vector<std::string> args(argv + 1, argv + argc);
    zkrsum::Console console;
    console.out = [](const std::string& line) { WriteLine(STD_OUTPUT_HANDLE, line); };
    console.err = [](const std::string& line) { WriteLine(STD_ERROR_HANDLE, line); };
    int code = zkrsum::RunSummary(args, console);
    if (pause)
        WaitForKey();
    return code;
}

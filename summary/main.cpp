// ZKRSum: the reports of many machines in tables that Excel opens, and a
// page of charts.
//   ZKRSum.exe [/o FOLDER] [/utf8] [/days N] [FOLDER-OR-REPORT ...]   (/? for the usage)
//   ZKRSum.exe /compare A B [/o FOLDER] [FOLDER-OR-REPORT ...]        two machines side by side
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Messages.h"
#include "core/Timing.h"
#include "run/ConsoleStart.h"
#include "run/Summary.h"

namespace {

void Write(DWORD which, const std::string& bytes)
{
    DWORD wrote = 0;
    WriteFile(GetStdHandle(which), bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
}

// The progress line, rewritten in place: a carriage return, the text, and
// blanks over what the last text left.  Every other line erases it first.
size_t progressWidth = 0;  // bytes (columns, in code page 932) on the console now

void ShowProgress(const std::string& text)
{
    std::string bytes = "\r" + text;
    if (text.size() < progressWidth)
        bytes += std::string(progressWidth - text.size(), ' ') + "\r" + text;
    progressWidth = text.size();
    Write(STD_OUTPUT_HANDLE, bytes);
}

void WriteLine(DWORD which, const std::string& line)
{
    if (progressWidth)
        ShowProgress(std::string());
    Write(which, line + "\r\n");
}

// Only a console shows a line rewritten in place: a file or a pipe (where
// GetConsoleMode fails) would keep every version of it.
bool OutputIsConsole()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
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
    std::vector<std::string> args(argv + 1, argv + argc);
    // A run ends by itself unless it was started by a double click (or a
    // folder dropped on it) and its console closes with it: the rule is
    // KeepsConsoleOpen's (ConsoleStart.h), read before anything is written.
    bool usage = std::find(args.begin(), args.end(), "/?") != args.end();
    bool pause = zkrsum::KeepsConsoleOpen(zkrsum::ReadStartFacts(usage));
    zkrsum::Console console;
    console.out = [](const std::string& line) { WriteLine(STD_OUTPUT_HANDLE, line); };
    console.err = [](const std::string& line) { WriteLine(STD_ERROR_HANDLE, line); };
    if (OutputIsConsole())
        console.progress = ShowProgress;
    int code = zkrsum::RunSummary(args, console);
    zkrsum::timing::Mark("ended");
    if (pause)
        WaitForKey();
    return code;
}

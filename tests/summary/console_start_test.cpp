// Whether a run waits for a key: the rule where the platform cannot start
// the program so (Windows before XP, a pseudo console, a window station no
// one sees), and the old systems' facts read from a real console of the
// test's own.  summary_console_e2e.py starts ZKRSum.exe each way Wine can.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "run/ConsoleStart.h"

using namespace zkrsum;

namespace {

// Alone in a console that is shown, on XP or later: a double click.
StartFacts DoubleClick()
{
    StartFacts facts;
    facts.inputIsConsole = facts.outputIsConsole = true;
    facts.consoleProcesses = 1;
    facts.window = StartFacts::Window::Visible;
    facts.nt = true;
    facts.cursorAtTopLeft = facts.titleIsProgram = true;
    return facts;
}

// The same on Windows 2000, which has no GetConsoleProcessList.
StartFacts DoubleClickOn2000()
{
    StartFacts facts = DoubleClick();
    facts.consoleProcesses = -1;
    return facts;
}

}  // namespace

TEST(KeepsConsoleOpen, OnlyWhenStartedAloneInAConsoleSomeoneSees)
{
    const struct {
        const char* name;
        StartFacts facts;
        bool waits;
    } cases[] = {
        {"a double click", DoubleClick(), true},
        {"in Windows Terminal, whose pseudo console has a window never shown",
         [] { StartFacts f = DoubleClick(); f.window = StartFacts::Window::Pseudo; return f; }(), true},
        {"a console of its own, hidden (a task run hidden)",
         [] { StartFacts f = DoubleClick(); f.window = StartFacts::Window::Hidden; return f; }(), false},
        {"a window station no one sees (a service, a task of a user not logged on)",
         [] { StartFacts f = DoubleClick(); f.stationHidden = true; return f; }(), false},
        {"output to a file", [] { StartFacts f = DoubleClick(); f.outputIsConsole = false; return f; }(), false},
        {"input from a pipe", [] { StartFacts f = DoubleClick(); f.inputIsConsole = false; return f; }(), false},
        {"the console shared with cmd", [] { StartFacts f = DoubleClick(); f.consoleProcesses = 2; return f; }(), false},
        {"the list failing", [] { StartFacts f = DoubleClick(); f.consoleProcesses = 0; return f; }(), false},
        // The process list decides alone where there is one: after cls in
        // a batch file, the cursor and the title say nothing.
        {"usage asked, alone", [] { StartFacts f = DoubleClick(); f.usage = true; return f; }(), true},
        {"a console of its own, its title another's",
         [] { StartFacts f = DoubleClick(); f.titleIsProgram = false; f.promptSet = true; return f; }(), true},
        // Windows 95 to 2000.
        {"2000: a double click", DoubleClickOn2000(), true},
        {"2000: usage asked", [] { StartFacts f = DoubleClickOn2000(); f.usage = true; return f; }(), false},
        {"2000: lines written before (a prompt's)",
         [] { StartFacts f = DoubleClickOn2000(); f.cursorAtTopLeft = false; return f; }(), false},
        {"2000: a batch file after cls (the title cmd's)",
         [] { StartFacts f = DoubleClickOn2000(); f.titleIsProgram = false; return f; }(), false},
        {"2000: under cmd, the title the program's (PROMPT set)",
         [] { StartFacts f = DoubleClickOn2000(); f.promptSet = true; return f; }(), false},
        {"98: PROMPT set by AUTOEXEC.BAT for every program",
         [] { StartFacts f = DoubleClickOn2000(); f.nt = false; f.promptSet = true; return f; }(), true},
        {"2000: a scheduled task whose user is not logged on",
         [] { StartFacts f = DoubleClickOn2000(); f.stationHidden = true; return f; }(), false},
        {"2000: a hidden console", [] { StartFacts f = DoubleClickOn2000(); f.window = StartFacts::Window::Hidden; return f; }(),
         false},
        {"NT 4.0: no console window to ask (Unknown)",
         [] { StartFacts f = DoubleClickOn2000(); f.window = StartFacts::Window::Unknown; return f; }(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.waits, KeepsConsoleOpen(c.facts)) << c.name;
}

// The facts of a console the test opens for itself: alone in it, its
// window shown, its title the program's until it is set to another, its
// cursor at the top left until a line is written.
TEST(ReadStartFacts, AConsoleOfItsOwn)
{
    HANDLE oldIn = GetStdHandle(STD_INPUT_HANDLE), oldOut = GetStdHandle(STD_OUTPUT_HANDLE),
           oldErr = GetStdHandle(STD_ERROR_HANDLE);
    FreeConsole();  // Wine's, for a program started without a terminal
    ASSERT_TRUE(AllocConsole());

    // AllocConsole sets the standard handles only where there were none.
    HANDLE in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    HANDLE out = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    SetStdHandle(STD_INPUT_HANDLE, in);
    SetStdHandle(STD_OUTPUT_HANDLE, out);

    StartFacts fresh = ReadStartFacts(false);
    EXPECT_TRUE(fresh.inputIsConsole);
    EXPECT_TRUE(fresh.outputIsConsole);
    EXPECT_EQ(1, fresh.consoleProcesses);
    EXPECT_EQ(StartFacts::Window::Visible, fresh.window);
    EXPECT_FALSE(fresh.stationHidden);
    EXPECT_TRUE(fresh.nt);
    EXPECT_TRUE(fresh.cursorAtTopLeft);
    EXPECT_TRUE(fresh.titleIsProgram);
    EXPECT_TRUE(KeepsConsoleOpen(fresh));
    fresh.consoleProcesses = -1;  // as Windows 2000 would have it
    EXPECT_TRUE(KeepsConsoleOpen(fresh));

    char name[MAX_PATH];
    GetModuleFileNameA(nullptr, name, sizeof name);
    const char* base = std::strrchr(name, '\\') + 1;
    for (const char* title : {base, "summary_tests"}) {
        SetConsoleTitleA(title);
        EXPECT_TRUE(ReadStartFacts(false).titleIsProgram) << title;
    }
    SetConsoleTitleA("C:\\WINDOWS\\system32\\cmd.exe - daily.bat");
    StartFacts batch = ReadStartFacts(false);
    EXPECT_FALSE(batch.titleIsProgram);
    batch.consoleProcesses = -1;
    EXPECT_FALSE(KeepsConsoleOpen(batch));

    DWORD wrote = 0;
    WriteConsoleA(out, "C:\\>\r\n", 6, &wrote, nullptr);
    EXPECT_FALSE(ReadStartFacts(false).cursorAtTopLeft);

    // With a file for its output there is nothing more to read.
    SetStdHandle(STD_OUTPUT_HANDLE, oldOut);
    StartFacts redirected = ReadStartFacts(false);
    EXPECT_TRUE(redirected.inputIsConsole);
    EXPECT_FALSE(redirected.outputIsConsole);
    EXPECT_FALSE(KeepsConsoleOpen(redirected));

    // Freed while the standard output was the file again, the console
    // took the file's later output with it (Wine): the handles go back
    // once it is gone.
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    FreeConsole();
    CloseHandle(in);
    CloseHandle(out);
    SetStdHandle(STD_INPUT_HANDLE, oldIn);
    SetStdHandle(STD_OUTPUT_HANDLE, oldOut);
    SetStdHandle(STD_ERROR_HANDLE, oldErr);
}

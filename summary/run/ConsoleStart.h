// How ZKRSum was started, as far as its console tells: whether a run waits
// for a key before it ends (main.cpp), so that the lines of a console that
// closes with it can be read.
//
// It waits only when it was started by a double click in Explorer (or a
// folder dropped on it), that is when the console is its own and someone
// sees it; a run under a command prompt, a batch file, a scheduled task or
// a service ends by itself.  Where unsure, it does not wait: a daily job
// that never ends is worse than a window that closes.
#pragma once

namespace zkrsum {

// What the system says of the console; ReadStartFacts fills it.
struct StartFacts {
    bool inputIsConsole = false;   // GetConsoleMode on standard input succeeds
    bool outputIsConsole = false;  // and on standard output
    bool usage = false;            // /? was asked
    // GetConsoleProcessList's count (XP and later): 1 is a console of this
    // process alone; -1 where the system lacks the function.
    int consoleProcesses = -1;
    // The console's window (GetConsoleWindow, 2000 and later).  A pseudo
    // console (Windows Terminal) has a window that is never shown, though
    // its terminal is.
    enum class Window { Unknown, Visible, Hidden, Pseudo };
    Window window = Window::Unknown;
    // The process's window station is not one a user sees (a service, a
    // task run whether or not its user is logged on, an `at` job): NT only.
    bool stationHidden = false;
    // For the systems without GetConsoleProcessList:
    bool nt = false;               // Windows NT 4.0 or 2000, not 95, 98, Me
    bool cursorAtTopLeft = false;  // nothing written to the console yet
    bool titleIsProgram = false;   // the console's title is the program's path or name, or a shortcut's
    bool promptSet = false;        // PROMPT is in the environment
};

StartFacts ReadStartFacts(bool usage);

// The rule, from the facts:
//  - standard input and output must both be the console (not a file or a
//    pipe), its window shown (or a pseudo console's), its window station
//    one a user sees;
//  - where GetConsoleProcessList exists (XP and later): the console holds
//    this process alone.  Started from cmd (typed, or in a batch file) it
//    holds cmd too;
//  - on 95, 98, Me, NT 4.0 and 2000: never for /?; the cursor at the top
//    left (a new console), the title the program's (Explorer names the
//    console after the program, cmd after the command it runs), and on
//    NT 4.0 and 2000 no PROMPT in the environment (cmd sets it for every
//    program it starts; Explorer's environment has none).
bool KeepsConsoleOpen(const StartFacts& facts);

}  // namespace zkrsum

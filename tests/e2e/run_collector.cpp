// Runs ZKR.exe for the demo: starts it in a directory, waits for its question,
// tells the caller where the report will go, and presses OK when asked to.
//   run_collector ZKR.exe DIR READY-FILE GO-FILE|-
// With GO-FILE "-" a person answers; otherwise OK is pressed once GO-FILE exists.
#include <cstdio>
#include <string>

#include "driver.h"

using namespace e2e;

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: run_collector ZKR.exe DIR READY-FILE GO-FILE|-\n");
        return 2;
    }
    Process zkr(ToWindowsPath(argv[1]), ToWindowsPath(argv[2]));
    if (!zkr.started()) {
        std::fprintf(stderr, "run_collector: cannot start %s\n", argv[1]);
        return 2;
    }
    HWND window = zkr.WaitWindow("Zu_Kestova_Researcher_Winclass", nullptr, 120000);
    HWND ok = window ? WaitEnabled(window, 1007, 600000) : nullptr;
    if (!ok) {
        for (const MessageBoxInfo& box : zkr.MessageBoxes())
            std::printf("message: %s\n", box.text.c_str());
        std::fprintf(stderr, "run_collector: the collector did not reach its question\n");
        return 3;
    }
    char path[1024] = {};
    SendMessageA(GetDlgItem(window, 1005), WM_GETTEXT, sizeof path, reinterpret_cast<LPARAM>(path));
    std::printf("report: %s\n", path);
    std::fflush(stdout);
    FILE* ready = std::fopen(ToWindowsPath(argv[3]).c_str(), "wb");
    if (ready) {
        std::fputs(path, ready);
        std::fclose(ready);
    }

    std::string go = argv[4];
    if (go != "-") {
        WaitFor([&] { return FileExists(ToWindowsPath(go)); }, 120000);
        Click(ok);
    }
    // Unattended, a box after OK (a failed write) is reported and answered.
    long code;
    while ((code = zkr.WaitExit(200)) == -1) {
        if (go == "-")
            continue;
        for (const MessageBoxInfo& box : zkr.MessageBoxes()) {
            std::printf("message: %s\n", box.text.c_str());
            Dismiss(box);
        }
    }
    std::printf("exit code: %ld\n", code);
    return code == 0 ? 0 : 1;
}

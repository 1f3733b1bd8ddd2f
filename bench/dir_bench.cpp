// Measures the listing with sizes of a directory tree against a bare
// recursive walk of the same tree, in one process; given a drive whose root
// holds Windows and Program Files folders, also the survey of RootDir,
// ProgramFiles and Directory1=%WindowsDir% with and without the directory
// sizes remembered, against a bare walk of the drive.
//   dir_bench ROOT [DRIVE]
// Prints the best of three of each, their ratios, the entries per second,
// the peak working set and the remembered sizes.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <string>

#include "SurveyContext.h"

using namespace zkr;

namespace {

// The plain walk: every entry of every directory, once.
unsigned long long Walk(std::string& path, unsigned long long* entries)
{
    size_t base = path.size();
    path += "\\*";
    unsigned long long bytes = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            ++*entries;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                bytes += found.nFileSizeLow;
            } else if (found.cFileName[0] != '.') {
                path.resize(base + 1);
                path += found.cFileName;
                bytes += Walk(path, entries);
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    path.resize(base);
    return bytes;
}

double Seconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

double PeakMiB()
{
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    return memory.PeakWorkingSetSize / 1048576.0;
}

template <typename F>
double BestOfThree(F run)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        run();
        QueryPerformanceCounter(&end);
        best = std::min(best, Seconds(start, end));
    }
    return best;
}

// The survey of the drive's folders, as ZKR.ini's RootDir=1, ProgramFiles=1
// and Directory1=%WindowsDir% run it.
void SurveyDrive(const std::string& drive, HWND listBox, bool remember, size_t* remembered, size_t* keyBytes)
{
    SurveyContext survey;
    survey.rememberSizes = remember;
    std::snprintf(survey.windowsDir, sizeof survey.windowsDir, "%s\\Windows", drive.c_str());
    survey.settings->directoryEntries.Add("%WindowsDir%");
    survey.report.AttachListBox(listBox);
    survey.CollectRootDir();
    survey.CollectProgramFiles();
    survey.CollectDirectories();
    survey.report.FinishDisplay();
    survey.report.AttachListBox(nullptr);
    SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    *remembered = survey.directorySizes.size();
    *keyBytes = 0;
    for (const auto& known : survey.directorySizes)
        *keyBytes += known.first.size();
}

void MeasureSurvey(const std::string& drive, HWND listBox)
{
    unsigned long long entries = 0;
    std::string path = drive;
    Walk(path, &entries);
    double walk = BestOfThree([&] {
        entries = 0;
        Walk(path, &entries);
    });
    size_t remembered = 0, keyBytes = 0;
    double fresh = BestOfThree([&] { SurveyDrive(drive, listBox, false, &remembered, &keyBytes); });
    double cached = BestOfThree([&] { SurveyDrive(drive, listBox, true, &remembered, &keyBytes); });
    std::printf("survey of %s (RootDir, ProgramFiles, Directory1=%%WindowsDir%%), %llu entries: walk %.3f s, "
                "survey walking anew %.3f s (ratio %.3f), with sizes remembered %.3f s (ratio %.3f, goal <= 1.15); "
                "%zu sizes remembered, %zu bytes of paths; peak %.1f MiB\n",
                drive.c_str(), entries, walk, fresh, fresh / walk, cached, cached / walk, remembered, keyBytes,
                PeakMiB());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: dir_bench ROOT [DRIVE]\n");
        return 2;
    }
    const std::string root = argv[1];
    HWND parent = CreateWindowExA(0, "STATIC", "dir_bench", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 500,
                                  420, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND listBox = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "ListBox",
                                   WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY,
                                   10, 50, 470, 260, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!listBox) {
        std::fprintf(stderr, "dir_bench: no list box (is there a display?)\n");
        return 1;
    }

    unsigned long long entries = 0;
    std::string path = root;
    Walk(path, &entries);  // the file system's caches warm, as for a second look
    double walk = 1e9, listing = 1e9;
    for (int round = 0; round < 3; ++round) {
        LARGE_INTEGER start, end;
        entries = 0;
        QueryPerformanceCounter(&start);
        Walk(path, &entries);
        QueryPerformanceCounter(&end);
        walk = std::min(walk, Seconds(start, end));

        SurveyContext survey;
        survey.report.AttachListBox(listBox);
        QueryPerformanceCounter(&start);
        survey.ListDirectory(root + "\\*", true);
        survey.report.FinishDisplay();
        QueryPerformanceCounter(&end);
        listing = std::min(listing, Seconds(start, end));
        survey.report.AttachListBox(nullptr);
        SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    }

    std::printf("directory scan of %llu entries: walk %.3f s (%.0f entries/s), listing with sizes %.3f s, "
                "ratio %.3f (goal <= 1.10), peak %.1f MiB\n",
                entries, walk, entries / walk, listing, listing / walk, PeakMiB());
    if (argc == 3)
        MeasureSurvey(argv[2], listBox);
    DestroyWindow(parent);
    return 0;
}

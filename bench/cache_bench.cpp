// Measures ZKRSum.exe's cache of its last reading: a share of one report a
// file, summarised twice (the first run writes the cache, the second also
// lists the pages then kept), then a day's surveys (one file in a hundred
// changed: half appended to, half written anew, dated the day after the
// newest) summarised with the cache and then with /full; once after an
// ordinary run, once more (other files) after that /full run.
//   cache_bench ZKRSum.exe FILES pages|nopages SHARE
// Prints a line per run, the time of each run with the cache as a ratio to
// the /full run after it (goal: at most 0.10), and whether the outputs of
// the runs with the cache (tables, summary.html, pages/) were byte for
// byte those of the /full runs.  With pages, first the cost of the cache's
// seal in this process: SipHash-2-4 (its key) against the plain FNV-1a it
// replaced, over 64 MB in the 1 MB blocks the cache is read in.
// SHARE holds the FILES reports, one a file (r000000.txt on), as
//   cache_bench ZKRSum.exe FILES reports FILE
// writes them one after another into FILE and bench/split_reports.py
// splits them on the host: in seconds, where a Windows program under Wine
// takes minutes to make a hundred thousand files in one folder.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "BenchReports.h"
#include "core/SipHash.h"
#include "core/Text.h"
#include "files/Folders.h"

namespace {

double Now()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

bool WriteFileBytes(const std::string& path, const std::string& bytes, bool append)
{
    HANDLE file = CreateFileA(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE, 0, nullptr,
                              append ? OPEN_EXISTING : CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD wrote = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) && wrote == bytes.size();
    CloseHandle(file);
    return ok;
}

// Runs the command line with its output thrown away; its seconds, or -1
// when it did not end with 0.
double Time(std::string command)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = nul;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    double start = Now();
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(nul);
        return -1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    double seconds = Now() - start;
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(nul);
    return code == 0 ? seconds : -1;
}

// Seconds to hash 64 MB in 1 MB blocks, the best of three; the hash into *sink.
template <typename Hash>
double HashTime(const std::string& block, Hash hash, std::uint64_t* sink)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        double start = Now();
        *sink ^= hash(block, 64);
        best = std::min(best, Now() - start);
    }
    return best;
}

void MeasureSeal()
{
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 2654435761u >> 13);
    std::uint64_t sink = 0;
    double plain = HashTime(block, [](const std::string& b, int n) {
        std::uint64_t h = zkrsum::text::kHash64Start;
        for (int i = 0; i < n; ++i)
            h = zkrsum::text::Hash64(b.data(), b.size(), h);
        return h;
    }, &sink);
    double keyed = HashTime(block, [](const std::string& b, int n) {
        zkrsum::SipHash h({0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull});
        for (int i = 0; i < n; ++i)
            h.Add(b.data(), b.size());
        return h.Value();
    }, &sink);
    std::printf("the cache's seal over 64 MB: FNV-1a %.3f s (%.0f MB/s), SipHash-2-4 %.3f s (%.0f MB/s): %.2fx (%llx)\n",
                plain, 64 / plain, keyed, 64 / keyed, keyed / plain, static_cast<unsigned long long>(sink & 0xF));
}

// The files of a run's outputs with a hash of each, by name: the tables,
// summary.html and pages/, what an administrator reads (not the cache and
// the record, which tell when each page was written).
void Outputs(const std::string& folder, const std::string& name, std::map<std::string, std::uint64_t>* files)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string entry = found.cFileName, path = folder + "\\" + entry;
        std::string shown = name.empty() ? entry : name + "\\" + entry;
        if (entry == "." || entry == "..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (name.empty() ? entry == "pages" : true)
                Outputs(path, shown, files);
        } else if (!name.empty() || (entry.find(".prev.") == std::string::npos && entry.compare(0, 7, "ZKRSum.") != 0)) {
            // In pieces: a table of 100,000 machines is hundreds of MB.
            std::uint64_t hash = zkrsum::text::kHash64Start;
            HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            static std::string block(1 << 20, '\0');
            DWORD got = 0;
            while (file != INVALID_HANDLE_VALUE && ReadFile(file, &block[0], static_cast<DWORD>(block.size()), &got, nullptr) &&
                   got > 0)
                hash = zkrsum::text::Hash64(block.data(), got, hash);
            if (file != INVALID_HANDLE_VALUE)
                CloseHandle(file);
            (*files)[shown] = file == INVALID_HANDLE_VALUE ? 0 : hash;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::string mode = argc == 5 ? argv[3] : "";
    if (mode == "reports") {  // the share's reports one after another, for split_reports.py
        HANDLE file = CreateFileA(argv[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        std::string block;
        bool ok = file != INVALID_HANDLE_VALUE;
        for (int i = 0, n = std::atoi(argv[2]); ok && i <= n; ++i) {
            if (i < n)
                block += bench::MakeReport(i, 0, true);
            DWORD wrote = 0;
            if (block.size() >= (8u << 20) || (i == n && !block.empty())) {
                ok = WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &wrote, nullptr) &&
                     wrote == block.size();
                block.clear();
            }
        }
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        return ok ? 0 : 1;
    }
    if (mode != "pages" && mode != "nopages") {
        std::fprintf(stderr, "usage: cache_bench ZKRSum.exe FILES pages|nopages SHARE\n"
                             "       cache_bench ZKRSum.exe FILES reports FILE\n");
        return 2;
    }
    bool pages = mode == "pages";
    const char* what = pages ? "with pages" : "/nopages";
    if (pages)
        MeasureSeal();
    int files = std::atoi(argv[2]);
    std::string share = argv[4];
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string base = std::string(temp) + "zkrsum-cache-bench-" + std::to_string(GetCurrentProcessId());
    std::string out = base + "\\out";
    CreateDirectoryA(base.c_str(), nullptr);
    CreateDirectoryA(out.c_str(), nullptr);
    auto name = [&](int i) {
        char file[32];
        std::snprintf(file, sizeof file, "\\r%06d.txt", i);
        return share + file;
    };
    double megabytes = 0;
    for (int i = 0; i < files; ++i)
        megabytes += bench::MakeReport(i, 0, true).size() / 1048576.0;
    std::string command = std::string("\"") + argv[1] + "\" /o \"" + out + "\" \"" + share + "\"" +
                          (pages ? "" : " /nopages");
    double first = Time(command);
    std::printf("%7d files  %7.1f MB  %-10s first run      %8.3f s  (writes the cache)\n", files, megabytes, what,
                first);
    // As every day's run after the first two: the cache lists the pages kept as pages.prev too.
    double again = Time(command);
    std::printf("%7d files  %-10s nothing changed            %8.3f s\n", files, what, again);

    // A day's surveys: one file in a hundred, every other one of them
    // appended to, the rest written anew, dated the day after the newest;
    // after an ordinary run, then (other files) after a /full run.
    bool ok = first > 0 && again > 0;
    bool same = true;
    for (int order = 0; order < 2; ++order) {
        int changed = 0;
        for (int i = order * 50; i < files; i += 100, ++changed)
            WriteFileBytes(name(i), bench::MakeReport(i, changed % 2 ? 1 : 2, true, 29), changed % 2 != 0);
        double cached = Time(command);
        std::map<std::string, std::uint64_t> made, full;
        Outputs(out, std::string(), &made);
        double whole = Time(command + " /full");
        Outputs(out, std::string(), &full);
        same = same && made == full;
        const char* after = order ? "after a /full run" : "after a run";
        std::printf("%7d files  %-10s %5d changed  %-17s with the cache %8.3f s, /full %8.3f s: %.3fx (goal 0.10)\n",
                    files, what, changed, after, cached, whole, cached / whole);
        ok = ok && cached > 0 && whole > 0;
    }
    std::printf("%7d files  %-10s the runs with the cache wrote what /full wrote: %s\n", files, what,
                same ? "yes" : "NO");
    zkrsum::RemoveTree(base);
    return ok && same ? 0 : 1;
}

// Measures ZKRSum.exe's cache of its last reading: a share of one report a
// file, summarised twice (the first run writes the cache, the second also
// lists the pages then kept), then one file in a hundred changed (half
// appended to, half written anew), then summarised with the cache and with
// /full, the same share, tables and pages.
//   cache_bench ZKRSum.exe FILES
// Prints a line per run and the time of the run with the cache as a
// ratio to the /full run (goal: at most 0.10 at 100,000 files).  First, in
// this process, the cost of the cache's seal: SipHash-2-4 (its key) against
// the plain FNV-1a it replaced, over 64 MB in the 1 MB blocks the cache is
// read in.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchReports.h"
#include "Files.h"
#include "SipHash.h"
#include "Text.h"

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

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc != 3) {
        std::fprintf(stderr, "usage: cache_bench ZKRSum.exe FILES\n");
        return 2;
    }
    MeasureSeal();
    int files = std::atoi(argv[2]);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string base = std::string(temp) + "zkrsum-cache-bench-" + std::to_string(GetCurrentProcessId());
    std::string share = base + "\\share", out = base + "\\out";
    CreateDirectoryA(base.c_str(), nullptr);
    CreateDirectoryA(share.c_str(), nullptr);
    CreateDirectoryA(out.c_str(), nullptr);
    auto name = [&](int i) {
        char file[32];
        std::snprintf(file, sizeof file, "\\m%06d.txt", i);
        return share + file;
    };
    double megabytes = 0;
    for (int i = 0; i < files; ++i) {
        std::string report = bench::MakeReport(i, 0, true);
        megabytes += report.size() / 1048576.0;
        WriteFileBytes(name(i), report, false);
    }
    std::string command = std::string("\"") + argv[1] + "\" /o \"" + out + "\" \"" + share + "\"";
    double first = Time(command);
    std::printf("%7d files  %7.1f MB  first run      %8.3f s  (writes the cache)\n", files, megabytes, first);
    // As every day's run after the first two: the cache lists the pages kept as pages.prev too.
    double again = Time(command);
    std::printf("%7d files  nothing changed  %8.3f s\n", files, again);

    // One file in a hundred: every other one of them appended to, the rest written anew.
    int changed = 0;
    for (int i = 0; i < files; i += 100, ++changed)
        WriteFileBytes(name(i), bench::MakeReport(i, changed % 2 ? 1 : 2, true), changed % 2 != 0);
    double cached = Time(command);
    double full = Time(command + " /full");
    std::printf("%7d files  %7d changed  with the cache %8.3f s\n", files, changed, cached);
    std::printf("%7d files  %7d changed  /full          %8.3f s\n", files, changed, full);
    std::printf("%7d files  the run with the cache takes %.3fx the /full run (goal 0.10)\n", files, cached / full);
    zkrsum::RemoveTree(base);
    return first > 0 && again > 0 && cached > 0 && full > 0 ? 0 : 1;
}

// The items on every Windows that Wine can pretend to be, and their figures
// against what the host says outside Wine.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "items_run.h"
#include "wine_settings.h"

using namespace items;

namespace {

const std::vector<const char*> kItems = {"OEMInfo", "OSVer", "OSDir", "IEVer", "ComputerName",
                                         "UserName", "Screen", "Memory", "Drive"};

unsigned long long SizeOfC()
{
    ULARGE_INTEGER available, total, free;
    EXPECT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, &total, &free));
    return total.QuadPart >> 20;
}

// A Linux file through Wine's Z: drive.
std::string HostFile(const char* path)
{
    std::string windows = "Z:";
    for (const char* p = path; *p; ++p)
        windows += *p == '/' ? '\\' : *p;
    std::ifstream in(windows, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The space figures of one drive's line: total, used, free.
std::vector<unsigned long long> SpaceFigures(const Lines& drives, const std::string& typeLine)
{
    for (size_t i = 0; i + 2 < drives.size(); ++i) {
        if (drives[i] == typeLine) {
            std::vector<unsigned long long> figures;
            EXPECT_EQ("    合計：#MB 使用：#MB 空き：#MB", Shape(drives[i + 2], &figures));
            return figures;
        }
    }
    ADD_FAILURE() << "no " << typeLine;
    return {0, 0, 0};
}

}  // namespace

// The OS section follows the version Wine pretends; the disk figures follow
// the method the version calls for; every other line stays the same.
TEST(ItemsPlatform, EveryWindowsVersion)
{
    const struct {
        const char* version;
        Lines os;
        bool plain9xCall;  // GetDiskFreeSpaceA of the 9x platform, capped at 2 GiB
    } cases[] = {
        {"win95",
         {"ＯＳ：Windows95", "  MajorVersion：4", "  MinorVersion：0", "  BuildNumber：950", "  CSDVersion：", ""},
         true},
        {"win98",
         {"ＯＳ：Windows98", "  MajorVersion：4", "  MinorVersion：10", "  BuildNumber：2222", "  CSDVersion： A ", ""},
         false},
        {"nt40",
         {"ＯＳ：WindowsNT", "  MajorVersion：4", "  MinorVersion：0", "  BuildNumber：1381",
          "  CSDVersion：Service Pack 6a", ""},
         false},
        {"win2k",
         {"ＯＳ：Windows2000", "  MajorVersion：5", "  MinorVersion：0", "  BuildNumber：2195",
          "  CSDVersion：Service Pack 4", ""},
         false},
        {"winxp",
         {"ＯＳ：Windows2000", "  MajorVersion：5", "  MinorVersion：1", "  BuildNumber：2600",
          "  CSDVersion：Service Pack 3", ""},
         false},
        // The manifest names Windows 10, which then tells its true version
        // (without it, 6.2.9200).
        {"win10",
         {"ＯＳ：Windows2000", "  MajorVersion：10", "  MinorVersion：0", "  BuildNumber：18362", "  CSDVersion：",
          ""},
         false},
    };
    const unsigned long long sizeOfC = SizeOfC();
    ASSERT_GT(sizeOfC, 4096u) << "the test needs a drive C past 4 GiB";

    Lines first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        std::string exeName = std::string("ZKR-items-") + c.version + ".exe";
        e2e::PretendedVersion pretend(exeName, c.version);
        Lines lines = RunReport(std::string("platform-") + c.version, Flags(kItems), exeName);
        Lines os = Section(lines, "ＯＳ：");
        EXPECT_EQ(c.os, os);

        std::vector<unsigned long long> space = SpaceFigures(Section(lines, "ドライブ情報"),
                                                             "  Cドライブ：固定ディスク");
        if (c.plain9xCall) {
            EXPECT_LT(space[0], 2048u);
        } else {
            EXPECT_EQ(sizeOfC, space[0]);
        }

        // The rest: without the OS section and with the space figures blanked.
        Lines rest;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!os.empty() && lines[i] == os[0]) {
                i += os.size() - 1;
                continue;
            }
            rest.push_back(lines[i].compare(0, 8, "    合計") == 0 ? Shape(lines[i]) : lines[i]);
        }
        if (first.empty())
            first = rest;
        else
            EXPECT_EQ(first, rest);
    }
}

TEST(ItemsHost, FiguresMatchTheHost)
{
    Lines lines = RunReport("host", Flags({"ComputerName", "Screen", "Memory", "Drive"}));
    ASSERT_GE(lines.size(), 7u);

    // Windows keeps a host name up to its first dot, in capitals, at most 15 long.
    std::string host = HostFile("/proc/sys/kernel/hostname");
    host = host.substr(0, host.find_first_of(".\n"));
    for (char& ch : host)
        ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ("コンピュータ名：" + host.substr(0, 15), lines[0]);

    const char* screen = getenv("ZKR_HOST_SCREEN");
    ASSERT_NE(nullptr, screen) << "run through items-host-facts.sh";
    std::string size = screen;
    EXPECT_EQ("画面の解像度：" + size.substr(0, size.find('x')) + " X " + size.substr(size.find('x') + 1),
              lines[2]);

    // MemTotal is in KiB: whole MiB are that over 1024, rounded down.
    std::string meminfo = HostFile("/proc/meminfo");
    size_t at = meminfo.find("MemTotal:");
    ASSERT_NE(std::string::npos, at);
    unsigned long long kib = std::strtoull(meminfo.c_str() + at + 9, nullptr, 10);
    EXPECT_EQ("メモリー：" + std::to_string(kib / 1024) + "MB", lines[4]);

    const char* drive = getenv("ZKR_HOST_DRIVE_C");
    ASSERT_NE(nullptr, drive);
    unsigned long long blockSize = 0, blocks = 0, blocksFree = 0;
    std::istringstream(drive) >> blockSize >> blocks >> blocksFree;
    ASSERT_GT(blockSize * blocks, 4ull << 30) << "the test needs a file system past 4 GiB";
    std::vector<unsigned long long> space = SpaceFigures(Section(lines, "ドライブ情報"),
                                                         "  Cドライブ：固定ディスク");
    EXPECT_EQ((blockSize * blocks) >> 20, space[0]);
    // Free space moves with whatever else writes to the disk between the two
    // readings: builds, other tests, the prefix copy of items-prefix.sh.
    const double hostFree = static_cast<double>((blockSize * blocksFree) >> 20);
    EXPECT_NEAR(hostFree, static_cast<double>(space[2]), 4096.0);
    EXPECT_TRUE(space[1] + space[2] == space[0] || space[1] + space[2] + 1 == space[0]);
}

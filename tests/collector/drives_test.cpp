#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Items.h"
#include "survey_fixture.h"

using namespace zkr;

namespace {

OSVERSIONINFOA Version(DWORD platform, DWORD build) { return VersionRecord(platform, 0, 0, build); }

// A drive letter with no drive behind it in the test prefix.
std::string UnusedRoot()
{
    DWORD drives = GetLogicalDrives();
    for (int letter = 'Q'; letter >= 'D'; --letter) {
        if (!(drives & (1u << (letter - 'A'))))
            return std::string(1, static_cast<char>(letter)) + ":\\";
    }
    return std::string();
}

// The line with each run of digits replaced by "#"; the numbers go to figures.
std::string Shape(const std::string& line, std::vector<unsigned long long>& figures)
{
    std::string shape;
    for (size_t i = 0; i < line.size();) {
        if (line[i] >= '0' && line[i] <= '9') {
            size_t end = line.find_first_not_of("0123456789", i);
            figures.push_back(std::stoull(line.substr(i, end - i)));
            shape += '#';
            i = end == std::string::npos ? line.size() : end;
        } else {
            shape += line[i++];
        }
    }
    return shape;
}

using Drives = SurveyItemTest;

}  // namespace

TEST(DriveTypeName, EveryType)
{
    const struct { UINT type; const char* name; } cases[] = {
        {DRIVE_UNKNOWN, "不明"},
        {DRIVE_NO_ROOT_DIR, "不明"},
        {DRIVE_REMOVABLE, "リムーバブル"},
        {DRIVE_FIXED, "固定ディスク"},
        {DRIVE_REMOTE, "ネットワークドライブ"},
        {DRIVE_CDROM, "ＣＤ－ＲＯＭ"},
        {DRIVE_RAMDISK, "ＲＡＭディスク"},
        {7, "不明"},
        {0xFFFFFFFF, "不明"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, DriveTypeName(c.type)) << c.type;
}

// The extended call is for 9x builds past 1000, judged by the low word only.
TEST(UsesExtendedDiskSpace, PlatformAndBuild)
{
    const struct { DWORD platform; DWORD build; bool extended; } cases[] = {
        {VER_PLATFORM_WIN32_WINDOWS, 0x040003B6, false},  // 95: 950
        {VER_PLATFORM_WIN32_WINDOWS, 0x040003E8, false},  // 1000
        {VER_PLATFORM_WIN32_WINDOWS, 0x040003E9, true},   // 1001
        {VER_PLATFORM_WIN32_WINDOWS, 0x04000457, true},   // 95 OSR2: 1111
        {VER_PLATFORM_WIN32_WINDOWS, 0x040A07CE, true},   // 98: 1998
        {VER_PLATFORM_WIN32_WINDOWS, 0x045A0BB8, true},   // Me: 3000
        {VER_PLATFORM_WIN32_NT, 1381, false},
        {VER_PLATFORM_WIN32_NT, 2195, false},
        {VER_PLATFORM_WIN32_NT, 19045, false},
        {VER_PLATFORM_WIN32s, 0x0000FFFF, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.extended, UsesExtendedDiskSpace(Version(c.platform, c.build))) << std::hex << c.build;
}

TEST_F(Drives, SpaceOfAMissingDrive)
{
    std::string root = UnusedRoot();
    ASSERT_FALSE(root.empty());
    // The plain call reports its failure; the extended call fails silently.
    survey.osVersion = Version(VER_PLATFORM_WIN32_NT, 2195);
    survey.AppendDiskSpace(root.c_str());
    survey.osVersion = Version(VER_PLATFORM_WIN32_WINDOWS, 0x040A07CE);
    survey.AppendDiskSpace(root.c_str());
    EXPECT_EQ((Lines{"GetDiskFreeSpace Error", "    合計：0MB 使用：0MB 空き：0MB",
                     "    合計：0MB 使用：0MB 空き：0MB"}),
              ReportLines());
}

// Both methods agree on a real drive, in whole megabytes of 64-bit figures.
TEST_F(Drives, SpaceOfTheSystemDrive)
{
    ULARGE_INTEGER available, total, before, after;
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, &total, &before));
    ASSERT_GT(total.QuadPart, 4ull << 30) << "the test needs a volume past 32-bit sizes";

    survey.osVersion = Version(VER_PLATFORM_WIN32_NT, 2195);
    survey.AppendDiskSpace("C:\\");
    survey.osVersion = Version(VER_PLATFORM_WIN32_WINDOWS, 0x040A07CE);
    survey.AppendDiskSpace("C:\\");
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, &total, &after));

    // Other tests write to the same file system meanwhile.
    unsigned long long low = (std::min(before.QuadPart, after.QuadPart) >> 20) - 1;
    unsigned long long high = (std::max(before.QuadPart, after.QuadPart) >> 20) + 1;
    Lines lines = ReportLines();
    ASSERT_EQ(2u, lines.size());
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        std::vector<unsigned long long> figures;
        EXPECT_EQ("    合計：#MB 使用：#MB 空き：#MB", Shape(line, figures));
        ASSERT_EQ(3u, figures.size());
        unsigned long long t = figures[0], u = figures[1], f = figures[2];
        EXPECT_EQ(total.QuadPart >> 20, t);
        EXPECT_GE(f, low);
        EXPECT_LE(f, high);
        EXPECT_TRUE(u + f == t || u + f + 1 == t) << "used is total minus free, each rounded down";
    }
}

// Fixed drives get their volume and space lines whatever DriveN says, and a
// drive letter comes in upper case.
TEST_F(Drives, SectionOfTheTestPrefix)
{
    for (bool driveN : {false, true}) {
        SCOPED_TRACE(driveN);
        survey.report.Clear();
        survey.settings->DriveN = driveN;
        survey.CollectDrive();
        Lines lines = ReportLines();
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ("ドライブ情報", lines.front());
        EXPECT_EQ("  Cドライブ：固定ディスク", lines[1]);
        EXPECT_EQ(0u, lines[2].find("    ボリュームラベル："));
        EXPECT_NE(std::string::npos, lines[2].find(" ファイルシステム：NTFS"));
        EXPECT_EQ(0u, lines[3].find("    合計："));
        EXPECT_EQ("", lines.back());
    }
}

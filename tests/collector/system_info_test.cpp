/*
 * Plants facts in the survey context, runs one collector and compares the report's completed lines
 * with the expected section. The version test sets osVersion, the directory test sets both paths,
 * and the OEM tests point systemDir at a temporary directory. The table tests reuse one survey for
 * all their cases, so they clear the report before each; otherwise a case would also see the
 * sections of those before it. Each expected section ends with an empty line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Items.h"
#include "survey_fixture.h"
#include "temp_dir.h"

using namespace zkr;

namespace {

const auto Version = VersionRecord;

class SystemInfo : public SurveyItemTest {
protected:
    // OEMInfo.ini with the given bytes in a directory taken as the system's.
    Lines OEMSection(const char* contents)
    {
        // Lives until the return, so the file is still there when CollectOEMInfo looks for it
        // through systemDir. With null contents the directory has no OEMInfo.ini.
        TempDir dir;
        if (contents)
            dir.Write("OEMInfo.ini", contents);
        std::strcpy(survey.systemDir, dir.path().c_str());
        survey.CollectOEMInfo();
        return ReportLines();
    }
};

}  // namespace

TEST_F(SystemInfo, OSVersionSection)
{
    const struct {
        OSVERSIONINFOA version;
        Lines lines;
    } cases[] = {
        {Version(1, 4, 0, 0x040003B6, ""),
         {"ＯＳ：Windows95", "  MajorVersion：4", "  MinorVersion：0", "  BuildNumber：950", "  CSDVersion：", ""}},
        // The 9x build field holds the version in its high word.
        {Version(1, 4, 10, 0x040A08AE, " A "),
         {"ＯＳ：Windows98", "  MajorVersion：4", "  MinorVersion：10", "  BuildNumber：2222",
          "  CSDVersion： A ", ""}},
        {Version(1, 4, 90, 0x045A0BB8, " "),
         {"ＯＳ：Windows98", "  MajorVersion：4", "  MinorVersion：90", "  BuildNumber：3000",
          "  CSDVersion： ", ""}},
        {Version(2, 3, 51, 1057, "Service Pack 5"),
         {"ＯＳ：WindowsNT", "  MajorVersion：3", "  MinorVersion：51", "  BuildNumber：1057",
          "  CSDVersion：Service Pack 5", ""}},
        {Version(2, 4, 0, 1381, "Service Pack 6a"),
         {"ＯＳ：WindowsNT", "  MajorVersion：4", "  MinorVersion：0", "  BuildNumber：1381",
          "  CSDVersion：Service Pack 6a", ""}},
        {Version(2, 5, 1, 2600, "Service Pack 3"),
         {"ＯＳ：Windows2000", "  MajorVersion：5", "  MinorVersion：1", "  BuildNumber：2600",
          "  CSDVersion：Service Pack 3", ""}},
        // The NT build is shown whole, and unsigned even past 2^31.
        {Version(2, 10, 0, 0x80004A63, ""),
         {"ＯＳ：Windows2000", "  MajorVersion：10", "  MinorVersion：0", "  BuildNumber：2147502691",
          "  CSDVersion：", ""}},
        {Version(0, 3, 11, 0x12345678, ""),
         {"ＯＳ：不明", "  MajorVersion：3", "  MinorVersion：11", "  BuildNumber：305419896", "  CSDVersion：", ""}},
        {Version(3, 6, 2, 9200, "x"),
         {"ＯＳ：不明", "  MajorVersion：6", "  MinorVersion：2", "  BuildNumber：9200", "  CSDVersion：x", ""}},
    };
    for (const auto& c : cases) {
        // The system's name and the CSDVersion line together tell the cases apart in a failure
        // message.
        SCOPED_TRACE(c.lines[0] + c.lines[4]);
        survey.report.Clear();
        survey.osVersion = c.version;
        survey.CollectOSVer();
        EXPECT_EQ(c.lines, ReportLines());
    }
}

TEST_F(SystemInfo, DirectorySection)
{
    std::strcpy(survey.windowsDir, "C:\\WINDOWS");
    // A root keeps its trailing backslash in the report.
    std::strcpy(survey.systemDir, "C:\\");
    survey.CollectOSDir();
    EXPECT_EQ((Lines{"ウインドウズのディレクトリ：C:\\WINDOWS", "システムのディレクトリ：C:\\", ""}), ReportLines());
}

TEST_F(SystemInfo, OEMInfoFile)
{
    const std::string sixty(60, 'M');
    // 30 double-byte characters: 49 bytes would split the 25th.
    std::string wide;
    for (int i = 0; i < 30; ++i)
        wide += "機";
    // Section names match in any case, and blanks around a key and its value are dropped, so
    // "Model = M1 " gives "M1". A Model under [other] is not used. Values are cut at 49 bytes:
    // sixty letters leave 49, while the double-byte text leaves 48, which is 24 whole characters.
    const struct {
        std::string contents;
        std::string manufacturer;
        std::string model;
    } cases[] = {
        {"[general]\r\nManufacturer=富士通\r\nModel=FMV-6450 TX4\r\n", "富士通", "FMV-6450 TX4"},
        {"[General]\r\nModel = M1 \r\nManufacturer=NEC\r\n[other]\r\nModel=no\r\n", "NEC", "M1"},
        {"[general]\r\nManufacturer=NEC\r\n", "NEC", "取得不能"},
        {"[other]\r\nManufacturer=NEC\r\nModel=M1\r\n", "取得不能", "取得不能"},
        {"[general]\r\nManufacturer=" + sixty + "\r\nModel=" + wide + "\r\n", sixty.substr(0, 49),
         wide.substr(0, 48)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents);
        survey.report.Clear();
        EXPECT_EQ((Lines{"ＯＥＭ情報", "  Manufacturer：" + c.manufacturer, "  Model：" + c.model, ""}),
                  OEMSection(c.contents.c_str()));
    }
}

TEST_F(SystemInfo, OEMInfoFileMissing)
{
    // A missing file gives the same two placeholder lines as a file without the keys, so the
    // section keeps its shape.
    EXPECT_EQ((Lines{"ＯＥＭ情報", "  Manufacturer：取得不能", "  Model：取得不能", ""}), OEMSection(nullptr));
}

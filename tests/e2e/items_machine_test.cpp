// The firmware, processor and memory modules of the real ZKR.exe on every
// Windows Wine pretends, with the SMBIOS tables Wine builds from the DMI
// fixture of items-dmi.sh (which says in ZKR_DMI that this run has it), and
// with a WMI that never answers.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "items_run.h"
#include "registry.h"

using namespace items;

namespace {

const std::vector<const char*> kItems = {"Firmware", "Processor", "MemoryModules"};

// The firmware section as items-dmi.sh's DMI files make it, the UUID (which
// Wine makes of its own) left as "<uuid>".
const Lines kFirmware = {
    "本体とＢＩＯＳの情報",
    "  取得元：SMBIOS 2.4",
    "  メーカ：FUJITSU",
    "  製品名：FMV-D5350",
    "  バージョン：1.0 Rev.B",
    "  シリアル番号：R8Z01234",
    "  UUID：<uuid>",
    "  SKU：FMVD5350SKU",
    "  ファミリ：ESPRIMO",
    "  ＢＩＯＳのベンダー：FUJITSU // Phoenix Technologies Ltd.",
    "  ＢＩＯＳのバージョン：V4.6.5.4 R1.11.0 for D3230-A1x",
    "  ＢＩＯＳの日付：2019/03/14",
    "  ボードのメーカ：FUJITSU",
    "  ボードの製品名：D3230-A1",
    "  ボードのシリアル番号：38409421",
    "  筐体の種類：デスクトップ",
    "  資産タグ：取得不能",
    "  識別子：UUID <uuid>",
    "",
};

class Dmi : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* dmi = std::getenv("ZKR_DMI");
        if (!dmi || std::strcmp(dmi, "fixture") != 0)
            GTEST_SKIP() << "runs with the DMI fixture of items-dmi.sh (as root)";
    }
};

// The section with its UUID, checked for its form and the same in both
// lines, replaced by "<uuid>".
Lines FirmwareSection(const Lines& report)
{
    Lines lines = Section(report, "本体とＢＩＯＳの情報");
    if (lines.size() != kFirmware.size())
        return lines;
    const std::string label = "  UUID：";
    std::string uuid = lines[6].substr(std::min(label.size(), lines[6].size()));
    EXPECT_EQ(36u, uuid.size()) << lines[6];
    for (size_t i = 0; i < uuid.size(); ++i)
        EXPECT_TRUE(i == 8 || i == 13 || i == 18 || i == 23 ? uuid[i] == '-'
                                                            : std::isxdigit(static_cast<unsigned char>(uuid[i])))
            << uuid;
    EXPECT_EQ("  識別子：UUID " + uuid, lines[17]);
    lines[6] = label + "<uuid>";
    lines[17] = "  識別子：UUID <uuid>";
    return lines;
}

unsigned long LogicalProcessors()
{
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    return system.dwNumberOfProcessors;
}

// The processor's section in its shape: a name, the maker CPUID names, the
// counts the system gives.
void ExpectProcessor(const Lines& report, bool clockKnown)
{
    Lines lines = Section(report, "プロセッサの情報");
    ASSERT_EQ(9u, lines.size());
    EXPECT_NE("  名前：取得不能", lines[1]);
    EXPECT_NE("  名前：", lines[1]);
    EXPECT_TRUE(lines[2] == "  メーカ：AuthenticAMD" || lines[2] == "  メーカ：GenuineIntel") << lines[2];
    EXPECT_EQ(clockKnown ? "  クロック：#MHz" : "  クロック：取得不能", Shape(lines[3])) << lines[3];
    EXPECT_EQ("  パッケージ数：1", lines[4]);
    EXPECT_EQ("  コア数：#", Shape(lines[5]));
    EXPECT_EQ("  論理プロセッサ数：" + std::to_string(LogicalProcessors()), lines[6]);
    EXPECT_EQ("  64ビット対応：あり", lines[7]);
    EXPECT_EQ("", lines[8]);
}

}  // namespace

// Wine exports GetSystemFirmwareTable under every version it pretends: the
// DMI fixture's values on each; the modules WMI's (this Wine's tables have
// none), their total the system's memory.
TEST_F(Dmi, EveryWindowsVersion)
{
    for (const char* version : {"win95", "win98", "nt40", "win2k", "winxp", "win10"}) {
        SCOPED_TRACE(version);
        std::string exeName = std::string("ZKR-machine-") + version + ".exe";
        PretendedVersion pretend(exeName, version);
        Lines report = RunReport(std::string("machine-") + version, Flags(kItems), exeName);
        EXPECT_EQ(kFirmware, FirmwareSection(report));
        ExpectProcessor(report, true);
        Lines modules = Section(report, "メモリモジュールの情報");
        ASSERT_EQ(11u, modules.size());
        EXPECT_EQ("  スロット：DIMM 0", modules[1]);
        EXPECT_EQ("    容量：#MB", Shape(modules[2]));
        std::vector<unsigned long long> total, system;
        EXPECT_EQ("  モジュールの合計：#MB", Shape(modules[8], &total));
        EXPECT_EQ("  システムのメモリ：#MB", Shape(modules[9], &system));
        EXPECT_EQ(modules[2].substr(modules[2].find("：")), modules[8].substr(modules[8].find("：")));
        EXPECT_EQ(system, total);
    }
}

// A WMI that never answers (the fixture wbemprox.dll, loaded by this
// program's DLL override): the survey ends; the firmware keeps SMBIOS's
// values (and on NT what the registry adds), the first query given up after
// its timeout; the items after it do not wait again and give their other
// sources' lines: the modules none, 9x's processor no clock.
TEST_F(Dmi, AWmiThatNeverAnswers)
{
    const struct {
        const char* version;
        bool clockKnown;  // NT's registry tells it
    } cases[] = {{"winxp", true}, {"win98", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        std::string exeName = std::string("ZKR-wmi-hang-") + c.version + ".exe";
        PretendedVersion pretend(exeName, c.version);
        const std::string overrides = "Software\\Wine\\AppDefaults\\" + exeName + "\\DllOverrides";
        ASSERT_EQ(ERROR_SUCCESS, registry::SetText(HKEY_CURRENT_USER, overrides, "wbemprox", "native"));
        DWORD start = GetTickCount();
        Lines report = RunReport(std::string("wmi-hang-") + c.version, Flags(kItems), exeName);
        DWORD took = GetTickCount() - start;
        registry::DeleteTree(HKEY_CURRENT_USER, overrides);
        EXPECT_EQ(kFirmware, FirmwareSection(report));
        ExpectProcessor(report, c.clockKnown);
        Lines modules = Section(report, "メモリモジュールの情報");
        ASSERT_EQ(5u, modules.size());
        EXPECT_EQ("  スロット：取得不能", modules[1]);
        EXPECT_EQ("  モジュールの合計：取得不能", modules[2]);
        EXPECT_EQ("  システムのメモリ：#MB", Shape(modules[3]));
        // Not a timing test: it shows the WMI fixture was asked and given up.
        EXPECT_GE(took, 4000u) << "the query was given up after its timeout";
    }
}

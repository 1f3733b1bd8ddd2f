// Items whose sources are machine-wide: the drives, the Internet Explorer
// key and OEMInfo.ini.  Runs in a copy of the test prefix (items-prefix.sh),
// which also sets up its drives.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <string>
#include <vector>

#include "Handles.h"
#include "items_run.h"
#include "registry.h"

using namespace zkr;

using namespace items;

namespace {

const char kSpaceShape[] = "    合計：#MB 使用：#MB 空き：#MB";

// The drive section with each space line checked for its shape and
// replaced by "<space>", so that free space may move.
Lines DriveSection(const std::string& name, bool driveN)
{
    Lines lines = Section(RunReport(name, Flags({"Drive"}) + "DriveN=" + (driveN ? "1" : "0") + "\r\n"),
                          "ドライブ情報");
    for (std::string& line : lines) {
        if (line.compare(0, 8, "    合計") == 0) {
            EXPECT_EQ(kSpaceShape, Shape(line)) << line;
            line = "<space>";
        }
    }
    return lines;
}

class IEKey : public ::testing::Test {
protected:
    static constexpr const char* kKey = "Software\\Microsoft\\Internet Explorer";

    void SetValue(const char* name, const std::string& text)
    {
        ASSERT_EQ(ERROR_SUCCESS, registry::SetText(HKEY_LOCAL_MACHINE, kKey, name, text));
    }
    void DeleteValue(const char* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, name);
            RegCloseKey(key);
        }
    }
};

}  // namespace

// The drives of items-prefix.sh in letter order; removable and CD-ROM drives
// get their type line only, and DriveN cuts network drives to theirs.
TEST(ItemsDrives, EveryTypeOfDrive)
{
    const Lines networkFull = {"  Oドライブ：ネットワークドライブ",
                               "    ボリュームラベル：(なし) ファイルシステム：NTFS", "<space>"};
    for (bool driveN : {false, true}) {
        SCOPED_TRACE(driveN ? "DriveN=1" : "DriveN=0");
        Lines expected = {
            "ドライブ情報",
            "  Cドライブ：固定ディスク",
            "    ボリュームラベル：(なし) ファイルシステム：NTFS",
            "<space>",
            "  Mドライブ：リムーバブル",
            "  Nドライブ：ＣＤ－ＲＯＭ",
        };
        if (driveN)
            expected.push_back(networkFull[0]);
        else
            expected.insert(expected.end(), networkFull.begin(), networkFull.end());
        const Lines rest = {
            "  Pドライブ：ＲＡＭディスク",
            "    ボリュームラベル：ＲＡＭ領域 ファイルシステム：NTFS",
            "<space>",
            "  Qドライブ：固定ディスク",
            "    ボリュームラベル：L123456789L123456789L123456789L123456789L12345678 ファイルシステム：NTFS",
            "<space>",
            "  Zドライブ：固定ディスク",
            "    ボリュームラベル：(なし) ファイルシステム：NTFS",
            "<space>",
            "",
        };
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(expected, DriveSection(driveN ? "drives-n" : "drives", driveN));
    }
}

TEST_F(IEKey, ValuesInTheRegistry)
{
    // IVer longer than the 49 bytes shown; Build a number stored as text.
    const std::string longIVer(60, 'I');
    SetValue("Version", "4.72.3612.1713");
    SetValue("Build", "3612");
    SetValue("IVer", longIVer);
    Lines lines = RunReport("ie-values", Flags({"IEVer"}));
    EXPECT_EQ((Lines{"ＩＥバージョン：4.01(SP2)", "  レジストリ Version：4.72.3612.1713",
                     "  レジストリ Build：3612", "  レジストリ IVer：" + longIVer.substr(0, 49), ""}),
              lines);

    // A value that is missing is empty, and the table sees it so.
    DeleteValue("Version");
    SetValue("Build", "1158");
    SetValue("IVer", "");
    EXPECT_EQ((Lines{"ＩＥバージョン：3.0(OSR2)", "  レジストリ Version：", "  レジストリ Build：1158",
                     "  レジストリ IVer：", ""}),
              RunReport("ie-no-version", Flags({"IEVer"})));
}

TEST_F(IEKey, KeyMissing)
{
    ASSERT_EQ(ERROR_SUCCESS, static_cast<LONG>(SHDeleteKeyA(HKEY_LOCAL_MACHINE, kKey)));
    EXPECT_EQ((Lines{"  RegOpenKeyEx Error Code =2", "ＩＥバージョン：不明", "  レジストリ Version：",
                     "  レジストリ Build：", "  レジストリ IVer：", ""}),
              RunReport("ie-missing", Flags({"IEVer"})));
}

TEST(ItemsOEMInfo, FileInTheSystemDirectory)
{
    char systemDir[MAX_PATH] = {};
    ASSERT_NE(0u, GetSystemDirectoryA(systemDir, sizeof systemDir));
    const std::string path = std::string(systemDir) + "\\OEMInfo.ini";
    const std::string sixty = "ABCDEFGHIJ" + std::string(50, 'x');
    const struct {
        const char* name;
        std::string contents;  // empty: no file
        std::string manufacturer;
        std::string model;
    } cases[] = {
        {"oem-present", "[general]\r\nManufacturer=日本電気\r\nModel=PC-9821\r\n", "日本電気", "PC-9821"},
        {"oem-missing", "", "取得不能", "取得不能"},
        {"oem-no-model", "[general]\r\nManufacturer=日本電気\r\n", "日本電気", "取得不能"},
        {"oem-long", "[general]\r\nManufacturer=" + sixty + "\r\nModel=M\r\n", sixty.substr(0, 49), "M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(path.c_str());
        if (!c.contents.empty()) {
            KernelHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(file.valid());
            DWORD written = 0;
            WriteFile(file.get(), c.contents.data(), static_cast<DWORD>(c.contents.size()), &written, nullptr);
        }
        EXPECT_EQ((Lines{"ＯＥＭ情報", "  Manufacturer：" + c.manufacturer, "  Model：" + c.model, ""}),
                  RunReport(c.name, Flags({"OEMInfo"})));
    }
    DeleteFileA(path.c_str());
}

// The disks', monitors' and video adapters' sections of the real ZKR.exe on
// every Windows that Wine pretends, in a copy of the test prefix
// (items-prefix.sh) whose display tree the test gives its monitors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edid_block.h"
#include "items_run.h"
#include "registry.h"

using namespace items;
using edid_block::Block;

namespace {

const char kTree[] = "SYSTEM\\CurrentControlSet\\Enum\\DISPLAY";

// Monitors that were once connected, in the tree beside Wine's own monitor
// (which has no EDID): a Dell on two ports, an EIZO, and a block that is
// no EDID.
class Monitors : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clear();
        Block eizo;
        eizo.id = "ENC";
        eizo.product = 0x2451;
        eizo.name = "EV2451";
        eizo.serial = "71234567";
        eizo.width = 53;
        eizo.height = 30;
        eizo.year = 25;
        Add("ZKTDEL4058\\5&1&0", "0101", Block().Bytes());
        Add("ZKTDEL4058\\5&1&1", "0102", Block().Bytes());
        Add("ZKTENC2451\\5&1&0", "0103", eizo.Bytes());
        Add("ZKTENC2451\\5&1&1", "0104", eizo.Bytes(false));
    }
    void TearDown() override { Clear(); }

private:
    static void Add(const std::string& instance, const char* driver, const std::string& edid)
    {
        const std::string key = std::string(kTree) + "\\" + instance;
        ASSERT_EQ(ERROR_SUCCESS, registry::SetText(HKEY_LOCAL_MACHINE, key, "Driver",
                                                   std::string("{4d36e96e-e325-11ce-bfc1-08002be10318}\\") + driver));
        ASSERT_EQ(ERROR_SUCCESS, registry::SetValue(HKEY_LOCAL_MACHINE, key + "\\Device Parameters", "EDID", REG_BINARY,
                                                    edid.data(), static_cast<DWORD>(edid.size())));
    }
    static void Clear() { registry::ClearKey(HKEY_LOCAL_MACHINE, kTree, "ZKT"); }
};

}  // namespace

TEST_F(Monitors, EveryWindows)
{
    // 9x opens no disk: WMI's, which Wine's answers with a disk of each of
    // the copy's drives it counts as disks (9x without WMI: the unit tests).
    Lines wmiDisks = {"物理ディスクの情報"};
    for (const char* number : {"0", "1", "2", "3"})
        wmiDisks.insert(wmiDisks.end(), {std::string("  ディスク：") + number, "    モデル：Wine Disk Drive",
                                         "    容量：78442MB", "    シリアル番号：WINEHDISK", "    接続：ATA"});
    wmiDisks.insert(wmiDisks.end(), {"  ディスクの合計：313768MB", ""});
    // Wine gives each floppy and network drive of its drive list a disk of
    // its own, with the fake geometry of disk 0 (whose partitions C:, the hard
    // disk and the RAM disk are): items-prefix.sh's M: and O: are 1 and 2.
    auto disks = [](bool described) {
        Lines lines = {"物理ディスクの情報"};
        for (const char* number : {"0", "1", "2"}) {
            lines.push_back(std::string("  ディスク：") + number);
            lines.push_back(described ? "    モデル：" : "    モデル：取得不能");
            lines.push_back("    容量：78442MB");
            lines.push_back(described ? "    シリアル番号：" : "    シリアル番号：取得不能");
            lines.push_back(described ? "    接続：SCSI" : "    接続：取得不能");
        }
        lines.push_back("  ディスクの合計：235326MB");
        lines.push_back("");
        return lines;
    };
    const Lines geometryOnly = disks(false), described = disks(true);
    const Lines noMonitor = {"  モニタ：取得不能"};
    const Lines monitors = {"  モニタ：1", "    メーカ：Dell", "    モデル：DELL U2412M", "    シリアル番号：Y1M5T2B0ABCL",
                            "    サイズ：24.0インチ", "    製造年：2011", "  モニタ：2", "    メーカ：EIZO",
                            "    モデル：EV2451", "    シリアル番号：71234567", "    サイズ：24.0インチ",
                            "    製造年：2015"};
    const struct {
        const char* version;
        const char* exe;
        Lines disks;
        Lines monitors;
    } cases[] = {
        {"win95", "ZKR95.exe", wmiDisks, noMonitor},  {"win98", "ZKR98.exe", wmiDisks, noMonitor},
        {"nt40", "ZKRNT.exe", geometryOnly, noMonitor}, {"win2k", "ZKR2K.exe", described, monitors},
        {"winxp", "ZKRXP.exe", described, monitors},  {"win10", "ZKR10.exe", described, monitors},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        PretendedVersion pretend(c.exe, c.version);
        Lines lines = RunReport(std::string("devices-") + c.version, Flags({"Disks", "Monitors"}), c.exe);
        EXPECT_EQ(c.disks, Section(lines, "物理ディスクの情報"));
        Lines expected = {"モニタとビデオアダプタの情報"};
        expected.insert(expected.end(), c.monitors.begin(), c.monitors.end());
        expected.insert(expected.end(), {"  ビデオアダプタ：Wine Adapter", "    ビデオメモリ：取得不能", ""});
        EXPECT_EQ(expected, Section(lines, "モニタとビデオアダプタの情報"));
    }
}

// The disks', monitors' and network adapters' sections: their lines from
// records of the system's own structures, and each item run on what Wine
// gives this process.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <iphlpapi.h>
#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Devices.h"
#include "Items.h"
#include "edid_block.h"
#include "registry.h"
#include "survey_fixture.h"

using namespace zkr;
using edid_block::Block;

namespace {

// Put into survey.osVersion, these make the collector take the path of another Windows while the
// test still runs on Wine, so one process covers the differences between the systems.
const OSVERSIONINFOA kNT40 = VersionRecord(VER_PLATFORM_WIN32_NT, 4, 0, 1381, "Service Pack 6a");
const OSVERSIONINFOA kXP = VersionRecord(VER_PLATFORM_WIN32_NT, 5, 1, 2600, "Service Pack 3");
const OSVERSIONINFOA kWindows10 = VersionRecord(VER_PLATFORM_WIN32_NT, 10, 0, 19045);

// A STORAGE_DEVICE_DESCRIPTOR as a disk's driver answers: the fixed part,
// then the texts it points at (a null text: offset 0).
std::string Descriptor(unsigned bus, const char* vendor, const char* product, const char* serial)
{
    // The fixed part starts as zeros, so the offset of a text that is not given stays 0, which is
    // how the structure says that the text is missing.
    std::string bytes(sizeof(STORAGE_DEVICE_DESCRIPTOR), '\0');
    auto put = [&](size_t field, const char* text) {
        if (!text)
            return;
        // The offset is the length before the text is appended, which is where the text will
        // start: the first one begins right behind the fixed part. Taking it after the append
        // would point past the text.
        DWORD offset = static_cast<DWORD>(bytes.size());
        std::memcpy(&bytes[field], &offset, sizeof offset);
        bytes += text;
        bytes += '\0';
    };
    put(offsetof(STORAGE_DEVICE_DESCRIPTOR, VendorIdOffset), vendor);
    put(offsetof(STORAGE_DEVICE_DESCRIPTOR, ProductIdOffset), product);
    put(offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset), serial);
    // The size is taken after the last text, so that it covers them all. A test that later cuts
    // the bytes leaves this field as it was, and the reader then has to go by the bytes it holds.
    DWORD type = bus, size = static_cast<DWORD>(bytes.size());
    std::memcpy(&bytes[offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType)], &type, sizeof type);
    std::memcpy(&bytes[offsetof(STORAGE_DEVICE_DESCRIPTOR, Size)], &size, sizeof size);
    return bytes;
}

// Cuts at each line feed and drops whatever follows the last one: "a\nb" gives only "a". A section
// whose last line lost its line feed therefore fails the comparison by a missing row.
Lines Split(const std::string& text)
{
    Lines lines;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

}  // namespace

TEST(DiskLines, BusNames)
{
    // Two codes share ATA and two share 仮想. 0x10 lies in a gap between named codes and 0x7F beyond
    // them, so both ends of the fallback to その他 are tried.
    const struct {
        unsigned type;
        const char* name;
    } cases[] = {
        {0x0B, "SATA"}, {0x11, "NVMe"}, {0x07, "USB"},  {0x03, "ATA"}, {0x02, "ATA"}, {0x01, "SCSI"},
        {0x0A, "SAS"},  {0x08, "RAID"}, {0x06, "ファイバーチャネル"}, {0x0E, "仮想"}, {0x0F, "仮想"},
        {0x00, "その他"}, {0x10, "その他"}, {0x7F, "その他"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, devices::BusName(c.type)) << c.type;
}

// The texts within the bytes the system gave: a vendor "ATA" is the bus, a
// missing text is blank, an offset past the end or a text without its
// terminator is taken no further than the bytes.
TEST(DiskLines, Descriptors)
{
    // The serial number is padded with five blanks, which the expected value lacks: the reader
    // trims it. As the last text of the record, it is also the one that cutting the end shortens;
    // the six bytes taken off are the blanks and the terminator.
    const std::string samsung = Descriptor(0x0B, nullptr, "Samsung SSD 860 EVO 500GB", "S3Z1NB0K123456A     ");
    const std::string cutSerial = samsung.substr(0, samsung.size() - 6);  // "S3Z1NB0K123456A" and no terminator
    // The missing serial number left its offset at 0; 5000 is put there instead, far behind the
    // last byte of this short record. The expected serial is blank, while the vendor and product
    // are still read.
    std::string pastTheEnd = Descriptor(0x07, "Kingston", "DataTraveler 3.0", nullptr);
    DWORD beyond = 5000;
    std::memcpy(&pastTheEnd[offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset)], &beyond, sizeof beyond);
    // The hex serial is 40 digits, so 20 bytes: "2020" twice is four blanks, "5720" is "W " and
    // swaps to " W", "2d44" is "-D" and swaps to "D-", and so on; trimming the blanks leaves the
    // number. With hexSerial set, the two strings that do not decode to a text are expected back
    // unchanged, so asking for decoding never loses a serial number.
    const struct {
        const char* what;
        std::string bytes;
        bool hexSerial;
        const char* model;
        const char* serial;
        const char* bus;
    } cases[] = {
        {"product alone", samsung, false, "Samsung SSD 860 EVO 500GB", "S3Z1NB0K123456A", "SATA"},
        {"vendor and product", Descriptor(0x11, "NVMe", "WDC WDS500G2B0C", "E823_8FA6_BF53_0001."), false,
         "NVMe WDC WDS500G2B0C", "E823_8FA6_BF53_0001.", "NVMe"},
        {"vendor ATA", Descriptor(0x03, "ATA     ", "ST1000DM003-1CH162", "Z1D5ABCD"), false, "ST1000DM003-1CH162",
         "Z1D5ABCD", "ATA"},
        {"no texts", Descriptor(0x01, nullptr, nullptr, nullptr), false, "", "", "SCSI"},
        {"offset past the end", pastTheEnd, false, "Kingston DataTraveler 3.0", "", "USB"},
        {"text cut by the end", cutSerial, false, "Samsung SSD 860 EVO 500GB", "S3Z1NB0K123456A", "SATA"},
        // "WD-WCC4N1234567" in identify words, each pair swapped, in hex.
        {"hex serial on XP", Descriptor(0x03, nullptr, "WDC WD10EZEX-08M2NA0", "2020202057202d4443573443314e333235343736"), true,
         "WDC WD10EZEX-08M2NA0", "WD-WCC4N1234567", "ATA"},
        {"hex of another length", Descriptor(0x03, nullptr, "X", "414243"), true, "X", "414243", "ATA"},
        {"hex that decodes to no text", Descriptor(0x03, nullptr, "X", "0001020304050607"), true, "X",
         "0001020304050607", "ATA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Disk for each case, so that a field ReadDescriptor leaves alone cannot pass with
        // the value of the case before.
        devices::Disk disk;
        ASSERT_TRUE(devices::ReadDescriptor(c.bytes, c.hexSerial, &disk));
        EXPECT_TRUE(disk.described);
        EXPECT_EQ(c.model, disk.model);
        EXPECT_EQ(c.serial, disk.serial);
        EXPECT_STREQ(c.bus, disk.bus);
    }
    devices::Disk disk;
    // The record ends three bytes into the four of BusType, one byte too few to know the bus. Such
    // a record is refused as a whole, and described has to stay false so that the disk is not
    // shown as one with blank texts.
    EXPECT_FALSE(devices::ReadDescriptor(samsung.substr(0, offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) + 3), false, &disk));
    EXPECT_FALSE(disk.described);
}

// Tells apart the two ways of having no text: a disk that is not described shows 取得不能, while a
// described one shows what it has. The numbers 0, 2 and 3 are printed as given, with no
// renumbering over the gap.
TEST(DiskLines, EntriesAndTotal)
{
    devices::Disk ssd;
    ssd.number = 0;
    ssd.described = true;
    ssd.model = "Samsung SSD 860 EVO 500GB";
    ssd.serial = "S3Z1NB0K123456A";
    ssd.bus = "SATA";
    ssd.sized = true;
    // 476940 whole megabytes of 1048576 bytes, the rest dropped. With the 8192 of the second disk
    // the total is 485132; the disk without a size adds nothing and does not make the total
    // unknown.
    ssd.bytes = 500107862016ULL;  // 476940.2 MB
    devices::Disk old;            // NT 4.0: the geometry alone
    old.number = 2;
    old.sized = true;
    old.bytes = 8ULL << 30;
    devices::Disk unsized;
    unsized.number = 3;
    EXPECT_EQ((Lines{"  ディスク：0", "    モデル：Samsung SSD 860 EVO 500GB", "    容量：476940MB",
                     "    シリアル番号：S3Z1NB0K123456A", "    接続：SATA", "  ディスク：2", "    モデル：取得不能",
                     "    容量：8192MB", "    シリアル番号：取得不能", "    接続：取得不能", "  ディスク：3",
                     "    モデル：取得不能", "    容量：取得不能", "    シリアル番号：取得不能", "    接続：取得不能",
                     "  ディスクの合計：485132MB"}),
              Split(devices::DiskLines({ssd, old, unsized})));
    // The total is unknown only once no disk of the list has a size.
    EXPECT_EQ((Lines{"  ディスク：3", "    モデル：取得不能", "    容量：取得不能", "    シリアル番号：取得不能",
                     "    接続：取得不能", "  ディスクの合計：取得不能"}),
              Split(devices::DiskLines({unsized})));
    // Without a disk the section still has a line for the disk and one for the total, so a reader
    // of the report can tell a failed survey from a section that was not collected.
    EXPECT_EQ((Lines{"  ディスク：取得不能", "  ディスクの合計：取得不能"}), Split(devices::DiskLines({})));
}

using DiskItem = SurveyItemTest;

// Wine gives every prefix one disk, \\.\PhysicalDrive0, that C: and the other
// drives without a device of their own are partitions of: a SCSI disk with
// no vendor, product or serial number, of 10,000 cylinders × 255 × 63 × 512
// bytes, the same through the geometry and its extended form.
TEST_F(DiskItem, WhatWineReports)
{
    // 10,000 × 255 × 63 × 512 is 82,252,800,000 bytes, or 78442 whole megabytes. Model and serial
    // number are blank here, not 取得不能: the driver did answer, only without texts. The empty last
    // row is the blank line that ends a section.
    const Lines described = {"物理ディスクの情報", "  ディスク：0", "    モデル：", "    容量：78442MB",
                             "    シリアル番号：", "    接続：SCSI", "  ディスクの合計：78442MB", ""};
    // NT 4.0 gets the size from the geometry but no description, hence its three unknown lines. In
    // the WMI case two disks are listed, and the total is twice 78442, 156884.
    const struct {
        const char* system;
        OSVERSIONINFOA version;
        Lines lines;
    } cases[] = {
        {"10", kWindows10, described},
        {"XP", kXP, described},
        {"2000", Windows2000(), described},
        {"NT 4.0",
         kNT40,
         {"物理ディスクの情報", "  ディスク：0", "    モデル：取得不能", "    容量：78442MB", "    シリアル番号：取得不能",
          "    接続：取得不能", "  ディスクの合計：78442MB", ""}},
        // 9x opens no disk: WMI's, where it is installed (Wine's answers),
        // else nothing.
        {"98 with WMI",
         Windows98(),
         {"物理ディスクの情報", "  ディスク：0", "    モデル：Wine Disk Drive", "    容量：78442MB",
          "    シリアル番号：WINEHDISK", "    接続：ATA", "  ディスク：1", "    モデル：Wine Disk Drive",
          "    容量：78442MB", "    シリアル番号：WINEHDISK", "    接続：ATA", "  ディスクの合計：156884MB", ""}},
        {"98 without WMI", Windows98(), {"物理ディスクの情報", "  ディスク：取得不能", "  ディスクの合計：取得不能", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        // The case's own name decides whether WMI is there: renaming "98 without WMI" would change
        // what is tested, not only the label.
        const bool noWmi = std::strstr(c.system, "without WMI") != nullptr;
        HideRunTimeFunction(RunTimeFunction::SysAllocString, noWmi);
        // The fixture's survey serves all the cases, so its report has to be emptied or the lines
        // of the system before would still be in it.
        survey.report.Clear();
        survey.osVersion = c.version;
        survey.CollectDisks();
        // Restored before the comparison and whatever the case was, so that neither the next case
        // nor a later test runs with the function hidden.
        HideRunTimeFunction(RunTimeFunction::SysAllocString, false);
        EXPECT_EQ(c.lines, ReportLines());
    }
}

// Win32_DiskDrive's objects as disks: in the order of their numbers, the
// bus by its interface, what an object lacks unknown.
TEST(DiskLines, FromWmi)
{
    // A null stands for a property the object does not have: present is false and the text empty.
    // The null itself must not reach the string, which cannot be assigned from one.
    auto text = [](const char* t) {
        wmi::Property p;
        p.present = t != nullptr;
        p.text = t ? t : "";
        return p;
    };
    // The objects come in the order 1, 0, 2 to show the sorting. 500105249280 bytes are about
    // 476937.5 MB and are shown as 476937, so sizes are cut and not rounded; the total, with the
    // one megabyte of the third disk, is 476938.
    wmi::Answer answer;
    answer.answered = true;
    // Index, Model, Size, SerialNumber, InterfaceType.
    answer.objects = {
        {text("1"), text("ST3500418AS"), text("500105249280"), text("            5VM1ABCD"), text("IDE")},
        {text("0"), text("USB Flash"), text(nullptr), text(nullptr), text("USB")},
        {text("2"), text("Array"), text("1048576"), text("X"), text("RAIDish")},
    };
    // Compared as one text without Split, so the line feeds are checked too. The blanks before the
    // serial number are kept here, unlike the padding that ReadDescriptor trims, and an interface
    // without a name of its own becomes その他.
    EXPECT_EQ("  ディスク：0\n    モデル：USB Flash\n    容量：取得不能\n    シリアル番号：取得不能\n    接続：USB\n"
              "  ディスク：1\n    モデル：ST3500418AS\n    容量：476937MB\n    シリアル番号：            5VM1ABCD\n"
              "    接続：ATA\n"
              "  ディスク：2\n    モデル：Array\n    容量：1MB\n    シリアル番号：X\n    接続：その他\n"
              "  ディスクの合計：476938MB\n",
              devices::DiskLines(devices::DisksFromWmi(answer)));
}

// The registry keeps monitors that were connected once, so the connected drivers choose among
// them. If that choice finds no EDID, every EDID there is gets shown, in the order of the keys.
TEST(MonitorLines, ChosenEdids)
{
    // Two different EDIDs, so that the result tells which key was chosen. The driver names are in
    // lower case here and in upper case in the first case's connected list, which must still
    // match.
    const std::string dell = Block().Bytes();
    Block eizoBlock;
    eizoBlock.id = "ENC";
    eizoBlock.name = "EV2451";
    const std::string eizo = eizoBlock.Bytes();
    const std::string kDriver1 = "{4d36e96e-e325-11ce-bfc1-08002be10318}\\0001";
    const std::string kDriver2 = "{4d36e96e-e325-11ce-bfc1-08002be10318}\\0002";
    // In the case without a driver both sides are an empty text. Were they taken as equal, only
    // the first EDID would be chosen; both are expected, so an empty name matches nothing. The
    // same EDID under two connected drivers is one monitor and comes once.
    const struct {
        const char* what;
        std::vector<devices::MonitorKey> keys;
        std::vector<std::string> connected;
        std::vector<std::string> chosen;
    } cases[] = {
        {"the connected one, its driver in another case",
         {{kDriver1, dell}, {kDriver2, eizo}},
         {"{4D36E96E-E325-11CE-BFC1-08002BE10318}\\0002"},
         {eizo}},
        {"none connected: every EDID", {{kDriver1, dell}, {kDriver2, eizo}}, {}, {dell, eizo}},
        {"the connected one has no EDID: every EDID", {{kDriver1, ""}, {kDriver2, eizo}, {"", dell}}, {kDriver1},
         {eizo, dell}},
        {"the same monitor on two ports", {{kDriver1, dell}, {kDriver2, dell}}, {kDriver1, kDriver2}, {dell}},
        {"no driver is never connected", {{"", dell}, {kDriver1, eizo}}, {""}, {dell, eizo}},
        {"nothing", {}, {kDriver1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.chosen, devices::ChosenEdids(c.keys, c.connected));
    }
    // The driver is all that follows the second backslash, its own backslash included. An
    // identifier with only the device part names no driver and gives an empty text, which
    // ChosenEdids then never matches.
    EXPECT_EQ("{4D36E96E-E325-11CE-BFC1-08002BE10318}\\0000",
              devices::DriverOfMonitorId("MONITOR\\Default_Monitor\\{4D36E96E-E325-11CE-BFC1-08002BE10318}\\0000"));
    EXPECT_EQ("", devices::DriverOfMonitorId("MONITOR\\DEL4058"));
    EXPECT_EQ("", devices::DriverOfMonitorId(""));
}

// Each EDID that parses, numbered from 1; the maker named; a size or year
// the monitor does not tell is 取得不能, a model or serial it lacks blank.
TEST(MonitorLines, Monitors)
{
    // A monitor that tells almost nothing. Only the width is set to 0, not the height: one missing
    // side is enough to make the size unknown. Its maker code has no name in the expected lines
    // and is shown as it is.
    Block bare;
    bare.id = "ZZZ";
    bare.name = nullptr;
    bare.serial = nullptr;
    bare.number = 0;
    bare.width = 0;
    bare.year = 0;
    Block wide;
    wide.id = "EIZ";
    wide.name = "EV2785";
    wide.serial = "25512345";
    // The sides are in centimetres: the diagonal of 60 and 34 is about 68.96 cm, or 27.15 inches,
    // shown as 27.2. An EDID counts its years from 1990, so 29 is 2019.
    wide.width = 60;
    wide.height = 34;
    wide.year = 29;
    // The second of the four blocks does not parse and takes no number with it: the bare monitor
    // is number 2 and the wide one number 3.
    EXPECT_EQ((Lines{"  モニタ：1", "    メーカ：Dell", "    モデル：DELL U2412M", "    シリアル番号：Y1M5T2B0ABCL",
                     "    サイズ：24.0インチ", "    製造年：2011", "  モニタ：2", "    メーカ：ZZZ", "    モデル：",
                     "    シリアル番号：", "    サイズ：取得不能", "    製造年：取得不能", "  モニタ：3",
                     "    メーカ：EIZO", "    モデル：EV2785", "    シリアル番号：25512345", "    サイズ：27.2インチ",
                     "    製造年：2019"}),
              Split(devices::MonitorLines({Block().Bytes(), Block().Bytes(false), bare.Bytes(), wide.Bytes()})));
    // A list with nothing but an unreadable EDID reads the same as an empty one.
    EXPECT_EQ((Lines{"  モニタ：取得不能"}), Split(devices::MonitorLines({Block().Bytes(false)})));
    EXPECT_EQ((Lines{"  モニタ：取得不能"}), Split(devices::MonitorLines({})));
}

TEST(MonitorLines, AdaptersAndTheirRegistry)
{
    // The first adapter's 1 << 30 bytes are 1024 MB. The second has no known memory, which must
    // show as 取得不能 and not as 0MB.
    devices::VideoAdapter intel;
    intel.name = "Intel(R) HD Graphics 620";
    intel.memoryKnown = true;
    intel.memory = 1ULL << 30;
    devices::VideoAdapter basic;
    basic.name = "Microsoft Basic Display Adapter";
    EXPECT_EQ((Lines{"  ビデオアダプタ：Intel(R) HD Graphics 620", "    ビデオメモリ：1024MB",
                     "  ビデオアダプタ：Microsoft Basic Display Adapter", "    ビデオメモリ：取得不能"}),
              Split(devices::VideoAdapterLines({intel, basic})));
    EXPECT_EQ((Lines{"  ビデオアダプタ：取得不能"}), Split(devices::VideoAdapterLines({})));

    // The part before the machine's own keys is taken off in either case of letters, leaving a
    // path that can be opened under HKEY_LOCAL_MACHINE. A user's key, or a path without that
    // beginning, gives an empty text rather than a key in the wrong place.
    EXPECT_EQ("System\\CurrentControlSet\\Control\\Video\\{5}\\0000",
              devices::MachineKeyOf("\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Video\\{5}\\0000"));
    EXPECT_EQ("SYSTEM\\ControlSet001\\Services\\mga64\\Device0",
              devices::MachineKeyOf("\\REGISTRY\\MACHINE\\SYSTEM\\ControlSet001\\Services\\mga64\\Device0"));
    EXPECT_EQ("", devices::MachineKeyOf("\\Registry\\User\\S-1-5-18"));
    EXPECT_EQ("", devices::MachineKeyOf("System\\CurrentControlSet\\Services\\Class\\Display\\0000"));

    // The bytes are little-endian, the lowest first: 00 00 00 10 is 0x10000000, 256 MB, and the
    // eight-byte value is 0x200000000, 8 GB. The lengths are given because a literal would
    // otherwise end at its first zero byte.
    const struct {
        std::string data;
        bool known;
        unsigned long long bytes;
    } sizes[] = {
        {std::string("\x00\x00\x00\x10", 4), true, 256ULL << 20},
        {std::string("\x00\x00\x00\x00\x02\x00\x00\x00", 8), true, 8ULL << 30},
        {std::string("\x00\x00\x10", 3), false, 0},
        {"", false, 0},
    };
    for (const auto& c : sizes) {
        // Starts at 0, which is also what the refused sizes expect, so a value of another length
        // must not leave part of a number behind.
        unsigned long long bytes = 0;
        EXPECT_EQ(c.known, devices::MemorySizeOf(c.data, &bytes)) << c.data.size();
        EXPECT_EQ(c.bytes, bytes);
    }

    // "Matrox" then "日本" in UTF-16, with and without a terminator.
    const std::string wide("M\0a\0t\0r\0o\0x\0 \0\xE5\x65\x2C\x67\0\0junk", 24);
    // Of the 24 bytes the text takes 18; the zero unit after them ends it, and "junk" behind must
    // not show. The next value has no terminator and ends with its 12 bytes.
    EXPECT_EQ("Matrox 日本", devices::AdapterStringOf(REG_BINARY, wide));
    EXPECT_EQ("Matrox", devices::AdapterStringOf(REG_BINARY, std::string("M\0a\0t\0r\0o\0x\0", 12)));
    EXPECT_EQ("S3 Trio64", devices::AdapterStringOf(REG_SZ, std::string("S3 Trio64\0", 10)));
    // One byte is only half a UTF-16 unit, so no character can be read from it.
    EXPECT_EQ("", devices::AdapterStringOf(REG_BINARY, std::string("M", 1)));
}

namespace {

// Below it the tests use a key for the device, then one for its instance, which holds Driver; the
// EDID lies one step deeper, in Device Parameters.
const char kMonitorTree[] = "SYSTEM\\CurrentControlSet\\Enum\\DISPLAY";

// Monitors of the test in the registry's tree, gone again afterwards.
class TestMonitors {
public:
    // Clears at the start as well, since a run that was broken off never reached the destructor
    // and its monitors would be shown in this one.
    TestMonitors() { Clear(); }
    ~TestMonitors() { Clear(); }
    // A copy's destructor would clear the keys while the other object still needs them.
    TestMonitors(const TestMonitors&) = delete;
    TestMonitors& operator=(const TestMonitors&) = delete;

    // Returns nothing because the ASSERT macros need a void function. A failing one leaves only
    // Add, not the test that called it.
    void Add(const std::string& device, const std::string& driver, const std::string& edid)
    {
        // With "DEL4058" the key is ZKTDEL4058\5&1&0. The prefix marks the keys Clear may take
        // away; it does not reach the report, where maker and model come from the EDID's bytes.
        std::string key = std::string(kMonitorTree) + "\\" + kOurs + device + "\\5&1&0";
        ASSERT_EQ(ERROR_SUCCESS, registry::SetText(HKEY_LOCAL_MACHINE, key, "Driver", driver));
        ASSERT_EQ(ERROR_SUCCESS, registry::SetValue(HKEY_LOCAL_MACHINE, key + "\\Device Parameters", "EDID", REG_BINARY,
                                                    edid.data(), static_cast<DWORD>(edid.size())));
    }

private:
    static void Clear() { registry::ClearKey(HKEY_LOCAL_MACHINE, kMonitorTree, kOurs); }
    static constexpr const char* kOurs = "ZKT";
};

// The key of Wine's one adapter, as EnumDisplayDevicesA names it.
std::string WineAdapterKey()
{
    DISPLAY_DEVICEA adapter = {};
    // The size has to be set before the call, which fails without it. An empty result, also given
    // for a key outside the machine's part of the registry, stops the test at its first check.
    adapter.cb = sizeof adapter;
    if (!EnumDisplayDevicesA(nullptr, 0, &adapter, 0))
        return std::string();
    return devices::MachineKeyOf(adapter.DeviceKey);
}

}  // namespace

using MonitorItem = SurveyItemTest;

// Wine's one monitor has no EDID, so the tree's are shown, on 2000 and
// later only; its adapter, "Wine Adapter", has its memory only once a
// driver's value says it.
TEST_F(MonitorItem, TreeAndAdapter)
{
    // The memory value is written under this key, so an empty name must end the test here: it
    // would otherwise go to the root of HKEY_LOCAL_MACHINE.
    const std::string adapterKey = WineAdapterKey();
    ASSERT_NE("", adapterKey);
    TestMonitors monitors;
    Block eizo;
    eizo.id = "ENC";
    eizo.name = "EV2451";
    monitors.Add("DEL4058", "{4d36e96e-e325-11ce-bfc1-08002be10318}\\0101", Block().Bytes());
    monitors.Add("ENC2451", "{4d36e96e-e325-11ce-bfc1-08002be10318}\\0102", eizo.Bytes());
    const Lines shown = {"  モニタ：1", "    メーカ：Dell", "    モデル：DELL U2412M", "    シリアル番号：Y1M5T2B0ABCL",
                         "    サイズ：24.0インチ", "    製造年：2011", "  モニタ：2", "    メーカ：EIZO",
                         "    モデル：EV2451", "    シリアル番号：Y1M5T2B0ABCL", "    サイズ：24.0インチ",
                         "    製造年：2011"};
    // Memory and list vary apart from each other: 98 shows the adapter's memory though it lists no
    // monitors, and 10 runs with and without the value.
    const struct {
        const char* system;
        OSVERSIONINFOA version;
        bool memory;
        bool listed;
    } cases[] = {
        {"10", kWindows10, false, true},
        {"10 with the memory", kWindows10, true, true},
        {"2000", Windows2000(), false, true},
        {"NT 4.0", kNT40, false, false},
        {"98", Windows98(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        if (c.memory) {
            // 2 << 30 bytes, shown as 2048MB. It has to be there before CollectMonitors reads the
            // adapter.
            unsigned long long bytes = 2ULL << 30;
            ASSERT_EQ(ERROR_SUCCESS, registry::SetValue(HKEY_LOCAL_MACHINE, adapterKey, "HardwareInformation.qwMemorySize",
                                                        REG_QWORD, &bytes, sizeof bytes));
        }
        survey.report.Clear();
        survey.osVersion = c.version;
        survey.CollectMonitors();
        // The value is taken away before the comparison and in every case, so that a case without
        // memory does not find the one written for the case before. Deleting a value that is not
        // there does no harm.
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, adapterKey.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, "HardwareInformation.qwMemorySize");
            RegCloseKey(key);
        }
        // Put together in the order of the report: heading, monitors or their unknown line,
        // adapter, memory, and the blank line that ends the section.
        Lines expected = {"モニタとビデオアダプタの情報"};
        if (c.listed)
            expected.insert(expected.end(), shown.begin(), shown.end());
        else
            expected.push_back("  モニタ：取得不能");
        expected.push_back("  ビデオアダプタ：Wine Adapter");
        expected.push_back(c.memory ? "    ビデオメモリ：2048MB" : "    ビデオメモリ：取得不能");
        expected.push_back("");
        EXPECT_EQ(expected, ReportLines());
    }
}

TEST(NetAdapterLines, Records)
{
    // Zeroed, so the fields not set below are empty texts and null links, and the lists end where
    // the test does not continue them.
    IP_ADAPTER_INFO dhcp = {};
    std::strcpy(dhcp.Description, "Intel(R) Ethernet Connection I219-LM");
    dhcp.AddressLength = 6;
    // 0x05 and 0xFF show that each byte takes exactly two digits: a small one keeps its leading
    // zero and a high one is not extended with its sign.
    const unsigned char mac[] = {0x00, 0x40, 0x05, 0x1A, 0x2B, 0xFF};
    std::memcpy(dhcp.Address, mac, sizeof mac);
    std::strcpy(dhcp.IpAddressList.IpAddress.String, "192.168.0.10");
    std::strcpy(dhcp.IpAddressList.IpMask.String, "255.255.255.0");
    IP_ADDR_STRING second = {};
    std::strcpy(second.IpAddress.String, "10.1.2.3");
    std::strcpy(second.IpMask.String, "255.0.0.0");
    // The first address lies in the record itself and further ones hang on Next. The record only
    // points at second, which therefore has to live until the lines are made.
    dhcp.IpAddressList.Next = &second;
    std::strcpy(dhcp.GatewayList.IpAddress.String, "192.168.0.1");
    dhcp.DhcpEnabled = 1;
    std::strcpy(dhcp.DhcpServer.IpAddress.String, "192.168.0.1");
    EXPECT_EQ((Lines{"  アダプタ：Intel(R) Ethernet Connection I219-LM", "    アダプタアドレス：00-40-05-1A-2B-FF",
                     "    ＩＰアドレス：192.168.0.10 255.255.255.0", "    ＩＰアドレス：10.1.2.3 255.0.0.0",
                     "    ゲートウエイ：192.168.0.1", "    ＤＨＣＰ：有効", "    ＤＨＣＰサーバ：192.168.0.1",
                     "    ＤＮＳサーバ：192.168.0.1", "    ＤＮＳサーバ：8.8.8.8"}),
              Split(devices::NetAdapterLines(dhcp, {"192.168.0.1", "8.8.8.8"}, true)));

    // A fixed address, no DHCP server line; a description that fills its
    // field without a terminator; a link address of another length.
    IP_ADAPTER_INFO fixed = {};
    // Fills the field to its last byte, so reading it as a terminated string would run on into the
    // fields behind. The expected name is exactly as long as the field.
    std::memset(fixed.Description, 'x', sizeof fixed.Description);
    fixed.AddressLength = 8;
    const unsigned char eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(fixed.Address, eight, sizeof eight);
    std::strcpy(fixed.IpAddressList.IpAddress.String, "192.0.2.7");
    std::strcpy(fixed.IpAddressList.IpMask.String, "255.255.255.0");
    // A server address is set although DHCP is off: it must give no line, so the flag decides and
    // not the address. The gateway is empty but keeps its line, and the false at the end of the
    // call turns the DNS line into 取得不能.
    std::strcpy(fixed.DhcpServer.IpAddress.String, "192.0.2.1");
    EXPECT_EQ((Lines{"  アダプタ：" + std::string(sizeof fixed.Description, 'x'),
                     "    アダプタアドレス：01-02-03-04-05-06-07-08", "    ＩＰアドレス：192.0.2.7 255.255.255.0",
                     "    ゲートウエイ：", "    ＤＨＣＰ：無効", "    ＤＮＳサーバ：取得不能"}),
              Split(devices::NetAdapterLines(fixed, {}, false)));

    IP_ADAPTER_INFO bare = {};
    bare.AddressLength = 200;  // never past the field
    // The field holds eight bytes, so a stated length of 200 is cut to eight. The address is the
    // second line, after the adapter's name.
    EXPECT_EQ("    アダプタアドレス：00-00-00-00-00-00-00-00", Split(devices::NetAdapterLines(bare, {}, true))[1]);

    // Three linked servers, the middle one with an empty address: it is left out, but the walk
    // goes on to the third. A null list gives no addresses.
    IP_ADDR_STRING servers[3] = {};
    std::strcpy(servers[0].IpAddress.String, "192.0.2.53");
    servers[0].Next = &servers[1];
    servers[1].Next = &servers[2];
    std::strcpy(servers[2].IpAddress.String, "198.51.100.53");
    EXPECT_EQ((std::vector<std::string>{"192.0.2.53", "198.51.100.53"}), devices::AddressesOf(servers));
    EXPECT_EQ(std::vector<std::string>{}, devices::AddressesOf(nullptr));
}

namespace {

// Wine's own monitor: the one EnumDisplayDevicesA names, its Driver
// matching the monitor's DeviceID.  Wine writes the key anew when its
// server starts, so an EDID given it lasts for the session.
std::string WineMonitorParameters()
{
    // Finds the key in three steps: the adapter gives its monitor, the monitor's DeviceID gives
    // device and driver, and the device's instance with that driver holds the parameters. An empty
    // result means that one of the steps failed.
    DISPLAY_DEVICEA adapter = {}, monitor = {};
    adapter.cb = sizeof adapter;
    monitor.cb = sizeof monitor;
    if (!EnumDisplayDevicesA(nullptr, 0, &adapter, 0) || !EnumDisplayDevicesA(adapter.DeviceName, 0, &monitor, 0))
        return std::string();
    const std::string driver = devices::DriverOfMonitorId(monitor.DeviceID);
    std::string id = monitor.DeviceID;  // MONITOR\<device>\<driver>
    size_t first = id.find('\\');
    // The 2 is for the two backslashes around the device. For MONITOR\ABC\D the first is at 7 and
    // the length 13, so 13 - 7 - 2 - 1 leaves the three letters of ABC.
    std::string device = id.substr(first + 1, id.size() - first - 2 - driver.size());
    HKEY tree = nullptr;
    std::string found;
    const std::string deviceKey = std::string(kMonitorTree) + "\\" + device;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, deviceKey.c_str(), 0, KEY_READ, &tree) != ERROR_SUCCESS)
        return found;
    char instance[256];
    // A device can have several instances, one for each place it was connected at, so only the one
    // whose Driver is the connected monitor's will do. The search stops at the first match.
    for (DWORD i = 0; found.empty() && RegEnumKeyA(tree, i, instance, sizeof instance) == ERROR_SUCCESS; ++i) {
        char value[256] = {};
        HKEY key = nullptr;
        if (RegOpenKeyExA(tree, instance, 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        // One byte less than the buffer: a registry text need not bring its terminator, and the
        // last byte, still zero, then ends it for the comparison.
        DWORD bytes = sizeof value - 1;
        if (RegQueryValueExA(key, "Driver", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &bytes) == ERROR_SUCCESS &&
            _stricmp(value, driver.c_str()) == 0)
            found = deviceKey + "\\" + instance + "\\Device Parameters";
        RegCloseKey(key);
    }
    RegCloseKey(tree);
    return found;
}

}  // namespace

// Once the connected monitor has an EDID, it alone is shown: the tree's
// others were connected once and are not now.
TEST_F(MonitorItem, TheConnectedMonitor)
{
    // The EDID is to be written under this key, which TestMonitors does not clear because it lacks
    // the tests' prefix.
    const std::string parameters = WineMonitorParameters();
    ASSERT_NE("", parameters) << "Wine names its monitor and its key";
    TestMonitors monitors;
    // A monitor with a sound EDID but a driver that is not the connected one's. Without a match by
    // driver it would be listed beside the other.
    monitors.Add("DEL4058", "{4d36e96e-e325-11ce-bfc1-08002be10318}\\0101", Block().Bytes());
    Block connected;
    connected.id = "MEL";
    connected.name = "RDT233WX";
    connected.serial = "9X012345";
    const std::string edid = connected.Bytes();
    // Given to the instance that Wine reports as connected, so that ChosenEdids has a match and no
    // longer falls back to every EDID of the tree.
    ASSERT_EQ(ERROR_SUCCESS, registry::SetValue(HKEY_LOCAL_MACHINE, parameters, "EDID", REG_BINARY, edid.data(),
                                                static_cast<DWORD>(edid.size())));
    survey.osVersion = kWindows10;
    survey.CollectMonitors();
    // Taken back before the comparison, so that a failure does not leave it behind: TreeAndAdapter
    // expects Wine's monitor to have no EDID and would then show this one instead of the tree's.
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, parameters.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, "EDID");
        RegCloseKey(key);
    }
    // Only one monitor, numbered 1, and no line of the Dell. Size and year are those a Block has
    // when they are not set.
    EXPECT_EQ((Lines{"モニタとビデオアダプタの情報", "  モニタ：1", "    メーカ：三菱電機", "    モデル：RDT233WX",
                     "    シリアル番号：9X012345", "    サイズ：24.0インチ", "    製造年：2011",
                     "  ビデオアダプタ：Wine Adapter", "    ビデオメモリ：取得不能", ""}),
              ReportLines());
}

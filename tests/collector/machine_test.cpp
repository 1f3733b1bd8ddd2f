// The machine's sections made of each source's facts: SMBIOS tables built
// by hand (and this Wine's own), WMI's answers, the registry's values.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Machine.h"
#include "ReportBuffer.h"
#include "report_lines.h"
#include "scratch_key.h"
#include "smbios_bytes.h"

using namespace zkr;

namespace {

using Bytes = std::initializer_list<std::pair<size_t, unsigned>>;

// A structure's formatted area after its header: `length` bytes in all
// (the header's 4 included), zero but for the bytes and words given at
// their offsets.
std::string Fields(size_t length, Bytes bytes, Bytes words = {})
{
    std::string fields(length - 4, '\0');
    for (const auto& b : bytes)
        fields.at(b.first - 4) = static_cast<char>(b.second);
    for (const auto& w : words) {
        fields.at(w.first - 4) = static_cast<char>(w.second & 0xFF);
        fields.at(w.first - 3) = static_cast<char>(w.second >> 8);
    }
    return fields;
}

const std::string kEnd = StructureBytes(smbios::kEnd, "", {});

// The UUID 4C4C4544-0042-3510-8052-B4C04F4B4E32 as SMBIOS 2.6 and later
// store it (its first three fields little-endian).
const std::string kUuidBytes("\x44\x45\x4C\x4C\x42\x00\x10\x35\x80\x52\xB4\xC0\x4F\x4B\x4E\x32", 16);

std::string Bios(const std::string& date)
{
    return StructureBytes(smbios::kBios, Fields(0x18, {{4, 1}, {5, 2}, {8, 3}}), {"LENOVO", "N1MET52W (1.37 )", date});
}

std::string System(const std::string& uuid, unsigned skuString = 5)
{
    std::string fields = Fields(0x1B, {{4, 1}, {5, 2}, {6, 3}, {7, 4}, {0x19, skuString}, {0x1A, 6}});
    fields.replace(8 - 4, 16, uuid);
    return StructureBytes(smbios::kSystem, fields,
                          {"LENOVO", "20HRCTO1WW", "ThinkPad X1 Carbon 5th", "PF0ABCDE",
                           "LENOVO_MT_20HR_BU_Think_FM_ThinkPad X1 Carbon 5th", "ThinkPad X1 Carbon 5th"});
}

const std::string kBoard =
    StructureBytes(smbios::kBoard, Fields(0x0F, {{4, 1}, {5, 2}, {7, 3}}), {"LENOVO", "20HRCTO1WW", "L1HF7AB01CD"});
const std::string kChassis =
    StructureBytes(smbios::kChassis, Fields(0x15, {{4, 1}, {5, 0x0A}, {8, 2}}), {"LENOVO", "No Asset Information"});

smbios::Table TableOf(const std::string& structures, unsigned major = 3, unsigned minor = 2)
{
    return smbios::Parse(Firmware(structures + kEnd, major, minor));
}

Lines FirmwareLines(const machine::Firmware& firmware)
{
    ReportBuffer report;
    machine::AppendFirmware(firmware, report);
    return ReportLines(report);
}

// A WMI object of the given properties' texts; nullptr for an absent one.
wmi::Object ObjectOf(std::initializer_list<const char*> texts)
{
    wmi::Object object;
    for (const char* text : texts) {
        wmi::Property p;
        p.present = text != nullptr;
        p.text = text ? text : "";
        object.push_back(p);
    }
    return object;
}

// Answers to the firmware's requests: the objects given per class, the
// properties in the order the requests name them.
std::vector<wmi::Answer> FirmwareAnswers(const std::vector<std::vector<std::pair<std::string, std::string>>>& classes)
{
    std::vector<wmi::Request> requests = machine::FirmwareRequests();
    std::vector<wmi::Answer> answers(requests.size());
    for (size_t i = 0; i < requests.size() && i < classes.size(); ++i) {
        answers[i].answered = true;
        if (classes[i].empty())
            continue;
        wmi::Object object(requests[i].properties.size());
        for (const auto& given : classes[i])
            for (size_t p = 0; p < requests[i].properties.size(); ++p)
                if (requests[i].properties[p] == given.first)
                    object[p] = {true, given.second};
        answers[i].objects.push_back(object);
    }
    return answers;
}

}  // namespace

// A whole table of SMBIOS 3.2 gives every line as the firmware wrote it:
// the UUID in its byte order, the date as yyyy/mm/dd, the chassis by name.
TEST(MachineFirmware, AWholeTable)
{
    machine::Firmware firmware;
    ASSERT_TRUE(machine::FirmwareFromSmbios(TableOf(Bios("09/20/2018") + System(kUuidBytes) + kBoard + kChassis),
                                            &firmware));
    EXPECT_TRUE(firmware.Complete());
    EXPECT_EQ((Lines{"本体とＢＩＯＳの情報", "  取得元：SMBIOS 3.2", "  メーカ：LENOVO", "  製品名：20HRCTO1WW",
                     "  バージョン：ThinkPad X1 Carbon 5th", "  シリアル番号：PF0ABCDE",
                     "  UUID：4C4C4544-0042-3510-8052-B4C04F4B4E32",
                     "  SKU：LENOVO_MT_20HR_BU_Think_FM_ThinkPad X1 Carbon 5th", "  ファミリ：ThinkPad X1 Carbon 5th",
                     "  ＢＩＯＳのベンダー：LENOVO", "  ＢＩＯＳのバージョン：N1MET52W (1.37 )",
                     "  ＢＩＯＳの日付：2018/09/20", "  ボードのメーカ：LENOVO", "  ボードの製品名：20HRCTO1WW",
                     "  ボードのシリアル番号：L1HF7AB01CD", "  筐体の種類：ノート", "  資産タグ：No Asset Information",
                     "  識別子：UUID 4C4C4544-0042-3510-8052-B4C04F4B4E32", ""}),
              FirmwareLines(firmware));
}

// What SMBIOS lacks (a string of number 0, a structure missing) comes from
// WMI, then the registry; the main source stays the one named.
TEST(MachineFirmware, TheNextSourceFillsWhatOneLacks)
{
    machine::Firmware firmware;
    ASSERT_TRUE(machine::FirmwareFromSmbios(TableOf(Bios("9/5/2018") + System(std::string(16, '\0'), 0)), &firmware));
    EXPECT_FALSE(firmware.Complete());
    ASSERT_TRUE(machine::FirmwareFromWmi(
        FirmwareAnswers({{{"Manufacturer", "WMI's maker"}, {"SystemSKUNumber", "SKU-9"}},
                         {{"UUID", "00000000-0000-0000-0000-000000000000"}},
                         {},
                         {{"Manufacturer", "ASUSTeK"}, {"Product", "P8H61"}}}),
        &firmware));
    Lines lines = FirmwareLines(firmware);
    ASSERT_EQ(19u, lines.size());
    EXPECT_EQ("  取得元：SMBIOS 3.2", lines[1]);
    EXPECT_EQ("  メーカ：LENOVO", lines[2]) << "SMBIOS's value stays";
    EXPECT_EQ("  UUID：00000000-0000-0000-0000-000000000000", lines[6]) << "a placeholder is written as it is";
    EXPECT_EQ("  SKU：SKU-9", lines[7]);
    EXPECT_EQ("  ＢＩＯＳの日付：2018/09/05", lines[11]);
    EXPECT_EQ("  ボードのメーカ：ASUSTeK", lines[12]);
    EXPECT_EQ("  ボードの製品名：P8H61", lines[13]);
    EXPECT_EQ("  ボードのシリアル番号：取得不能", lines[14]);
    EXPECT_EQ("  筐体の種類：取得不能", lines[15]);
    EXPECT_EQ("  識別子：シリアル番号 PF0ABCDE", lines[17]) << "an all-zero UUID is no identity";

    // WMI that found nothing has not answered: the registry is the source.
    machine::Firmware none;
    EXPECT_FALSE(machine::FirmwareFromWmi(FirmwareAnswers({{}, {}, {}, {}, {}}), &none));
    EXPECT_EQ("", none.source);
}

// NT's registry: the BIOS key's values before the older values of the
// System key itself; what it never holds (serial, UUID, board serial,
// chassis) unknown, and so no identity.
TEST(MachineFirmware, TheRegistry)
{
    ScratchKey system("Firmware");
    system.Set("SystemBiosVersion", REG_MULTI_SZ, std::string("LENOVO - 1370\0N1MET52W\0\0", 24));
    system.Set("SystemBiosDate", REG_SZ, std::string("09/20/18", 9));
    machine::Firmware old;
    ASSERT_TRUE(machine::FirmwareFromRegistry(system.raw, &old));
    Lines lines = FirmwareLines(old);
    ASSERT_EQ(19u, lines.size());
    EXPECT_EQ("  取得元：レジストリ", lines[1]);
    EXPECT_EQ("  メーカ：取得不能", lines[2]);
    EXPECT_EQ("  ＢＩＯＳのバージョン：LENOVO - 1370", lines[10]) << "a list's first string";
    EXPECT_EQ("  ＢＩＯＳの日付：2018/09/20", lines[11]);
    EXPECT_EQ("  識別子：なし", lines[17]);

    HKEY bios = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(system.raw, "BIOS", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &bios, nullptr));
    const std::pair<const char*, const char*> values[] = {
        {"SystemManufacturer", "FUJITSU"}, {"SystemProductName", "FMV-6450"}, {"BIOSVersion", "1.20"},
        {"BIOSReleaseDate", "03/14/2019"}, {"BaseBoardProduct", "FJNB2A5"},
    };
    for (const auto& v : values)
        RegSetValueExA(bios, v.first, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.second),
                       static_cast<DWORD>(strlen(v.second) + 1));
    RegCloseKey(bios);
    machine::Firmware firmware;
    ASSERT_TRUE(machine::FirmwareFromRegistry(system.raw, &firmware));
    lines = FirmwareLines(firmware);
    ASSERT_EQ(19u, lines.size());
    EXPECT_EQ("  メーカ：FUJITSU", lines[2]);
    EXPECT_EQ("  製品名：FMV-6450", lines[3]);
    EXPECT_EQ("  ＢＩＯＳのバージョン：1.20", lines[10]);
    EXPECT_EQ("  ＢＩＯＳの日付：2019/03/14", lines[11]);
    EXPECT_EQ("  ボードの製品名：FJNB2A5", lines[13]);

    ScratchKey empty("FirmwareEmpty");
    machine::Firmware nothing;
    EXPECT_FALSE(machine::FirmwareFromRegistry(empty.raw, &nothing)) << "a key without the values has not answered";
}

// No source: every value 「取得不能」, the identity too.
TEST(MachineFirmware, NoSource)
{
    Lines lines = FirmwareLines(machine::Firmware());
    ASSERT_EQ(19u, lines.size());
    for (size_t i = 1; i < 18; ++i)
        EXPECT_EQ("取得不能", lines[i].substr(lines[i].find("：") + std::string("：").size())) << lines[i];
}

TEST(MachineFirmware, BiosDates)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"09/20/2018", "2018/09/20"},
        {"9/5/2018", "2018/09/05"},
        {"03/14/99", "1999/03/14"},
        {"03/14/07", "2007/03/14"},
        {"20180920000000.000000+000", "2018/09/20"},
        {"2018-09-20", "2018/09/20"},
        {"2018/09/20", "2018/09/20"},
        {" 09/20/2018 ", "2018/09/20"},
        {"13/20/2018", "13/20/2018"},
        {"09/32/2018", "09/32/2018"},
        {"09/20/218", "09/20/218"},
        {"2018", "2018"},
        {"Sept 2018", "Sept 2018"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, machine::BiosDate(c.text)) << "[" << c.text << "]";
}

// The identity: a real UUID, else a real serial number, else none; the
// placeholders are those of Smbios.h.
TEST(MachineFirmware, Identity)
{
    const char* unknown = nullptr;
    const struct {
        const char* uuid;
        const char* serial;
        const char* identity;
    } cases[] = {
        {"4C4C4544-0042-3510-8052-B4C04F4B4E32", "PF0ABCDE", "UUID 4C4C4544-0042-3510-8052-B4C04F4B4E32"},
        {"00000000-0000-0000-0000-000000000000", "PF0ABCDE", "シリアル番号 PF0ABCDE"},
        {"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF", "PF0ABCDE", "シリアル番号 PF0ABCDE"},
        {"ffffffff-ffff-ffff-ffff-ffffffffffff", "PF0ABCDE", "シリアル番号 PF0ABCDE"},
        {"", "PF0ABCDE", "シリアル番号 PF0ABCDE"},
        {"not a uuid", "PF0ABCDE", "シリアル番号 PF0ABCDE"},
        {unknown, "PF0ABCDE", "シリアル番号 PF0ABCDE"},
        {unknown, "To be filled by O.E.M.", "なし"},
        {unknown, "System Serial Number", "なし"},
        {unknown, "   ", "なし"},
        {"00000000-0000-0000-0000-000000000000", "0000000", "なし"},
        {unknown, unknown, "なし"},
    };
    for (const auto& c : cases) {
        machine::Firmware firmware;
        firmware.source = "WMI";
        if (c.uuid)
            firmware.values[machine::kUuid].Offer(c.uuid);
        if (c.serial)
            firmware.values[machine::kSerial].Offer(c.serial);
        EXPECT_EQ(c.identity, machine::Identity(firmware)) << (c.uuid ? c.uuid : "-") << " " << (c.serial ? c.serial : "-");
        Lines lines = FirmwareLines(firmware);
        EXPECT_EQ(std::string("  識別子：") + c.identity, lines.at(17)) << "written once, from the same rule";
    }
}

// The tables this Wine builds: its types 0 to 3 give every line, with a
// date of the report's form.
TEST(MachineFirmware, TheSystemsOwnTables)
{
    smbios::Table table = machine::ReadFirmwareTables();
    machine::Firmware firmware;
    ASSERT_TRUE(machine::FirmwareFromSmbios(table, &firmware));
    Lines lines = FirmwareLines(firmware);
    ASSERT_EQ(19u, lines.size());
    EXPECT_EQ("  取得元：SMBIOS " + std::to_string(table.major) + "." + std::to_string(table.minor), lines[1]);
    // This Wine's type 0 may lack the date (a string of number 0).
    const std::string date = lines[11].substr(std::string("  ＢＩＯＳの日付：").size());
    if (date != "取得不能") {
        ASSERT_EQ(10u, date.size()) << lines[11];
        EXPECT_EQ('/', date[4]);
        EXPECT_EQ('/', date[7]);
    }
    EXPECT_NE("  筐体の種類：取得不能", lines[15]);
    EXPECT_EQ("  識別子：UUID " + lines[6].substr(std::string("  UUID：").size()), lines[17]);
}

namespace {

// The bytes GetSystemFirmwareTable gave under this Wine with the DMI files of
// tests/e2e/items-dmi.sh (SMBIOS 2.4: types 0, 1, 2, 3, 32 and 127; the
// chassis' maker and kind from chassis_vendor and chassis_type, no asset
// tag; a UUID of Wine's own).
const std::string kWinesTable(
    "\x00\x02\x04\x00\x21\x01\x00\x00\x00\x18\x00\x00\x01\x02\x00\x00\x03\x00\x04\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\xFF\xFF\xFF\xFF\x46\x55\x4A\x49\x54\x53\x55\x20\x2F\x2F\x20\x50\x68\x6F\x65\x6E"
    "\x69\x78\x20\x54\x65\x63\x68\x6E\x6F\x6C\x6F\x67\x69\x65\x73\x20\x4C\x74\x64\x2E\x00\x56\x34\x2E"
    "\x36\x2E\x35\x2E\x34\x20\x52\x31\x2E\x31\x31\x2E\x30\x20\x66\x6F\x72\x20\x44\x33\x32\x33\x30\x2D"
    "\x41\x31\x78\x00\x30\x33\x2F\x31\x34\x2F\x32\x30\x31\x39\x00\x00\x01\x1B\x01\x00\x01\x02\x03\x04"
    "\x3D\x12\x19\xC7\xC4\xC5\x40\x4A\xAA\x1F\x6D\x2A\x48\xAD\xFD\xA4\x02\x05\x06\x46\x55\x4A\x49\x54"
    "\x53\x55\x00\x46\x4D\x56\x2D\x44\x35\x33\x35\x30\x00\x31\x2E\x30\x20\x52\x65\x76\x2E\x42\x00\x52"
    "\x38\x5A\x30\x31\x32\x33\x34\x00\x46\x4D\x56\x44\x35\x33\x35\x30\x53\x4B\x55\x00\x45\x53\x50\x52"
    "\x49\x4D\x4F\x00\x00\x03\x15\x02\x00\x01\x03\x00\x00\x00\x02\x02\x02\x02\x00\x00\x00\x00\x00\x00"
    "\x00\x03\x46\x55\x4A\x49\x54\x53\x55\x00\x00\x02\x0F\x03\x00\x01\x02\x00\x03\x00\x05\x00\x02\x00"
    "\x0A\x00\x46\x55\x4A\x49\x54\x53\x55\x00\x44\x33\x32\x33\x30\x2D\x41\x31\x00\x33\x38\x34\x30\x39"
    "\x34\x32\x31\x00\x00\x20\x14\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x7F\x04\x05\x00\x00\x00",
    297);

}  // namespace

// Wine's own table of a DMI fixture, every line as the report writes it.
TEST(MachineFirmware, TheTableWineBuildsOfDmiFiles)
{
    machine::Firmware firmware;
    ASSERT_TRUE(machine::FirmwareFromSmbios(smbios::Parse(kWinesTable), &firmware));
    EXPECT_EQ((Lines{"本体とＢＩＯＳの情報", "  取得元：SMBIOS 2.4", "  メーカ：FUJITSU", "  製品名：FMV-D5350",
                     "  バージョン：1.0 Rev.B", "  シリアル番号：R8Z01234", "  UUID：3D1219C7-C4C5-404A-AA1F-6D2A48ADFDA4",
                     "  SKU：FMVD5350SKU", "  ファミリ：ESPRIMO", "  ＢＩＯＳのベンダー：FUJITSU // Phoenix Technologies Ltd.",
                     "  ＢＩＯＳのバージョン：V4.6.5.4 R1.11.0 for D3230-A1x", "  ＢＩＯＳの日付：2019/03/14",
                     "  ボードのメーカ：FUJITSU", "  ボードの製品名：D3230-A1", "  ボードのシリアル番号：38409421",
                     "  筐体の種類：デスクトップ", "  資産タグ：取得不能", "  識別子：UUID 3D1219C7-C4C5-404A-AA1F-6D2A48ADFDA4",
                     ""}),
              FirmwareLines(firmware));
    EXPECT_FALSE(firmware.Complete()) << "the asset tag is left to the next source";
    machine::Memory memory;
    EXPECT_FALSE(machine::ModulesFromSmbios(smbios::Parse(kWinesTable), &memory)) << "no type 17: WMI's turn";
    machine::Processor processor;
    machine::ProcessorFromSmbios(smbios::Parse(kWinesTable), &processor);
    EXPECT_FALSE(processor.packages.known) << "no type 4";
}

namespace {

Lines ProcessorLines(const machine::Processor& processor)
{
    ReportBuffer report;
    machine::AppendProcessor(processor, report);
    return ReportLines(report);
}

// A type 4 structure of SMBIOS 3.0: its status, current speed, core and
// thread counts (0xFF: the extended counts at 0x2A and 0x2E).
std::string ProcessorStructure(unsigned status, unsigned mhz, unsigned cores, unsigned threads, unsigned cores2 = 0,
                               unsigned threads2 = 0)
{
    return StructureBytes(smbios::kProcessor,
                          Fields(0x30, {{0x18, status}, {0x23, cores}, {0x25, threads}},
                                 {{0x16, mhz}, {0x2A, cores2}, {0x2E, threads2}}),
                          {});
}

}  // namespace

// The processors of SMBIOS type 4: sockets that hold one counted, their
// cores and threads summed (the extended counts past 255), the first
// one's clock.
TEST(MachineProcessor, TheFirmwaresProcessors)
{
    machine::Processor processor;
    machine::ProcessorFromSmbios(TableOf(ProcessorStructure(0x41, 3400, 4, 8) + ProcessorStructure(0x00, 0, 0, 0) +
                                         ProcessorStructure(0x41, 3000, 0xFF, 0xFF, 300, 600)),
                                 &processor);
    EXPECT_EQ((Lines{"プロセッサの情報", "  名前：取得不能", "  メーカ：取得不能", "  クロック：3400MHz",
                     "  パッケージ数：2", "  コア数：304", "  論理プロセッサ数：608", "  64ビット対応：取得不能", ""}),
              ProcessorLines(processor));

    // A socket that does not tell its cores leaves the counts to the next source.
    machine::Processor untold;
    machine::ProcessorFromSmbios(TableOf(ProcessorStructure(0x41, 0, 0, 0)), &untold);
    EXPECT_TRUE(untold.packages.known);
    EXPECT_FALSE(untold.cores.known);
    EXPECT_FALSE(untold.logical.known);
    EXPECT_FALSE(untold.clockMHz.known);
}

// GetLogicalProcessorInformation's records: packages and cores counted,
// the logical processors as the cores' mask bits; caches and nodes passed.
TEST(MachineProcessor, TheSystemsRelations)
{
    struct Record {
        ULONG_PTR mask;
        DWORD relationship;
        unsigned char rest[16];
    };
    static_assert(sizeof(Record) == 24, "the system's layout on 32 bits");
    const Record records[] = {{0x3, 0, {}}, {0xC, 0, {}}, {0xF, 3, {}}, {0xF, 2, {}}, {0xF, 1, {}}, {0x30, 0, {}}};
    machine::Processor processor;
    machine::ProcessorFromRelations(records, sizeof records, &processor);
    EXPECT_EQ("1", processor.packages.text);
    EXPECT_EQ("3", processor.cores.text);
    EXPECT_EQ("6", processor.logical.text);
    machine::Processor none;
    machine::ProcessorFromRelations(records, 0, &none);
    EXPECT_FALSE(none.packages.known || none.cores.known || none.logical.known);
}

// The name: CPUID's brand string, else the registry's, else CPUID's
// signature; WMI's sums over its processors, but only when each tells.
TEST(MachineProcessor, NamesAndWmi)
{
    machine::CpuidFacts old;
    old.present = true;
    old.vendor = "GenuineIntel";
    old.family = 6;
    old.model = 8;
    old.stepping = 3;
    machine::Processor processor;
    machine::ProcessorFromCpuid(old, &processor);
    machine::ProcessorNameFromSignature(old, &processor);
    EXPECT_EQ("GenuineIntel Family 6 Model 8 Stepping 3", processor.name.text);
    EXPECT_EQ("なし", processor.x64.text);

    ScratchKey cpu("Processor");
    cpu.Set("ProcessorNameString", REG_SZ, std::string("  Intel(R) Pentium(R) III CPU 1000MHz  ", 40));
    cpu.Set("~MHz", REG_DWORD, std::string("\xE8\x03\x00\x00", 4));
    machine::Processor named;
    machine::ProcessorFromCpuid(old, &named);
    machine::ProcessorFromRegistry(cpu.raw, &named);
    machine::ProcessorNameFromSignature(old, &named);
    EXPECT_EQ("Intel(R) Pentium(R) III CPU 1000MHz", named.name.text) << "the registry's, its blanks cut";
    EXPECT_EQ("1000MHz", named.clockMHz.text);

    machine::CpuidFacts branded = old;
    branded.brand = "Intel(R) Core(TM) i5-7300U CPU @ 2.60GHz";
    branded.x64 = true;
    machine::Processor first;
    machine::ProcessorFromCpuid(branded, &first);
    machine::ProcessorFromRegistry(cpu.raw, &first);
    EXPECT_EQ(branded.brand, first.name.text);
    EXPECT_EQ("あり", first.x64.text);

    std::vector<wmi::Answer> answers(1);
    answers[0].answered = true;
    answers[0].objects = {ObjectOf({"Xeon", "GenuineIntel", "2400", "8", "16"}),
                          ObjectOf({"Xeon", "GenuineIntel", "2400", "8", nullptr})};
    machine::Processor wmi;
    machine::ProcessorFromWmi(answers, &wmi);
    EXPECT_EQ((Lines{"プロセッサの情報", "  名前：Xeon", "  メーカ：GenuineIntel", "  クロック：2400MHz",
                     "  パッケージ数：2", "  コア数：16", "  論理プロセッサ数：取得不能", "  64ビット対応：取得不能", ""}),
              ProcessorLines(wmi));
}

namespace {

Lines ModuleLines(const machine::Memory& memory)
{
    ReportBuffer report;
    machine::AppendModules(memory, report);
    return ReportLines(report);
}

// A type 17 structure: its size word, kind, speed and strings locator 1,
// maker 2, serial 3, part number 4 (as many as given; 0 for the others).
std::string Device(unsigned size, unsigned kind, unsigned speed, const std::vector<std::string>& strings)
{
    auto number = [&](unsigned n) { return n <= strings.size() ? n : 0u; };
    return StructureBytes(smbios::kMemoryDevice,
                          Fields(0x22, {{0x10, 1}, {0x12, kind}, {0x17, number(2)}, {0x18, number(3)}, {0x1A, number(4)}},
                                 {{0x0C, size}, {0x15, speed}}),
                          strings);
}

}  // namespace

// The installed modules of type 17, an empty slot left out, one of unknown
// size listed without it, a string the firmware does not give unknown; their total; the system's memory.
TEST(MachineModules, TheFirmwaresModules)
{
    machine::Memory memory;
    ASSERT_TRUE(machine::ModulesFromSmbios(
        TableOf(Device(8192, 0x1A, 2400, {"DIMM 0", "Samsung", "12345678", "M471A1K43CB1-CRC"}) +
                Device(0, 0x02, 0, {"DIMM 1"}) +
                Device(0x8000 | 512, 0x0F, 133, {"DIMM 2", "Hynix", "0", "HYM"}) +
                Device(0xFFFF, 0x02, 0, {"DIMM 3", "Not Specified"})),
        &memory));
    memory.systemBytes = 16264ull << 20;
    EXPECT_EQ((Lines{"メモリモジュールの情報", "  スロット：DIMM 0", "    容量：8192MB", "    種類：DDR4",
                     "    速度：2400MHz", "    メーカ：Samsung", "    部品番号：M471A1K43CB1-CRC",
                     "    シリアル番号：12345678", "  スロット：DIMM 2", "    容量：0MB", "    種類：SDRAM",
                     "    速度：133MHz", "    メーカ：Hynix", "    部品番号：HYM", "    シリアル番号：0",
                     "  スロット：DIMM 3", "    容量：取得不能", "    種類：Unknown", "    速度：取得不能",
                     "    メーカ：Not Specified", "    部品番号：取得不能", "    シリアル番号：取得不能", "  モジュールの合計：8192MB",
                     "  システムのメモリ：16264MB", ""}),
              ModuleLines(memory));
}

// WMI's modules: the capacity in bytes, the kind by SMBIOSMemoryType, else
// by WMI's own numbering of MemoryType.
TEST(MachineModules, WmisModules)
{
    std::vector<wmi::Answer> answers(1);
    answers[0].answered = true;
    answers[0].objects = {
        ObjectOf({"ChannelA-DIMM0", "8589934592", "26", "0", "2666", "Samsung", "M378A1K43CB2-CTD", "A1B2C3D4"}),
        ObjectOf({"ChannelB-DIMM0", "4294967296", "0", "24", "1600", nullptr, nullptr, nullptr}),
    };
    machine::Memory memory;
    ASSERT_TRUE(machine::ModulesFromWmi(answers, &memory));
    memory.systemBytes = 12288ull << 20;
    EXPECT_EQ((Lines{"メモリモジュールの情報", "  スロット：ChannelA-DIMM0", "    容量：8192MB", "    種類：DDR4",
                     "    速度：2666MHz", "    メーカ：Samsung", "    部品番号：M378A1K43CB2-CTD",
                     "    シリアル番号：A1B2C3D4", "  スロット：ChannelB-DIMM0", "    容量：4096MB", "    種類：DDR3",
                     "    速度：1600MHz", "    メーカ：取得不能", "    部品番号：取得不能", "    シリアル番号：取得不能",
                     "  モジュールの合計：12288MB", "  システムのメモリ：12288MB", ""}),
              ModuleLines(memory));

    // No source: the one line for the slots and the unknown total.
    machine::Memory none;
    EXPECT_FALSE(machine::ModulesFromSmbios(TableOf(kBoard), &none));
    EXPECT_FALSE(machine::ModulesFromWmi(std::vector<wmi::Answer>(1), &none));
    none.systemBytes = 64ull << 20;
    EXPECT_EQ((Lines{"メモリモジュールの情報", "  スロット：取得不能", "  モジュールの合計：取得不能",
                     "  システムのメモリ：64MB", ""}),
              ModuleLines(none));
}

// This Wine's WMI, asked through COM: a class it has, one it lacks, a
// property the class lacks.
TEST(Wmi, TheSystemsOwn)
{
    std::vector<wmi::Answer> answers = wmi::Query({{"Win32_Processor", {"Name", "NoSuchProperty", "NumberOfCores"}},
                                                   {"Win32_NoSuchClass", {"Name"}},
                                                   {"Win32_ComputerSystemProduct", {"UUID"}}});
    ASSERT_EQ(3u, answers.size());
    ASSERT_TRUE(answers[0].answered);
    ASSERT_FALSE(answers[0].objects.empty());
    ASSERT_EQ(3u, answers[0].objects[0].size());
    EXPECT_TRUE(answers[0].objects[0][0].present);
    EXPECT_FALSE(answers[0].objects[0][0].text.empty());
    EXPECT_FALSE(answers[0].objects[0][1].present);
    EXPECT_TRUE(answers[0].objects[0][2].present) << "a number as text";
    EXPECT_GT(std::stoi(answers[0].objects[0][2].text), 0);
    EXPECT_TRUE(answers[1].objects.empty());
    std::string uuid;
    ASSERT_TRUE(wmi::FirstText(answers[2], 0, &uuid));
    EXPECT_EQ(36u, uuid.size()) << uuid;
}

// A query given up answers nothing; while its worker still runs no other
// is started; once it ended, WMI answers again.
TEST(Wmi, AQueryGivenUp)
{
    const std::vector<wmi::Request> request = {{"Win32_Processor", {"Name"}}};
    auto givesUp = [](HANDLE, DWORD) -> DWORD { return WAIT_TIMEOUT; };
    std::vector<wmi::Answer> answers = wmi::Query(request, wmi::kTimeoutMs, givesUp);
    ASSERT_EQ(1u, answers.size());
    EXPECT_FALSE(answers[0].answered);
    EXPECT_FALSE(wmi::Query(request)[0].answered) << "the given-up worker still runs";
    bool answered = false;
    for (int i = 0; i < 100 && !answered; ++i) {
        Sleep(100);
        answered = wmi::Query(request)[0].answered;
    }
    EXPECT_TRUE(answered);
}


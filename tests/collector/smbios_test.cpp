/*
 * Checks how SMBIOS tables are cut into structures and how their fields are read, mostly on tables
 * built byte by byte so that every expected value can be worked out by hand. StructureBytes makes
 * one structure, Firmware sets the 8-byte header before the joined structures, and smbios::Parse
 * turns the result into a Table that is searched by type. Offsets given to String and Word count
 * from the structure's own start, header included, so the first byte of the fields argument lies
 * at offset 4. The last test gives Parse the running system's own table instead.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Smbios.h"
#include "smbios_bytes.h"

using namespace zkr;

namespace {

// Six bytes: the 4-byte header and the two zeros of an empty string set. Parse stops after this
// type but keeps it as a structure, so the expected counts include it.
const std::string kEnd = StructureBytes(smbios::kEnd, "", {});

// A type 1 structure: its strings maker, product, version, serial, and the
// UUID's bytes as the firmware stores them.
std::string System(const std::string& uuid)
{
    // The string numbers 1 to 4 lie at offsets 4 to 7 and the UUID starts at offset 8; String(7)
    // therefore reads number 4, the serial.
    return StructureBytes(smbios::kSystem, std::string("\x01\x02\x03\x04", 4) + uuid,
                          {"FUJITSU", "FMV-6450", "1.0", "R1234567"});
}

// The length is given because the fourth byte is zero: without it the string would end after three
// bytes.
const std::string kUuid("\x33\x22\x11\x00\x55\x44\x77\x66\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16);

}  // namespace

TEST(Smbios, StructuresAndTheirStrings)
{
    // Five field bytes make a structure of 9 bytes: string numbers at 4, 5 and 8, and a word at 6.
    std::string bios = StructureBytes(smbios::kBios, std::string("\x01\x02\x00\xF0\x03", 5),
                                      {"American Megatrends", "1.20", "03/14/2019"}, 7);
    smbios::Table table = smbios::Parse(Firmware(bios + System(kUuid) + kEnd, 2, 7));
    ASSERT_EQ(3u, table.structures.size());
    EXPECT_FALSE(table.cut);
    EXPECT_EQ(2u, table.major);
    EXPECT_EQ(7u, table.minor);
    const smbios::Structure* b = table.First(smbios::kBios);
    ASSERT_TRUE(b);
    EXPECT_EQ(7u, b->handle);
    EXPECT_EQ("American Megatrends", b->String(4));
    EXPECT_EQ("1.20", b->String(5));
    EXPECT_EQ("03/14/2019", b->String(8));
    // The low byte comes first: 00 F0 reads as 0xF000.
    EXPECT_EQ(0xF000u, b->Word(6));
    // A field beyond the structure (an older version's, shorter) is none.
    EXPECT_EQ("", b->String(0x40));
    // Offset 8 is the structure's last byte, so a word there would take its high byte from the
    // first string. Half a word counts as none.
    EXPECT_EQ(0u, b->Word(8));
    const smbios::Structure* s = table.First(smbios::kSystem);
    ASSERT_TRUE(s);
    EXPECT_EQ("R1234567", s->String(7));
    EXPECT_EQ(1u, table.All(smbios::kSystem).size());
    EXPECT_FALSE(table.First(smbios::kMemoryDevice));
}

TEST(Smbios, BrokenTablesKeepWhatStandsWhole)
{
    const std::string bios = StructureBytes(smbios::kBios, std::string("\x01\x02\x00\x00\x03", 5), {"a", "b", "c"});
    // No end structure follows, yet a table that stops exactly between two structures is not
    // reported as cut.
    const std::string whole = bios + System(kUuid);
    // Cut is set only when a structure itself is damaged: a length of 2 where the header alone
    // needs 4, a length of 0xF0 with 4 bytes left, or a string with no closing zero. A wrong
    // length in the firmware header is no cut; the smaller of it and the bytes present decides how
    // far Parse reads.
    const struct {
        const char* what;
        std::string bytes;
        size_t structures;
        bool cut;
    } cases[] = {
        {"shorter than the header", std::string("\x00\x02\x06", 3), 0, false},
        {"no table", Firmware(""), 0, false},
        {"a length beyond the bytes", Firmware(whole, 3, 0, 100000), 2, false},
        {"a length short of the bytes", Firmware(whole, 3, 0, static_cast<std::uint32_t>(bios.size())), 1, false},
        {"a structure shorter than its header", Firmware(bios + std::string("\x01\x02\x00\x00", 4) + kEnd), 1, true},
        {"a structure longer than the table", Firmware(bios + std::string("\x01\xF0\x00\x00", 4)), 1, true},
        {"strings without their end", Firmware(bios + std::string("\x01\x05\x00\x00\x01text", 9)), 1, true},
        {"nothing read after the end", Firmware(bios + kEnd + System(kUuid)), 2, false},
    };
    for (const auto& c : cases) {
        smbios::Table table = smbios::Parse(c.bytes);
        EXPECT_EQ(c.structures, table.structures.size()) << c.what;
        EXPECT_EQ(c.cut, table.cut) << c.what;
    }
    // A string number beyond the set, or 0, names no string.
    smbios::Table table =
        smbios::Parse(Firmware(StructureBytes(smbios::kBoard, std::string("\x00\x05", 2), {"only"}) + kEnd));
    // The board and the end structure: a bad string number costs only that string, not the
    // structure.
    ASSERT_EQ(2u, table.structures.size());
    EXPECT_EQ("", table.structures[0].String(4));
    EXPECT_EQ("", table.structures[0].String(5));
}

TEST(Smbios, TheUuidByTheVersionsByteOrder)
{
    // Taken by value, since the parsed table is a temporary gone after this statement. at() throws
    // if nothing was parsed, which fails the test rather than reading past an empty vector.
    smbios::Structure s = smbios::Parse(Firmware(System(kUuid) + kEnd)).structures.at(0);
    // From 2.6 on the first three groups are stored low byte first, so 33 22 11 00 prints as
    // 00112233 and 55 44 as 4455. The last eight bytes print in stored order under either rule.
    EXPECT_EQ("00112233-4455-6677-8899-AABBCCDDEEFF", smbios::UuidText(s, 2, 6));
    EXPECT_EQ("00112233-4455-6677-8899-AABBCCDDEEFF", smbios::UuidText(s, 3, 0));
    EXPECT_EQ("33221100-5544-7766-8899-AABBCCDDEEFF", smbios::UuidText(s, 2, 5)) << "before 2.6: as it stands";
    EXPECT_FALSE(smbios::UuidIsPlaceholder(s));
    for (char fill : {'\x00', '\xFF'}) {
        smbios::Structure none = smbios::Parse(Firmware(System(std::string(16, fill)) + kEnd)).structures.at(0);
        EXPECT_TRUE(smbios::UuidIsPlaceholder(none)) << int(fill);
    }
    // A structure of SMBIOS 2.0 holds no UUID.
    smbios::Structure old =
        smbios::Parse(Firmware(StructureBytes(smbios::kSystem, std::string("\x01\x02\x03\x04", 4), {"a"}) + kEnd))
            .structures.at(0);
    // The formatted area ends at offset 8, where the UUID would start. The text is empty and the
    // check below counts a missing UUID as a placeholder too.
    EXPECT_EQ("", smbios::UuidText(old, 2, 0));
    EXPECT_TRUE(smbios::UuidIsPlaceholder(old));
}

TEST(Smbios, PlaceholdersAreNoIdentity)
{
    // Case and surrounding blanks do not matter, but the whole text must match: "Default strings"
    // is a real value. One character repeated is a placeholder, while a single "0" is not.
    const struct {
        const char* value;
        bool placeholder;
    } cases[] = {
        {"To be filled by O.E.M.", true}, {"TO BE FILLED BY O.E.M.", true}, {"  Default string ", true},
        {"System Serial Number", true},   {"", true},                       {"    ", true},
        {"0000000000", true},             {"FFFFFFFF", true},               {"........", true},
        {"Not Specified", true},          {"R1234567", false},              {"FMV-6450", false},
        {"0", false},                     {"Default strings", false},       {"ABC123", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.placeholder, smbios::IsPlaceholder(c.value)) << "[" << c.value << "]";
}

TEST(Smbios, KindsAndSizes)
{
    EXPECT_STREQ("デスクトップ", smbios::ChassisName(3));
    EXPECT_STREQ("ノート", smbios::ChassisName(0x0A));
    // 0x8A without bit 7 is 0x0A, the same kind as the line above.
    EXPECT_STREQ("ノート", smbios::ChassisName(0x8A)) << "bit 7 tells a lock";
    EXPECT_STREQ("スティック PC", smbios::ChassisName(0x24));
    EXPECT_EQ(nullptr, smbios::ChassisName(0x25));
    EXPECT_EQ(nullptr, smbios::ChassisName(0));
    EXPECT_STREQ("DDR4", smbios::MemoryTypeName(0x1A));
    EXPECT_STREQ("DDR5", smbios::MemoryTypeName(0x22));
    EXPECT_EQ(nullptr, smbios::MemoryTypeName(0x16)) << "reserved";
    EXPECT_EQ(nullptr, smbios::MemoryTypeName(0x80));

    // Builds a memory device with its size word at 0x0C and, if wanted, the extended size at 0x1C.
    // Each index is 4 less than the offset because StructureBytes adds the header. The long form
    // is 32 bytes in all; the short one is 14 and ends right after the size word.
    auto device = [](unsigned size, std::uint32_t extended, bool withExtended = true) {
        std::string fields(withExtended ? 0x1C + 4 - 4 : 0x0C + 2 - 4, '\0');
        fields[0x0C - 4] = static_cast<char>(size & 0xFF);
        fields[0x0D - 4] = static_cast<char>(size >> 8);
        if (withExtended)
            for (int i = 0; i < 4; ++i)
                fields[0x1C - 4 + i] = static_cast<char>(extended >> (8 * i));
        return smbios::Parse(Firmware(StructureBytes(smbios::kMemoryDevice, fields, {}) + kEnd)).structures.at(0);
    };
    // Bit 15 of the size word chooses the unit: 0x0100 is 256 MB, or 262144 KB, while 0x8100 is
    // 256 KB. 0x7FFF sends the reader to the extended size, in MB with bit 31 ignored; if the
    // structure is too short to hold it, the size is unknown, not zero.
    const struct {
        const char* what;
        smbios::Structure device;
        std::uint64_t kilobytes;
    } cases[] = {
        {"an empty slot", device(0, 0), 0},
        {"unknown", device(0xFFFF, 0), smbios::kUnknownSize},
        {"in MB", device(0x0100, 0), 256 * 1024},
        {"in KB", device(0x8100, 0), 256},
        {"the extended size", device(0x7FFF, 65536), 65536ull * 1024},
        {"the extended size's reserved bit", device(0x7FFF, 0x80000000u | 32768), 32768ull * 1024},
        {"an extended size the structure lacks", device(0x7FFF, 0, false), smbios::kUnknownSize},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kilobytes, smbios::ModuleSizeKB(c.device)) << c.what;
}

// The tables this Wine builds for the machine it runs on (wine-notes: types
// 0, 1, 2, 3, 32 and 127, their strings from the host's DMI files), read
// whole.
TEST(Smbios, TheSystemsOwnTablesReadWhole)
{
    using GetTable = UINT(WINAPI*)(DWORD, DWORD, PVOID, DWORD);
    // Looked up at run time so that the test can be skipped where the function is absent. The step
    // through a plain function pointer keeps the compiler from warning about a cast between unlike
    // function types.
    auto get = reinterpret_cast<GetTable>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetSystemFirmwareTable")));
    if (!get)
        GTEST_SKIP() << "this system has no GetSystemFirmwareTable";
    // The provider's name as a number, first letter in the highest byte: 0x52534D42.
    const DWORD rsmb = 'R' << 24 | 'S' << 16 | 'M' << 8 | 'B';
    // Without a buffer the call returns the size needed; the second call must then fill exactly
    // that many bytes.
    UINT size = get(rsmb, 0, nullptr, 0);
    // Eight bytes would be the header alone, with no table after it.
    ASSERT_GT(size, 8u);
    std::string bytes(size, '\0');
    ASSERT_EQ(size, get(rsmb, 0, &bytes[0], size));
    smbios::Table table = smbios::Parse(bytes);
    EXPECT_FALSE(table.cut);
    for (unsigned char type : {smbios::kBios, smbios::kSystem, smbios::kBoard, smbios::kChassis, smbios::kEnd})
        EXPECT_TRUE(table.First(type)) << int(type);
    // The end structure comes last only if Parse got through the whole table without stopping
    // early.
    EXPECT_EQ(smbios::kEnd, table.structures.back().type);
    EXPECT_GE(table.major, 2u);
}

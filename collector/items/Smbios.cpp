#include "Smbios.h"

#include "TextUtil.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace zkr {

namespace smbios {

namespace {

// RawSMBIOSData: Used20CallingMethod, the major and minor version, the DMI
// revision, then the table's length as a DWORD.
const size_t kHeaderSize = 8;

// The strings firmware writes where the maker left a value unset, compared
// without regard to case and blanks at either end.
const char* const kPlaceholders[] = {
    "To be filled by O.E.M.", "To Be Filled By O.E.M.", "Default string", "System Serial Number",
    "System Product Name",    "System manufacturer",    "System Version", "Base Board Serial Number",
    "Chassis Serial Number",  "Not Specified",          "Not Applicable", "Not Available",
    "None",                   "N/A",                    "O.E.M.",         "OEM",
    "Unknown",                "Invalid",                "123456789",      "1234567890",
};

// Type 3's kinds of chassis, by their number (1 to 0x24).
const char* const kChassisNames[] = {
    nullptr,           "その他",            "不明",               "デスクトップ",       "ロープロファイル デスクトップ",
    "ピザボックス",    "ミニタワー",        "タワー",             "ポータブル",         "ラップトップ",
    "ノート",          "ハンドヘルド",      "ドッキングステーション", "オールインワン",   "サブノート",
    "省スペース",      "ランチボックス",    "メインサーバー",     "拡張シャーシ",       "サブシャーシ",
    "バス拡張シャーシ", "周辺機器シャーシ", "RAID シャーシ",      "ラックマウント",     "密閉型 PC",
    "マルチシステム",  "CompactPCI",        "AdvancedTCA",        "ブレード",           "ブレード エンクロージャ",
    "タブレット",      "コンバーチブル",    "デタッチャブル",     "IoT ゲートウェイ",   "組み込み PC",
    "ミニ PC",         "スティック PC",
};

static_assert(sizeof kChassisNames / sizeof kChassisNames[0] == 0x25, "a name for each kind of chassis up to 0x24");

// Type 17's kinds of memory, by their number (1 to 0x23); the reserved
// numbers have none.
const char* const kMemoryTypes[] = {
    nullptr,  "Other",  "Unknown", "DRAM",   "EDRAM",   "VRAM",   "SRAM",   "RAM",
    "ROM",    "FLASH",  "EEPROM",  "FEPROM", "EPROM",   "CDRAM",  "3DRAM",  "SDRAM",
    "SGRAM",  "RDRAM",  "DDR",     "DDR2",   "DDR2 FB-DIMM", nullptr, nullptr, nullptr,
    "DDR3",   "FBD2",   "DDR4",    "LPDDR",  "LPDDR2",  "LPDDR3", "LPDDR4", "Logical non-volatile device",
    "HBM",    "HBM2",   "DDR5",    "LPDDR5",
};

static_assert(sizeof kMemoryTypes / sizeof kMemoryTypes[0] == 0x24, "a name for each kind of memory up to 0x23");


bool SameIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

}  // namespace

unsigned Structure::Byte(size_t at) const
{
    return Holds(at, 1) ? static_cast<unsigned char>(formatted[at]) : 0;
}

unsigned Structure::Word(size_t at) const
{
    return Holds(at, 2) ? Byte(at) | Byte(at + 1) << 8 : 0;
}

std::uint32_t Structure::Dword(size_t at) const
{
    return Holds(at, 4) ? Word(at) | std::uint32_t(Word(at + 2)) << 16 : 0;
}

std::string Structure::String(size_t at) const
{
    unsigned n = Byte(at);
    return n >= 1 && n <= strings.size() ? strings[n - 1] : std::string();
}

const Structure* Table::First(unsigned char type) const
{
    for (const Structure& s : structures)
        if (s.type == type)
            return &s;
    return nullptr;
}

std::vector<const Structure*> Table::All(unsigned char type) const
{
    std::vector<const Structure*> all;
    for (const Structure& s : structures)
        if (s.type == type)
            all.push_back(&s);
    return all;
}

Table Parse(const std::string& bytes)
{
    Table table;
    if (bytes.size() < kHeaderSize)
        return table;
    table.major = static_cast<unsigned char>(bytes[1]);
    table.minor = static_cast<unsigned char>(bytes[2]);
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= std::uint32_t(static_cast<unsigned char>(bytes[4 + i])) << (8 * i);
    // The table within what was handed over, whatever its length claims.
    const size_t end = kHeaderSize + std::min<size_t>(length, bytes.size() - kHeaderSize);
    size_t at = kHeaderSize;
    while (at + 4 <= end) {
        Structure s;
        s.type = static_cast<unsigned char>(bytes[at]);
        size_t formatted = static_cast<unsigned char>(bytes[at + 1]);
        s.handle = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at + 2]) |
                                              static_cast<unsigned char>(bytes[at + 3]) << 8);
        if (formatted < 4 || at + formatted > end) {
            table.cut = true;
            break;
        }
        s.formatted = bytes.substr(at, formatted);
        // The string set: strings each ended by a zero, the set by another
        // (two zeros when it holds none).
        size_t p = at + formatted;
        bool ended = false;
        if (p + 1 < end && bytes[p] == '\0' && bytes[p + 1] == '\0') {
            p += 2;
            ended = true;
        }
        while (!ended && p < end) {
            size_t zero = bytes.find('\0', p);
            if (zero == std::string::npos || zero >= end)
                break;
            s.strings.push_back(bytes.substr(p, zero - p));
            p = zero + 1;
            if (p < end && bytes[p] == '\0') {
                ++p;
                ended = true;
            }
        }
        if (!ended) {
            table.cut = true;
            break;
        }
        table.structures.push_back(std::move(s));
        at = p;
        if (table.structures.back().type == kEnd)
            break;
    }
    return table;
}

std::string UuidText(const Structure& system, unsigned major, unsigned minor)
{
    if (!system.Holds(8, 16))
        return std::string();
    unsigned char b[16];
    for (int i = 0; i < 16; ++i)
        b[i] = static_cast<unsigned char>(system.Byte(8 + i));
    if (major > 2 || (major == 2 && minor >= 6)) {
        // time_low, time_mid and time_hi_and_version are little-endian.
        std::swap(b[0], b[3]);
        std::swap(b[1], b[2]);
        std::swap(b[4], b[5]);
        std::swap(b[6], b[7]);
    }
    char text[40];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

bool UuidIsPlaceholder(const Structure& system)
{
    // The byte order does not change whether every digit is 0 or F.
    return UuidTextIsPlaceholder(UuidText(system, 3, 0));
}

bool UuidTextIsPlaceholder(const std::string& text)
{
    std::string digits;
    for (char c : TrimBlanks(text)) {
        if (c == '-' || c == '{' || c == '}')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return true;
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return digits.size() != 32 || digits.find_first_not_of('0') == std::string::npos ||
           digits.find_first_not_of('F') == std::string::npos;
}

bool IsPlaceholder(const std::string& value)
{
    std::string text = TrimBlanks(value);
    if (text.empty())
        return true;
    // One character again and again: "0000000", "FFFFFFFF", "........".
    if (text.size() >= 2 && text.find_first_not_of(text[0]) == std::string::npos)
        return true;
    for (const char* placeholder : kPlaceholders)
        if (SameIgnoringCase(text, placeholder))
            return true;
    return false;
}

const char* ChassisName(unsigned kind)
{
    kind &= 0x7F;  // bit 7: the chassis has a lock
    return kind < sizeof kChassisNames / sizeof kChassisNames[0] ? kChassisNames[kind] : nullptr;
}

const char* MemoryTypeName(unsigned kind)
{
    return kind < sizeof kMemoryTypes / sizeof kMemoryTypes[0] ? kMemoryTypes[kind] : nullptr;
}

std::uint64_t ModuleSizeKB(const Structure& device)
{
    if (!device.Holds(0x0C, 2))
        return kUnknownSize;
    unsigned size = device.Word(0x0C);
    if (size == 0xFFFF)
        return kUnknownSize;
    if (size == 0x7FFF)  // 32 GB less 1 MB or more: the extended size, in MB (bit 31 reserved)
        return device.Holds(0x1C, 4) ? std::uint64_t(device.Dword(0x1C) & 0x7FFFFFFFu) * 1024 : kUnknownSize;
    if (size & 0x8000)
        return size & 0x7FFF;  // in KB
    return std::uint64_t(size) * 1024;
}

}  // namespace smbios

}  // namespace zkr

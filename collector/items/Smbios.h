// The firmware's SMBIOS tables, as Windows hands them over
// (GetSystemFirmwareTable 'RSMB': a header of 8 bytes, then the table):
// each structure's type, its formatted bytes and its strings, read within
// the bytes given whatever they hold, and the texts the survey writes of
// them (the UUID, the chassis' and the memory's kinds, placeholders).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zkr {

namespace smbios {

// The structures' types the survey reads.
enum Type : unsigned char {
    kBios = 0,
    kSystem = 1,
    kBoard = 2,
    kChassis = 3,
    kProcessor = 4,
    kMemoryDevice = 17,
    kEnd = 127,
};

struct Structure {
    unsigned char type = 0;
    std::uint16_t handle = 0;
    std::string formatted;             // the whole formatted area, its header of 4 bytes included
    std::vector<std::string> strings;  // the string set, the first numbered 1

    // A field at its offset in the formatted area; 0 (or "") when the
    // structure is too short to hold it, as an older version's is.
    unsigned Byte(size_t at) const;
    unsigned Word(size_t at) const;
    std::uint32_t Dword(size_t at) const;
    bool Holds(size_t at, size_t size) const { return at + size <= formatted.size(); }
    // The string that the byte at the offset numbers; "" for 0, for a number
    // beyond the set and for a field the structure does not hold.
    std::string String(size_t at) const;
};

struct Table {
    unsigned major = 0, minor = 0;  // the SMBIOS version the firmware tells
    std::vector<Structure> structures;
    bool cut = false;  // the bytes ended inside a structure, which is left out

    // The first structure of the type, or nullptr.
    const Structure* First(unsigned char type) const;
    std::vector<const Structure*> All(unsigned char type) const;
};

// The structures of the bytes GetSystemFirmwareTable gives, up to the end
// structure (type 127) or the bytes' end; none of bytes too short to hold
// the header.
Table Parse(const std::string& bytes);

// The system's UUID (type 1, offset 8) as text, "XXXXXXXX-XXXX-…": firmware
// of SMBIOS 2.6 and later stores its first three fields little-endian,
// older firmware in the order they are written; "" when the structure has
// none.
std::string UuidText(const Structure& system, unsigned major, unsigned minor);
// Whether a UUID's bytes tell no machine: all 00 (none) or all FF (not set).
bool UuidIsPlaceholder(const Structure& system);
// The same of a UUID as text (WMI's, "XXXXXXXX-XXXX-…"): all 0, all F, or
// no UUID at all (not 32 hexadecimal digits).
bool UuidTextIsPlaceholder(const std::string& text);
// Whether a string is one firmware writes instead of a value ("To be
// filled by O.E.M.", "Default string", "System Serial Number", blanks, one
// character repeated, …): shown as it is, never taken for an identity.
bool IsPlaceholder(const std::string& value);

// The chassis' kind (type 3, offset 5, its low 7 bits) in Japanese; null
// for a number the table does not know.
const char* ChassisName(unsigned kind);
// The memory's kind (type 17, offset 0x12), "DDR4" and the like; null for a
// number the table does not know.
const char* MemoryTypeName(unsigned kind);
// A memory device's size in KB (type 17, offsets 0x0C and 0x1C): 0 for an
// empty slot, kUnknownSize when the firmware does not know.
const std::uint64_t kUnknownSize = ~0ull;
std::uint64_t ModuleSizeKB(const Structure& device);

}  // namespace smbios

}  // namespace zkr

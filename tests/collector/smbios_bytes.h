// SMBIOS tables as bytes, for the tests of their readers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A structure's bytes: its type, formatted area (the header's 4 bytes
// added) and string set.
inline std::string StructureBytes(unsigned char type, const std::string& fields, const std::vector<std::string>& strings,
                           std::uint16_t handle = 0)
{
    std::string bytes;
    bytes += static_cast<char>(type);
    bytes += static_cast<char>(4 + fields.size());
    bytes += static_cast<char>(handle & 0xFF);
    bytes += static_cast<char>(handle >> 8);
    bytes += fields;
    for (const std::string& s : strings)
        bytes += s + std::string(1, '\0');
    bytes += strings.empty() ? std::string(2, '\0') : std::string(1, '\0');
    return bytes;
}

// The bytes GetSystemFirmwareTable hands over: its header, then the table.
inline std::string Firmware(const std::string& table, unsigned major = 3, unsigned minor = 0, std::uint32_t length = ~0u)
{
    if (length == ~0u)
        length = static_cast<std::uint32_t>(table.size());
    std::string bytes = {0, static_cast<char>(major), static_cast<char>(minor), 0};
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(length >> (8 * i));
    return bytes + table;
}


// EDID blocks of monitors for the tests, built field by field: what the
// collector reads, the rest as monitors have it.
#pragma once
#include <string>

namespace edid_block {

// A display descriptor of text: its tag, then up to 13 bytes ended by a
// line feed and padded with blanks.
inline void Descriptor(std::string* b, size_t at, unsigned char tag, const std::string& text)
{
    std::string field = text.substr(0, 13);
    if (field.size() < 13)
        field += '\n';
    field.resize(13, ' ');
    b->replace(at, 18, std::string("\0\0\0", 3) + static_cast<char>(tag) + std::string(1, '\0') + field);
}

// An EDID block: the maker's id packed, the product, the serial number,
// the year made less 1990, the image's size in cm, and its descriptors.
struct Block {
    const char* id = "DEL";
    unsigned product = 0xA0C7;
    unsigned long number = 0x01020304;
    unsigned year = 21;
    unsigned width = 53, height = 30;
    const char* name = "DELL U2412M";
    const char* serial = "Y1M5T2B0ABCL";

    std::string Bytes(bool sum = true) const
    {
        std::string b(128, '\0');
        b.replace(0, 8, std::string("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8));
        unsigned packed = (id[0] - 'A' + 1) << 10 | (id[1] - 'A' + 1) << 5 | (id[2] - 'A' + 1);
        b[8] = static_cast<char>(packed >> 8);
        b[9] = static_cast<char>(packed & 0xFF);
        b[10] = static_cast<char>(product & 0xFF);
        b[11] = static_cast<char>(product >> 8);
        for (int i = 0; i < 4; ++i)
            b[12 + i] = static_cast<char>(number >> (8 * i));
        b[16] = 12;
        b[17] = static_cast<char>(year);
        b[18] = 1;
        b[19] = 3;
        b[21] = static_cast<char>(width);
        b[22] = static_cast<char>(height);
        b[54] = 0x01;  // a detailed timing first, as monitors have it
        b[55] = 0x1D;
        if (serial)
            Descriptor(&b, 72, 0xFF, serial);
        if (name)
            Descriptor(&b, 90, 0xFC, name);
        unsigned total = 0;
        for (size_t i = 0; i < 127; ++i)
            total += static_cast<unsigned char>(b[i]);
        b[127] = static_cast<char>((256 - total % 256) % 256 + (sum ? 0 : 1));
        return b;
    }
};

}  // namespace edid_block

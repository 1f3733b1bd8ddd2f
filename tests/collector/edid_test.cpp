#include <gtest/gtest.h>

#include <string>

#include "Edid.h"

using namespace zkr;

namespace {

// A display descriptor of text: its tag, then up to 13 bytes ended by a
// line feed and padded with blanks.
void Descriptor(std::string* b, size_t at, unsigned char tag, const std::string& text)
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

}  // namespace

TEST(Edid, WhatAMonitorTells)
{
    edid::Monitor m;
    ASSERT_TRUE(edid::Parse(Block().Bytes(), &m));
    EXPECT_EQ("DEL", m.id);
    EXPECT_EQ("Dell", m.maker);
    EXPECT_EQ(0xA0C7u, m.product);
    EXPECT_EQ("DELL U2412M", m.model);
    EXPECT_EQ("Y1M5T2B0ABCL", m.serial);
    EXPECT_EQ(240u, m.tenthsOfInch) << "53 x 30 cm: 24.0 inches";
    EXPECT_EQ(2011u, m.year);

    const struct {
        const char* what;
        Block block;
        const char* maker;
        const char* model;
        const char* serial;
        unsigned tenths;
    } cases[] = {
        {"a maker the table lacks", [] { Block b; b.id = "ZZZ"; return b; }(), "ZZZ", "DELL U2412M", "Y1M5T2B0ABCL", 240},
        {"a maker in Japanese", [] { Block b; b.id = "MEL"; return b; }(), "三菱電機", "DELL U2412M", "Y1M5T2B0ABCL", 240},
        {"no name", [] { Block b; b.name = nullptr; return b; }(), "Dell", "", "Y1M5T2B0ABCL", 240},
        {"no serial text: the number", [] { Block b; b.serial = nullptr; return b; }(), "Dell", "DELL U2412M",
         "16909060", 240},
        {"neither", [] { Block b; b.serial = nullptr; b.number = 0; return b; }(), "Dell", "DELL U2412M", "", 240},
        {"a projector: no size", [] { Block b; b.width = 0; return b; }(), "Dell", "DELL U2412M", "Y1M5T2B0ABCL", 0},
        {"a name of 13 bytes, no line feed", [] { Block b; b.name = "ABCDEFGHIJKLM"; return b; }(), "Dell",
         "ABCDEFGHIJKLM", "Y1M5T2B0ABCL", 240},
    };
    for (const auto& c : cases) {
        edid::Monitor got;
        ASSERT_TRUE(edid::Parse(c.block.Bytes(), &got)) << c.what;
        EXPECT_EQ(c.maker, got.maker) << c.what;
        EXPECT_EQ(c.model, got.model) << c.what;
        EXPECT_EQ(c.serial, got.serial) << c.what;
        EXPECT_EQ(c.tenths, got.tenthsOfInch) << c.what;
    }
}

TEST(Edid, BytesThatAreNoEdid)
{
    std::string good = Block().Bytes();
    std::string header = good;
    header[1] = 0x00;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"none", ""},
        {"cut", good.substr(0, 127)},
        {"another header", header},
        {"a checksum that fails", Block().Bytes(false)},
    };
    for (const auto& c : cases) {
        edid::Monitor m;
        m.model = "kept";
        EXPECT_FALSE(edid::Parse(c.bytes, &m)) << c.what;
        EXPECT_EQ("kept", m.model) << c.what;
    }
    // An extension block after the first changes nothing.
    edid::Monitor m;
    EXPECT_TRUE(edid::Parse(good + std::string(128, '\x02'), &m));
    EXPECT_EQ("DELL U2412M", m.model);
}

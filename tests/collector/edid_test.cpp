/*
 * Checks edid::Parse on 128-byte monitor blocks made by the Block fixture. One test changes one or
 * two fixture fields at a time and compares the decoded text and size; the other feeds malformed
 * bytes and expects a refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include "Edid.h"
#include "edid_block.h"

using namespace zkr;

namespace {

using edid_block::Block;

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
    // The diagonal is the square root of 53² + 30², about 60.9 cm or 23.98 inches; rounding gives
    // 240 tenths, where truncation would give 239.
    EXPECT_EQ(240u, m.tenthsOfInch) << "53 x 30 cm: 24.0 inches";
    EXPECT_EQ(2011u, m.year);

    const struct {
        const char* what;
        Block block;
        const char* maker;
        const char* model;
        // The serial text wins; without it the block's number is written in decimal, and a number
        // of zero leaves the serial empty.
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
        // A fresh Monitor for each case, so no field carries over from the one before.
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
    // An EDID header is 00, six FF bytes, 00, so a zero at index 1 breaks it.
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
        // A marker set beforehand shows that a failed parse leaves the caller's model as it was.
        m.model = "kept";
        EXPECT_FALSE(edid::Parse(c.bytes, &m)) << c.what;
        EXPECT_EQ("kept", m.model) << c.what;
    }
    // An extension block after the first changes nothing.
    edid::Monitor m;
    EXPECT_TRUE(edid::Parse(good + std::string(128, '\x02'), &m));
    EXPECT_EQ("DELL U2412M", m.model);
}

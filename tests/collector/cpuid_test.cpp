/*
 * Checks how a CPUID signature splits into family, model and stepping on literal values, then
 * reads the processor the test runs on, where only the shape of the answer can be checked because
 * the host varies.
 */
#include <gtest/gtest.h>

#include "Cpuid.h"

using namespace zkr;

TEST(Cpuid, SignaturesAsTheMakersCountThem)
{
    // 0x000906EA has family 6, low model E and extended model 9, so its model is 0x9E; 0x00830F10
    // has family 15 plus extended family 8, so 0x17.
    const struct {
        const char* what;
        std::uint32_t eax;
        unsigned family, model, stepping;
    } cases[] = {
        {"a Pentium (no extended fields)", 0x00000543, 5, 4, 3},
        {"a Pentium III: family 6", 0x00000683, 6, 8, 3},
        {"a Pentium 4: family 15, no extension", 0x00000F29, 15, 2, 9},
        {"a Core i7-8700: the extended model", 0x000906EA, 6, 0x9E, 10},
        {"an Athlon 64: family 15", 0x00020FB1, 15, 0x2B, 1},
        {"a Ryzen (Zen 2): the extended family", 0x00830F10, 0x17, 0x31, 0},
        {"a 486: the extended model is no part of family 4", 0x00010480, 4, 8, 0},
    };
    for (const auto& c : cases) {
        cpuid::Signature s = cpuid::SignatureOf(c.eax);
        EXPECT_EQ(c.family, s.family) << c.what;
        EXPECT_EQ(c.model, s.model) << c.what;
        EXPECT_EQ(c.stepping, s.stepping) << c.what;
    }
}

// The processor Wine runs on (wine-notes: the host's own): a 64-bit one
// with a brand string.
TEST(Cpuid, TheProcessorThisRunsOn)
{
    cpuid::Processor p;
    ASSERT_TRUE(cpuid::Read(&p));
    EXPECT_EQ(12u, p.vendor.size()) << p.vendor;
    EXPECT_FALSE(p.brand.empty());
    EXPECT_NE(' ', p.brand.front());
    EXPECT_NE(' ', p.brand.back());
    EXPECT_TRUE(p.x64);
    EXPECT_GE(p.signature.family, 6u);
}

// SipHash-2-4 against the reference vectors of its authors (the key 00 01
// .. 0f, the messages 00 01 .. of 0 to 63 bytes), whole and in pieces.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/SipHash.h"

using namespace zkrsum;

namespace {

// The index is the message's length: entry n is the value expected for the n bytes 00, 01 .. n-1
// under ReferenceKey(), from the empty message at 0 to 63 bytes at the end. Both tests look values
// up by length, so the order of the entries matters.
const std::uint64_t kVectors[64] = {
    0x726fdb47dd0e0e31ull, 0x74f839c593dc67fdull, 0x0d6c8009d9a94f5aull, 0x85676696d7fb7e2dull,
    0xcf2794e0277187b7ull, 0x18765564cd99a68dull, 0xcbc9466e58fee3ceull, 0xab0200f58b01d137ull,
    0x93f5f5799a932462ull, 0x9e0082df0ba9e4b0ull, 0x7a5dbbc594ddb9f3ull, 0xf4b32f46226bada7ull,
    0x751e8fbc860ee5fbull, 0x14ea5627c0843d90ull, 0xf723ca908e7af2eeull, 0xa129ca6149be45e5ull,
    0x3f2acc7f57c29bdbull, 0x699ae9f52cbe4794ull, 0x4bc1b3f0968dd39cull, 0xbb6dc91da77961bdull,
    0xbed65cf21aa2ee98ull, 0xd0f2cbb02e3b67c7ull, 0x93536795e3a33e88ull, 0xa80c038ccd5ccec8ull,
    0xb8ad50c6f649af94ull, 0xbce192de8a85b8eaull, 0x17d835b85bbb15f3ull, 0x2f2e6163076bcfadull,
    0xde4daaaca71dc9a5ull, 0xa6a2506687956571ull, 0xad87a3535c49ef28ull, 0x32d892fad841c342ull,
    0x7127512f72f27cceull, 0xa7f32346f95978e3ull, 0x12e0b01abb051238ull, 0x15e034d40fa197aeull,
    0x314dffbe0815a3b4ull, 0x027990f029623981ull, 0xcadcd4e59ef40c4dull, 0x9abfd8766a33735cull,
    0x0e3ea96b5304a7d0ull, 0xad0c42d6fc585992ull, 0x187306c89bc215a9ull, 0xd4a60abcf3792b95ull,
    0xf935451de4f21df2ull, 0xa9538f0419755787ull, 0xdb9acddff56ca510ull, 0xd06c98cd5c0975ebull,
    0xe612a3cb9ecba951ull, 0xc766e62cfcadaf96ull, 0xee64435a9752fe72ull, 0xa192d576b245165aull,
    0x0a8787bf8ecb74b2ull, 0x81b3e73d20b49b6full, 0x7fa8220ba3b2eceaull, 0x245731c13ca42499ull,
    0xb78dbfaf3a8d83bdull, 0xea1ad565322a1a0bull, 0x60e61c23a3795013ull, 0x6606d7e446282b93ull,
    0x6ca4ecb15c5f91e1ull, 0x9f626da15c9625f3ull, 0xe51b38608ef25f57ull, 0x958a324ceb064572ull,
};

// No two bytes of the key are alike, so a byte that KeyOf put in the wrong place would show in k0
// or k1.
SipHash::Key ReferenceKey()
{
    unsigned char key[16];
    for (int i = 0; i < 16; ++i)
        key[i] = static_cast<unsigned char>(i);
    return SipHash::KeyOf(key);
}

// The text begins with a zero byte as soon as n is 1, so it has to be passed on with its size.
// Message(a) is also the first a bytes of any longer Message(n), which lets the second test use
// the same table for parts of a message.
std::string Message(size_t n)
{
    std::string m;
    for (size_t i = 0; i < n; ++i)
        m.push_back(static_cast<char>(i));
    return m;
}

}  // namespace

TEST(SipHash, GivesTheReferenceVectors)
{
    // The first key byte is the lowest of the word: 00 .. 07 read as 0x0706050403020100. Checked
    // first, so that a wrong key is told apart from a wrong hash.
    EXPECT_EQ(0x0706050403020100ull, ReferenceKey().k0);
    EXPECT_EQ(0x0F0E0D0C0B0A0908ull, ReferenceKey().k1);
    for (size_t n = 0; n < 64; ++n) {
        SipHash hash(ReferenceKey());
        std::string m = Message(n);
        hash.Add(m.data(), m.size());
        EXPECT_EQ(kVectors[n], hash.Value()) << n << " bytes";
    }
}

TEST(SipHash, PiecesOfAnySizeHashAsTheWhole)
{
    // Every cut of each message into three pieces, words begun in one
    // piece and ended in another, pieces of no bytes among them; the value
    // read between pieces is that of the bytes so far.
    for (size_t n : {0u, 7u, 8u, 9u, 15u, 16u, 17u, 63u}) {
        std::string m = Message(n);
        // The cuts keep 0 <= a <= b <= n; a == b makes the middle piece empty. For n = 9 that is
        // 55 pairs.
        for (size_t a = 0; a <= n; ++a) {
            for (size_t b = a; b <= n; ++b) {
                SipHash hash(ReferenceKey());
                hash.Add(m.data(), a);
                hash.Add(m.data() + a, b - a);
                // Reading the value must leave the state fit for more bytes: with n = 9 and b = 7
                // this expects entry 7, and after two more bytes entry 9.
                ASSERT_EQ(kVectors[b], hash.Value()) << "the first " << b << " bytes";
                hash.Add(m.data() + b, n - b);
                ASSERT_EQ(kVectors[n], hash.Value()) << n << " bytes cut at " << a << " and " << b;
            }
        }
    }
}

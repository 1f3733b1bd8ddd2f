/*
 * Computes SipHash-2-4 over bytes that come in pieces. The constructor mixes the key into four
 * state words, Add compresses each whole word and keeps the remainder in pending, and Value
 * finishes on a copy of the state. Where the pieces are divided therefore does not change the
 * hash.
 */
#include "core/SipHash.h"

#include <cstring>

namespace zkrsum {

namespace {

// b must be from 1 to 63: a shift by 64 is undefined.
inline std::uint64_t Rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

inline void Round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3)
{
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
}

// One word of the message: two rounds (the "2" of 2-4).
inline void Compress(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3, std::uint64_t m)
{
    v3 ^= m;
    Round(v0, v1, v2, v3);
    Round(v0, v1, v2, v3);
    v0 ^= m;
}

// x86 is little-endian, as the algorithm reads its words.
inline std::uint64_t Word(const unsigned char* at)
{
    std::uint64_t m;
    std::memcpy(&m, at, 8);
    return m;
}

}  // namespace

SipHash::SipHash(const Key& key)
    : v0(key.k0 ^ 0x736f6d6570736575ull),
      v1(key.k1 ^ 0x646f72616e646f6dull),
      v2(key.k0 ^ 0x6c7967656e657261ull),
      v3(key.k1 ^ 0x7465646279746573ull)
{
}

SipHash::Key SipHash::KeyOf(const unsigned char bytes[16])
{
    return {Word(bytes), Word(bytes + 8)};
}

void SipHash::Add(const void* data, size_t size)
{
    const unsigned char* at = static_cast<const unsigned char*>(data);
    const unsigned char* end = at + size;
    length += size;
    // The word begun by the piece before.
    while (pendingBytes && at < end) {
        // Filled from the low end, as Word would have loaded it: with three bytes pending, the
        // next is shifted by 24.
        pending |= std::uint64_t(*at++) << (8 * pendingBytes);
        if (++pendingBytes == 8) {
            Compress(v0, v1, v2, v3, pending);
            pending = 0;
            pendingBytes = 0;
        }
    }
    // The state in locals, so that it stays in registers over the words.
    std::uint64_t a = v0, b = v1, c = v2, d = v3;
    // If bytes are left here, pendingBytes is 0: the loop above stops only at a completed word or
    // at the end of the piece.
    for (; end - at >= 8; at += 8)
        Compress(a, b, c, d, Word(at));
    v0 = a, v1 = b, v2 = c, v3 = d;
    for (; at < end; ++at)
        pending |= std::uint64_t(*at) << (8 * pendingBytes++);
}

std::uint64_t SipHash::Value() const
{
    std::uint64_t a = v0, b = v1, c = v2, d = v3;
    // At most seven bytes are pending, so the top one is free for the length's low byte: 300 bytes
    // put 44 there.
    std::uint64_t last = pending | (length << 56);
    Compress(a, b, c, d, last);
    c ^= 0xff;
    for (int i = 0; i < 4; ++i)
        Round(a, b, c, d);
    return a ^ b ^ c ^ d;
}

}  // namespace zkrsum

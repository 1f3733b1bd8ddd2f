// SipHash-2-4 (Aumasson and Bernstein), 64 bits out: a keyed hash that
// no one without the 128-bit key can compute, so a file it seals cannot be
// edited and sealed again by another.  Given its bytes in pieces of any
// size; the hash is that of all of them in a row.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zkrsum {

class SipHash {
public:
    struct Key {
        std::uint64_t k0 = 0, k1 = 0;  // the key's bytes 0-7 and 8-15, little-endian
    };
    explicit SipHash(const Key& key);
    void Add(const void* data, size_t size);
    // The hash of the bytes added so far (more may be added after).
    std::uint64_t Value() const;

    // The key of 16 bytes as the algorithm reads it.
    static Key KeyOf(const unsigned char bytes[16]);

private:
    std::uint64_t v0, v1, v2, v3;
    std::uint64_t pending = 0;  // the bytes of a word not yet whole, from its low end
    unsigned pendingBytes = 0;
    std::uint64_t length = 0;
};

}  // namespace zkrsum

// SipHash-2-4 (Aumasson and Bernstein), 64 bits out: a keyed hash that
// no one without the 128-bit key can compute, so a file it seals cannot be
// edited and sealed again by another.  Given its bytes in pieces of any
// size; the hash is that of all of them in a row.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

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

// A keyed digest of values given one by one: a number as its 8 bytes, a
// text as its length and its bytes, so that no two different lists of
// values run together into the same bytes.  What a page shows, taken so,
// tells whether the page must be made again.
class Digest {
public:
    explicit Digest(const SipHash::Key& key) : hash(key) {}
    Digest& Number(std::uint64_t n)
    {
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<unsigned char>(n >> (8 * i));
        hash.Add(bytes, sizeof bytes);
        return *this;
    }
    Digest& Text(std::string_view text)
    {
        Number(text.size());
        hash.Add(text.data(), text.size());
        return *this;
    }
    std::uint64_t Value() const { return hash.Value(); }

private:
    SipHash hash;
};

}  // namespace zkrsum

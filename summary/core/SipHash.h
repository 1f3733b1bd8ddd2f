// SipHash-2-4 (Aumasson and Bernstein), 64 bits out: a keyed hash that
// no one without the 128-bit key can compute, so a file it seals cannot be
// edited and sealed again by another.  Given its bytes in pieces of any
// size; the hash is that of all of them in a row.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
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
// tells whether the page must be made again.  The values are gathered and
// hashed at once, in whole words.
class Digest {
public:
    explicit Digest(const SipHash::Key& key) : key(key) { bytes.reserve(1024); }
    Digest& Number(std::uint64_t n)
    {
        char word[8];
        for (int i = 0; i < 8; ++i)
            word[i] = static_cast<char>(n >> (8 * i));
        bytes.append(word, sizeof word);
        return *this;
    }
    Digest& Text(std::string_view text)
    {
        Number(text.size());
        bytes.append(text.data(), text.size());
        return *this;
    }
    std::uint64_t Value() const
    {
        SipHash hash(key);
        hash.Add(bytes.data(), bytes.size());
        return hash.Value();
    }

private:
    SipHash::Key key;
    std::string bytes;
};

}  // namespace zkrsum

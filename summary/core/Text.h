// Byte-string helpers for Shift-JIS text (code page 932).
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zkrsum {

// The most characters a cell of Excel (and of LibreOffice Calc) holds: the
// tables cut a cell there, and the reader keeps no longer value.
const size_t kCellLimit = 32767;

namespace text {

// Whether b starts a double-byte character in code page 932, whatever the
// locale of the machine that reads the reports.
inline bool IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The first byte c in [at, end), or nullptr: eight bytes a step, inline
// (every byte of a report passes here, and memchr is a call into the C
// library for each line).
inline const char* FindByteNear(const char* at, const char* end, unsigned char c)
{
    const std::uint32_t ones = 0x01010101u, highs = 0x80808080u, pattern = c * ones;
    // Of a word with c's bytes made zero: a high bit set at its first zero
    // byte (and maybe above it, never below).
    auto zeros = [&](std::uint32_t word) {
        word ^= pattern;
        return (word - ones) & ~word & highs;
    };
    for (; end - at >= 8; at += 8) {
        std::uint32_t a, b;
        std::memcpy(&a, at, 4);
        std::memcpy(&b, at + 4, 4);
        if (std::uint32_t found = zeros(a))
            return at + (__builtin_ctz(found) >> 3);
        if (std::uint32_t found = zeros(b))
            return at + 4 + (__builtin_ctz(found) >> 3);
    }
    for (; at < end; ++at)
        if (static_cast<unsigned char>(*at) == c)
            return at;
    return nullptr;
}

// FindByteNear over a long stretch: sixteen bytes a step where the
// processor and the system run SSE2, else as FindByteNear.
const char* FindByteFar(const char* at, const char* end, unsigned char c);
// Whether SSE2 runs, asked of the system as the program starts (false
// until then: the search is right either way), and its search.
extern bool runsSse2;
const char* FindByteSse2(const char* at, const char* end, unsigned char c);

// The first byte c in [at, end), or nullptr.
inline const char* FindByte(const char* at, const char* end, unsigned char c)
{
    return end - at >= 64 && runsSse2 ? FindByteSse2(at, end, c) : FindByteNear(at, end, c);
}

// Whether the n bytes at a and b are the same, compared in place: the
// labels a report's lines are tested with are short.
inline bool SameBytes(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Whether s begins with prefix (a literal's length is counted as it is compiled).
inline bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && SameBytes(s.data(), prefix.data(), prefix.size());
}
// Whether s ends with suffix, the suffix starting on a character boundary
// (not on the second byte of a double-byte character).
bool EndsWithText(std::string_view s, std::string_view suffix);
// The name with ASCII letters upper-cased, double-byte characters untouched:
// computer names compare without regard to case.
std::string NameKey(const std::string& name);
// The key that orders texts by the user's locale, as Explorer and Excel
// sort (CompareString's order), when compared as bytes; texts the locale
// finds equal are ordered by their bytes.
std::string SortKey(const std::string& s);
// The items ordered by the SortKey of each one's text, items of equal keys
// in the order given.  The keys are made once each and kept in blocks, so
// that a million of them need only the items' own array in one stretch.
std::vector<std::uint32_t> SortedBy(std::vector<std::uint32_t> items,
                                    const std::function<std::string(std::uint32_t)>& textOf);
// Whether a file name ends in ".txt", in any case.
bool HasTxtExtension(const std::string& name);
// The digits of s, when s is a non-empty run of ASCII digits.
bool AllDigits(const std::string& s);
// The characters of s, a double-byte character counting one (as a cell of
// a spreadsheet counts them).
size_t CharacterCount(const std::string& s);
// The bytes of the first n characters of s, all of s when it has fewer.
size_t CharactersBytes(const std::string& s, size_t n);
// FNV-1a, 64 bits, of the bytes: the same for the same text in every run.
std::uint64_t Hash64(const std::string& s);
// The same over bytes given in pieces: each piece goes on from the hash of
// those before it.
const std::uint64_t kHash64Start = 14695981039346656037ull;
std::uint64_t Hash64(const char* data, size_t size, std::uint64_t hash = kHash64Start);
// SipHash-2-4 with its 128-bit output, of the bytes under a key of 16
// bytes: the reference's 16 bytes of output, in its order.  A page's id of
// a long name is made from it under kNameKey, so that two names share an
// id only by chance (2^-128), and by no search in less than some 2^64 tries.
using Digest128 = std::array<unsigned char, 16>;
Digest128 SipHash128(const char* data, size_t size, const unsigned char (&key)[16]);
// The fixed key of names' hashes: the same in every run and on every machine.
inline constexpr unsigned char kNameKey[16] = {'Z', 'K', 'R', 'S', 'u', 'm', ' ', 'p',
                                               'a', 'g', 'e', ' ', 'n', 'a', 'm', 'e'};
// printf's format filled in, however long (a value may be as long as a cell).
std::string Format(const char* format, ...);
// 1234567 → "1,234,567"
std::string Grouped(std::uint64_t n);

}  // namespace text

}  // namespace zkrsum

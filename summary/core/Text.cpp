/*
 * Searches, measures, orders, hashes and formats byte strings of code page 932 text. Functions
 * that care about characters walk from the start and step two bytes at a lead byte, since a trail
 * byte can have the value of an ASCII letter or of another lead byte. The long byte search chooses
 * between SSE2 and the plain loop by a flag set at startup. Sorting first turns each text into a
 * key that compares as bytes, and the hashes work on raw bytes without regard to characters.
 */
#include "core/Text.h"

#include <windows.h>

#include <emmintrin.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>

namespace zkrsum {

namespace text {

namespace {

// Whether SSE2 can run: the processor has it and the system saves its
// registers (IsProcessorFeaturePresent, which Windows 95 and 98 lack, so
// there it never runs).
bool CanRunSse2()
{
    typedef BOOL(WINAPI * IsPresent)(DWORD);
    const DWORD kSse2 = 10;  // PF_XMMI64_INSTRUCTIONS_AVAILABLE
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    // Looked up by name: a direct import would keep the program from loading where kernel32 lacks
    // the function.
    IsPresent present = kernel ? reinterpret_cast<IsPresent>(reinterpret_cast<void*>(
                                     GetProcAddress(kernel, "IsProcessorFeaturePresent")))
                               : nullptr;
    return present && present(kSse2);
}

}  // namespace

bool runsSse2 = CanRunSse2();

__attribute__((target("sse2"))) const char* FindByteSse2(const char* at, const char* end, unsigned char c)
{
    const __m128i pattern = _mm_set1_epi8(static_cast<char>(c));
    // The bound keeps each unaligned load inside the range; the last 0 to 15 bytes go to
    // FindByteNear.
    for (; end - at >= 16; at += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Bit i of the mask stands for byte i, so the lowest set bit is the first match: 0x0028
        // gives byte 3.
        if (int found = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, pattern)))
            return at + __builtin_ctz(static_cast<unsigned>(found));
    }
    return FindByteNear(at, end, c);
}

const char* FindByteFar(const char* at, const char* end, unsigned char c)
{
    return runsSse2 ? FindByteSse2(at, end, c) : FindByteNear(at, end, c);
}

bool EndsWithText(std::string_view s, std::string_view suffix)
{
    if (s.size() < suffix.size() || !SameBytes(s.data() + s.size() - suffix.size(), suffix.data(), suffix.size()))
        return false;
    // Equal bytes may still start inside a character, so the walk must land exactly on start. For
    // the bytes 0x83 0x41 and the suffix "A", start is 1 but the walk goes from 0 to 2, and the
    // answer is false.
    size_t start = s.size() - suffix.size();
    size_t i = 0;
    while (i < start)
        i += IsLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
    return i == start;
}

std::string NameKey(const std::string& name)
{
    std::string key = name;
    for (size_t i = 0; i < key.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(key[i]);
        // The trail byte is passed over: it may lie in 0x61 to 0x7A, and upper-casing it would
        // make another character.
        if (IsLeadByte(b))
            ++i;
        else if (b >= 'a' && b <= 'z')
            key[i] = static_cast<char>(b - 'a' + 'A');
    }
    return key;
}

std::string SortKey(const std::string& s)
{
    std::string key;
    int size = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (size > 0) {
        key.resize(size);
        LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, s.data(), static_cast<int>(s.size()), &key[0], size);
        // The key ends in a zero byte; the text itself breaks ties.
        if (!key.empty() && key.back() == '\0')
            key.pop_back();
    }
    // The zero sorts below any nonzero byte, so a locale key that another continues with such a
    // byte comes first, whatever texts follow. When the system gives no key, the text's own bytes
    // decide.
    key += '\0';
    return key + s;
}

std::vector<std::uint32_t> SortedBy(std::vector<std::uint32_t> items,
                                    const std::function<std::string(std::uint32_t)>& textOf)
{
    std::deque<std::string> keys;  // keys[i]: the key of items[i] as given
    for (std::uint32_t item : items)
        keys.push_back(SortKey(textOf(item)));
    std::vector<std::uint32_t> at(items.size());
    for (std::uint32_t i = 0; i < at.size(); ++i)
        at[i] = i;
    // Positions are sorted and the keys stay where they are; the loop below then turns positions
    // into items. Items 7 and 9 with keys "b" and "a" give positions 1, 0 and so 9, 7.
    std::stable_sort(at.begin(), at.end(), [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    for (std::uint32_t& i : at)
        i = items[i];
    return at;
}

bool HasTxtExtension(const std::string& name)
{
    // Cutting by bytes is enough here: a period is never a trail byte in code page 932, so a match
    // cannot start inside a character.
    return name.size() >= 4 && NameKey(name.substr(name.size() - 4)) == ".TXT";
}

bool AllDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

size_t CharacterCount(const std::string& s)
{
    size_t characters = 0;
    // A lead byte that ends the text counts as one character.
    for (size_t i = 0; i < s.size(); i += IsLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1)
        ++characters;
    return characters;
}

size_t CharactersBytes(const std::string& s, size_t n)
{
    size_t i = 0;
    for (; i < s.size() && n > 0; --n)
        i += IsLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
    // A lead byte at the very end takes i one past the text, hence the cap.
    return i < s.size() ? i : s.size();
}

std::uint64_t Hash64(const std::string& s)
{
    return Hash64(s.data(), s.size());
}

std::uint64_t Hash64(const char* data, size_t size, std::uint64_t hash)
{
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    return hash;
}

namespace {

std::uint64_t Rotated(std::uint64_t x, int bits)
{
    return x << bits | x >> (64 - bits);
}

// The four state words of SipHash128: Take mixes in one word of the message, and Word folds the
// state into one half of the output.
struct SipState {
    std::uint64_t v0, v1, v2, v3;
    void Rounds(int n)
    {
        while (n--) {
            v0 += v1, v1 = Rotated(v1, 13), v1 ^= v0, v0 = Rotated(v0, 32);
            v2 += v3, v3 = Rotated(v3, 16), v3 ^= v2;
            v0 += v3, v3 = Rotated(v3, 21), v3 ^= v0;
            v2 += v1, v1 = Rotated(v1, 17), v1 ^= v2, v2 = Rotated(v2, 32);
        }
    }
    void Take(std::uint64_t m)
    {
        v3 ^= m;
        Rounds(2);
        v0 ^= m;
    }
    std::uint64_t Word() const { return v0 ^ v1 ^ v2 ^ v3; }
};

// Eight bytes as a little-endian number, whatever the machine's order.
std::uint64_t Little(const unsigned char* at, size_t n)
{
    std::uint64_t word = 0;
    // From the last byte down, so that at[0] ends lowest: 01 02 gives 0x0201, and n = 0 gives 0.
    for (size_t i = n; i-- > 0;)
        word = word << 8 | at[i];
    return word;
}

void PutLittle(std::uint64_t word, unsigned char* at)
{
    for (int i = 0; i < 8; ++i, word >>= 8)
        at[i] = static_cast<unsigned char>(word);
}

}  // namespace

Digest128 SipHash128(const char* data, size_t size, const unsigned char (&key)[16])
{
    const std::uint64_t k0 = Little(key, 8), k1 = Little(key + 8, 8);
    SipState s{k0 ^ 0x736F6D6570736575ull, k1 ^ 0x646F72616E646F6Dull ^ 0xEE, k0 ^ 0x6C7967656E657261ull,
               k1 ^ 0x7465646279746573ull};
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    // A size of 20 gives 16 here: two words in the loop, and four bytes for the closing word.
    size_t whole = size - size % 8;
    for (size_t at = 0; at < whole; at += 8)
        s.Take(Little(bytes + at, 8));
    // The last bytes, and the length's low byte at the top.
    s.Take(Little(bytes + whole, size % 8) | static_cast<std::uint64_t>(size & 0xFF) << 56);
    Digest128 out;
    // The second half of the output goes on from the state that gave the first, so the order of
    // these steps is part of the result.
    s.v2 ^= 0xEE;
    s.Rounds(4);
    PutLittle(s.Word(), out.data());
    s.v1 ^= 0xDD;
    s.Rounds(4);
    PutLittle(s.Word(), out.data() + 8);
    return out;
}

std::string Format(const char* format, ...)
{
    // Measured first: a value may be as long as a cell.
    va_list args, again;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs a copy taken before it.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A failed conversion gives a negative n, and so an empty text.
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string Grouped(std::uint64_t n)
{
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma precedes a digit when a multiple of three digits remains from it on: in 1234567
        // at i = 1 (six) and i = 4 (three).
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace text

}  // namespace zkrsum

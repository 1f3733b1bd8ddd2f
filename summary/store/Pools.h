// Texts and lists of numbers stored once each and known by a number, so
// that what a million machines share (a Windows version, a program list)
// is held once, and kept in blocks of bounded size: however many values a
// run keeps, none of its stores asks for one stretch of the address space
// as large as all of them (a 32-bit process has no such stretch left long
// before its memory runs out), and nothing stored moves.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zkrsum {

// No text, no list: an item the report lacks.
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;

class StringPool {
public:
    StringPool() : ids(0, Hash{this}, Same{this}) {}
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;
    std::uint32_t Id(const std::string& s);
    // The same, for a text that is most often the one *last is the id of
    // (a field of one report after another): one comparison then, no
    // look-up.  *last (kNone at first) becomes the text's id.
    std::uint32_t Id(const std::string& s, std::uint32_t* last)
    {
        if (*last == kNone || strings[*last] != s)
            *last = Id(s);
        return *last;
    }
    const std::string& operator[](std::uint32_t id) const { return strings[id]; }
    size_t size() const { return strings.size(); }

private:
    // The index holds only numbers (a few bytes a text); kNone in a look-up
    // stands for the text looked for.
    const std::string& TextOf(std::uint32_t id) const { return id == kNone ? *sought : strings[id]; }
    struct Hash {
        const StringPool* pool;
        size_t operator()(std::uint32_t id) const noexcept { return std::hash<std::string>()(pool->TextOf(id)); }
    };
    struct Same {
        const StringPool* pool;
        bool operator()(std::uint32_t a, std::uint32_t b) const noexcept { return pool->TextOf(a) == pool->TextOf(b); }
    };

    std::deque<std::string> strings;
    const std::string* sought = nullptr;
    std::unordered_set<std::uint32_t, Hash, Same> ids;
};

// A stored list: its numbers, one after the other.
class Span {
public:
    Span(const std::uint32_t* begin, const std::uint32_t* end) : first(begin), last(end) {}
    const std::uint32_t* begin() const { return first; }
    const std::uint32_t* end() const { return last; }
    size_t size() const { return static_cast<size_t>(last - first); }
    bool empty() const { return first == last; }
    std::vector<std::uint32_t> copy() const { return {first, last}; }

private:
    const std::uint32_t* first;
    const std::uint32_t* last;
};

class ListPool {
public:
    std::uint32_t Id(const std::vector<std::uint32_t>& list);
    Span operator[](std::uint32_t id) const { return spans[id]; }
    size_t size() const { return spans.size(); }

private:
    // Numbers a block holds (1 MiB); a list longer than a quarter of it
    // has a block of its own.
    static constexpr size_t kBlock = 1u << 18;
    const std::uint32_t* Store(const std::vector<std::uint32_t>& list);

    std::vector<std::unique_ptr<std::uint32_t[]>> blocks, large;  // one pointer per block
    std::uint32_t* room = nullptr;                         // the free end of the newest block
    size_t left = 0;                                       // numbers free there
    std::deque<Span> spans;                                // list id → its numbers
    std::unordered_multimap<std::uint64_t, std::uint32_t> byHash;
};

// The two, as a run keeps its values.
struct Pools {
    StringPool strings;
    ListPool lists;
};

}  // namespace zkrsum

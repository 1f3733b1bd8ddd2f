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
#include <vector>

namespace zkrsum {

// No text, no list: an item the report lacks.
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;

class StringPool {
public:
    std::uint32_t Id(const std::string& s);
    const std::string& operator[](std::uint32_t id) const { return strings[id]; }
    size_t size() const { return strings.size(); }

private:
    std::deque<std::string> strings;  // a deque: views into it stay valid as it grows
    std::unordered_map<std::string_view, std::uint32_t> ids;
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

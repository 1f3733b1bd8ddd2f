/*
 * Gives equal strings, and equal lists of numbers, one id each: the index at which the content was
 * first stored. Lists are copied into shared blocks that never grow or move, so the spans pointing
 * into them stay good.
 */
#include "store/Pools.h"

#include <algorithm>

namespace zkrsum {

namespace {

std::uint64_t Hash(const std::vector<std::uint32_t>& list)
{
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint32_t n : list)
        h = (h ^ n) * 1099511628211ull;
    return h;
}

}  // namespace

std::uint32_t StringPool::Id(const std::string& s)
{
    // The set holds ids, not text: kNone stands for the string sought points to, so this must be
    // set before the lookup.
    sought = &s;
    auto found = ids.find(kNone);
    if (found != ids.end())
        return *found;
    std::uint32_t id = static_cast<std::uint32_t>(strings.size());
    strings.push_back(s);
    ids.insert(id);
    return id;
}

const std::uint32_t* ListPool::Store(const std::vector<std::uint32_t>& list)
{
    // A longer list gets its own array, so a block given up below wastes less than a quarter of
    // its room.
    if (list.size() > kBlock / 4) {
        large.emplace_back(new std::uint32_t[list.size()]);
        std::copy(list.begin(), list.end(), large.back().get());
        return large.back().get();
    }
    if (list.size() > left) {
        blocks.emplace_back(new std::uint32_t[kBlock]);
        room = blocks.back().get();
        left = kBlock;
    }
    std::uint32_t* at = room;
    std::copy(list.begin(), list.end(), at);
    room += list.size();
    left -= list.size();
    return at;
}

std::uint32_t ListPool::Id(const std::vector<std::uint32_t>& list)
{
    std::uint64_t hash = Hash(list);
    auto range = byHash.equal_range(hash);
    // Different lists can share a hash, so the contents decide.
    for (auto it = range.first; it != range.second; ++it) {
        Span known = spans[it->second];
        if (std::equal(known.begin(), known.end(), list.begin(), list.end()))
            return it->second;
    }
    std::uint32_t id = static_cast<std::uint32_t>(spans.size());
    const std::uint32_t* at = Store(list);
    spans.emplace_back(at, at + list.size());
    byHash.emplace(hash, id);
    return id;
}

}  // namespace zkrsum

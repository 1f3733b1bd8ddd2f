#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EntryList.h"
#include "entry_strings.h"

using namespace zkr;

TEST(EntryList, UnsortedKeepsOrderOfAddition)
{
    EntryList list;
    EXPECT_EQ(0, list.Add("b"));
    EXPECT_EQ(1, list.Add("a"));
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), EntryStrings(list));
}

TEST(EntryList, SortedInsertsAfterEqualStrings)
{
    EntryList list;
    list.sorted = true;
    // The indices returned show that an equal string goes after the others.
    EXPECT_EQ(0, list.Add("b"));
    EXPECT_EQ(0, list.Add("a"));
    EXPECT_EQ(2, list.Add("b"));
    EXPECT_EQ(3, list.Add("c"));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "b", "c"}), EntryStrings(list));
}

TEST(EntryList, SortedUsesLocaleOrderNotBytes)
{
    EntryList list;
    list.sorted = true;
    // Byte order puts "B" before "a"; the user locale's word sort does not.
    list.Add("B");
    list.Add("a");
    list.Add("c");
    EXPECT_EQ((std::vector<std::string>{"a", "B", "c"}), EntryStrings(list));
}

namespace {

const int kBlock = EntryList::kBlockSlots;

std::string Numbered(int i)
{
    char text[16];
    snprintf(text, sizeof text, "%06d", i);
    return text;
}

}  // namespace

// Many blocks, and the block index grown several times: every string stays
// at the index it was added at.
TEST(EntryList, GrowsABlockAtATime)
{
    EntryList list;
    EXPECT_EQ(0, list.capacity());
    for (int i = 0; i < kBlock; ++i)
        list.Add(Numbered(i).c_str());
    EXPECT_EQ(kBlock, list.capacity());
    EXPECT_EQ(kBlock, list.Add(Numbered(kBlock).c_str()));
    EXPECT_EQ(2 * kBlock, list.capacity());
    for (int i = kBlock + 1; i <= 40 * kBlock; ++i)
        list.Add(Numbered(i).c_str());
    ASSERT_EQ(40 * kBlock + 1, list.count());
    EXPECT_EQ(41 * kBlock, list.capacity());
    for (int i = 0; i < list.count(); ++i)
        ASSERT_EQ(Numbered(i), list[i]) << i;
}

TEST(EntryList, ClearKeepsCapacity)
{
    EntryList list;
    for (int i = 0; i < kBlock + 50; ++i)
        list.Add("x");
    list.Clear();
    EXPECT_EQ(0, list.count());
    EXPECT_EQ(2 * kBlock, list.capacity());
    EXPECT_EQ(0, list.Add("y"));
}

// Each string taken in front of or between those of several blocks moves
// the rest up across the blocks' edges; a copy keeps the order and the flag.
TEST(EntryList, SortedInsertsAcrossBlocks)
{
    const int n = 2 * kBlock + 100;
    std::vector<std::string> expected;
    for (int i = 0; i < n; ++i)
        expected.push_back(Numbered(i));
    const struct { const char* why; int first, step; } orders[] = {
        {"each in front", n - 1, -1},
        {"odd ones first, then each even one between two of them", 1, 2},
    };
    for (const auto& order : orders) {
        EntryList list;
        list.sorted = true;
        for (int i = order.first; i >= 0 && i < n; i += order.step)
            list.Add(Numbered(i).c_str());
        if (order.step == 2)
            for (int i = 0; i < n; i += 2)
                list.Add(Numbered(i).c_str());
        EXPECT_EQ(expected, EntryStrings(list)) << order.why;
        EntryList copy(list);
        EXPECT_TRUE(copy.sorted);
        EXPECT_EQ(expected, EntryStrings(copy)) << order.why;
    }
}

TEST(EntryList, OwnsCopies)
{
    EntryList list;
    char text[] = "abc";
    list.Add(text);
    text[0] = 'X';
    EXPECT_STREQ("abc", list[0]);
}

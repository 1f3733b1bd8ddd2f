#include <gtest/gtest.h>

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

TEST(EntryList, GrowsByHundredSlots)
{
    EntryList list;
    EXPECT_EQ(100, list.capacity());
    for (int i = 0; i < 100; ++i)
        list.Add("x");
    EXPECT_EQ(100, list.capacity());
    list.Add("x");
    EXPECT_EQ(200, list.capacity());
    EXPECT_EQ(101, list.count());
}

TEST(EntryList, ClearKeepsCapacity)
{
    EntryList list;
    for (int i = 0; i < 150; ++i)
        list.Add("x");
    list.Clear();
    EXPECT_EQ(0, list.count());
    EXPECT_EQ(200, list.capacity());
    EXPECT_EQ(0, list.Add("y"));
}

TEST(EntryList, OwnsCopies)
{
    EntryList list;
    char text[] = "abc";
    list.Add(text);
    text[0] = 'X';
    EXPECT_STREQ("abc", list[0]);
}

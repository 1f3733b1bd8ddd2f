// Two machines side by side: the items and programs that differ, the near
// misses of a name not found, and the rule that makes a page's file name.
#include <gtest/gtest.h>

#include <set>

#include "run/Compare.h"

using namespace zkrsum;
using namespace zkrsum::compare;

namespace {

MachineReport Report()
{
    MachineReport r;
    r.osKind = "Windows98";
    r.version = "4.10.2222";
    r.memoryMB = "64";
    r.hasDrives = true;
    r.drives = {{'C', "2047", "1047"}};
    r.hasAdapters = true;
    r.adapters = "00-00-00-00-00-01 00-00-00-00-00-02";
    return r;
}

const Item* Find(const std::vector<Item>& items, const std::string& name)
{
    for (const Item& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

}  // namespace

TEST(Compare, ItemsByItemWithBothValues)
{
    MachineReport a = Report(), b = Report();
    b.version = "5.1.2600";
    b.osKind = "Windows2000";
    b.drives = {{'C', "2047", "20"}, {'D', "100", "50"}};
    b.adapters = "00-00-00-00-00-02 00-00-00-00-00-01";  // the same set
    b.memoryMB.reset();                                  // a report without the section
    std::vector<Item> items = Items(a, b);
    const struct {
        const char* name;
        std::optional<std::string> a, b;
        bool differs;
    } cases[] = {
        {"Windows", std::string("Windows 98"), std::string("Windows XP"), true},
        {"OSの種類", std::string("Windows98"), std::string("Windows2000"), true},
        {"メモリー(MB)", std::string("64"), std::nullopt, true},
        {"C:合計(MB)", std::string("2047"), std::string("2047"), false},
        {"C:空き(MB)", std::string("1047"), std::string("20"), true},
        {"D:合計(MB)", std::nullopt, std::string("100"), true},
        {"アダプタアドレス", std::string("00-00-00-00-00-01 00-00-00-00-00-02"),
         std::string("00-00-00-00-00-01 00-00-00-00-00-02"), false},
        {"通常使うプリンタ", std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const Item* item = Find(items, c.name);
        ASSERT_NE(nullptr, item) << c.name;
        EXPECT_EQ(c.a, item->a) << c.name;
        EXPECT_EQ(c.b, item->b) << c.name;
        EXPECT_EQ(c.differs, item->differs()) << c.name;
    }
    // Sections in the order of a report: each one run, drives by letter.
    std::vector<std::string> sections;
    for (const Item& item : items)
        if (sections.empty() || sections.back() != item.section)
            sections.push_back(item.section);
    EXPECT_EQ(std::set<std::string>(sections.begin(), sections.end()).size(), sections.size());
    EXPECT_EQ("D:合計(MB)", (Find(items, "C:空き(MB)") + 1)->name);
}

TEST(Compare, ProgramsEachLacks)
{
    std::vector<std::string> a = {"Excel", "Word", "一太郎"}, b = {"excel", "Word"};
    // Names compare exactly, as programs.csv counts them.
    EXPECT_EQ((std::vector<std::string>{"Excel", "一太郎"}), Lacking(a, b));
    EXPECT_EQ((std::vector<std::string>{"excel"}), Lacking(b, a));
    EXPECT_TRUE(Lacking(b, b).empty());
    EXPECT_TRUE(Lacking({}, a).empty());
}

TEST(Compare, NearMissesOfANameNotFound)
{
    std::vector<std::string> ids = {"PC-01", "PC-010", "00-40-05-1A-2B-FF", "経理PC", "SV-1", "pc-0", "山田"};
    const struct {
        const char* given;
        std::vector<std::string> similar;
    } cases[] = {
        {"00-40-05-1a-2b-ff", {"00-40-05-1A-2B-FF"}},           // another case first
        {"pc-01", {"PC-01", "PC-010", "pc-0"}},                  // same, then holding and held
        {"PC-0100", {"PC-01", "PC-010", "pc-0"}},                // the given holds them
        {"経理", {"経理PC"}},
        {"LAPTOP", {}},
        {"R", {}},                                                // 山田 is 8E 52 93 63: no "R" in it
        {"", {}},                                                 // nothing comes near an empty name
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.similar, NearMisses(c.given, ids)) << c.given;
    EXPECT_EQ((std::vector<std::string>{"PC-01", "PC-010"}), NearMisses("PC", ids, 2));  // a few at most
}


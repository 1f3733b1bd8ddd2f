/*
 * Writes small settings files, has SurveySettings::Load parse them and compares the resulting
 * flags, save options and entry lists. Most tests go through LoadText, which gives each text a
 * fresh settings object, so nothing carries over between cases. The item tests walk kSurveyItems
 * and read each flag through its member pointer, so an item added to that table is tested without
 * a change here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "entry_strings.h"
#include "SurveyItems.h"
#include "temp_dir.h"

using namespace zkr;

namespace {

// A failed load is reported with EXPECT_TRUE because ASSERT_TRUE returns without a value, which a
// function with a result cannot do.
SurveySettings LoadText(const std::string& text)
{
    TempDir dir;
    SurveySettings s;
    EXPECT_TRUE(s.Load(dir.Write("ZKR.ini", text).c_str()));
    return s;
}

struct FlagCase {
    const char* text;
    bool osVer;
};

}  // namespace

// The flag is on for the exact value "1" and nothing else: "01" and "1 " leave it off, so neither
// numbers nor blanks are normalised.
TEST(SurveySettings, FlagLines)
{
    const FlagCase cases[] = {
        {"OSVer=1\r\n", true},
        {"OSVer=0\r\n", false},
        {"OSVer=\r\n", false},
        {"OSVer=1 \r\n", false},
        {"OSVer=01\r\n", false},
        {"OSVer = 1\r\n", false},        // the key is "OSVer "
        {"osver=1\r\n", false},          // keys are case-sensitive
        {"OSVer=1\r\nOSVer=0\r\n", false},  // the last line wins
        {"OSVer=0\r\nOSVer=1\r\n", true},
        {"[OS]\nOSVer=1\n", true},       // LF alone ends a line too
        {"[Save]\r\nOSVer=1", true},     // sections do not matter; no final line end
        {"OSVer=1\r\r\n", false},        // a lone CR stays part of the value
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.osVer, LoadText(c.text).OSVer);
    }
}

TEST(SurveySettings, EveryItemKeyHasItsFlag)
{
    std::string text;
    for (const SurveyItem& f : kSurveyItems)
        text += std::string(f.key) + "=1\r\n";
    SurveySettings s = LoadText(text);
    for (const SurveyItem& f : kSurveyItems) {
        SCOPED_TRACE(f.key);
        EXPECT_TRUE(s.*f.flag);
        // Loading all keys at once would not show two items sharing one flag. Here a key stands
        // alone and exactly one flag may be on; a shared one would be counted twice.
        SurveySettings one = LoadText(std::string(f.key) + "=1\r\n");
        int on = 0;
        for (const SurveyItem& g : kSurveyItems)
            on += one.*g.flag;
        EXPECT_EQ(1, on);
    }
}

TEST(SurveySettings, Defaults)
{
    SurveySettings s = LoadText("[OS]\r\n[Save]\r\n");
    EXPECT_TRUE(s.loaded);
    EXPECT_EQ(0, s.saveType);
    EXPECT_EQ("Kestova Research.txt", s.saveFileName);
    EXPECT_FALSE(s.saveAppend);
    for (const SurveyItem& f : kSurveyItems)
        EXPECT_FALSE(s.*f.flag) << f.key;
    EXPECT_EQ(0, s.directoryEntries.count());
}

TEST(SurveySettings, SaveTypeForms)
{
    // Parsing skips leading blanks, takes a sign and stops at the first character that is no
    // digit, so "12abc" gives 12 and "abc" gives 0. Too large a number is held at 2147483647,
    // while -1 and 7 are kept as they are.
    const struct { const char* value; int type; } cases[] = {
        {"0", 0}, {"1", 1}, {"2", 2}, {"-1", -1}, {"+7", 7}, {"  3", 3}, {"12abc", 12},
        {"abc", 0}, {"", 0}, {"-", 0}, {"99999999999", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.type, LoadText(std::string("SaveType=") + c.value + "\r\n").saveType);
    }
}

TEST(SurveySettings, SaveValues)
{
    // The value starts after the first '=', so the later " = x.txt" belongs to the name, and
    // %ComputerName% is kept unexpanded at this stage.
    SurveySettings s = LoadText(
        "SaveFileName=\\\\server\\共有\\%ComputerName% = x.txt\r\nSaveAppend=1");
    EXPECT_EQ("\\\\server\\共有\\%ComputerName% = x.txt", s.saveFileName);
    EXPECT_TRUE(s.saveAppend);
    EXPECT_FALSE(LoadText("SaveAppend=yes\r\n").saveAppend);
}

TEST(SurveySettings, ListPrefixes)
{
    // Entries keep the file's order, not that of their numbers: Directory7 stays ahead of
    // Directory1. A repeated key adds another entry, unlike a flag, where the last line wins.
    // "Filename" counts as a file entry because it begins with "File".
    SurveySettings s = LoadText(
        "Directory7=C:\\A\r\n"
        "Directory1=C:\\B\r\n"
        "Directory1=\r\n"          // an empty entry is still an entry
        "File=C:\\f\r\n"
        "Filename=C:\\g\r\n"
        "file1=C:\\ignored\r\n"    // prefixes are case-sensitive
        "Include1=%WindowsDir%\\win.ini\r\n"
        "Registry1=HKEY_LOCAL_MACHINE\\Software\\X=Y\r\n");
    EXPECT_EQ((std::vector<std::string>{"C:\\A", "C:\\B", ""}), EntryStrings(s.directoryEntries));
    EXPECT_EQ((std::vector<std::string>{"C:\\f", "C:\\g"}), EntryStrings(s.fileEntries));
    EXPECT_EQ((std::vector<std::string>{"%WindowsDir%\\win.ini"}), EntryStrings(s.includeEntries));
    EXPECT_EQ((std::vector<std::string>{"HKEY_LOCAL_MACHINE\\Software\\X=Y"}),
              EntryStrings(s.registryEntries));
}

TEST(SurveySettings, LongLinesAreReadWhole)
{
    std::string entry = "C:\\" + std::string(600, 'a');
    // The OSVer line after the long one shows that reading resumes at the right place, with no
    // rest of the 603-character path taken for a line.
    SurveySettings s = LoadText("Directory1=" + entry + "\r\nOSVer=1\r\n");
    ASSERT_EQ(1, s.directoryEntries.count());
    EXPECT_EQ(entry, s.directoryEntries[0]);
    EXPECT_TRUE(s.OSVer);
}

TEST(SurveySettings, MissingFile)
{
    TempDir dir;
    SurveySettings s;
    // Set beforehand to show that a failed Load also resets what the object held.
    s.OSVer = true;
    EXPECT_FALSE(s.Load(dir.File("ZKR.ini").c_str()));
    EXPECT_FALSE(s.loaded);
    EXPECT_FALSE(s.OSVer);
}

TEST(SurveySettings, EmptyFileLoads)
{
    EXPECT_TRUE(LoadText("").loaded);
}

TEST(SurveySettings, PathInDirectory)
{
    // A root already ends in a backslash and gets no second one; the other directories get one
    // added.
    EXPECT_EQ("C:\\ZKR.ini", SettingsPathIn("C:\\"));
    EXPECT_EQ("C:\\tools\\ZKR.ini", SettingsPathIn("C:\\tools"));
    EXPECT_EQ("\\\\srv\\share\\ZKR.ini", SettingsPathIn("\\\\srv\\share"));
}

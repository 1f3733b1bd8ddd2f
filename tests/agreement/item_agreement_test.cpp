// The collector reads ZKR.ini through its item table, the editor writes it
// through its item box table: both must name the same keys, in the same
// sections and order, and the example files shipped with them must hold
// those keys as the editor writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "FZKRSet.h"
#include "SurveyItems.h"
#include "item_sections.h"
#include "test_files.h"

namespace {

using Lines = std::vector<std::string>;

template <class Rows>
Lines SectionsAndKeys(const Rows& rows)
{
    Lines keys;
    for (const auto& row : rows)
        keys.push_back(std::string("[") + row.section + "] " + row.key);
    return keys;
}

std::string RowOf(const Lines& rows, size_t i) { return i < rows.size() ? rows[i] : "(no row)"; }

// The file's lines (CR LF or LF ended) before its first entry list, each
// value of 0 or 1 written as "?".
std::string ItemPartOf(const std::string& bytes)
{
    std::string part;
    size_t at = 0, end;
    while ((end = bytes.find('\n', at)) != std::string::npos) {
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "[Directory]")
            break;
        size_t equals = line.find('=');
        if (equals != std::string::npos) {
            std::string value = line.substr(equals + 1);
            EXPECT_TRUE(value == "0" || value == "1") << line;
            line = line.substr(0, equals + 1) + "?";
        }
        part += line + "\r\n";
    }
    return part;
}

}  // namespace

TEST(ItemTables, TheEditorsBoxesNameTheCollectorsItemsInOrder)
{
    const Lines collector = SectionsAndKeys(zkr::kSurveyItems);
    const Lines editor = SectionsAndKeys(zkrset::kItemBoxes);
    for (size_t i = 0; i < std::max(collector.size(), editor.size()); ++i)
        EXPECT_EQ(RowOf(collector, i), RowOf(editor, i)) << "row " << i + 1 << ": collector, editor";
}

TEST(ItemTables, TheExampleFilesHoldEveryItemAsTheEditorWritesIt)
{
    const char* root = std::getenv("ZKR_SOURCE_DIR");
    ASSERT_NE(nullptr, root) << "ZKR_SOURCE_DIR names the sources";
    const std::string expected = ItemSections(zkr::kSurveyItems, [](const char*) { return "?"; });
    for (const char* file : {"/dist/ZKR.ini", "/scripts/demo/ZKR.ini"}) {
        SCOPED_TRACE(file);
        std::string path = std::string("Z:") + root + file;
        std::replace(path.begin(), path.end(), '/', '\\');
        ASSERT_TRUE(FileExists(path)) << path;
        EXPECT_EQ(expected, ItemPartOf(ReadFileBytes(path)));
    }
}

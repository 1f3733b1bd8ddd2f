/*
 * Checks how a version, a build and an iver string together select a browser release name. Rows
 * are tried in a fixed order and the last match wins, so reordering them changes results; without
 * a match the name is 不明.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Items.h"

using namespace zkr;

namespace {

std::string Identify(const char* version, const char* build, const char* iver)
{
    char name[kShortTextSize] = {};
    IdentifyIEVersion(version, build, iver, name, sizeof name);
    return name;
}

}  // namespace

TEST(IdentifyIEVersion, ReleaseTable)
{
    // For "5.00.2014.0216" with iver 100, the version first selects "5" and the last row then
    // replaces it with "1.0(Plus!)". Some rows need two strings: 520 counts only with 102,
    // whatever the version, and 1155 is paired with 103. Iver 101 needs an empty build, so 1158
    // with 101 stays "3.0(OSR2)" and 520 with 101 is unknown.
    const struct {
        const char* version;
        const char* build;
        const char* iver;
        const char* release;
    } cases[] = {
        // One case a row, in the table's order.
        {"5.00.2314.1003", "", "", "5a"},
        {"5.00.2014.0216", "2014", "", "5"},
        {"5.00.0910.1309", "", "", "5(BETA2)"},
        {"5.00.0518.10", "", "", "5(BETA1)"},
        {"4.72.3612.1713", "", "", "4.01(SP2)"},
        {"4.72.3110.8", "", "", "4.01(SP1)"},
        {"4.72.2106.8", "", "", "4.01"},
        {"4.71.1712.6", "", "", "4.0"},
        {"4.71.1008.3", "", "", "4.0(PP2)"},
        {"4.71.544", "", "", "4.0(PP1)"},
        {"", "1300", "", "3.02"},
        {"", "1215", "", "3.01"},
        {"", "1158", "", "3.0(OSR2)"},
        {"", "1155", "103", "3.0"},
        {"", "", "101", "2.0(NT)"},
        {"", "520", "102", "2.0(95)"},
        {"", "", "100", "1.0(Plus!)"},
        // Later rows override earlier ones.
        {"5.00.2014.0216", "", "100", "1.0(Plus!)"},
        {"4.71.544", "", "101", "2.0(NT)"},
        {"5.00.2314.1003", "520", "102", "2.0(95)"},
        {"9.11.9600.18376", "520", "102", "2.0(95)"},
        {"", "1158", "100", "1.0(Plus!)"},
        // Equality is exact; a build needs an empty version.
        {"9.11.9600.18376", "99600", "", "不明"},
        {"5.00.2314.1003 ", "", "", "不明"},
        {"5.00.2314", "", "", "不明"},
        {"4.71.1712.6", "1300", "", "4.0"},
        {"4.72.3110.8x", "1300", "", "不明"},
        {"x", "", "101", "2.0(NT)"},
        {"", "1158", "101", "3.0(OSR2)"},
        {"", "520", "101", "不明"},
        {"", "521", "102", "不明"},
        {"", "", "", "不明"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + "|" + c.build + "|" + c.iver);
        EXPECT_EQ(c.release, Identify(c.version, c.build, c.iver));
    }
}

TEST(IdentifyIEVersion, NameIsCutToItsBuffer)
{
    char name[5];
    // Filled with a nonzero byte so that a missing terminator cannot go unnoticed.
    std::memset(name, 'z', sizeof name);
    IdentifyIEVersion("4.72.3612.1713", "", "", name, sizeof name);
    // Four bytes and the terminator fill the buffer. The cut "4.01(SP2)" now reads like the
    // separate release "4.01", so a caller that must tell them apart needs room for the full name.
    EXPECT_STREQ("4.01", name);
    char unknown[3];
    IdentifyIEVersion("", "", "", unknown, sizeof unknown);
    EXPECT_STREQ("不", unknown);  // two bytes of "不明": whole characters only
}


// The program list, read from an Uninstall key built under a scratch key of
// HKEY_CURRENT_USER that stands in for a root.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "entry_strings.h"
#include "registry.h"
#include "survey_fixture.h"

using namespace zkr;

namespace {

const char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

struct Program {
    std::string subKey;
    const char* displayName;  // null: no such value
    bool uninstallString;
};

class ScratchRoot {
public:
    ScratchRoot()
    {
        static int serial = 0;
        snprintf(path, sizeof path, "Software\\ZKRTest\\Root-%lu-%d", GetCurrentProcessId(), ++serial);
        RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root, nullptr);
    }
    ~ScratchRoot()
    {
        RegCloseKey(root);
        registry::DeleteTree(HKEY_CURRENT_USER, path);
    }
    void Add(const Program& program)
    {
        // Step by step: a whole path past 255 characters is refused.
        HKEY uninstall = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, kUninstall, 0, nullptr, 0, KEY_CREATE_SUB_KEY | KEY_SET_VALUE,
                                                 nullptr, &uninstall, nullptr));
        LONG made = registry::CreateKey(uninstall, program.subKey);
        if (made == ERROR_SUCCESS && program.displayName)
            made = registry::SetText(uninstall, program.subKey, "DisplayName", program.displayName);
        if (made == ERROR_SUCCESS && program.uninstallString)
            made = registry::SetText(uninstall, program.subKey, "UninstallString", "x");
        RegCloseKey(uninstall);
        ASSERT_EQ(ERROR_SUCCESS, made) << program.subKey;
    }
    HKEY root = nullptr;

private:
    char path[96];
};

using Software = SurveyItemTest;

}  // namespace

// Listed: a DisplayName that fits 259 bytes and an UninstallString; in the
// list's order, whatever the registry's; subkeys of any name length.
TEST_F(Software, ProgramsWithNameAndUninstaller)
{
    const std::string name259(259, 'n'), name260(260, 'm'), name300(300, 'o');
    const std::vector<Program> programs = {
        {"Zeta", "zeta tool", true},
        {"Update", "セキュリティ更新", false},
        {"NoName", nullptr, true},
        {"Alpha", "Alpha Suite", true},
        {"Japanese", "表計算ソフト", true},
        {"Long259", name259.c_str(), true},
        {"Long260", name260.c_str(), true},
        {"Long300", name300.c_str(), true},
        {std::string(230, 'k'), "long subkey", true},
        {"Empty", "", true},
    };
    ScratchRoot scratch;
    for (const Program& program : programs)
        scratch.Add(program);
    survey.WorkList.Clear();
    survey.AddUninstallNames(scratch.root);
    EXPECT_EQ((Lines{}), ReportLines()) << "no error line";
    EXPECT_EQ((std::vector<std::string>{"", "Alpha Suite", "long subkey", name259, "zeta tool", "表計算ソフト"}),
              EntryStrings(survey.WorkList));
}

TEST_F(Software, NoUninstallKey)
{
    ScratchRoot scratch;
    survey.WorkList.Clear();
    survey.AddUninstallNames(scratch.root);
    EXPECT_EQ(0, survey.WorkList.count());
    EXPECT_EQ((Lines{}), ReportLines());
}

// A program under two roots (or views) is listed twice, side by side.
TEST_F(Software, TwoRootsAddToOneList)
{
    ScratchRoot first, second;
    first.Add({"P", "Program", true});
    first.Add({"Q", "Query", true});
    second.Add({"P", "Program", true});
    survey.WorkList.Clear();
    survey.AddUninstallNames(first.root);
    survey.AddUninstallNames(second.root);
    EXPECT_EQ((std::vector<std::string>{"Program", "Program", "Query"}), EntryStrings(survey.WorkList));
}

// The program list of a 32-bit collector on 64-bit Windows, in a 64-bit
// prefix (items-wow64.sh): the 64-bit and the 32-bit view of
// HKEY_LOCAL_MACHINE are both read.
#include <gtest/gtest.h>

#include <string>

#include "items_run.h"
#include "registry.h"
#include "wow64.h"

using namespace items;

namespace {

const char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Every sub-key this test adds starts with the prefix passed here, so entries left by an earlier
// run are covered as well.
void ClearUninstall(HKEY root, REGSAM view)
{
    // Wine's own entries are left; ours go.
    registry::CreateKey(root, kUninstall, view);
    registry::ClearKey(root, kUninstall, "ZKR-", view);
}

// A failed ASSERT returns from this helper only, so the test itself goes on with the next program.
void AddProgram(HKEY root, REGSAM view, const std::string& subKey, const std::string& displayName)
{
    std::string key = std::string(kUninstall) + "\\" + subKey;
    ASSERT_EQ(ERROR_SUCCESS, registry::SetText(root, key, "DisplayName", displayName, view));
    ASSERT_EQ(ERROR_SUCCESS, registry::SetText(root, key, "UninstallString", "x.exe", view));
}

}  // namespace

TEST(ItemsWow64, BothViewsOfTheMachine)
{
    ASSERT_TRUE(UnderWow64()) << "not a 64-bit prefix";
    // Clearing comes first because the test leaves its entries behind at the end, and old ones
    // would otherwise show up in the list compared below.
    ClearUninstall(HKEY_LOCAL_MACHINE, kView64);
    ClearUninstall(HKEY_LOCAL_MACHINE, kView32);
    ClearUninstall(HKEY_CURRENT_USER, 0);
    AddProgram(HKEY_LOCAL_MACHINE, kView64, "ZKR-64", "ZKR 64-bit program");
    AddProgram(HKEY_LOCAL_MACHINE, kView32, "ZKR-32", "ZKR 32-bit program");
    // The same sub-key and display name go into both views. The report is expected to list the
    // program twice, so entries must not be merged by name.
    AddProgram(HKEY_LOCAL_MACHINE, kView64, "ZKR-both", "ZKR in both views");
    AddProgram(HKEY_LOCAL_MACHINE, kView32, "ZKR-both", "ZKR in both views");
    AddProgram(HKEY_CURRENT_USER, 0, "ZKR-user", "ZKR user program");

    Lines section = Section(RunReport("wow64-programs", Flags({"Application"})), "アプリケーションの追加と削除情報");
    Lines ours;
    for (const std::string& line : section) {
        // The six characters compared are two spaces of indent, "ZKR" and a space, which leaves
        // out programs that Wine itself registered.
        if (line.compare(0, 6, "  ZKR ") == 0)
            ours.push_back(line);
    }
    // The expected order is by name and not by insertion: the 32-bit program was added second but
    // comes first, and the user's entry is sorted in with the machine's.
    EXPECT_EQ((Lines{"  ZKR 32-bit program", "  ZKR 64-bit program", "  ZKR in both views", "  ZKR in both views",
                     "  ZKR user program"}),
              ours);
    // Calling back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(section.empty());
    EXPECT_EQ("", section.back());
}

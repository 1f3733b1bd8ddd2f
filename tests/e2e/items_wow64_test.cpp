// The program list of a 32-bit collector on 64-bit Windows, in a 64-bit
// prefix (items-wow64.sh): the 64-bit and the 32-bit view of
// HKEY_LOCAL_MACHINE are both read.
#include <gtest/gtest.h>

#include <string>

#include "items_run.h"
#include "registry.h"

using namespace items;

namespace {

const char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const REGSAM kView64 = 0x0100, kView32 = 0x0200;  // KEY_WOW64_64KEY, KEY_WOW64_32KEY

bool UnderWow64()
{
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
    auto isWow64 = reinterpret_cast<IsWow64ProcessFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process")));
    BOOL wow64 = FALSE;
    return isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64;
}

void ClearUninstall(HKEY root, REGSAM view)
{
    // Wine's own entries are left; ours go.
    registry::CreateKey(root, kUninstall, view);
    registry::ClearKey(root, kUninstall, "ZKR-", view);
}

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
    ClearUninstall(HKEY_LOCAL_MACHINE, kView64);
    ClearUninstall(HKEY_LOCAL_MACHINE, kView32);
    ClearUninstall(HKEY_CURRENT_USER, 0);
    AddProgram(HKEY_LOCAL_MACHINE, kView64, "ZKR-64", "ZKR 64-bit program");
    AddProgram(HKEY_LOCAL_MACHINE, kView32, "ZKR-32", "ZKR 32-bit program");
    AddProgram(HKEY_LOCAL_MACHINE, kView64, "ZKR-both", "ZKR in both views");
    AddProgram(HKEY_LOCAL_MACHINE, kView32, "ZKR-both", "ZKR in both views");
    AddProgram(HKEY_CURRENT_USER, 0, "ZKR-user", "ZKR user program");

    Lines section = Section(RunReport("wow64-programs", Flags({"Application"})), "アプリケーションの追加と削除情報");
    Lines ours;
    for (const std::string& line : section) {
        if (line.compare(0, 6, "  ZKR ") == 0)
            ours.push_back(line);
    }
    EXPECT_EQ((Lines{"  ZKR 32-bit program", "  ZKR 64-bit program", "  ZKR in both views", "  ZKR in both views",
                     "  ZKR user program"}),
              ours);
    ASSERT_FALSE(section.empty());
    EXPECT_EQ("", section.back());
}

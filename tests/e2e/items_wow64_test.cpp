// The program list of a 32-bit collector on 64-bit Windows, in a 64-bit
// prefix (items-wow64.sh): the 64-bit and the 32-bit view of
// HKEY_LOCAL_MACHINE are both read.
#include <gtest/gtest.h>

#include <string>

#include "items_run.h"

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
    HKEY uninstall = nullptr;
    if (RegCreateKeyExA(root, kUninstall, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &uninstall, nullptr) !=
        ERROR_SUCCESS)
        return;
    char name[512];
    DWORD size = sizeof name;
    for (DWORD index = 0; RegEnumKeyExA(uninstall, index, name, &size, nullptr, nullptr, nullptr, nullptr) ==
                          ERROR_SUCCESS;
         size = sizeof name) {
        // Wine's own entries are left; ours go.
        if (std::string(name).compare(0, 4, "ZKR-") == 0)
            RegDeleteKeyA(uninstall, name);
        else
            ++index;
    }
    RegCloseKey(uninstall);
}

void AddProgram(HKEY root, REGSAM view, const std::string& subKey, const std::string& displayName)
{
    HKEY k = nullptr;
    std::string key = std::string(kUninstall) + "\\" + subKey;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &k, nullptr));
    RegSetValueExA(k, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(displayName.c_str()),
                   static_cast<DWORD>(displayName.size() + 1));
    RegSetValueExA(k, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>("x.exe"), 6);
    RegCloseKey(k);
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

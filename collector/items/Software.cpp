// The software inventory: the folders at the root of the Windows drive and
// in its Program Files folder, the Start menu's Programs folder, and the
// programs registered for removal.
#include <shlobj.h>

#include <string>

#include "Handles.h"
#include "Items.h"
#include "RegKey.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace {

const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The registry views of a 32-bit program under WOW64 (KEY_WOW64_64KEY and
// KEY_WOW64_32KEY); older systems know neither flag and never see them.
const REGSAM kView64 = 0x0100;
const REGSAM kView32 = 0x0200;

using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);

// True when this 32-bit process runs on 64-bit Windows, whose registry
// shows it only the 32-bit half of HKEY_LOCAL_MACHINE\SOFTWARE.
bool RunsUnderWow64()
{
    auto isWow64 = LookUpLoaded<IsWow64ProcessFunction>(RunTimeFunction::IsWow64);
    BOOL wow64 = FALSE;
    return isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64;
}

// The letter of the drive that holds Windows, in upper case.
std::string WindowsDrive(const char* windowsDir)
{
    char letter[2] = {windowsDir[0], '\0'};
    CharUpperA(letter);
    return letter;
}

}  // namespace

void SurveyContext::CollectRootDir()
{
    ListDirectory(WindowsDrive(windowsDir) + ":\\*", true);
    report.Append("\n");
}

void SurveyContext::CollectProgramFiles()
{
    ListDirectory(WindowsDrive(windowsDir) + ":\\Program Files\\*", true);
    report.Append("\n");
}

void SurveyContext::CollectStartMenu()
{
    ShellItemList items(shellAllocator);
    if (FAILED(SHGetSpecialFolderLocation(mainWindow, CSIDL_PROGRAMS, items.out())))
        report.Append("SHGetSpecialFolderLocation Error\n");
    char path[MAX_PATH] = {};
    // Without an item list there is nothing to ask the shell about; the
    // failure is still noted under the call's name.
    BOOL resolved = items.get() ? SHGetPathFromIDListA(items.get(), path) : FALSE;
    NoteApiFailure(resolved, "SHGetPathFromIDList");
    // An empty path would make the pattern "\*", the current drive's root.
    if (resolved && path[0])
        ListDirectory(std::string(path) + "\\*", false);
    report.Append("\n");
}

void SurveyContext::CollectApplication()
{
    WorkList.Clear();
    report.Append("アプリケーションの追加と削除情報\n");
    if (RunsUnderWow64()) {
        AddUninstallNames(HKEY_LOCAL_MACHINE, kView64);
        AddUninstallNames(HKEY_LOCAL_MACHINE, kView32);
    } else {
        AddUninstallNames(HKEY_LOCAL_MACHINE);
    }
    if (IsNTPlatform(osVersion))
        AddUninstallNames(HKEY_CURRENT_USER);
    for (int i = 0; i < WorkList.count(); ++i)
        report.Append("  ").Append(WorkList[i]).Append("\n");
    report.Append("\n");
}

void SurveyContext::AddUninstallNames(HKEY root, REGSAM view)
{
    RegKey uninstall;
    if (uninstall.Open(root, kUninstallKey, KEY_READ | view) != ERROR_SUCCESS)
        return;
    for (DWORD index = 0;; ++index) {
        std::string subKey;
        LONG result = uninstall.EnumKey(index, subKey);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS) {
            report.Append("RegEnumKeyEx Error Code = ").AppendNumber(result).Append("\n");
            break;
        }
        // Relative to the open key: no key path is built, so none is cut.
        RegKey program;
        LONG opened = program.OpenIn(uninstall, subKey.c_str(), KEY_QUERY_VALUE | view);
        NoteErrorCode(opened, "RegOpenKeyEx");
        if (opened != ERROR_SUCCESS)
            continue;
        std::string displayName;
        bool named = program.QueryValue("DisplayName", displayName) == ERROR_SUCCESS;
        bool removable = program.QueryValueSize("UninstallString") == ERROR_SUCCESS;
        program.Close();
        // A name is read as far as its terminator and must fit MAX_PATH with
        // it: a longer one is not listed.
        displayName = displayName.c_str();
        if (named && removable && displayName.size() < MAX_PATH)
            WorkList.Add(OneLine(displayName).c_str());
    }
}

}  // namespace zkr

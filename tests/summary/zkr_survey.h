// What the summary's report makers share: values written into the
// registry of their prefix copy, and one survey of the shipped ZKR.exe.
#pragma once
#include <windows.h>

#include <string>

#include "driver.h"
#include "registry.h"

namespace survey {

inline bool SetValue(HKEY root, const std::string& key, const char* name, DWORD type, const void* data, DWORD size)
{
    return registry::SetValue(root, key, name, type, data, size) == ERROR_SUCCESS;
}

inline bool SetText(HKEY root, const std::string& key, const char* name, const std::string& value)
{
    return registry::SetText(root, key, name, value) == ERROR_SUCCESS;
}

inline bool SetNumber(HKEY root, const std::string& key, const char* name, DWORD value)
{
    return SetValue(root, key, name, REG_DWORD, &value, sizeof value);
}

// The ZKR.ini lines that turn the items on.
template <size_t N>
std::string Flags(const char* const (&items)[N])
{
    std::string ini;
    for (const char* item : items)
        ini += std::string(item) + "=1\r\n";
    return ini;
}

// Runs the copied ZKR.exe in its folder (its ZKR.ini beside it) and presses
// OK once the survey is done; whether it ended with exit code 0.
inline bool Survey(const std::string& exe, const std::string& folder)
{
    const char kClass[] = "Zu_Kestova_Researcher_Winclass";
    const int kOkId = 1007;
    e2e::Process process(exe, folder);
    HWND window = process.WaitWindow(kClass);
    HWND button = window ? e2e::WaitEnabled(window, kOkId, 120000) : nullptr;
    if (!button)
        return false;
    e2e::Click(button);
    return process.WaitExit() == 0;
}

}  // namespace survey

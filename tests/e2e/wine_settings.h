// What a test asks of Wine for one program, undone when it goes out of
// scope: the Windows version it pretends to be, DLL overrides, and the
// environment the programs started meanwhile inherit.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>

#include "registry.h"

namespace e2e {

// A value under HKCU\Software\Wine\AppDefaults\<exe name>[\<sub-key>]; the
// key goes again afterwards.
class AppDefault {
public:
    AppDefault(const std::string& exeName, const char* subKey, const char* name, const char* value)
        : base("Software\\Wine\\AppDefaults\\" + exeName), key(subKey ? base + "\\" + subKey : base)
    {
        registry::SetText(HKEY_CURRENT_USER, key, name, value);
    }
    ~AppDefault() { registry::DeleteTree(HKEY_CURRENT_USER, base); }
    AppDefault(const AppDefault&) = delete;
    AppDefault& operator=(const AppDefault&) = delete;

private:
    std::string base, key;
};

// Wine's per-program Windows version (win95, win98, nt40, win2k, win10 …).
class PretendedVersion : public AppDefault {
public:
    PretendedVersion(const std::string& exeName, const char* version)
        : AppDefault(exeName, nullptr, "Version", version)
    {
    }
};

// A DLL of the program taken from the disk ("native") or Wine's own ("builtin").
class DllOverride : public AppDefault {
public:
    DllOverride(const std::string& exeName, const char* dll, const char* how)
        : AppDefault(exeName, "DllOverrides", dll, how)
    {
    }
};

// An environment variable of this process, and so of the programs it starts.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name(name)
    {
        SetEnvironmentVariableA(name, value.c_str());
    }
    ~ScopedEnvironment() { SetEnvironmentVariableA(name, nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name;
};

}  // namespace e2e

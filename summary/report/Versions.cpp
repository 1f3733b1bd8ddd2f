#include "report/Versions.h"

#include <cstdio>
#include <cstdlib>

namespace zkrsum {

namespace {

struct Numbers {
    unsigned major = 0, minor = 0, build = 0;
};

// "5.1.2600" → 5, 1, 2600; false unless at least major.minor.
bool ParseNumbers(const std::string& text, Numbers* n)
{
    int got = std::sscanf(text.c_str(), "%u.%u.%u", &n->major, &n->minor, &n->build);
    return got >= 2;
}

const struct {
    bool nt;  // the NT platform, or the 95/98/Me one
    unsigned major, minor;
    unsigned fromBuild;  // the first build of the row (Windows 11 shares 10.0)
    const char* name;
} kWindows[] = {
    {false, 4, 0, 0, "Windows 95"},
    {false, 4, 10, 0, "Windows 98"},
    {false, 4, 90, 0, "Windows Me"},
    {true, 3, 51, 0, "Windows NT 3.51"},
    {true, 4, 0, 0, "Windows NT 4.0"},
    {true, 5, 0, 0, "Windows 2000"},
    {true, 5, 1, 0, "Windows XP"},
    {true, 5, 2, 0, "Windows XP x64 / Server 2003"},
    {true, 6, 0, 0, "Windows Vista"},
    {true, 6, 1, 0, "Windows 7"},
    {true, 6, 2, 0, "Windows 8"},
    {true, 6, 3, 0, "Windows 8.1"},
    {true, 10, 0, 0, "Windows 10"},
    {true, 10, 0, 22000, "Windows 11"},
};

}  // namespace

std::string Trimmed(const std::string& s)
{
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string WindowsName(const std::optional<std::string>& osKind, const std::optional<std::string>& version)
{
    Numbers n;
    if (!version || !ParseNumbers(*version, &n))
        return std::string();
    // The collector's kinds: Windows95 and Windows98 are the 95/98/Me
    // platform, WindowsNT and Windows2000 the NT one.
    bool nt = osKind && (*osKind == "WindowsNT" || *osKind == "Windows2000");
    bool nine = osKind && (*osKind == "Windows95" || *osKind == "Windows98");
    const char* name = nullptr;
    for (const auto& row : kWindows)
        if ((row.nt ? nt : nine) && row.major == n.major && row.minor == n.minor && n.build >= row.fromBuild)
            name = row.name;  // the last row that holds: the one of the highest first build
    return name ? name : *version;
}

std::string IeName(const std::optional<std::string>& release, const std::optional<std::string>& version)
{
    if (release && *release != "不明")
        return *release;
    Numbers n;
    if (!version || !ParseNumbers(*version, &n))
        return release ? *release : std::string();
    // IE 10 and 11 write their version as 9.10.… and 9.11.…; from IE 6 on
    // the major number is the release; before it the minor number tells.
    char name[32];
    if (n.major == 9 && n.minor >= 10)
        std::snprintf(name, sizeof name, "%u", n.minor);
    else if (n.major >= 6 || n.minor == 0)
        std::snprintf(name, sizeof name, "%u", n.major);
    else if (n.minor % 10 == 0)
        std::snprintf(name, sizeof name, "%u.%u", n.major, n.minor / 10);
    else
        std::snprintf(name, sizeof name, "%u.%02u", n.major, n.minor);
    return std::string(name) + " (" + *version + ")";
}

std::string IeRelease(const std::optional<std::string>& release, const std::optional<std::string>& version)
{
    std::string ie = IeName(release, version);
    return ie.empty() ? ie : "IE " + ie.substr(0, ie.find(" ("));
}

Version VersionOf(const std::optional<std::string>& text)
{
    Version v;
    if (!text)
        return v;
    for (const char* at = text->c_str(); *at;) {
        char* end = nullptr;
        unsigned long n = std::strtoul(at, &end, 10);
        if (end == at)
            return Version();
        v.push_back(n);
        at = *end == '.' ? end + 1 : end;
        if (*end != '.' && *end)
            return Version();
    }
    return v;
}

}  // namespace zkrsum

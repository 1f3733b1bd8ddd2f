// The installed release of Internet Explorer, from the values its setups
// leave in the registry.
#include <cstring>
#include <string>

#include "RegKey.h"
#include "Items.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace {

// One row of the release table.  A null text puts no condition on its value;
// an empty text asks for an empty value.
struct IERelease {
    const char* version;
    const char* build;
    const char* iver;
    const char* name;
};

const IERelease kIEReleases[] = {
    {"5.00.2314.1003", nullptr, nullptr, "5a"},
    {"5.00.2014.0216", nullptr, nullptr, "5"},
    {"5.00.0910.1309", nullptr, nullptr, "5(BETA2)"},
    {"5.00.0518.10", nullptr, nullptr, "5(BETA1)"},
    {"4.72.3612.1713", nullptr, nullptr, "4.01(SP2)"},
    {"4.72.3110.8", nullptr, nullptr, "4.01(SP1)"},
    {"4.72.2106.8", nullptr, nullptr, "4.01"},
    {"4.71.1712.6", nullptr, nullptr, "4.0"},
    {"4.71.1008.3", nullptr, nullptr, "4.0(PP2)"},
    {"4.71.544", nullptr, nullptr, "4.0(PP1)"},
    {"", "1300", nullptr, "3.02"},
    {"", "1215", nullptr, "3.01"},
    {"", "1158", nullptr, "3.0(OSR2)"},
    {"", "1155", nullptr, "3.0"},
    {nullptr, "", "101", "2.0(NT)"},
    {nullptr, "520", "102", "2.0(95)"},
    {nullptr, nullptr, "100", "1.0(Plus!)"},
};

bool Matches(const char* wanted, const char* value)
{
    return !wanted || std::strcmp(wanted, value) == 0;
}

// A value of the key, cut to what a 50-byte buffer holds.
std::string IEValue(const RegKey& key, const char* name)
{
    std::string value = key.ReadText(name);
    char shown[kShortTextSize];
    CopyBounded(shown, sizeof shown, value.c_str());
    return shown;
}

}  // namespace

void IdentifyIEVersion(const char* version, const char* build, const char* iver, char* releaseName,
                       size_t size)
{
    const char* name = "";
    // Every matching row overrides the ones before it.
    for (const IERelease& r : kIEReleases) {
        if (Matches(r.version, version) && Matches(r.build, build) && Matches(r.iver, iver))
            name = r.name;
    }
    CopyBounded(releaseName, size, *name ? name : "不明");
}

void SurveyContext::CollectIEVer()
{
    std::string version, build, iver;
    RegKey key;
    LONG opened = key.Open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer", KEY_QUERY_VALUE);
    NoteErrorCode(opened, "RegOpenKeyEx");
    if (opened == ERROR_SUCCESS) {
        version = IEValue(key, "Version");
        build = IEValue(key, "Build");
        iver = IEValue(key, "IVer");
    }

    char release[kShortTextSize] = {};
    IdentifyIEVersion(version.c_str(), build.c_str(), iver.c_str(), release, sizeof release);
    report.Append("ＩＥバージョン：").Append(release).Append("\n");
    report.Append("  レジストリ Version：").AppendValue(version).Append("\n");
    report.Append("  レジストリ Build：").AppendValue(build).Append("\n");
    report.Append("  レジストリ IVer：").AppendValue(iver).Append("\n\n");
}

}  // namespace zkr

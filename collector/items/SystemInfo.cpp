// OEM manufacturer and model, operating system kind and version, and the
// Windows and System directories.
#include <cinttypes>
#include <cstring>
#include <string>

#include "Items.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace {

const char kNotAvailable[] = "取得不能";

// One key of the [general] section of OEMInfo.ini, cut to what a 50-byte
// buffer holds without splitting a character.
std::string OEMValue(const std::string& path, const char* key)
{
    std::string value = ReadProfileText(path.c_str(), "general", key, kNotAvailable);
    char shown[kShortTextSize];
    CopyBounded(shown, sizeof shown, value.c_str());
    return shown;
}

std::string Unsigned(DWORD value)
{
    return Format("%" PRIu32, static_cast<uint32_t>(value));
}

}  // namespace

const char* OSKindLine(const OSVERSIONINFOA& version)
{
    switch (version.dwPlatformId) {
    case VER_PLATFORM_WIN32_WINDOWS:
        return version.dwMinorVersion == 0 ? "ＯＳ：Windows95\n" : "ＯＳ：Windows98\n";
    case VER_PLATFORM_WIN32_NT:
        return version.dwMajorVersion <= 4 ? "ＯＳ：WindowsNT\n" : "ＯＳ：Windows2000\n";
    default:
        return "ＯＳ：不明\n";
    }
}

DWORD ShownBuildNumber(const OSVERSIONINFOA& version)
{
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        return LOWORD(version.dwBuildNumber);
    return version.dwBuildNumber;
}

void SurveyContext::CollectOEMInfo()
{
    std::string path = std::string(systemDir) + "\\OEMInfo.ini";
    std::string manufacturer = OEMValue(path, "Manufacturer");
    std::string model = OEMValue(path, "Model");
    report.Append("ＯＥＭ情報\n");
    report.Append("  Manufacturer：").AppendValue(manufacturer).Append("\n");
    report.Append("  Model：").AppendValue(model).Append("\n\n");
}

void SurveyContext::CollectOSVer()
{
    // The version fields are unsigned: shown as such, never as negative numbers.
    // The service text is read no further than its field, terminated or not.
    const char* service = osVersion.szCSDVersion;
    std::string csd(service, strnlen(service, sizeof osVersion.szCSDVersion));
    report.Append(OSKindLine(osVersion));
    report.Append("  MajorVersion：").Append(Unsigned(osVersion.dwMajorVersion)).Append("\n");
    report.Append("  MinorVersion：").Append(Unsigned(osVersion.dwMinorVersion)).Append("\n");
    report.Append("  BuildNumber：").Append(Unsigned(ShownBuildNumber(osVersion))).Append("\n");
    report.Append("  CSDVersion：").AppendValue(csd).Append("\n\n");
}

void SurveyContext::CollectOSDir()
{
    report.Append("ウインドウズのディレクトリ：").AppendValue(windowsDir).Append("\n");
    report.Append("システムのディレクトリ：").AppendValue(systemDir).Append("\n\n");
}

}  // namespace zkr

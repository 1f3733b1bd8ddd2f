/*
 * Each line of the settings file is turned into fields of one record. Load starts from the
 * defaults and passes every line to ApplyLine, which tries the item keys, then the save keys, then
 * the prefixes of the entry lists. Keys that match nothing are ignored.
 */
#include "SurveySettings.h"

#include <cstdlib>
#include <cstring>

#include "Product.h"
#include "SurveyItems.h"
#include "TextFile.h"
#include "TextUtil.h"

namespace zkr {

SurveySettings::SurveySettings() : saveFileName(ZKR_DEFAULT_REPORT_NAME) {}

bool SurveySettings::Load(const char* path)
{
    *this = SurveySettings();
    // Lines are taken whole, however long.
    if (ReadFileLines(path, [this](const std::string& line) { ApplyLine(line.c_str()); }) != ReadStatus::Read) {
        *this = SurveySettings();  // nothing of a file read only in part
        return false;
    }
    loaded = true;
    return true;
}

void SurveySettings::ApplyLine(const char* line)
{
    // A line without an equals sign, such as a section heading, is skipped, so the section a key
    // stands under has no effect.
    const char* equals = FindCharacter(line, '=');
    if (!equals)
        return;
    std::string key(line, equals - line);
    const char* value = equals + 1;

    for (const SurveyItem& item : kSurveyItems) {
        if (key == item.key) {
            // Only the exact text "1" turns a flag on; "01" or "1 " turns it off. A later line
            // with the same key wins.
            this->*item.flag = std::strcmp(value, "1") == 0;
            return;
        }
    }
    if (key == "SaveAppend") {
        saveAppend = std::strcmp(value, "1") == 0;
        return;
    }
    if (key == "SaveFileName") {
        saveFileName = value;
        return;
    }
    if (key == "SaveType") {
        // Leading white space, an optional sign, digits; no digits give 0.
        saveType = static_cast<int>(std::strtol(value, nullptr, 10));
        return;
    }

    // "File1=C:\a.txt" adds "C:\a.txt" to fileEntries; what follows the prefix in the key is not
    // used.
    struct { const char* prefix; EntryList SurveySettings::*list; } const lists[] = {
        {"Directory", &SurveySettings::directoryEntries},
        {"File", &SurveySettings::fileEntries},
        {"Include", &SurveySettings::includeEntries},
        {"Registry", &SurveySettings::registryEntries},
    };
    for (const auto& l : lists) {
        if (StartsWith(key.c_str(), l.prefix)) {
            (this->*l.list).Add(value);
            return;
        }
    }
}

std::string SettingsPathIn(const std::string& directory)
{
    std::string path = directory;
    // Only a drive root is cut, "C:\" to "C:", so that the backslash joined below is not doubled.
    if (path.size() == 3 && path[1] == ':' && path[2] == '\\')
        path.erase(2);
    return path + "\\ZKR.ini";
}

}  // namespace zkr

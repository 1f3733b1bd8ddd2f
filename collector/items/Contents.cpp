// The contents of chosen text files and the values of chosen registry keys.
#include <cstring>

#include "Items.h"
#include "RegKey.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace {

// Bytes of a value shown in hexadecimal before the rest is left out.
const size_t kShownBytes = 30;

struct RegistryRoot {
    const char* name;
    HKEY key;
};

const RegistryRoot RegistryRootNames[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},   {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKEY_USERS", HKEY_USERS},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}, {"HKEY_DYN_DATA", HKEY_DYN_DATA},
};

// The root key of an exactly written root name, or nullptr.
HKEY RootKey(const std::string& name)
{
    for (const RegistryRoot& root : RegistryRootNames) {
        if (name == root.name)
            return root.key;
    }
    return nullptr;
}

void AppendHex(std::string& line, const std::string& data)
{
    static const char kDigits[] = "0123456789abcdef";
    line += "0x";
    size_t shown = data.size() < kShownBytes ? data.size() : kShownBytes;
    for (size_t i = 0; i < shown; ++i) {
        unsigned char byte = static_cast<unsigned char>(data[i]);
        line += kDigits[byte >> 4];
        line += kDigits[byte & 15];
    }
    if (data.size() > kShownBytes)
        line += "...";
}

// One Registry entry's section: heading, error lines, the sorted values.
void DumpRegistryKey(SurveyContext& survey, const char* entry)
{
    survey.report.AppendValue(entry).Append(" の内容\n");

    // Root names are plain ASCII, so the first backslash that is a character
    // of its own ends the root name.
    const char* slash = FindCharacter(entry, '\\');
    std::string rootName = slash ? std::string(entry, slash - entry) : std::string(entry);
    HKEY root = RootKey(rootName);
    RegKey key;
    if (!root || key.Open(root, slash ? slash + 1 : nullptr, KEY_READ) != ERROR_SUCCESS) {
        survey.report.Append("  キーが存在しない？\n\n");
        return;
    }

    survey.WorkList.Clear();
    RegKey::Info info;
    LONG result = key.QueryInfo(info);
    survey.NoteErrorCode(result, "RegQueryInfoKey");
    if (result != ERROR_SUCCESS)
        info.values = 0;
    for (DWORD index = 0; index < info.values; ++index) {
        RegKey::Value value;
        result = key.EnumValue(index, value);
        survey.NoteErrorCode(result, "RegEnumValue");
        if (result == ERROR_SUCCESS)
            survey.WorkList.Add(RegistryValueLine(value.name, value.type, value.data).c_str());
    }
    key.Close();

    for (int line = 0; line < survey.WorkList.count(); ++line)
        survey.report.Append("  ").Append(survey.WorkList[line]).Append("\n");
    survey.report.Append("\n");
}

}  // namespace

std::string RegistryValueLine(const std::string& name, DWORD type, const std::string& data)
{
    std::string line = name.empty() ? "(標準)" : name;
    line += '=';
    switch (type) {
    case REG_SZ: {
        // The stored bytes up to their first terminator, never beyond them.
        const void* end = std::memchr(data.data(), '\0', data.size());
        line += '"';
        line.append(data.data(), end ? static_cast<const char*>(end) - data.data() : data.size());
        line += '"';
        break;
    }
    case REG_DWORD: {
        // The first four bytes, little-endian; missing ones count as zero.
        DWORD number = 0;
        for (size_t i = 0; i < 4 && i < data.size(); ++i)
            number |= static_cast<DWORD>(static_cast<unsigned char>(data[i])) << (8 * i);
        line += Format("0x%08lx(%ld)", static_cast<unsigned long>(number),
                       static_cast<long>(static_cast<LONG>(number)));
        break;
    }
    default:
        AppendHex(line, data);
        break;
    }
    return OneLine(line);
}

void SurveyContext::CollectIncludes()
{
    const EntryList& entries = settings->includeEntries;
    for (int i = 0; i < entries.count(); ++i) {
        std::string path = ExpandEntryVariables(entries[i], windowsDir, systemDir);
        report.AppendValue(path).Append(" の内容\n");
        // One file too large for memory ends its own section only.
        RunGuarded([this, &path] {
            // A path too long for the system is never opened under a
            // shorter name; a device is never read.
            bool copied = path.size() < MAX_PATH &&
                          report.AppendFile(path.c_str(), [this] { KeepAnswering(); });
            if (!copied)
                report.Append("  ファイルがない？\n");
            report.Append("\n");
        });
    }
}

void SurveyContext::CollectRegistryKeys()
{
    const EntryList& entries = settings->registryEntries;
    for (int i = 0; i < entries.count(); ++i)
        DumpRegistryKey(*this, entries[i]);
}

}  // namespace zkr

// Directory listings and file details, and the pieces other items share:
// the entry variables, the directory lister, directory sizes and numbers
// with thousands separators.
//
// Sizes are 64-bit sums of both halves of every file's size, so totals past
// 4 GiB and files past 2 GiB come out whole.  A directory that is a link (a
// reparse point: a symbolic link or junction) is listed, but no size ever
// descends through one, so a link loop cannot make a walk endless and no
// tree is counted twice in a total.  Each directory's size is walked once
// per run and remembered, by its path without regard to case, for every
// later listing that reaches it: RootDir walks the Windows and Program
// Files folders that later items list again.  A search pattern that would not fit
// MAX_PATH is never searched under a shortened name: it counts as a
// directory that cannot be searched.
#include <cstdint>

#include "Handles.h"
#include "Items.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace {

bool IsDirectory(const WIN32_FIND_DATAA& found) { return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

bool IsLink(const WIN32_FIND_DATAA& found) { return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// ".", ".." and every other name beginning with a full stop are left out.
bool IsSkippedName(const char* name) { return name[0] == '.'; }

uint64_t FileSize(const WIN32_FIND_DATAA& found)
{
    return (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

bool IsZero(const FILETIME& time) { return time.dwLowDateTime == 0 && time.dwHighDateTime == 0; }

// True when path opens a device: COM1, AUX and the like are devices in any
// folder and with any extension (C:\x\COM1.txt), which the system lists as
// files of no size.  Opened for no access at all, so nothing is read; a
// name with wildcards is never a device.
bool NamesDevice(const std::string& path)
{
    if (path.empty() || path.size() >= MAX_PATH || path.find_first_of("*?") != std::string::npos)
        return false;
    KernelHandle file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr));
    return file.valid() && GetFileType(file.get()) != FILE_TYPE_DISK;
}

// Searches a pattern only when the ANSI calls can take it whole.
HANDLE FindFirst(const std::string& pattern, WIN32_FIND_DATAA* found)
{
    if (pattern.empty() || pattern.size() >= MAX_PATH)
        return INVALID_HANDLE_VALUE;
    return FindFirstFileA(pattern.c_str(), found);
}

// The local calendar fields of a file time; a time the system cannot
// convert gives zeros.
SYSTEMTIME LocalFields(const FILETIME& time)
{
    FILETIME local;
    SYSTEMTIME fields = {};
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &fields))
        fields = SYSTEMTIME();
    return fields;
}

const char* WeekdayName(const SYSTEMTIME& t) { return WeekdayNames[t.wDayOfWeek % 7]; }

std::string DateText(const FILETIME& time)
{
    SYSTEMTIME t = LocalFields(time);
    return Format("%d/%02d/%02d(%s)", t.wYear, t.wMonth, t.wDay, WeekdayName(t));
}

std::string StampText(const FILETIME& time)
{
    SYSTEMTIME t = LocalFields(time);
    return Format("%d/%02d/%02d(%s) %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, WeekdayName(t), t.wHour,
                  t.wMinute, t.wSecond);
}

// The key of a directory in the run's size memory: in upper case, as the
// file system compares names, "/" read as "\", one backslash between names
// (a network name keeps its leading two) and none at the end.  A backslash
// that is the trail byte of a double-byte character is a letter.
std::string SizeKey(const std::string& path)
{
    std::string key;
    key.reserve(path.size());
    bool afterSeparator = false;
    for (size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < path.size()) {
            key.append(path, i++, 2);
            afterSeparator = false;
            continue;
        }
        bool separator = c == '\\' || c == '/';
        if (separator && afterSeparator && i > 1)
            continue;
        key += separator ? '\\' : c;
        afterSeparator = separator;
    }
    if (afterSeparator && key.size() > 1)
        key.pop_back();
    if (!key.empty())
        CharUpperBuffA(&key[0], static_cast<DWORD>(key.size()));
    return key;
}

// The bytes of the tree under path, which ends without a backslash, from
// the run's memory when a walk has already reached it.  path is the walk's
// one buffer: it grows by each name on the way down and is given back as it
// came.
uint64_t TreeSize(SurveyContext& survey, std::string& path)
{
    std::string key;
    if (survey.rememberSizes) {
        key = SizeKey(path);
        auto known = survey.directorySizes.find(key);
        if (known != survey.directorySizes.end())
            return known->second;
    }
    const size_t base = path.size();
    path += "\\*";
    uint64_t total = 0;
    WIN32_FIND_DATAA found;
    FindHandle search(FindFirst(path, &found));
    if (search.valid()) {
        do {
            survey.KeepAnswering();
            if (!IsDirectory(found)) {
                total += FileSize(found);
            } else if (!IsSkippedName(found.cFileName) && !IsLink(found)) {
                path.resize(base + 1);
                path += found.cFileName;
                total += TreeSize(survey, path);
            }
        } while (FindNextFileA(search.get(), &found));
    }
    path.resize(base);
    if (survey.rememberSizes)
        survey.directorySizes.emplace(std::move(key), total);
    return total;
}

struct AttributeName {
    DWORD attribute;
    const char* name;
};

const AttributeName kShownAttributes[] = {
    {FILE_ATTRIBUTE_READONLY, "読取専用 "},
    {FILE_ATTRIBUTE_HIDDEN, "隠しファイル "},
    {FILE_ATTRIBUTE_ARCHIVE, "アーカイブ "},
    {FILE_ATTRIBUTE_SYSTEM, "システム "},
};

}  // namespace

std::string ExpandEntryVariables(const std::string& entry, const char* windowsDir, const char* systemDir)
{
    std::string path = entry;
    ReplaceAll(path, "%WindowsDir%", windowsDir);
    ReplaceAll(path, "%SystemDir%", systemDir);
    return path;
}

std::string FormatThousands(long long value)
{
    if (value < 0)
        return std::string();
    std::string digits = Format("%lld", value);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

std::string DirectoryPattern(const std::string& directory)
{
    bool driveRoot = directory.size() == 3 && directory[1] == ':' && directory[2] == '\\';
    return (driveRoot ? directory.substr(0, 2) : directory) + "\\*";
}

std::string ListingLine(const WIN32_FIND_DATAA& found, const unsigned long long* size)
{
    std::string when = StampText(found.ftLastWriteTime);
    std::string name = OneLine(found.cFileName);
    if (size)
        return Format("%s サイズ：%s Bytes 更新日時：%s", name.c_str(),
                      FormatThousands(static_cast<long long>(*size)).c_str(), when.c_str());
    return Format("%s 更新日時：%s", name.c_str(), when.c_str());
}

unsigned long long SurveyContext::DirectorySize(const std::string& path)
{
    std::string walk = path;
    return TreeSize(*this, walk);
}

void SurveyContext::ListDirectory(const std::string& pattern, bool directoriesOnly)
{
    report.AppendValue(pattern).Append(directoriesOnly ? " のディレクトリ一覧\n" : " のディレクトリ・ファイル一覧\n");
    // The pattern without its asterisk, to which each name is joined.
    const std::string folder = pattern.substr(0, pattern.size() - 1);
    WIN32_FIND_DATAA found;
    bool device = folder.size() > 1 && NamesDevice(folder.substr(0, folder.size() - 1));
    FindHandle search(device ? INVALID_HANDLE_VALUE : FindFirst(pattern, &found));
    if (!search.valid()) {
        report.Append("ディレクトリが存在しない？\n\n");
        return;
    }

    EntryList directories, files;
    directories.sorted = files.sorted = true;
    do {
        KeepAnswering();
        if (IsDirectory(found)) {
            if (IsSkippedName(found.cFileName))
                continue;
            unsigned long long size = IsLink(found) ? 0 : DirectorySize(folder + found.cFileName);
            directories.Add(ListingLine(found, &size).c_str());
        } else if (!directoriesOnly) {
            files.Add(ListingLine(found, nullptr).c_str());
        }
    } while (FindNextFileA(search.get(), &found));

    for (int i = 0; i < directories.count(); ++i)
        report.Append("  ").Append(directories[i]).Append("\n");
    for (int i = 0; i < files.count(); ++i)
        report.Append("  ").Append(files[i]).Append("\n");
}

void SurveyContext::AppendFileDetails(const std::string& path)
{
    report.AppendValue(path).Append(" の情報\n");
    WIN32_FIND_DATAA found;
    FindHandle search(FindFirst(path, &found));
    // The system shows a device as a file of no size.  Opening a file sets
    // its access date, so only such a match is opened, after its dates are
    // read.
    bool device = search.valid() && !IsDirectory(found) && FileSize(found) == 0 && NamesDevice(path);
    if (!search.valid() || device) {
        report.Append("  ファイルが存在しない？\n\n");
        return;
    }
    report.Append(FileDetailLines(found));
}

std::string FileDetailLines(const WIN32_FIND_DATAA& found)
{
    std::string text = "  サイズ：" + FormatThousands(static_cast<long long>(FileSize(found))) + " Bytes";
    if (IsZero(found.ftLastWriteTime))
        text += " 更新日時：（不明）\n";
    else
        text += " 更新日時：" + StampText(found.ftLastWriteTime) + "\n";
    if (IsZero(found.ftCreationTime))
        text += "  作成日時：（不明）";
    else
        text += "  作成日時：" + StampText(found.ftCreationTime);
    if (IsZero(found.ftLastAccessTime))
        text += " アクセス日：（不明）\n";
    else
        text += " アクセス日：" + DateText(found.ftLastAccessTime) + "\n";
    text += "  属性：";
    for (const AttributeName& shown : kShownAttributes) {
        if (found.dwFileAttributes & shown.attribute)
            text += shown.name;
    }
    return text + "\n";
}

void SurveyContext::CollectDirectories()
{
    const EntryList& entries = settings->directoryEntries;
    for (int i = 0; i < entries.count(); ++i) {
        ListDirectory(DirectoryPattern(ExpandEntryVariables(entries[i], windowsDir, systemDir)), true);
        report.Append("\n");
    }
}

void SurveyContext::CollectFiles()
{
    const EntryList& entries = settings->fileEntries;
    for (int i = 0; i < entries.count(); ++i) {
        AppendFileDetails(ExpandEntryVariables(entries[i], windowsDir, systemDir));
        report.Append("\n");
    }
}

}  // namespace zkr

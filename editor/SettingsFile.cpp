#include "SettingsFile.h"

#include <climits>

#include "Messages.h"
#include "forms/Application.h"
#include "forms/Handles.h"
#include "forms/Sjis.h"

namespace zkrset {

namespace {

// A lead byte with no trail byte after it at the end of a line is no
// character: dropped, so that the editor shows and writes back whole
// characters only (an edit control would turn it into "・").
std::string WithoutLoneLeadByte(std::string line)
{
    size_t last = LastCharAt(line);
    if (last != std::string::npos && last == line.size() - 1 &&
        IsDBCSLeadByte(static_cast<BYTE>(line[last])))
        line.erase(last);
    return line;
}

// A name with its single-byte letters in capitals: names are compared
// without regard to their case.
std::string Folded(const std::string& name)
{
    std::string out = name;
    for (size_t at = 0; at < out.size(); at += CharBytes(out, at))
        if (CharBytes(out, at) == 1 && out[at] >= 'a' && out[at] <= 'z')
            out[at] = static_cast<char>(out[at] - 'a' + 'A');
    return out;
}

}  // namespace

SettingsLines::SettingsLines(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(WithoutLoneLeadByte(text.substr(start)));
            break;
        }
        lines.push_back(WithoutLoneLeadByte(text.substr(start, end - start)));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    Index();
}

void SettingsLines::Index()
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (HasName(i))
            firstLine.emplace(Folded(Name(i)), i);  // a later line never replaces
}

SettingsLines SettingsLines::Read(const std::string& path)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        throw EFileError(Format(msg::kSettingsNotOpened, path.c_str()));
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    for (;;) {
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
            throw EFileError(Format(msg::kSettingsUnreadable, path.c_str()));
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    return SettingsLines(bytes);
}

SettingsLines SettingsLines::ReadIfExists(const std::string& path)
{
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return SettingsLines();
    return Read(path);
}

bool SettingsLines::HasName(size_t index) const
{
    return FindFirstChar(lines[index], "=") != std::string::npos;
}

std::string SettingsLines::Name(size_t index) const
{
    size_t equals = FindFirstChar(lines[index], "=");
    return equals == std::string::npos ? std::string() : lines[index].substr(0, equals);
}

std::string SettingsLines::Value(const std::string& key) const
{
    auto found = firstLine.find(Folded(key));
    if (found == firstLine.end())
        return std::string();
    const std::string& line = lines[found->second];
    return line.substr(FindFirstChar(line, "=") + 1);
}

int StrToInt(const std::string& text)
{
    size_t at = text.find_first_not_of(' ');
    bool negative = false;
    if (at != std::string::npos && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long long value = 0;
    bool digits = at != std::string::npos && at < text.size();
    for (; digits && at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9' || value > INT_MAX + 1LL) {
            digits = false;
            break;
        }
        value = value * 10 + (text[at] - '0');
    }
    if (negative)
        value = -value;
    if (!digits || value > INT_MAX || value < INT_MIN)
        throw EConvertError(Format(msg::kNotAnInteger, text.c_str()));
    return static_cast<int>(value);
}

namespace {

bool Failed(const char* what, std::string& call, DWORD& error)
{
    error = GetLastError();
    call = what;
    return false;
}

// Writes bytes to a file made anew at path; created tells whether it exists
// now, so that a failure can remove it.
bool WriteNewFile(const std::string& path, const std::string& bytes, bool& created,
                  std::string& call, DWORD& error)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    created = file.valid();
    if (!created)
        return Failed("CreateFile", call, error);
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        return Failed("WriteFile", call, error);
    if (!FlushFileBuffers(file.get()))
        return Failed("FlushFileBuffers", call, error);
    if (!file.Close())
        return Failed("CloseHandle", call, error);
    return true;
}

// Puts fresh in the place of path.  Windows 95 and 98 have no MoveFileEx:
// there the old file is removed first, which leaves a moment without one.
bool MoveOver(const std::string& fresh, const std::string& path)
{
    if (MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED)
        return false;
    if (!DeleteFileA(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        return false;
    return MoveFileA(fresh.c_str(), path.c_str()) != FALSE;
}

}  // namespace

bool ReplaceFileWith(const std::string& path, const std::string& bytes, std::string& call,
                     DWORD& error)
{
    std::string fresh = path + ".new";
    bool created = false;
    bool ok = WriteNewFile(fresh, bytes, created, call, error) &&
              (MoveOver(fresh, path) || Failed("MoveFileEx", call, error));
    if (!ok && created)
        DeleteFileA(fresh.c_str());
    return ok;
}

}  // namespace zkrset

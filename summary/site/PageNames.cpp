#include "site/PageNames.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "core/Text.h"
#include "files/Handle.h"

namespace zkrsum {

namespace page {

namespace {

bool IsAsciiAlnum(unsigned char b)
{
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// The bytes as an id's body: letters and digits kept, every other byte "_XX".
std::string Escaped(const std::string& bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string id;
    for (unsigned char b : bytes) {
        if (IsAsciiAlnum(b)) {
            id += static_cast<char>(b);
        } else {
            id += '_';
            id += kHex[b >> 4];
            id += kHex[b & 15];
        }
    }
    return id;
}

// "_L" and a bit per ASCII letter of the name, 1 for lower-case, four to a
// hex digit; nothing for a name without lower-case letters.
std::string CaseMark(const std::string& name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string mark;
    unsigned bits = 0, count = 0;
    bool lower = false;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(name[i]);
        if (text::IsLeadByte(b)) {
            ++i;
            continue;
        }
        if (!((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')))
            continue;
        bool isLower = b >= 'a';
        lower = lower || isLower;
        bits = bits << 1 | isLower;
        if (++count % 4 == 0) {
            mark += kHex[bits];
            bits = 0;
        }
    }
    if (count % 4)
        mark += kHex[bits << (4 - count % 4)];
    return lower ? "_L" + mark : std::string();
}

// A long id's beginning, cut where no escape or mark is split, and a hash
// of the whole; a device's name marked.
std::string Bounded(const std::string& id, size_t limit)
{
    std::string bounded = id.empty() ? std::string("_E") : id;  // a program without a name
    if (id.size() > limit) {
        static const char kHex[] = "0123456789ABCDEF";
        std::string mark = "_H";
        for (unsigned char b : text::SipHash128(id.data(), id.size(), text::kNameKey)) {
            mark += kHex[b >> 4];
            mark += kHex[b & 15];
        }
        size_t keep = limit - mark.size(), at = 0;
        while (at < id.size()) {
            size_t next = at + (id[at] != '_' ? 1 : id[at + 1] >= 'G' ? 2 : 3);
            if (next > keep)
                break;
            at = next;
        }
        bounded = id.substr(0, at) + mark;
    }
    return IsDeviceName(bounded) ? bounded + "_D" : bounded;
}

// "3F/" + file: the folder by the id's hash, folded as file systems fold
// case (ids that differ only in case are never made); machines' pages in
// 00 to 7F, programs' in 80 to FF, since the pages of one kind tend to
// change together and a run keeps or replaces a folder of them whole.
std::string InFolder(const std::string& id, const std::string& file)
{
    unsigned hash = 2166136261u;  // FNV-1a, 32 bits
    for (char c : text::NameKey(id))
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char folder[8];
    unsigned program = file.compare(0, 2, "p-") == 0 ? 0x80 : 0;
    std::snprintf(folder, sizeof folder, "%02X/", ((hash ^ hash >> 8 ^ hash >> 16 ^ hash >> 24) & 0x7F) | program);
    return folder + file;
}

}  // namespace

size_t Naming::idLimit() const
{
    size_t room = kPathLimit - kPathBesidesId;
    return folderLength + kHashMarkLength >= room ? kHashMarkLength : std::min(kIdLimit, room - folderLength);
}

static_assert(kPathLimit == MAX_PATH - 1 && kFolderPathLimit == MAX_PATH - 13, "Windows' limits");

bool Naming::Fits(const std::string& file) const
{
    // "<folder>\pages.prev\3F": the hex folder in the longest pages folder,
    // and the file in it.
    size_t around = folderLength + 1 + output::kLongestPagesFolder + 1;
    return around + std::min(file.find('/'), file.size()) <= kFolderPathLimit && around + file.size() <= kPathLimit;
}

Naming NamingFor(const std::string& outputFolder)
{
    char full[MAX_PATH + 1];
    char* name = nullptr;
    DWORD n = GetFullPathNameA(outputFolder.c_str(), sizeof full, full, &name);
    // n counts the terminator when the path does not fit: it is then
    // longer than any folder of pages can be.  Bytes, never fewer than the
    // characters Windows counts.
    return Naming(n == 0 ? outputFolder.size() : n < sizeof full ? n : n - 1);
}

std::string MachineId(const MachineReport& report, const Naming& naming)
{
    size_t limit = naming.idLimit();
    switch (report.identitySource) {
    case IdentitySource::ComputerName:
    case IdentitySource::HostName:
        return Bounded(Escaped(text::NameKey(report.identity)), limit);
    case IdentitySource::AdapterAddress:
        return Bounded("_M" + Escaped(text::NameKey(report.identity)), limit);
    case IdentitySource::FileName:
        return Bounded("_R" + Escaped(text::NameKey(report.identity)), limit);
    default:
        return Bounded("_U" + Escaped(text::NameKey(report.source)) + "_N" + std::to_string(report.line), limit);
    }
}

std::string ProgramId(const std::string& name, const Naming& naming)
{
    return Bounded(Escaped(name) + CaseMark(name), naming.idLimit());
}

std::string MachineFile(const MachineReport& report, const Naming& naming)
{
    std::string id = MachineId(report, naming);
    return InFolder(id, "m-" + id + ".html");
}

std::string ProgramFile(const std::string& name, const Naming& naming)
{
    std::string id = ProgramId(name, naming);
    return InFolder(id, "p-" + id + ".html");
}

}  // namespace page

}  // namespace zkrsum

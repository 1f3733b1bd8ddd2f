#include "PageNames.h"

#include <cstdio>

#include "Files.h"
#include "Text.h"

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
std::string Bounded(const std::string& id)
{
    std::string bounded = id.empty() ? std::string("_E") : id;  // a program without a name
    if (id.size() > kIdLimit) {
        std::uint64_t hash = text::Hash64(id);
        char mark[24];
        std::snprintf(mark, sizeof mark, "_H%04lX%08lX", static_cast<unsigned long>(hash >> 32 & 0xFFFF),
                      static_cast<unsigned long>(hash & 0xFFFFFFFFu));
        size_t keep = kIdLimit - (sizeof "_H" - 1) - 12, at = 0;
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

std::string MachineId(const MachineReport& report)
{
    switch (report.identitySource) {
    case IdentitySource::ComputerName:
    case IdentitySource::HostName:
        return Bounded(Escaped(text::NameKey(report.identity)));
    case IdentitySource::AdapterAddress:
        return Bounded("_M" + Escaped(text::NameKey(report.identity)));
    case IdentitySource::FileName:
        return Bounded("_R" + Escaped(text::NameKey(report.identity)));
    default:
        return Bounded("_U" + Escaped(text::NameKey(report.source)) + "_N" + std::to_string(report.line));
    }
}

std::string ProgramId(const std::string& name)
{
    return Bounded(Escaped(name) + CaseMark(name));
}

std::string MachineFile(const MachineReport& report)
{
    std::string id = MachineId(report);
    return InFolder(id, "m-" + id + ".html");
}

std::string ProgramFile(const std::string& name)
{
    std::string id = ProgramId(name);
    return InFolder(id, "p-" + id + ".html");
}

}  // namespace page

}  // namespace zkrsum

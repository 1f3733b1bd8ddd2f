#include "Encoding.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ReportReader.h"
#include "Text.h"

namespace zkrsum {

namespace encoding {

namespace {

const unsigned kNone = 0xFFFF;  // no character (U+FFFF is none)

// Code page 932 in both directions, read from the system once.
class Cp932Table {
public:
    static const Cp932Table& Get()
    {
        static Cp932Table table;
        return table;
    }

    // The UTF-16 unit of a single byte or of a lead and trail byte pair;
    // kNone where code page 932 has no character.
    unsigned Single(unsigned char b) const { return single[b]; }
    unsigned Pair(unsigned char lead, unsigned char trail) const
    {
        int row = LeadRow(lead);
        return row < 0 ? kNone : pairs[row * 256 + trail];
    }
    // The Shift-JIS bytes of a UTF-16 unit (one byte below 0x100, two
    // bytes as lead * 256 + trail), or 0 where it has none.
    unsigned Bytes(unsigned unit) const { return unit == 0 ? 0 : reverse[unit]; }

private:
    static int LeadRow(unsigned char lead)
    {
        if (lead >= 0x81 && lead <= 0x9F)
            return lead - 0x81;
        if (lead >= 0xE0 && lead <= 0xFC)
            return lead - 0xE0 + 31;
        return -1;
    }

    static unsigned Decode(const char* bytes, int size)
    {
        WCHAR unit[2];
        int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, size, unit, 2);
        return n == 1 ? unit[0] : kNone;
    }

    Cp932Table() : single(256, kNone), pairs(60 * 256, kNone), reverse(65536, 0)
    {
        for (unsigned b = 0; b < 256; ++b) {
            if (text::IsLeadByte(static_cast<unsigned char>(b)))
                continue;
            char c = static_cast<char>(b);
            single[b] = static_cast<unsigned short>(b < 0x80 ? b : Decode(&c, 1));
            Note(single[b], b);
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (LeadRow(static_cast<unsigned char>(lead)) < 0)
                continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F)
                    continue;
                char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                unsigned unit = Decode(bytes, 2);
                pairs[LeadRow(static_cast<unsigned char>(lead)) * 256 + trail] = static_cast<unsigned short>(unit);
                Note(unit, lead * 256 + trail);
            }
        }
    }

    // The first code of a character wins, as the system's own conversion
    // chooses; of the two copies of IBM's extension (rows ED-EE and FA-FC)
    // the system writes the second.
    void Note(unsigned unit, unsigned bytes)
    {
        if (unit == kNone || unit == 0)
            return;
        unsigned short& kept = reverse[unit];
        if (kept == 0 || (kept >= 0xED40 && kept <= 0xEEFC && bytes >= 0xFA40))
            kept = static_cast<unsigned short>(bytes);
    }

    std::vector<unsigned short> single, pairs, reverse;
};

// The UTF-8 bytes of a character.
void PutUtf8(unsigned long c, std::string* out)
{
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

const char kUtf8Bom[] = "\xEF\xBB\xBF";

// The third line from at (the date line of a header at), or empty.
std::string ThirdLine(const char* at, const char* end)
{
    for (int skip = 0; skip < 2; ++skip) {
        const char* lf = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!lf)
            return std::string();
        at = lf + 1;
    }
    const char* stop = static_cast<const char*>(std::memchr(at, '\n', end - at));
    return std::string(at, stop ? stop : end);
}

bool IsUtf8(const std::string& s)
{
    ToShiftJis check(Kind::Utf8);
    std::string ignored;
    check.Convert(s.data(), s.size(), &ignored);
    check.Finish(&ignored);
    return check.unmapped() == 0;
}

}  // namespace

const char* Name(Kind kind)
{
    switch (kind) {
    case Kind::Utf8:
        return "UTF-8";
    case Kind::Utf16LE:
        return "UTF-16 (LE)";
    case Kind::Utf16BE:
        return "UTF-16 (BE)";
    default:
        return "Shift-JIS";
    }
}

Kind Detect(const char* data, size_t size, size_t* bom)
{
    *bom = 0;
    if (size >= 3 && std::memcmp(data, kUtf8Bom, 3) == 0) {
        *bom = 3;
        return Kind::Utf8;
    }
    if (size >= 2 && static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xFE) {
        *bom = 2;
        return Kind::Utf16LE;
    }
    if (size >= 2 && static_cast<unsigned char>(data[0]) == 0xFE && static_cast<unsigned char>(data[1]) == 0xFF) {
        *bom = 2;
        return Kind::Utf16BE;
    }
    // The header line is ASCII: it reads the same either way.  The date
    // line two lines after it ("…(土) 09:05:03 調査結果") tells.
    const char* end = data + size;
    const char* header = std::search(data, end, kReportHeaderStart, kReportHeaderStart + sizeof kReportHeaderStart - 1);
    if (header == end)
        return Kind::ShiftJis;
    std::string dateLine = ThirdLine(header, end);
    static const std::string utf8Mark = u8"調査結果";
    static const std::string sjisMark = "調査結果";
    if (dateLine.find(sjisMark) == std::string::npos && dateLine.find(utf8Mark) != std::string::npos &&
        IsUtf8(dateLine))
        return Kind::Utf8;
    return Kind::ShiftJis;
}

void ToShiftJis::Put(unsigned long c, std::string* out)
{
    unsigned bytes = c <= 0xFFFF ? Cp932Table::Get().Bytes(static_cast<unsigned>(c)) : 0;
    if (c == 0) {
        *out += '\0';
    } else if (bytes == 0) {
        *out += '?';
        ++unmappedCount;
    } else if (bytes < 0x100) {
        *out += static_cast<char>(bytes);
    } else {
        *out += static_cast<char>(bytes >> 8);
        *out += static_cast<char>(bytes & 0xFF);
    }
}

void ToShiftJis::Utf8Byte(unsigned char b, std::string* out)
{
    if (needed > 0) {
        if ((b & 0xC0) == 0x80) {
            code = (code << 6) | (b & 0x3F);
            if (--needed == 0) {
                bool valid = code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
                if (valid) {
                    Put(code, out);
                } else {
                    *out += '?';
                    ++unmappedCount;
                }
            }
            return;
        }
        // A sequence broken off: one "?" for it, and the byte begins anew.
        needed = 0;
        *out += '?';
        ++unmappedCount;
    }
    if (b < 0x80) {
        *out += static_cast<char>(b);
    } else if ((b & 0xE0) == 0xC0) {
        code = b & 0x1F, needed = 1, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        code = b & 0x0F, needed = 2, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        code = b & 0x07, needed = 3, minimum = 0x10000;
    } else {
        *out += '?';
        ++unmappedCount;
    }
}

void ToShiftJis::Utf16Unit(unsigned unit, std::string* out)
{
    if (highSurrogate) {
        // A surrogate pair is a character beyond the basic plane, none of
        // which Shift-JIS has; a high half alone is no character.
        highSurrogate = 0;
        *out += '?';
        ++unmappedCount;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        highSurrogate = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        *out += '?';
        ++unmappedCount;
    } else {
        Put(unit, out);
    }
}

void ToShiftJis::Convert(const char* data, size_t size, std::string* out)
{
    const unsigned char* at = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = at + size;
    switch (kind) {
    case Kind::ShiftJis:
        out->append(data, size);
        return;
    case Kind::Utf8:
        for (; at < end; ++at) {
            // Plain ASCII runs are the most of a report: copied as they are.
            if (*at < 0x80 && needed == 0)
                *out += static_cast<char>(*at);
            else
                Utf8Byte(*at, out);
        }
        return;
    case Kind::Utf16LE:
    case Kind::Utf16BE:
        for (; at < end; ++at) {
            if (half < 0) {
                half = *at;
                continue;
            }
            unsigned unit = kind == Kind::Utf16LE ? (*at << 8) | half : (half << 8) | *at;
            half = -1;
            Utf16Unit(unit, out);
        }
        return;
    }
}

void ToShiftJis::Finish(std::string* out)
{
    if (needed > 0 || half >= 0 || highSurrogate) {
        *out += '?';
        ++unmappedCount;
    }
    needed = 0;
    half = -1;
    highSurrogate = 0;
}

bool IsCharacter(unsigned char lead, unsigned char trail)
{
    return Cp932Table::Get().Pair(lead, trail) != kNone;
}

std::string ValidShiftJis(const std::string& s)
{
    const Cp932Table* table = nullptr;
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (!text::IsLeadByte(b)) {
            out += s[i];
            continue;
        }
        if (!table)
            table = &Cp932Table::Get();
        if (i + 1 < s.size() && table->Pair(b, static_cast<unsigned char>(s[i + 1])) != kNone) {
            out.append(s, i, 2);
            ++i;
        } else {
            out += '?';  // and the next byte is looked at on its own
        }
    }
    return out;
}

std::string Utf8FromShiftJis(const std::string& s)
{
    const Cp932Table& table = Cp932Table::Get();
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        unsigned unit = kNone;
        if (text::IsLeadByte(b)) {
            if (i + 1 < s.size())
                unit = table.Pair(b, static_cast<unsigned char>(s[i + 1]));
            if (unit != kNone)
                ++i;
        } else {
            unit = table.Single(b);
        }
        PutUtf8(unit == kNone ? '?' : unit, &out);
    }
    return out;
}

}  // namespace encoding

}  // namespace zkrsum

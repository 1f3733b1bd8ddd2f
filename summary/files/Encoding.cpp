#include "files/Encoding.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Text.h"
#include "report/ReportValues.h"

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

// The forms a report header's ASCII text takes in a file: bytes, or UTF-16
// units; quote is the place of its double quote, from which it is looked
// for (few lines hold one).
enum class Form { Bytes, Utf16LE, Utf16BE };
constexpr std::string_view kHeaderText = values::kReportHeaderStart;
constexpr size_t kQuote = kHeaderText.find('"');
struct FormOf {
    Form form;
    size_t width;  // bytes a unit
    size_t quote;  // the byte of the double quote, from the text's start
    std::string_view mark;  // the byte order mark that may stand before
    Kind marked;            // the encoding that mark tells
};
const FormOf kForms[] = {
    {Form::Bytes, 1, kQuote, "\xEF\xBB\xBF", Kind::Utf8},
    {Form::Utf16LE, 2, 2 * kQuote, "\xFF\xFE", Kind::Utf16LE},
    {Form::Utf16BE, 2, 2 * kQuote + 1, "\xFE\xFF", Kind::Utf16BE},
};
// The bytes before a double quote that a header and its mark may take.
const size_t kReach = 2 * kQuote + 1 + 3;

unsigned UnitAt(const unsigned char* at, Form form)
{
    switch (form) {
    case Form::Utf16LE:
        return at[0] | (at[1] << 8);
    case Form::Utf16BE:
        return (at[0] << 8) | at[1];
    default:
        return at[0];
    }
}

bool TextAt(const unsigned char* at, const FormOf& f)
{
    for (size_t i = 0; i < kHeaderText.size(); ++i)
        if (UnitAt(at + i * f.width, f.form) != static_cast<unsigned char>(kHeaderText[i]))
            return false;
    return true;
}

using Units = std::vector<unsigned>;

template <typename Char>
Units UnitsOf(const Char* text)
{
    Units units;
    for (; *text; ++text)
        units.push_back(static_cast<typename std::make_unsigned<Char>::type>(*text));
    return units;
}

// "2000/01/15(土) 09:05:03 調査結果" without its line end, in units: whether
// it is a date line, and the encoding its mark tells.
bool IsDateLine(const Units& line, Form form, Kind* kind)
{
    size_t i = 0;
    auto digits = [&](size_t least, size_t most) {
        size_t n = 0;
        while (i < line.size() && n < most && line[i] >= '0' && line[i] <= '9')
            ++i, ++n;
        return n >= least;
    };
    auto is = [&](char c) { return i < line.size() && line[i++] == static_cast<unsigned char>(c); };
    if (!(digits(1, 4) && is('/') && digits(2, 2) && is('/') && digits(2, 2) && is('(')))
        return false;
    size_t weekday = i;  // one character, of up to four units
    while (i < line.size() && line[i] != ')' && i - weekday < 4)
        ++i;
    if (i == weekday || !(is(')') && is(' ') && digits(2, 2) && is(':') && digits(2, 2) && is(':') &&
                          digits(2, 2) && is(' ')))
        return false;
    static const struct {
        Form form;
        Kind kind;
        Units mark;
    } kMarks[] = {
        // The same text as kReportDateEnd in each encoding.
        {Form::Bytes, Kind::ShiftJis, UnitsOf(values::kReportDateEnd)},
        {Form::Bytes, Kind::Utf8, UnitsOf(u8"調査結果")},
        {Form::Utf16LE, Kind::Utf16LE, UnitsOf(u"調査結果")},
        {Form::Utf16BE, Kind::Utf16BE, UnitsOf(u"調査結果")},
    };
    for (const auto& m : kMarks) {
        if (m.form == form && line.size() - i == m.mark.size() &&
            std::equal(m.mark.begin(), m.mark.end(), line.begin() + i)) {
            *kind = m.kind;
            return true;
        }
    }
    return false;
}

enum class Verdict { Header, NotHeader, NeedMore };

// Whether the header text at data begins a report: its line, then "  in …",
// then the date line, as the collector writes them at once.  Each line is
// short: a hostile text of many headers' texts costs little to turn down.
Verdict Confirm(const unsigned char* data, size_t size, const FormOf& f, bool final, Kind* kind)
{
    static const size_t kLongest[] = {kHeaderText.size() + 64, 1024, 64};  // units of each line
    static const Units in = UnitsOf(values::kReportHomeLineStart);
    const unsigned char* at = data;
    const unsigned char* end = data + size;
    Units line;
    line.reserve(kLongest[0] + 1);  // room for the lines of a header as the collector writes them
    for (size_t number = 0; number < 3; ++number) {
        line.clear();
        for (;;) {
            if (static_cast<size_t>(end - at) < f.width)
                return final ? Verdict::NotHeader : Verdict::NeedMore;
            unsigned unit = UnitAt(at, f.form);
            at += f.width;
            if (unit == '\n')
                break;
            if (line.size() == kLongest[number])
                return Verdict::NotHeader;
            line.push_back(unit);
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (number == 1 && !(line.size() >= in.size() && std::equal(in.begin(), in.end(), line.begin())))
            return Verdict::NotHeader;
    }
    return IsDateLine(line, f.form, kind) ? Verdict::Header : Verdict::NotHeader;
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
    for (const auto& f : kForms) {
        if (size >= f.mark.size() && std::memcmp(data, f.mark.data(), f.mark.size()) == 0) {
            *bom = f.mark.size();
            return f.marked;
        }
    }
    *bom = 0;
    HeaderSearch first = FindHeader(data, 0, size, 0, true);
    return first.found ? first.kind : Kind::ShiftJis;
}

HeaderSearch FindHeader(const char* data, size_t begin, size_t size, size_t from, bool final)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    HeaderSearch search;
    for (size_t q = std::max(from, begin); q < size; ++q) {
        const char* quote = text::FindByte(data + q, data + size, '"');
        if (!quote)
            break;
        q = quote - data;
        bool wait = false;
        for (const auto& f : kForms) {
            if (q < begin + f.quote)
                continue;
            size_t start = q - f.quote;
            if (start + kHeaderText.size() * f.width > size) {
                wait = wait || !final;
                continue;
            }
            if (!TextAt(bytes + start, f))
                continue;
            Verdict verdict = Confirm(bytes + start, size - start, f, final, &search.kind);
            if (verdict == Verdict::Header) {
                search.found = true;
                search.at = start;
                if (start >= begin + f.mark.size() &&
                    std::memcmp(bytes + start - f.mark.size(), f.mark.data(), f.mark.size()) == 0)
                    search.bom = f.mark.size();
                search.next = q + 1;
                return search;
            }
            wait = wait || verdict == Verdict::NeedMore;
        }
        if (wait) {
            search.at = std::max(begin, q >= kReach ? q - kReach : 0);
            search.next = q;
            return search;
        }
    }
    search.next = size;
    search.at = final ? size : std::max(begin, size >= kReach ? size - kReach : 0);
    return search;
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
                    ++invalidCount;
                }
            }
            return;
        }
        // A sequence broken off: one "?" for it, and the byte begins anew.
        needed = 0;
        *out += '?';
        ++unmappedCount;
        ++invalidCount;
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
        ++invalidCount;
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
        ++invalidCount;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        highSurrogate = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        *out += '?';
        ++unmappedCount;
        ++invalidCount;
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
        ++invalidCount;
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

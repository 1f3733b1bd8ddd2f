#include "store/Licences.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "core/Messages.h"
#include "core/Text.h"
#include "files/Encoding.h"
#include "files/Handle.h"

namespace zkrsum {

namespace licences {

namespace {

using text::Format;

// ---- Reading the file: records as Excel writes them ----

// One record: its cells as they stand in the file's encoding.
struct Record {
    std::vector<std::string> cells;
    long number = 0;    // the row Excel shows it in (the header is 1)
    bool open = false;  // a quoted cell ran to the end of the file
};

// The records of the bytes one after another.  A cell that begins with a
// double quote runs to the next lone one, across commas and line ends, a
// doubled quote standing for one; a quote anywhere else is itself.  Rows
// end in CR LF, LF or CR.  The bytes of these marks are ASCII, which no
// byte of a Shift-JIS or UTF-8 character is, so the file is split before
// it is decoded.
class Records {
public:
    explicit Records(const std::string& bytes, size_t from) : bytes(bytes), at(from) {}

    // Cells beyond Excel's last column are read past, unkept.
    static const size_t kMaxCells = 16384;

    bool Next(Record* record)
    {
        if (at >= bytes.size())
            return false;
        record->cells.assign(1, std::string());
        record->number = ++number;
        record->open = false;
        std::string* cell = &record->cells.back();
        bool started = false;  // the cell has bytes, or its opening quote
        while (at < bytes.size()) {
            char c = bytes[at++];
            if (c == '"' && !started) {
                record->open = !Quoted(cell);
                started = true;
            } else if (c == ',') {
                bool kept = record->cells.size() < kMaxCells;
                if (kept)
                    record->cells.emplace_back();
                cell = kept ? &record->cells.back() : &(past = std::string());
                started = false;
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && at < bytes.size() && bytes[at] == '\n')
                    ++at;
                return true;
            } else {
                *cell += c;
                started = true;
            }
        }
        return true;
    }

private:
    // A quoted cell's text, after its opening quote; false when it is not
    // closed before the end.
    bool Quoted(std::string* cell)
    {
        while (at < bytes.size()) {
            size_t quote = bytes.find('"', at);
            if (quote == std::string::npos)
                break;
            cell->append(bytes, at, quote - at);
            at = quote + 1;
            if (at >= bytes.size() || bytes[at] != '"')
                return true;
            *cell += '"';
            ++at;
        }
        cell->append(bytes, at, std::string::npos);
        at = bytes.size();
        return false;
    }

    const std::string& bytes;
    size_t at;
    long number = 0;
    std::string past;  // a cell read past
};

bool IsBlankAt(const std::string& s, size_t i, size_t* width)
{
    unsigned char b = static_cast<unsigned char>(s[i]);
    *width = text::IsLeadByte(b) ? 2 : 1;
    return b == ' ' || b == '\t' || (b == 0x81 && i + 1 < s.size() && s[i + 1] == 0x40);  // "　"
}

// The text without the spaces (half- and full-width) and tabs about it.
std::string Trim(const std::string& s)
{
    size_t first = s.size(), end = 0;
    for (size_t i = 0, width = 1; i < s.size(); i += width) {
        if (!IsBlankAt(s, i, &width)) {
            first = std::min(first, i);
            end = std::min(s.size(), i + width);
        }
    }
    return first < end ? s.substr(first, end - first) : std::string();
}

// A cell as Shift-JIS text, trimmed; false when its bytes are no text in
// the file's encoding (a broken sequence, a lone lead byte, a zero byte).
bool CellText(const std::string& raw, bool utf8, std::string* text)
{
    if (raw.find('\0') != std::string::npos)
        return false;
    std::string sjis;
    if (utf8) {
        encoding::ToShiftJis converter(encoding::Kind::Utf8);
        converter.Convert(raw.data(), raw.size(), &sjis);
        converter.Finish(&sjis);
        if (converter.invalid())
            return false;
    } else {
        sjis = raw;
        if (encoding::ValidShiftJis(sjis) != sjis)
            return false;
    }
    *text = Trim(sjis);
    return true;
}

// ---- The columns and the rows ----

struct Columns {
    int product = -1, owned = -1, pattern = -1;
};

const struct {
    const char* heading;
    int Columns::*at;
    bool needed;
} kColumns[] = {
    {"製品", &Columns::product, true},
    {"保有数", &Columns::owned, true},
    {"照合", &Columns::pattern, false},
};

// The columns the header names (the first of a name counts); the fault
// when one that is needed is not there.
std::string FindColumns(const Record& header, bool utf8, const std::string& path, Columns* columns)
{
    for (int i = static_cast<int>(header.cells.size()) - 1; i >= 0; --i) {
        std::string heading;
        if (!CellText(header.cells[i], utf8, &heading))
            continue;
        for (const auto& c : kColumns)
            if (heading == c.heading)
                columns->*c.at = i;
    }
    for (const auto& c : kColumns)
        if (c.needed && columns->*c.at < 0)
            return Format(msg::kLicenceNoColumn, path.c_str(), c.heading);
    return std::string();
}

// 保有数: digits, grouped by commas in threes or not at all ("1,200"), at
// most nine of them.
bool ParseCount(const std::string& s, unsigned long* count)
{
    size_t comma = s.find(',');
    std::string digits = s.substr(0, comma);
    if (comma != std::string::npos) {
        if (comma == 0 || comma > 3)
            return false;
        for (size_t i = comma; i < s.size(); i += 4) {
            if (s[i] != ',' || i + 4 > s.size())
                return false;
            digits.append(s, i + 1, 3);
        }
    }
    if (!text::AllDigits(digits) || digits.size() > 9)
        return false;
    *count = std::strtoul(digits.c_str(), nullptr, 10);
    return true;
}

// The cell of a column, empty where the row has none.
const std::string& CellOf(const Record& record, int column)
{
    static const std::string none;
    return column >= 0 && static_cast<size_t>(column) < record.cells.size() ? record.cells[column] : none;
}

enum class RowIs { Blank, Product, Faulty };

// A row of the sheet: a product, or why it is none (*why).
RowIs ReadRow(const Record& record, const Columns& columns, bool utf8, Product* product, std::string* why)
{
    std::string name, owned, pattern;
    const std::string& rawPattern = CellOf(record, columns.pattern);
    bool text = CellText(CellOf(record, columns.product), utf8, &name) &&
                CellText(CellOf(record, columns.owned), utf8, &owned) && CellText(rawPattern, utf8, &pattern);
    if (text && name.empty() && owned.empty() && pattern.empty() && !record.open)
        return RowIs::Blank;
    if (record.open)
        *why = msg::kLicenceOpenQuote;
    else if (record.cells.size() <= static_cast<size_t>(std::max(columns.product, columns.owned)))
        *why = msg::kLicenceTooFewCells;
    else if (!text)
        *why = msg::kLicenceNotText;
    else if (text::CharacterCount(name) > kMaxCharacters || text::CharacterCount(pattern) > kMaxCharacters)
        *why = Format(msg::kLicenceTooLong, static_cast<unsigned>(kMaxCharacters));
    else if (name.empty())
        *why = msg::kLicenceNoProduct;
    else if (!ParseCount(owned, &product->owned))
        *why = Format(msg::kLicenceNotCount, owned.c_str());
    else if (pattern.empty() && !rawPattern.empty())
        *why = msg::kLicenceBlankPattern;
    else {
        product->name = name;
        product->pattern = pattern;
        return RowIs::Product;
    }
    return RowIs::Faulty;
}

// Whether a file without a mark is UTF-8: its header names 製品 in UTF-8.
bool HeaderInUtf8(const std::string& bytes)
{
    std::string header = bytes.substr(0, bytes.find_first_of("\r\n"));
    return header.find(u8"製品") != std::string::npos && header.find("製品") == std::string::npos;
}

// ---- Matching ----

// A text as the matcher compares it: a unit a character, ASCII letters
// upper-cased.
using Units = std::vector<std::uint16_t>;

Units UnitsOf(const std::string& s)
{
    Units units;
    units.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (text::IsLeadByte(b) && i + 1 < s.size())
            units.push_back(static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(s[++i])));
        else
            units.push_back(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
    }
    return units;
}

// The greedy match with one star to go back to: a star first matches
// nothing, and on a mismatch the last star takes one character more.
// Going back to an earlier star could never help, so each character of
// the name is tried against at most the pattern's length.
bool UnitsMatch(const Units& pattern, const Units& name)
{
    const size_t none = static_cast<size_t>(-1);
    size_t p = 0, n = 0, star = none, starAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starAt = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != none) {
            p = star + 1;
            n = ++starAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

const char* const kCheckHeader[] = {"製品", "保有数", "インストール台数", "過不足"};

std::vector<std::string> CheckRow(const Line& line)
{
    return {line.product.name, std::to_string(line.product.owned), std::to_string(line.installed),
            std::to_string(line.balance())};
}

}  // namespace

Sheet ParseSheet(const std::string& bytes, const std::string& path)
{
    Sheet sheet;
    sheet.present = true;
    size_t mark = 0;
    encoding::Kind kind = encoding::Detect(bytes.data(), std::min<size_t>(bytes.size(), 3), &mark);
    if (kind == encoding::Kind::Utf16LE || kind == encoding::Kind::Utf16BE) {
        sheet.fault = Format(msg::kLicenceUtf16, path.c_str());
        return sheet;
    }
    bool utf8 = kind == encoding::Kind::Utf8 || HeaderInUtf8(bytes);
    Records records(bytes, mark);
    Record record;
    Columns columns;
    sheet.fault = records.Next(&record) ? FindColumns(record, utf8, path, &columns)
                                        : Format(msg::kLicenceNoColumn, path.c_str(), kColumns[0].heading);
    if (!sheet.fault.empty())
        return sheet;
    while (records.Next(&record)) {
        Product product;
        std::string why;
        RowIs row = ReadRow(record, columns, utf8, &product, &why);
        if (row == RowIs::Product && sheet.products.size() == kMaxProducts) {
            sheet.skipped.push_back(Format(msg::kLicenceTooManyRows, path.c_str(), record.number,
                                           static_cast<unsigned>(kMaxProducts)));
            break;
        }
        if (row == RowIs::Product)
            sheet.products.push_back(std::move(product));
        else if (row == RowIs::Faulty)
            sheet.skipped.push_back(Format(msg::kLicenceRowSkipped, path.c_str(), record.number, why.c_str()));
    }
    return sheet;
}

Sheet ReadSheet(const std::string& path)
{
    Sheet sheet;
    DWORD error = 0;
    FileHandle file(OpenDiskFile(path, &error));
    if (file.get() == INVALID_HANDLE_VALUE) {
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            sheet.present = true;
            sheet.fault = Format(msg::kLicenceUnreadable, path.c_str(), error);
        }
        return sheet;
    }
    std::string bytes;
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
            sheet.present = true;
            sheet.fault = Format(msg::kLicenceUnreadable, path.c_str(), GetLastError());
            return sheet;
        }
        if (got == 0)
            break;
        bytes.append(chunk.data(), got);
        if (bytes.size() > kMaxSheetBytes) {
            sheet.present = true;
            sheet.fault = Format(msg::kLicenceTooBig, path.c_str(), kMaxSheetBytes / (1024 * 1024));
            return sheet;
        }
    }
    return ParseSheet(bytes, path);
}

bool Matches(const std::string& pattern, const std::string& name)
{
    return UnitsMatch(UnitsOf(pattern), UnitsOf(name));
}

bool IsProduct(const Product& product, const std::string& programName)
{
    return product.pattern.empty() ? text::NameKey(product.name) == text::NameKey(programName)
                                   : Matches(product.pattern, programName);
}

Counter::Counter(const std::vector<Product>& products, const std::vector<std::string>& programNames)
    : productsOf(programNames.size()), countedAt(products.size(), 0)
{
    // Names are looked up, patterns compiled once: each program name is
    // compared once with each pattern, whatever the number of machines.
    std::unordered_map<std::string, std::vector<std::uint32_t>> byName;
    std::vector<std::pair<Units, std::uint32_t>> patterns;
    for (std::uint32_t i = 0; i < products.size(); ++i) {
        lines.push_back({products[i], 0});
        if (products[i].pattern.empty())
            byName[text::NameKey(products[i].name)].push_back(i);
        else
            patterns.emplace_back(UnitsOf(products[i].pattern), i);
    }
    for (size_t id = 0; id < programNames.size(); ++id) {
        auto named = byName.find(text::NameKey(programNames[id]));
        std::vector<std::uint32_t> found;
        if (named != byName.end())
            found = named->second;
        if (!patterns.empty()) {
            Units name = UnitsOf(programNames[id]);
            for (const auto& pattern : patterns)
                if (UnitsMatch(pattern.first, name))
                    found.push_back(pattern.second);
        }
        productsOf[id] = std::move(found);
    }
}

void Counter::AddMachine(const std::vector<std::uint32_t>& programIds)
{
    ++machine;
    for (std::uint32_t id : programIds) {
        if (id >= productsOf.size())
            continue;
        for (std::uint32_t product : productsOf[id]) {
            if (countedAt[product] != machine) {
                countedAt[product] = machine;
                ++lines[product].installed;
            }
        }
    }
}

bool WriteCheck(const Check& check, const std::function<bool(const std::vector<std::string>&)>& row)
{
    if (!row(std::vector<std::string>(std::begin(kCheckHeader), std::end(kCheckHeader))))
        return false;
    for (const Line& line : check)
        if (!row(CheckRow(line)))
            return false;
    return true;
}

Check ForProgram(const Check& check, const std::string& programName)
{
    Check lines;
    for (const Line& line : check)
        if (IsProduct(line.product, programName))
            lines.push_back(line);
    return lines;
}

size_t ShortCount(const Check& check)
{
    return std::count_if(check.begin(), check.end(), [](const Line& line) { return line.balance() < 0; });
}

std::vector<std::vector<std::string>> ShortFirst(const Check& check)
{
    Check order = check;
    std::stable_sort(order.begin(), order.end(), [](const Line& a, const Line& b) {
        return std::min(a.balance(), 0ll) < std::min(b.balance(), 0ll);
    });
    std::vector<std::vector<std::string>> rows{std::vector<std::string>(std::begin(kCheckHeader), std::end(kCheckHeader))};
    for (const Line& line : order)
        rows.push_back(CheckRow(line));
    return rows;
}

}  // namespace licences

}  // namespace zkrsum

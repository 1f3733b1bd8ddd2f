#include "files/Csv.h"

#include "core/Text.h"
#include "files/Encoding.h"

namespace zkrsum {

namespace {

// Cuts s after limit characters; whether it was longer.
bool CutToCharacters(std::string* s, size_t limit)
{
    if (s->size() <= limit)
        return false;  // never more characters than bytes
    size_t i = 0, characters = 0;
    while (i < s->size() && characters < limit) {
        i += text::IsLeadByte(static_cast<unsigned char>((*s)[i])) ? 2 : 1;
        ++characters;
    }
    if (i >= s->size())
        return false;
    s->resize(i);
    return true;
}

// Whether Excel would take the value for a formula: it begins with = + -
// @, or a tab or CR before one.  A whole negative number ("-3", never
// "-03", which is text) is a number to it and stays one.
bool LooksLikeFormula(const std::string& value)
{
    if (value.empty() || std::string("=+-@\t\r").find(value[0]) == std::string::npos)
        return false;
    bool negativeNumber = value[0] == '-' && value.size() >= 2 && value.size() <= 16 && value[1] >= '1' &&
                          value[1] <= '9' && text::AllDigits(value.substr(1));
    return !negativeNumber;
}

// Whether a value stands in a row as it is: whole characters with nothing
// to quote or to guard, as most cells are.
bool IsPlain(const std::string& value)
{
    if (value.size() > kCellLimit || LooksLikeFormula(value))
        return false;
    for (size_t i = 0; i < value.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(value[i]);
        if (text::IsLeadByte(b)) {
            if (i + 1 == value.size() || !encoding::IsCharacter(b, static_cast<unsigned char>(value[i + 1])))
                return false;
            ++i;
        } else if (b == ',' || b == '"' || b == '\r' || b == '\n') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string CsvField(const std::string& value, bool* cut)
{
    std::string field = encoding::ValidShiftJis(value);
    if (LooksLikeFormula(field))
        field.insert(0, 1, '\'');
    bool wasCut = CutToCharacters(&field, kCellLimit);
    if (cut)
        *cut = wasCut;
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void AppendCsvRow(std::string* out, const std::vector<std::string>& fields, int* cutColumn)
{
    if (cutColumn)
        *cutColumn = -1;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            *out += ',';
        if (IsPlain(fields[i])) {
            *out += fields[i];
            continue;
        }
        bool cut = false;
        *out += CsvField(fields[i], &cut);
        if (cut && cutColumn && *cutColumn < 0)
            *cutColumn = static_cast<int>(i);
    }
    *out += "\r\n";
}

std::string CsvRow(const std::vector<std::string>& fields, int* cutColumn)
{
    std::string row;
    AppendCsvRow(&row, fields, cutColumn);
    return row;
}

}  // namespace zkrsum

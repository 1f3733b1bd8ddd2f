/*
 * Turns values into CSV fields and rows: CsvField makes the bytes valid Shift-JIS, disarms a
 * formula, cuts to the cell limit and only then quotes, while CsvRow joins the fields and tells
 * the first column that was cut.
 */
#include "Csv.h"

#include "Encoding.h"
#include "Text.h"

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

}  // namespace

std::string CsvField(const std::string& value, bool* cut)
{
    std::string field = encoding::ValidShiftJis(value);
    if (!field.empty() && std::string("=+-@\t\r").find(field[0]) != std::string::npos)
        field.insert(0, 1, '\'');
    // The apostrophe counts towards the limit, the quotes added below do not; cutting after
    // quoting could lose the closing quote.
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

std::string CsvRow(const std::vector<std::string>& fields, int* cutColumn)
{
    std::string row;
    if (cutColumn)
        *cutColumn = -1;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            row += ',';
        bool cut = false;
        row += CsvField(fields[i], &cut);
        // A later cut leaves the first column's number standing.
        if (cut && cutColumn && *cutColumn < 0)
            *cutColumn = static_cast<int>(i);
    }
    return row + "\r\n";
}

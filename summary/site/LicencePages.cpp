// The licences on the pages: the overview's table of every product of
// licenses.csv, and on a program's page the products that count it.
#include "store/Licences.h"
#include "site/PageTexts.h"
#include "site/Site.h"

namespace zkrsum {

namespace site {

page::Table LicenceTable(const licences::Check& check, const char* caption)
{
    std::vector<std::vector<std::string>> rows = licences::ShortFirst(check);
    page::Table table{caption, rows[0], {}};
    for (size_t i = 1; i < rows.size(); ++i)
        table.rows.emplace_back(rows[i].begin(), rows[i].end());
    return table;
}

page::Table OverviewLicences(const licences::Check& check)
{
    return LicenceTable(check, txt::kLicencesCaption);
}

page::Table ProgramLicences(const licences::Check& check, const std::string& program)
{
    return LicenceTable(licences::ForProgram(check, program), txt::kProgramLicencesCaption);
}

}  // namespace site

}  // namespace zkrsum

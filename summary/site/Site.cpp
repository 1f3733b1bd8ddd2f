/*
 * Sets up a Site and supplies the small texts and links that pages print. A Site holds references
 * to the store and its figures, so the store must outlive it, and the file names filled in once at
 * construction serve ProgramLink.
 */
#include "site/Site.h"

#include <cstdlib>

#include "core/Text.h"
#include "site/PageTexts.h"

namespace zkrsum {

namespace site {

std::string MachineName(const MachineReport& r)
{
    if (r.identitySource != IdentitySource::None)
        return r.identity;
    return text::Format(txt::kUnidentified, r.source.c_str(), r.line);
}

std::string ToPage(const std::string& file)
{
    return "../" + file;
}

std::string Percent(std::uint64_t part, std::uint64_t whole)
{
    // Rounded down: 2 of 3 gives 200 / 3, so "66%".
    return whole ? std::to_string(part * 100 / whole) + "%" : std::string();
}

std::uint64_t Figure(const std::string& digits)
{
    return text::AllDigits(digits) ? std::strtoull(digits.c_str(), nullptr, 10) : 0;
}

std::shared_ptr<const Site> Site::Make(const SummaryTable& store, int quietDays, const page::Naming& naming, bool linked)
{
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<const Site>(new Site(store, quietDays, naming, linked));
}

Site::Site(const SummaryTable& store, int quietDays, const page::Naming& naming, bool linked)
    : store(store), fleet(store.figures()), quietDays(quietDays), linked(linked), naming(naming),
      findings(store.rowCount()), found(store.rowCount(), 0)
{
    files.resize(store.programCount());
    // ProgramLink tests the same holders, so an empty name never becomes a bare "../".
    for (std::uint32_t id = 0; id < files.size(); ++id)
        if (fleet.holders[id])
            files[id] = page::ProgramFile(store.ProgramName(id), naming);
}

std::string Site::ProgramLink(std::uint32_t id) const
{
    return fleet.holders[id] ? ToPage(files[id]) : std::string();
}

}  // namespace site

}  // namespace zkrsum

// The site: summary.html's overview and the pages of pages/ (a page per
// machine, a page per program), made from the store's read-only view.
// Each page kind has its source: OverviewPage.cpp, MachinePage.cpp,
// ProgramPages.cpp, with what is unusual about a machine (Findings.cpp)
// and the comparison of two machines (ComparePage.cpp).  Their texts stand
// in PageTexts.h.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SipHash.h"
#include "site/Page.h"
#include "site/PageNames.h"
#include "store/SummaryTable.h"

namespace zkrsum {

// A page of the site's folder pages/: its file name there, and its content.
struct SitePage {
    std::string file;
    page::Page page;
    std::string program;  // on a program's page, the program's name
};

namespace site {

using PageSink = std::function<bool(SitePage&)>;
// Whether a page is to be made: asked of each page before it is made,
// with the digest of what it shows (its machine's or program's records,
// the fleet's figures it prints and a program's licences).  A page not
// wanted is neither made nor given to the sink.
using PageWanted = std::function<bool(const std::string& file, std::uint64_t digest)>;

// A run's site over the store, which outlives it.  Made shared: the lists
// of a whole fleet make their rows as a page is written, from the site.
class Site : public std::enable_shared_from_this<Site> {
public:
    // quietDays: machines quiet so long before the newest report are
    // listed and flagged; naming: that of the pages; linked: whether the
    // overview's lists lead to the pages (no pages are written without).
    static std::shared_ptr<const Site> Make(const SummaryTable& store, int quietDays, const page::Naming& naming,
                                            bool linked = true);

    // summary.html's figures, charts and tables.
    page::Page Overview(const std::string& title) const;
    // The page of every machine, then of every program that a machine has,
    // each made, given to the sink and dropped; false at the first page the
    // sink refuses.  With wanted, each page is asked for first (key: the
    // digests' key).
    bool WritePages(const PageSink& sink, const PageWanted& wanted = nullptr,
                    const SipHash::Key& key = SipHash::Key()) const;

    struct Finding {
        std::string what;
        page::Cell detail;
    };

private:
    Site(const SummaryTable& store, int quietDays, const page::Naming& naming, bool linked);

    // What is unusual about the machine of that row, its report r, against
    // the fleet: found once.
    const std::vector<Finding>& FindingsOf(size_t row, const MachineReport& r) const;
    std::vector<Finding> Unusual(size_t row, const MachineReport& r) const;
    page::Page MachinePage(size_t row) const;
    // What a machine's page shows, into the digest, without making it.
    void DigestOf(size_t row, Digest& digest) const;
    // A program's page, its licences' section with it.
    SitePage ProgramPage(std::uint32_t id, std::vector<std::vector<page::Cell>> having,
                         std::vector<std::vector<page::Cell>> removed) const;
    void DigestLicences(const std::string& program, Digest& digest) const;
    // The overview's lists of the whole fleet, which make their rows as the
    // page is written.
    page::Section MachinesSection() const;
    page::Section ProgramsSection() const;
    page::Chart ProgramChart() const;
    // A program's page from a page of pages/, or "" when it has none.
    std::string ProgramLink(std::uint32_t id) const;

    const SummaryTable& store;
    const SummaryTable::Figures& fleet;
    std::vector<std::string> files;    // each held program's page in pages/, by id
    mutable std::vector<std::uint64_t> shown;  // of each program, what pages show of it (a digest), by id: WritePages'
    int quietDays;
    bool linked;
    page::Naming naming;
    mutable std::vector<std::vector<Finding>> findings;  // FindingsOf's, by row
    mutable std::vector<char> found;                     // whether they are
};

// The licences' tables (LicencePages.cpp): of every product, on the
// overview; of the products that count a program, on its page.
page::Table OverviewLicences(const licences::Check& check);
page::Table ProgramLicences(const licences::Check& check, const std::string& program);

// A machine as the lists name it; one known by nothing, by its file.
std::string MachineName(const MachineReport& r);
// A page's link to another page of pages/.
std::string ToPage(const std::string& file);
// "42%" of part in whole; empty of none.
std::string Percent(std::uint64_t part, std::uint64_t whole);
// A figure's digits as a number; 0 for what is no figure.
std::uint64_t Figure(const std::string& digits);

}  // namespace site

}  // namespace zkrsum

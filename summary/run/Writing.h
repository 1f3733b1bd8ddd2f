// The writing of a run: machines.csv and the other tables, summary.html and
// the pages of pages/, each made whole beside its old file, then all of them
// and this run's cache replaced together.
#pragma once
#include <string>
#include <vector>

#include "core/Console.h"
#include "files/ReplacingFile.h"
#include "reading/Cache.h"
#include "reading/Inputs.h"
#include "run/OutputFolder.h"
#include "site/PageNames.h"
#include "site/Site.h"
#include "store/SummaryTable.h"

namespace zkrsum {

class Writing {
public:
    // last: the last run's cache when it was usable, else null.
    // output: the run's hold on the tables' folder, which knows its pages.
    // key: the cache's, which the pages' digests take.
    Writing(const SummaryInputs& inputs, const Console& console, const SummaryTable& table, cache::Writer& next,
            const cache::Reader* last, const OutputFolder& output, const SipHash::Key& key)
        : inputs(inputs), console(console), table(table), next(next), last(last), output(output),
          naming(page::NamingFor(inputs.outputFolder)), key(key),
          site(site::Site::Make(table, inputs.quietDays, naming, inputs.pages))
    {
    }
    // The names of the files a run puts in the tables' folder.
    static std::vector<std::string> OutputNames();

    // Writes and replaces everything, then names what it wrote; false,
    // after a message, with every old file kept.
    bool WriteAll();
    // The pages left unwritten, each named: their paths would not fit
    // Windows' limit (the output folder is too long for them).
    size_t pagesUnwritten() const { return unwritten; }
    // Whether this run's cache was begun and could not be written (named).
    bool cacheUnwritten() const { return cacheLost; }

private:
    bool WriteTable(const char* name, bool (SummaryTable::*rows)(const SummaryTable::RowSink&) const,
                    ReplacingFile& file);
    bool WritePage(ReplacingFile& file);
    bool WritePages(ReplacingFile& folder);
    // A page's digest with what the writing adds: this program's build
    // (another makes other pages).
    std::uint64_t DigestWritten(std::uint64_t shown) const;

    const SummaryInputs& inputs;
    const Console& console;
    const SummaryTable& table;
    cache::Writer& next;
    const cache::Reader* last;
    const OutputFolder& output;
    std::vector<std::string> pageNames;  // the pages written or kept this run
    const page::Naming naming;  // of the pages, under this output folder
    const SipHash::Key key;
    // The overview and the pages, made over the table once it is whole.
    std::shared_ptr<const site::Site> site;
    size_t unwritten = 0;
    bool cacheLost = false;
};

}  // namespace zkrsum

// The reading of a run: every input file's reports into the table, each
// file read as the last run's cache (ZKRSum.cache) allows (not at all, its
// reports replayed; from its last report on; or whole), and the cache of
// this run written as it goes, for the tables to commit with them.
#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/Console.h"
#include "files/LineReader.h"
#include "files/Prefetch.h"
#include "reading/Cache.h"
#include "reading/Inputs.h"
#include "reading/ReportReader.h"
#include "report/MachineReport.h"

namespace zkrsum {

class SummaryTable;

// Counts of the whole reading, for the run's closing lines.
struct RunCounts {
    int reports = 0, files = 0, cut = 0, doubtful = 0, unread = 0;
    int datedAhead = 0;  // reports dated more than a day after the run's date
    int byHost = 0, byAdapter = 0, byFile = 0;
    unsigned long unmapped = 0;
};

// How far a run got: what the message says when memory runs out.
struct Reached {
    int reports = 0;  // given to the table
    size_t machines = 0;
};

class Reading {
public:
    Reading(const SummaryInputs& inputs, const Console& console, SummaryTable& table, Reached* reached)
        : inputs(inputs), console(console), reached(reached), table(table)
    {
    }

    // Reads every input, telling on the console what each file gave.
    void ReadAll();
    const RunCounts& totals() const { return counts; }
    // Whether the last run's cache was read and matched the inputs.
    bool lastCacheUsable() const { return cacheUsable; }
    // Whether its page lists can be used: also under /full, which reads
    // every file but keeps the pages that stayed as they were.
    bool lastPagesUsable() const { return pagesUsable; }
    // The key the caches are sealed with, which the pages' digests take too.
    const SipHash::Key& cacheKey() const { return key; }
    // The last run's cache (closed once read: its page lists stay).
    const cache::Reader& lastCache() const { return previous; }
    // This run's, open when one is written: its pages are set and it is
    // committed with the tables.
    cache::Writer& nextCache() { return next; }

private:
    struct FileResult;   // what one file gave
    struct FileReading;  // one file as it is read
    // How a file is read, by what the cache of the last run holds of it.
    enum class Plan { Read, Replay, Resume };

    // What a file gave when it was read, as the cache holds it: no byte read now.
    static FileResult ResultOf(const cache::FileRecord& cached);

    void LoadCache();
    Plan PlanFor(size_t i) const;
    FileResult ReadFile(const FilePrefetcher::File& fetched, const std::string& path, FileReading& file);
    FileResult ReadLines(const std::string& path, const std::function<DWORD(const LineReader::LineSink&)>& read,
                     const ReportReader::Resume* from, FileReading& file);
    bool CheckEvents(cache::EntryReader& events, int* reports);
    bool Replay(const std::string& path, cache::EntryReader& events, int keepReports, long beforeLine,
                FileReading& file);
    bool ResumeFile(const std::string& path, const cache::FileRecord& old, FileResult* result, FileReading& file);
    void TellNote(const std::string& path, cache::Entry::Type type, long line, encoding::Kind kind);
    void EndFile(const std::string& path, const FileResult& result, FileReading& file);
    cache::FileRecord RecordOf(size_t i, const FileResult& result, const FileReading& file) const;
    void Take(MachineReport&& report, std::deque<MachineReport>* unidentified);
    void Add(MachineReport&& report);
    void TellDoubts(MachineReport& report);
    void TellCut(const MachineReport& report);
    void NoteFile(const std::string& path, const FileResult& result);

    const SummaryInputs& inputs;
    const Console& console;
    Reached* reached;
    SummaryTable& table;
    LineReader lines;
    RunCounts counts;
    cache::Reader previous;  // the cache of the last run
    bool cacheUsable = false;
    bool pagesUsable = false;
    SipHash::Key key;
    cache::Writer next;  // this run's
    cache::Entry entry;  // the file's events being read, handed to next in blocks
    cache::Event scratch;  // read into by CheckEvents, file after file
    std::string room;      // the blocks of the last run's entries, file after file
};

}  // namespace zkrsum

#include "reading/Reading.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <utility>
#include <vector>

#include "core/Messages.h"
#include "core/Text.h"
#include "files/Handle.h"
#include "files/Paths.h"
#include "reading/CacheKey.h"
#include "reading/Progress.h"
#include "store/SummaryTable.h"

namespace zkrsum {

using text::Format;

// What one file gave.
struct Reading::FileResult {
    DWORD error = 0;
    int reports = 0;
    int headerless = 0;
    encoding::Kind kind = encoding::Kind::ShiftJis;
    unsigned long unmapped = 0;
    std::uint64_t bytes = 0;
    std::uint64_t end = 0;  // where the reading stopped
    std::uint64_t tailHash = 0;  // of the bytes before end, when hashed
    bool hashed = false;
};

// One file as it is read: the reports no report of its own names, and for
// the next run's cache the header lines where a later read could begin
// again (its events go to the run's entry).  One for the whole run, reset
// for each file: its room is used again.
struct Reading::FileReading {
    struct Mark {
        LineReader::Resume lines;
        ReportReader::Resume reader;
    };
    std::deque<MachineReport> unidentified;
    std::vector<Mark> marks;  // since the report before the last handed over
    int lastLine = 0;         // the header line of the last report handed over

    void Reset()
    {
        unidentified.clear();
        marks.clear();
        lastLine = 0;
    }

    void Handed(int line)
    {
        lastLine = line;
        marks.erase(std::remove_if(marks.begin(), marks.end(), [&](const Mark& m) { return m.lines.line < line; }),
                    marks.end());
    }
};

Reading::FileResult Reading::ResultOf(const cache::FileRecord& cached)
{
    FileResult result;
    result.reports = cached.reports;
    result.headerless = cached.headerless;
    result.kind = cached.kind;
    result.unmapped = cached.unmapped;
    result.end = cached.end;
    result.tailHash = cached.tailHash;
    result.hashed = true;
    return result;
}

// What the reader found wrong with a report, a line each.
void Reading::TellDoubts(MachineReport& report)
{
    const char* path = report.source.c_str();
    if (report.misplaced)
        console.out(Format(msg::kDoubtful, path, report.line));
    if (!report.unrealDate.empty())
        console.out(Format(msg::kUnrealDate, path, report.line + 2, report.unrealDate.c_str()));
    if (report.programsPassedOver)
        console.out(Format(msg::kProgramsPassedOver, report.programsPassedOver,
                           static_cast<unsigned>(report.programs.size()), path, report.line));
    for (const MachineReport::CutValue& c : report.cutValues) {
        unsigned limit = static_cast<unsigned>(c.limit ? c.limit : kCellLimit);
        console.out(c.characters ? Format(msg::kValueCut, c.characters, limit, path, c.line, c.what.c_str())
                                 : Format(msg::kListCut, limit, path, c.line, c.what.c_str()));
    }
    if (report.cutValueCount > report.cutValues.size())
        console.out(Format(msg::kMoreValuesCut, report.cutValueCount - report.cutValues.size(), path, report.line));
    report.cutValues = std::vector<MachineReport::CutValue>();
}

// A report cut short, once it is known whether anything identifies it.
void Reading::TellCut(const MachineReport& report)
{
    if (report.complete)
        return;
    console.out(Format(SummaryTable::IsFragment(report) ? msg::kFragment : msg::kCut, report.source.c_str(),
                       report.line));
}

// A report is taken as read, whether read now or replayed from the cache:
// what is told of it (its date against the run's too) is told either way.
void Reading::Take(MachineReport&& report, std::deque<MachineReport>* unidentified)
{
    if (report.doubtful)
        ++counts.doubtful;
    TellDoubts(report);
    if (table.DatedAhead(report.dateKey) && ++counts.datedAhead <= static_cast<int>(msg::kDatedAheadNamed))
        console.out(Format(msg::kDatedAhead, report.source.c_str(), report.line + 2, report.date.c_str()));
    if (!report.complete)
        ++counts.cut;
    Identify(report);
    if (report.identitySource == IdentitySource::HostName)
        ++counts.byHost;
    else if (report.identitySource == IdentitySource::AdapterAddress)
        ++counts.byAdapter;
    if (report.identitySource == IdentitySource::None) {
        unidentified->push_back(std::move(report));  // the file's name may still tell
    } else {
        TellCut(report);
        Add(std::move(report));
    }
}

void Reading::Add(MachineReport&& report)
{
    table.Add(std::move(report));
    ++reached->reports;
    reached->machines = table.machineCount();
}

void Reading::TellNote(const std::string& path, cache::Entry::Type type, long line, encoding::Kind kind)
{
    if (type == cache::Entry::kLineCut)
        console.out(Format(msg::kLineCut, static_cast<unsigned long>(LineReader::kMaxLine), path.c_str(), line));
    else
        console.out(Format(msg::kReportReadAs, path.c_str(), line, encoding::Name(kind)));
}

// Reads a file's lines through read, from the start or from a place of an
// earlier read (from), each report taken and recorded.
Reading::FileResult Reading::ReadLines(const std::string& path, const std::function<DWORD(const LineReader::LineSink&)>& read,
                          const ReportReader::Resume* from, FileReading& file)
{
    ReportReader reader(path, [&](MachineReport&& report) {
        entry.Report(report);
        file.Handed(report.line);
        Take(std::move(report), &file.unidentified);
    });
    if (from)
        reader.ResumeAt(*from);
    auto line = [&](std::string_view text, bool terminated) {
        if (lines.startsReport() && lines.lastHeader().line == lines.lineNumber() && reader.CanResume())
            file.marks.push_back({lines.lastHeader(), reader.State()});
        if (lines.cut()) {
            TellNote(path, cache::Entry::kLineCut, lines.lineNumber(), lines.lineKind());
            entry.LineCut(lines.lineNumber());
        }
        if (lines.startsReport() && lines.lineKind() != lines.kind()) {
            TellNote(path, cache::Entry::kReadAs, lines.lineNumber(), lines.lineKind());
            entry.ReadAs(lines.lineNumber(), lines.lineKind());
        }
        reader.Line(text, terminated);
    };
    FileResult result;
    result.error = read(line);
    reader.End();
    result.reports = reader.reports();
    result.headerless = reader.headerless();
    result.kind = lines.kind();
    result.unmapped = lines.unmapped();
    result.bytes = result.error ? 0 : lines.bytesRead();
    result.end = result.bytes;
    return result;
}

Reading::FileResult Reading::ReadFile(const FilePrefetcher::File& fetched, const std::string& path, FileReading& file)
{
    if (fetched.error) {
        FileResult result;
        result.error = fetched.error;
        return result;
    }
    return ReadLines(
        path,
        [&](const LineReader::LineSink& line) {
            if (!fetched.whole)
                return lines.Read(path, line);
            lines.ReadBytes(fetched.bytes, line);
            return DWORD(0);
        },
        nullptr, file);
}

// Whether every event the cache holds of a file can be read, and the
// reports among them: read once before any is taken, so that a file whose
// entry cannot be read is read instead, with nothing taken twice.
bool Reading::CheckEvents(cache::EntryReader& events, int* reports)
{
    int handed = 0;  // as the reader handed them over (those cut in their header are not)
    while (events.Next(&scratch))
        handed += scratch.type == cache::Entry::kReport;
    *reports = handed;
    return !events.failed();
}

// Takes the reports the cache holds of a file, and tells its notes, as its
// reading did: the first keepReports reports, the notes of lines before
// beforeLine.  Its events were checked (CheckEvents); false when they
// could not be read again (what was read is taken).
bool Reading::Replay(const std::string& path, cache::EntryReader& events, int keepReports, long beforeLine,
                     FileReading& file)
{
    events.Rewind();
    cache::Event event;
    int taken = 0;
    while (events.Next(&event)) {
        if (event.type == cache::Entry::kReport) {
            if (taken++ >= keepReports)
                continue;
            event.report.source = path;
            file.Handed(event.report.line);
            Take(std::move(event.report), &file.unidentified);
        } else if (event.line < beforeLine) {
            TellNote(path, event.type, event.line, event.kind);
        } else {
            continue;
        }
        entry.Copy(events.event());
    }
    return !events.failed();
}

// A file that grew: when the bytes before its old end are as they were, its
// cached reports but the last are taken and the rest is read from the last
// report's header line on.  False, with nothing taken, otherwise.
bool Reading::ResumeFile(const std::string& path, const cache::FileRecord& old, FileResult* result, FileReading& file)
{
    DWORD error = 0;
    FileHandle handle(OpenDiskFile(path, &error));
    std::uint64_t hash = 0;
    int handed = 0;
    if (handle.get() == INVALID_HANDLE_VALUE || !cache::TailHash(handle.get(), old.end, &hash) ||
        hash != old.tailHash)
        return false;
    cache::EntryReader events(previous, old, &room);
    if (!CheckEvents(events, &handed))
        return false;
    if (!Replay(path, events, handed - 1, old.lines.line, file)) {
        result->error = ERROR_READ_FAULT;  // the cache failed while it was read: neither it nor the file is whole
        return true;
    }
    *result = ReadLines(
        path, [&](const LineReader::LineSink& line) { return lines.ReadFrom(handle.get(), old.lines, line); },
        &old.reader, file);
    result->end = old.lines.offset + result->bytes;
    result->hashed = !result->error && cache::TailHash(handle.get(), result->end, &result->tailHash);
    return true;
}

// What every file's reading ends with, however it was read.
void Reading::EndFile(const std::string& path, const FileResult& result, FileReading& file)
{
    if (result.headerless) {
        counts.cut += result.headerless;
        console.out(Format(msg::kHeaderless, result.headerless, path.c_str()));
    }
    // A machine named by nothing in its report is the machine of its own
    // file, when the file holds it alone.
    if (result.reports == 1 && file.unidentified.size() == 1)
        IdentifyByFile(file.unidentified[0], path);
    for (MachineReport& report : file.unidentified) {
        if (report.identitySource == IdentitySource::FileName)
            ++counts.byFile;
        TellCut(report);
        Add(std::move(report));  // a fragment is counted by the table, and makes no row
    }
}

void Reading::NoteFile(const std::string& path, const FileResult& result)
{
    if (result.error == kNotADiskFile) {
        console.err(Format(msg::kDeviceName, path.c_str()));
    } else if (result.error) {
        console.err(Format(msg::kUnreadable, path.c_str(), result.error));
    } else if (result.reports == 0) {
        console.out(Format(msg::kNotAReport, path.c_str()));
    } else {
        ++counts.files;
        if (result.kind != encoding::Kind::ShiftJis) {
            std::string note = result.unmapped
                                   ? Format(msg::kUnmappedInFile, result.unmapped)
                                   : std::string();
            console.out(Format(msg::kReadAs, encoding::Name(result.kind), path.c_str(),
                               note.c_str()));
        } else if (result.unmapped) {
            // A Shift-JIS file with reports of other encodings appended.
            console.out(Format(msg::kUnmappedIn, result.unmapped, path.c_str()));
        }
    }
    counts.reports += result.reports;
    counts.unmapped += result.unmapped;
}

void Reading::LoadCache()
{
    std::string path = JoinPath(inputs.outputFolder, cache::kFileName);
    // Without its key no cache is believed, nor one written for the next run.
    cache::KeyFile keyFile = cache::LoadKey();
    if (!keyFile.usable()) {
        if (keyFile.state == cache::KeyFile::State::Broken)
            console.out(Format(msg::kCacheKeyBroken, keyFile.path.c_str()));
        else
            console.out(Format(msg::kCacheKeyUnusable, keyFile.error,
                               (keyFile.path.empty() ? std::string(cache::kKeyFileName) : keyFile.path).c_str()));
        return;
    }
    key = keyFile.key;
    if (inputs.full) {
        // Its files are all read; its pages' records still tell which
        // pages of pages.prev/ are as they were written.
        pagesUsable = previous.Load(path, inputs.named, key) == cache::Reader::State::Usable;
        previous.Close();
    } else {
        static const struct {
            cache::Reader::State state;
            const char* line;
        } kStates[] = {
            {cache::Reader::State::Corrupt, msg::kCacheCorrupt},
            {cache::Reader::State::OtherVersion, msg::kCacheOtherVersion},
            {cache::Reader::State::OtherInputs, msg::kCacheOtherInputs},
            {cache::Reader::State::Held, msg::kCacheHeld},
        };
        cache::Reader::State state = previous.Load(path, inputs.named, key);
        cacheUsable = pagesUsable = state == cache::Reader::State::Usable;
        for (const auto& s : kStates)
            if (state == s.state)
                console.out(Format(s.line, path.c_str()));
    }
    next.Open(inputs.outputFolder, inputs.named, key);
}

Reading::Plan Reading::PlanFor(size_t i) const
{
    const cache::FileRecord* old = cacheUsable ? previous.Find(inputs.keys[i]) : nullptr;
    if (!old)
        return Plan::Read;
    const cache::Stamp& now = inputs.stamps[i];
    if (now.time && now.size == old->stamp.size && now.time == old->stamp.time)
        return Plan::Replay;
    if (now.size > old->stamp.size && now.size >= old->end && old->resumable)
        return Plan::Resume;
    return Plan::Read;
}

// The record of a file read this run, for the next run's cache.
cache::FileRecord Reading::RecordOf(size_t i, const FileResult& result, const FileReading& file) const
{
    cache::FileRecord record;
    record.key = inputs.keys[i];
    record.stamp = inputs.stamps[i];
    record.end = result.end;
    record.tailHash = result.tailHash;
    if (!result.hashed) {
        DWORD error = 0;
        FileHandle handle(OpenDiskFile(inputs.files[i], &error));
        if (handle.get() == INVALID_HANDLE_VALUE || !cache::TailHash(handle.get(), result.end, &record.tailHash))
            record.stamp = cache::Stamp();  // never taken as unchanged
    }
    record.reports = result.reports;
    record.headerless = result.headerless;
    record.kind = result.kind;
    record.unmapped = result.unmapped;
    for (const FileReading::Mark& mark : file.marks) {
        if (mark.lines.line == file.lastLine) {
            record.resumable = true;
            record.lines = mark.lines;
            record.reader = mark.reader;
        }
    }
    return record;
}

void Reading::ReadAll()
{
    // Only inputs resolved from a command line know their files' keys.
    bool caching = inputs.compare.empty() && !inputs.files.empty() && inputs.keys.size() == inputs.files.size() &&
                   inputs.stamps.size() == inputs.files.size();
    if (caching)
        LoadCache();
    std::vector<Plan> plans(inputs.files.size(), Plan::Read);
    std::vector<std::string> whole;  // the files read from their start, read ahead
    for (size_t i = 0; i < inputs.files.size(); ++i) {
        plans[i] = caching ? PlanFor(i) : Plan::Read;
        if (plans[i] == Plan::Read)
            whole.push_back(inputs.files[i]);
    }
    FilePrefetcher prefetcher(whole);
    ReadingProgress progress(console.progress, inputs.files.size());
    unsigned fromCache = 0, resumed = 0;
    entry = cache::Entry(&next);
    FileReading file;
    for (size_t i = 0, nextWhole = 0; i < inputs.files.size(); ++i) {
        const std::string& path = inputs.files[i];
        const cache::FileRecord* old = plans[i] == Plan::Read ? nullptr : previous.Find(inputs.keys[i]);
        file.Reset();
        entry.Drop();  // of a file before that failed
        next.Begin();
        FileResult result;
        bool done = false;
        int reports = 0;
        if (plans[i] == Plan::Replay) {
            cache::EntryReader events(previous, *old, &room);
            done = CheckEvents(events, &reports);
            if (done) {
                result = ResultOf(*old);
                if (!Replay(path, events, old->reports, LONG_MAX, file))
                    result.error = ERROR_READ_FAULT;
            }
            fromCache += done;
        } else if (plans[i] == Plan::Resume) {
            done = ResumeFile(path, *old, &result, file);
            resumed += done;
        } else {
            FilePrefetcher::File fetched = prefetcher.Take(nextWhole++);
            result = ReadFile(fetched, path, file);
            if (fetched.whole) {
                result.tailHash = cache::TailHash(fetched.bytes, fetched.bytes.size());
                result.hashed = true;
            }
            prefetcher.Recycle(std::move(fetched.bytes));
            done = true;
        }
        if (!done)  // the cache did not serve: nothing was taken from it
            result = ReadFile(FilePrefetcher::File(), path, file);
        EndFile(path, result, file);
        progress.Step(result.bytes);
        NoteFile(path, result);
        if (result.error && result.error != kNotADiskFile)
            ++counts.unread;
        if (next.open() && !result.error) {
            entry.Flush();
            if (plans[i] == Plan::Replay && done) {
                cache::FileRecord record = *old;  // where a read may begin again stays
                record.stamp = inputs.stamps[i];
                next.End(record);
            } else {
                next.End(RecordOf(i, result, file));
            }
        }
    }
    previous.Close();
    if (cacheUsable)
        console.out(
            Format(msg::kCacheUsed, fromCache, static_cast<unsigned>(inputs.files.size()) - fromCache, resumed));
}

}  // namespace zkrsum

#include "Summary.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unordered_set>

#include "Compare.h"
#include "Csv.h"
#include "Encoding.h"
#include "Files.h"
#include "Licences.h"
#include "Messages.h"
#include "Page.h"
#include "PageNames.h"
#include "Paths.h"
#include "Prefetch.h"
#include "Progress.h"
#include "ReportReader.h"
#include "SummaryTable.h"
#include "Text.h"

namespace zkrsum {

namespace {


using text::Format;

void ShowUsage(const std::function<void(const std::string&)>& line)
{
    for (const char* text : msg::kUsage)
        line(text);
}

enum class PathKind { Missing, File, Folder };

PathKind KindOf(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // Windows 95 and 98 know a share's root (\\server\share) only with its
    // backslash.
    if (attributes == INVALID_FILE_ATTRIBUTES && !text::EndsWithText(path, "\\"))
        attributes = GetFileAttributesA((path + "\\").c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::Missing;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::Folder : PathKind::File;
}

std::string FolderOf(const std::string& file)
{
    char full[MAX_PATH * 2];
    char* namePart = nullptr;
    DWORD n = GetFullPathNameA(file.c_str(), sizeof full, full, &namePart);
    if (n == 0 || n >= sizeof full || !namePart || namePart == full)
        return ".";
    std::string folder(full, namePart - full);
    // Keep the backslash of a drive root (C:\), drop any other.
    if (folder.size() > 3 && text::EndsWithText(folder, "\\"))
        folder.pop_back();
    return folder;
}

// A file named: its size and time as a folder search sees them (Windows 95
// has no GetFileAttributesEx).
cache::Stamp StampOf(const std::string& path)
{
    WIN32_FIND_DATAA found;
    FindHandle search(FindFirstFileA(path.c_str(), &found));
    return search.get() == INVALID_HANDLE_VALUE ? cache::Stamp() : cache::StampOf(found);
}

// The inputs in reading order, each file once, known by its key (PathKey)
// whatever its spelling; a file met again is named and passed over.
class InputList {
public:
    InputList(SummaryInputs* inputs, const Console& console) : inputs(inputs), console(console) {}

    void AddFile(const std::string& path)
    {
        folders.insert(PathKey(FolderOf(path)));
        std::string key = PathKey(path);
        inputs->named.push_back(key);
        if (!Take(key, path, StampOf(path)))
            console.out(Format(msg::kSameFile, path.c_str()));
    }

    void AddFolder(const std::string& path)
    {
        std::string key = PathKey(path);
        folders.insert(key);
        inputs->named.push_back(key);
        if (named.insert(key).second)
            inputs->folders.push_back(path);
        // Listed names are long names already: the folder's key and the
        // name make the file's key without asking the system per file.
        size_t nameAt = JoinPath(path, std::string()).size();
        unsigned skipped = 0;
        std::vector<cache::Stamp> stamps;
        std::vector<std::string> files = ReportFilesIn(path, console, &stamps);
        for (size_t i = 0; i < files.size(); ++i)
            skipped += !Take(JoinPath(key, text::NameKey(files[i].substr(nameAt))), files[i], stamps[i]);
        if (skipped)
            console.out(Format(msg::kSameFilesIn, skipped, path.c_str()));
    }

    // Whether reports are read from the folder.
    bool HasFolder(const std::string& folder) const { return folders.count(PathKey(folder)) > 0; }

private:
    bool Take(const std::string& key, const std::string& path, const cache::Stamp& stamp)
    {
        if (!files.insert(key).second)
            return false;
        inputs->files.push_back(path);
        inputs->keys.push_back(key);
        inputs->stamps.push_back(stamp);
        return true;
    }

    SummaryInputs* inputs;
    const Console& console;
    std::unordered_set<std::string> files;
    std::unordered_set<std::string> folders;  // named, or holding a file named
    std::unordered_set<std::string> named;    // named
};

// An option: "/o", "/o:FOLDER", "/utf8", "/?"; false, after a message, for
// one that is not known or lacks its folder.
bool TakeOption(const std::vector<std::string>& args, size_t* i, SummaryInputs* inputs, const Console& console)
{
    const std::string& arg = args[*i];
    std::string name = text::NameKey(arg.substr(0, arg.find(':')));
    if (arg == "/?") {
        inputs->usage = true;
    } else if (name == "/UTF8" && arg.find(':') == std::string::npos) {
        inputs->utf8 = true;
    } else if (name == "/NOPAGES" && arg.find(':') == std::string::npos) {
        inputs->pages = false;
    } else if (name == "/FULL" && arg.find(':') == std::string::npos) {
        inputs->full = true;
    } else if (name == "/DAYS") {
        std::string days = arg.size() > 6 && arg[5] == ':' ? arg.substr(6) : std::string();
        if (arg.size() == 5 && *i + 1 < args.size())
            days = args[++*i];
        if (!text::AllDigits(days) || days.size() > 5 || std::atoi(days.c_str()) < 1) {
            console.err(msg::kDaysMissing);
            return false;
        }
        inputs->quietDays = std::atoi(days.c_str());
    } else if (name == "/COMPARE" && arg.find(':') == std::string::npos) {
        if (*i + 2 >= args.size()) {
            console.err(msg::kCompareMissing);
            return false;
        }
        inputs->compare = {args[*i + 1], args[*i + 2]};
        *i += 2;
    } else if (name == "/O") {
        std::string folder = arg.size() > 3 && arg[2] == ':' ? arg.substr(3) : std::string();
        if (arg.size() == 2 && *i + 1 < args.size())
            folder = args[++*i];
        if (folder.empty()) {
            console.err(msg::kOutputMissing);
            return false;
        }
        inputs->outputFolder = folder;
    } else {
        console.err(Format(msg::kUnknownOption, arg.c_str()));
        return false;
    }
    return true;
}

// What one file gave.
struct FileResult {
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
// the next run's cache its events and the header lines where a later read
// could begin again.
struct FileReading {
    struct Mark {
        LineReader::Resume lines;
        ReportReader::Resume reader;
    };
    std::vector<MachineReport> unidentified;
    cache::Entry entry;
    std::vector<Mark> marks;  // since the report before the last handed over
    int lastLine = 0;         // the header line of the last report handed over

    void Handed(int line)
    {
        lastLine = line;
        marks.erase(std::remove_if(marks.begin(), marks.end(), [&](const Mark& m) { return m.lines.line < line; }),
                    marks.end());
    }
};

// What a file gave when it was read, as the cache holds it: no byte read now.
FileResult ResultOf(const cache::FileRecord& cached)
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

// How a file is read, by what the cache of the last run holds of it.
enum class Plan { Read, Replay, Resume };

// Counts of the whole run, for its closing lines.
struct RunCounts {
    int reports = 0, files = 0, cut = 0, doubtful = 0, unread = 0;
    int byHost = 0, byAdapter = 0, byFile = 0;
    unsigned long unmapped = 0;
};

// How far a run got: what the message says when memory runs out.
struct Reached {
    int reports = 0;  // given to the table
    size_t machines = 0;
};

class Run {
public:
    Run(const SummaryInputs& inputs, const Console& console, Reached* reached)
        : inputs(inputs), console(console), reached(reached), table(inputs.history)
    {
    }
    int Go();

private:
    void ReadAll();
    void LoadCache();
    Plan PlanFor(size_t i) const;
    FileResult ReadFile(const FilePrefetcher::File& fetched, const std::string& path, FileReading& file);
    FileResult ReadLines(const std::string& path, const std::function<DWORD(const LineReader::LineSink&)>& read,
                         const ReportReader::Resume* from, FileReading& file);
    bool Replay(const std::string& path, const std::string& events, int keepReports, long beforeLine,
                FileReading& file);
    bool ResumeFile(const std::string& path, const cache::FileRecord& old, FileResult* result, FileReading& file);
    void TellNote(const std::string& path, cache::Entry::Type type, long line, encoding::Kind kind);
    void EndFile(const std::string& path, const FileResult& result, FileReading& file);
    cache::FileRecord RecordOf(size_t i, const FileResult& result, const FileReading& file) const;
    void Take(MachineReport&& report, std::vector<MachineReport>* unidentified);
    void Add(MachineReport&& report);
    void TellDoubts(MachineReport& report);
    void NoteFile(const std::string& path, const FileResult& result);
    void Tell();
    void TellHistory();
    void CheckLicences();
    bool WriteTables();
    bool WritePage(ReplacingFile& file);
    bool WritePages(ReplacingFile& folder);
    void AddLicences(SitePage& site) const;
    bool WriteTable(const char* name, bool (SummaryTable::*rows)(const SummaryTable::RowSink&) const,
                    ReplacingFile& file);

    const SummaryInputs& inputs;
    const Console& console;
    Reached* reached;
    SummaryTable table;
    LineReader lines;
    RunCounts counts;
    cache::Reader previous;  // the cache of the last run
    bool cacheUsable = false;
    cache::Writer next;      // this run's
};

// What the reader found wrong with a report, a line each.
void Run::TellDoubts(MachineReport& report)
{
    const char* path = report.source.c_str();
    if (report.misplaced)
        console.out(Format(msg::kDoubtful, path, report.line));
    if (!report.unrealDate.empty())
        console.out(Format(msg::kUnrealDate, path, report.line + 2, report.unrealDate.c_str()));
    if (report.programsPassedOver)
        console.out(Format(msg::kProgramsPassedOver, report.programsPassedOver,
                           static_cast<unsigned>(report.programs.size()), path, report.line));
    for (const MachineReport::CutValue& c : report.cutValues)
        console.out(c.characters ? Format(msg::kValueCut, c.characters, static_cast<unsigned>(kCellLimit), path,
                                          c.line, c.what.c_str())
                                 : Format(msg::kListCut, static_cast<unsigned>(kCellLimit), path, c.line,
                                          c.what.c_str()));
    if (report.cutValueCount > report.cutValues.size())
        console.out(Format(msg::kMoreValuesCut, report.cutValueCount - report.cutValues.size(), path, report.line));
    report.cutValues = std::vector<MachineReport::CutValue>();
}

void Run::Take(MachineReport&& report, std::vector<MachineReport>* unidentified)
{
    if (report.doubtful)
        ++counts.doubtful;
    TellDoubts(report);
    if (!report.complete) {
        ++counts.cut;
        console.out(Format(msg::kCut, report.source.c_str(), report.line));
    }
    Identify(report);
    if (report.identitySource == IdentitySource::HostName)
        ++counts.byHost;
    else if (report.identitySource == IdentitySource::AdapterAddress)
        ++counts.byAdapter;
    if (report.identitySource == IdentitySource::None)
        unidentified->push_back(std::move(report));  // the file's name may still tell
    else
        Add(std::move(report));
}

void Run::Add(MachineReport&& report)
{
    table.Add(std::move(report));
    ++reached->reports;
    reached->machines = table.machineCount();
}

void Run::TellNote(const std::string& path, cache::Entry::Type type, long line, encoding::Kind kind)
{
    if (type == cache::Entry::kLineCut)
        console.out(Format(msg::kLineCut, static_cast<unsigned long>(LineReader::kMaxLine), path.c_str(), line));
    else
        console.out(Format(msg::kReportReadAs, path.c_str(), line, encoding::Name(kind)));
}

// Reads a file's lines through read, from the start or from a place of an
// earlier read (from), each report taken and recorded.
FileResult Run::ReadLines(const std::string& path, const std::function<DWORD(const LineReader::LineSink&)>& read,
                          const ReportReader::Resume* from, FileReading& file)
{
    ReportReader reader(path, [&](MachineReport&& report) {
        file.entry.Report(report);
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
            file.entry.LineCut(lines.lineNumber());
        }
        if (lines.startsReport() && lines.lineKind() != lines.kind()) {
            TellNote(path, cache::Entry::kReadAs, lines.lineNumber(), lines.lineKind());
            file.entry.ReadAs(lines.lineNumber(), lines.lineKind());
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

FileResult Run::ReadFile(const FilePrefetcher::File& fetched, const std::string& path, FileReading& file)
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

// Takes the reports the cache holds of a file, and tells its notes, as its
// reading did: the first keepReports reports, the notes of lines before
// beforeLine.  False, before anything is taken, when its events cannot be
// read.
bool Run::Replay(const std::string& path, const std::string& events, int keepReports, long beforeLine,
                 FileReading& file)
{
    cache::Event event;
    cache::EntryReader check(events);
    while (check.Next(&event)) {
    }
    if (check.failed())
        return false;
    cache::EntryReader reader(events);
    int taken = 0;
    while (reader.Next(&event)) {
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
        file.entry.Copy(events, event.begin, event.end);
    }
    return true;
}

// A file that grew: when the bytes before its old end are as they were, its
// cached reports but the last are taken and the rest is read from the last
// report's header line on.  False, with nothing taken, otherwise.
bool Run::ResumeFile(const std::string& path, const cache::FileRecord& old, FileResult* result, FileReading& file)
{
    DWORD error = 0;
    FileHandle handle(OpenDiskFile(path, &error));
    std::uint64_t hash = 0;
    std::string events;
    if (handle.get() == INVALID_HANDLE_VALUE || !cache::TailHash(handle.get(), old.end, &hash) ||
        hash != old.tailHash || !previous.Events(old, &events))
        return false;
    int handed = 0;  // the reports the reader handed over (those cut in their header are not)
    cache::Event event;
    for (cache::EntryReader count(events); count.Next(&event);)
        handed += event.type == cache::Entry::kReport;
    if (!Replay(path, events, handed - 1, old.lines.line, file))
        return false;
    *result = ReadLines(
        path, [&](const LineReader::LineSink& line) { return lines.ReadFrom(handle.get(), old.lines, line); },
        &old.reader, file);
    result->end = old.lines.offset + result->bytes;
    result->hashed = !result->error && cache::TailHash(handle.get(), result->end, &result->tailHash);
    return true;
}

// What every file's reading ends with, however it was read.
void Run::EndFile(const std::string& path, const FileResult& result, FileReading& file)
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
        Add(std::move(report));
    }
}

void Run::NoteFile(const std::string& path, const FileResult& result)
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

void Run::LoadCache()
{
    std::string path = JoinPath(inputs.outputFolder, cache::kFileName);
    if (!inputs.full) {
        static const struct {
            cache::Reader::State state;
            const char* line;
        } kStates[] = {
            {cache::Reader::State::Corrupt, msg::kCacheCorrupt},
            {cache::Reader::State::OtherVersion, msg::kCacheOtherVersion},
            {cache::Reader::State::OtherInputs, msg::kCacheOtherInputs},
        };
        cache::Reader::State state = previous.Load(path, inputs.named);
        cacheUsable = state == cache::Reader::State::Usable;
        for (const auto& s : kStates)
            if (state == s.state)
                console.out(Format(s.line, path.c_str()));
    }
    next.Open(inputs.outputFolder, inputs.named);
}

Plan Run::PlanFor(size_t i) const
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
cache::FileRecord Run::RecordOf(size_t i, const FileResult& result, const FileReading& file) const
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

void Run::ReadAll()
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
    for (size_t i = 0, nextWhole = 0; i < inputs.files.size(); ++i) {
        const std::string& path = inputs.files[i];
        const cache::FileRecord* old = plans[i] == Plan::Read ? nullptr : previous.Find(inputs.keys[i]);
        FileReading file;
        FileResult result;
        std::string events;
        bool done = false;
        if (plans[i] == Plan::Replay) {
            done = previous.Events(*old, &events) && Replay(path, events, old->reports, LONG_MAX, file);
            result = ResultOf(*old);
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
            if (plans[i] == Plan::Replay && done) {
                cache::FileRecord record = *old;  // where a read may begin again stays
                record.stamp = inputs.stamps[i];
                next.Add(record, file.entry.bytes);
            } else {
                next.Add(RecordOf(i, result, file), file.entry.bytes);
            }
        }
    }
    previous.Close();
    if (cacheUsable)
        console.out(
            Format(msg::kCacheUsed, fromCache, static_cast<unsigned>(inputs.files.size()) - fromCache, resumed));
}

void Run::Tell()
{
    console.out(Format(msg::kCounts, counts.reports,
                       counts.files, static_cast<unsigned>(table.machineCount())));
    if (table.superseded())
        console.out(Format(msg::kSuperseded,
                           table.superseded()));
    if (table.copies())
        console.out(Format(msg::kCopies, table.copies()));
    if (counts.cut || counts.doubtful)
        console.out(Format(msg::kCutAndDoubtful,
                           counts.cut, counts.doubtful));
    if (counts.byHost || counts.byAdapter || counts.byFile)
        console.out(Format(msg::kFallbacks,
                           counts.byHost, counts.byAdapter, counts.byFile));
    if (table.unidentified())
        console.out(Format(msg::kUnidentified,
                           table.unidentified()));
    if (counts.unmapped)
        console.out(Format(msg::kUnmapped, counts.unmapped));
}

// Writes one table through a temporary file; false after a message.
bool Run::WriteTable(const char* name, bool (SummaryTable::*rows)(const SummaryTable::RowSink&) const,
                     ReplacingFile& file)
{
    std::string path = JoinPath(inputs.outputFolder, name);
    std::string previous = path.substr(0, path.size() - 4) + ".prev.csv";
    file.KeepPreviousAs(previous);
    SummaryTable::Row header;
    long rowNumber = 0;
    std::string bytes;  // reused from row to row
    auto write = [&](const SummaryTable::Row& row) {
        if (++rowNumber == 1)
            header = row;
        int cut = -1;
        bytes.clear();
        AppendCsvRow(&bytes, row, &cut);
        if (cut >= 0)
            console.out(Format(msg::kCellCut, static_cast<unsigned>(kCellLimit),
                               name, rowNumber, cut < static_cast<int>(header.size()) ? header[cut].c_str() : ""));
        return file.Write(inputs.utf8 ? encoding::Utf8FromShiftJis(bytes) : bytes);
    };
    bool ok = file.Open(inputs.outputFolder, path) && (!inputs.utf8 || file.Write("\xEF\xBB\xBF")) &&
              (table.*rows)(write);
    if (!ok)
        console.err(Format(msg::kCannotWrite, path.c_str(), file.error()));
    return ok;
}

bool Run::WriteTables()
{
    static const struct {
        const char* name;
        bool (SummaryTable::*rows)(const SummaryTable::RowSink&) const;
        bool (SummaryTable::*wanted)() const;  // whether it is written this run; null: always
    } kTables[] = {
        {"machines.csv", &SummaryTable::WriteMachines, nullptr},
        {"programs.csv", &SummaryTable::WritePrograms, nullptr},
        {"installed.csv", &SummaryTable::WriteInstalled, nullptr},
        {"changes.csv", &SummaryTable::WriteChanges, nullptr},
        {licences::kCheckName, &SummaryTable::WriteLicenceCheck, &SummaryTable::HasLicences},
    };
    const size_t count = sizeof kTables / sizeof kTables[0];
    long previousRows = CountLines(JoinPath(inputs.outputFolder, "machines.csv"));
    // Every table, the page and the pages are whole before any replaces its old file.
    ReplacingFile files[count + 2];
    std::vector<ReplacingFile*> all;
    for (size_t i = 0; i < count; ++i) {
        if (kTables[i].wanted && !(table.*kTables[i].wanted)())
            continue;
        if (!WriteTable(kTables[i].name, kTables[i].rows, files[i])) {
            console.err(msg::kTablesKept);
            return false;
        }
        all.push_back(&files[i]);
    }
    if (!WritePage(files[count]) || (inputs.pages && !WritePages(files[count + 1]))) {
        console.err(msg::kTablesKept);
        return false;
    }
    all.push_back(&files[count]);
    if (inputs.pages)
        all.push_back(&files[count + 1]);
    // The cache goes in with the tables it was read for, or not at all.
    if (next.open() && next.Close())
        all.push_back(&next.file());
    ReplacingFile* failed = nullptr;
    if (!CommitTogether(all, &failed)) {
        console.err(Format(msg::kCannotWrite, failed->path().c_str(), failed->error()));
        console.err(msg::kTablesKept);
        return false;
    }
    long previousMachines = previousRows - 1;  // without the header
    if (previousMachines > static_cast<long>(table.machineCount()))
        console.out(Format(msg::kFewerMachines,
                           previousMachines, static_cast<unsigned>(table.machineCount())));
    for (const ReplacingFile* file : all)
        if (file != &next.file())
            console.out(Format(msg::kWrote, file->path().c_str()));
    return true;
}

bool Run::WritePage(ReplacingFile& file)
{
    std::string path = JoinPath(inputs.outputFolder, "summary.html");
    file.KeepPreviousAs(JoinPath(inputs.outputFolder, "summary.prev.html"));
    std::string where;
    for (const std::string& folder : inputs.folders)
        where += (where.empty() ? "" : ", ") + folder;
    std::string title = where.empty() ? std::string(msg::kPageTitle) : std::string(msg::kPageTitle) + " (" + where + ")";
    std::string html;  // the page in pieces: a fleet's lists are megabytes
    bool ok = file.Open(inputs.outputFolder, path) &&
              page::Html(table.Overview(title, inputs.quietDays, inputs.pages), &html,
                         [&](const std::string& piece) { return file.Write(piece); }) &&
              file.Write(html);
    if (!ok)
        console.err(Format(msg::kCannotWrite, path.c_str(), file.error()));
    return ok;
}

// licenses.csv of the tables' folder, when there is one, counted on the
// machines read.
void Run::CheckLicences()
{
    licences::Sheet sheet = licences::ReadSheet(JoinPath(inputs.outputFolder, licences::kSheetName));
    for (const std::string& line : sheet.skipped)
        console.out(line);
    if (!sheet.fault.empty())
        console.err(sheet.fault);
    if (!sheet.usable())
        return;
    table.CheckLicences(sheet.products);
    if (size_t shortCount = licences::ShortCount(*table.licenceCheck()))
        console.out(Format(msg::kLicencesShort, static_cast<unsigned>(shortCount), licences::kCheckName));
}

// A program's page gets the licences that count it, when there is a list.
void Run::AddLicences(SitePage& site) const
{
    const licences::Check* check = table.licenceCheck();
    if (!check || site.program.empty())
        return;
    licences::Check rows = licences::ForProgram(*check, site.program);
    if (!rows.empty())
        site.page.sections.push_back({"", {}, {}, {licences::PageTable(rows, msg::kProgramLicenceCaption)}});
}

// The pages of pages/, each written into the new folder as it is made.
bool Run::WritePages(ReplacingFile& folder)
{
    std::string path = JoinPath(inputs.outputFolder, page::kPagesFolder);
    std::string kept = JoinPath(inputs.outputFolder, page::kPreviousPagesFolder);
    folder.KeepPreviousAs(kept);
    std::string made = JoinPath(inputs.outputFolder, page::kNewPagesFolder);
    // With a cache, the pages of the run before the last are made into this
    // run's: only the pages that changed since are written.
    const cache::PageList none;
    const cache::PageList& reused = cacheUsable && next.open() ? previous.keptPages() : none;
    if (!folder.OpenFolder(made, path, reused.empty() ? std::string() : kept)) {
        console.err(Format(msg::kCannotWrite, made.c_str(), folder.error()));
        return false;
    }
    cache::PageFolder pages(folder.folder(), reused);
    FileWriter writer;
    std::unordered_set<std::string> folders;  // those of pages/ made so far
    std::string failed;
    DWORD error = 0;
    bool ok = table.WritePages(
        [&](SitePage& site) {
            AddLicences(site);
            std::string file = site.file;
            std::replace(file.begin(), file.end(), '/', '\\');
            std::string sub = JoinPath(folder.folder(), file.substr(0, file.find('\\')));
            if (folders.insert(sub).second && !CreateDirectoryA(sub.c_str(), nullptr) &&
                (reused.empty() || GetLastError() != ERROR_ALREADY_EXISTS)) {
                failed = sub;
                error = GetLastError();
                return false;
            }
            // A small page waits for the writers; a large one goes to its
            // file piece by piece as it is made, never held whole.
            std::string target = JoinPath(folder.folder(), file), html;
            PieceFile large;
            std::uint64_t hash = text::kHash64Start, size = 0;
            bool made = page::Html(site.page, &html, [&](const std::string& piece) {
                hash = text::Hash64(piece.data(), piece.size(), hash);
                size += piece.size();
                return large.Write(target, piece);
            });
            site.page = page::Page();  // its cells go before its bytes wait to be written
            bool same = made && pages.Keep(file, size + html.size(), text::Hash64(html.data(), html.size(), hash));
            if (made && !large.started())
                return same || writer.Write(target, std::move(html));
            if (made && large.Write(target, html) && large.Close())
                return true;
            failed = target;
            error = large.error() ? large.error() : ERROR_WRITE_FAULT;
            return false;
        },
        inputs.quietDays);
    ok = writer.Finish() && ok;
    if (!ok)
        console.err(Format(msg::kCannotWrite, (error ? failed : writer.failedPath()).c_str(),
                           error ? error : writer.error()));
    else if (next.open())
        next.SetPages(pages.Finish(), cacheUsable ? previous.writtenPages() : none);
    return ok;
}

void Run::TellHistory()
{
    const history::History& changes = table.changes();
    for (const history::SameTime& same : changes.SameTimes())
        console.out(Format(msg::kSameTime, same.computer.c_str(), history::DateText(same.dateKey).c_str(),
                           same.earlier.c_str(), same.earlierLine, same.later.c_str(), same.laterLine));
    std::vector<history::QuietMachine> quiet = table.Quiet(inputs.quietDays);
    if (!quiet.empty()) {
        console.out(Format(msg::kQuietHeading,
                           history::DateText(changes.newest()).c_str(), inputs.quietDays,
                           static_cast<unsigned>(quiet.size())));
        for (const history::QuietMachine& q : quiet)
            console.out(Format(msg::kQuietMachine, q.computer.c_str(), history::DateText(q.newest).c_str(),
                               q.days));
    }
    for (const auto& name : changes.SharedNames())
        console.out(Format(msg::kSharedName, name.first.c_str(),
                           name.second.c_str()));
}

int Run::Go()
{
    ReadAll();
    if (counts.reports == 0) {
        std::string where;
        for (const std::string& folder : inputs.folders)
            where += (where.empty() ? "" : ", ") + folder;
        console.err(where.empty() ? std::string(msg::kNoReports) : Format(msg::kNoReportsIn, where.c_str()));
        console.err(msg::kNoTables);
        return kExitNoTables;
    }
    if (!inputs.compare.empty()) {
        if (!compare::CompareMachines(table, inputs.compare[0], inputs.compare[1], inputs.outputFolder, console))
            return kExitNoTables;
    } else {
        Tell();
        TellHistory();
        CheckLicences();
        if (!WriteTables())
            return kExitNoTables;
        if (inputs.outputAmongInputs)
            console.out(Format(msg::kOutputAmongReports, inputs.outputFolder.c_str()));
    }
    if (inputs.missing || counts.unread) {
        console.err(Format(inputs.compare.empty() ? msg::kSomeUnread : msg::kSomeUnreadCompared,
                           inputs.missing + counts.unread));
        return kExitSomeUnread;
    }
    return kExitDone;
}

}  // namespace

std::vector<std::string> ReportFilesIn(const std::string& folder, const Console& console,
                                       std::vector<cache::Stamp>* stamps)
{
    std::vector<std::pair<std::string, cache::Stamp>> names;
    std::vector<std::string> paths;
    WIN32_FIND_DATAA found;
    FindHandle search(FindFirstFileA(JoinPath(folder, "*").c_str(), &found));
    if (search.get() == INVALID_HANDLE_VALUE)
        return paths;
    do {
        // "*.txt" would also find a.txt1 by its short name: the long name decides.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && text::HasTxtExtension(found.cFileName))
            names.emplace_back(found.cFileName, cache::StampOf(found));
    } while (FindNextFileA(search.get(), &found));
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& name : names) {
        std::string path = JoinPath(folder, name.first);
        if (IsDeviceName(name.first)) {
            console.err(Format(msg::kDeviceName, path.c_str()));
        } else {
            paths.push_back(path);
            if (stamps)
                stamps->push_back(name.second);
        }
    }
    return paths;
}

bool ResolveInputs(const std::vector<std::string>& args, SummaryInputs* inputs, const Console& console)
{
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!args[i].empty() && args[i][0] == '/') {
            if (!TakeOption(args, &i, inputs, console)) {
                ShowUsage(console.err);
                return false;
            }
        } else {
            paths.push_back(args[i]);
        }
    }
    if (inputs->usage)
        return true;
    if (paths.empty())
        paths.push_back(".");
    std::string first;  // the first input the tables may go beside
    InputList list(inputs, console);
    for (const std::string& path : paths) {
        // A device named as an input is an input that cannot be read.
        if (IsDeviceName(path)) {
            console.err(Format(msg::kDeviceName, path.c_str()));
            ++inputs->missing;
            continue;
        }
        PathKind kind = KindOf(path);
        if (kind == PathKind::Missing) {
            console.err(Format(msg::kNotFound, path.c_str()));
            ++inputs->missing;
            continue;
        }
        if (first.empty())
            first = kind == PathKind::Folder ? path : FolderOf(path);
        if (kind == PathKind::Folder)
            list.AddFolder(path);
        else
            list.AddFile(path);
    }
    if (inputs->outputFolder.empty()) {
        inputs->outputFolder = first.empty() ? "." : first;
    } else if (KindOf(inputs->outputFolder) != PathKind::Folder) {
        console.err(Format(msg::kOutputFolderNotFound, inputs->outputFolder.c_str()));
        return false;
    }
    inputs->outputAmongInputs = list.HasFolder(inputs->outputFolder);
    return true;
}

namespace {

// The first exception a process throws has the unwinder sort its tables of
// the program's code, which takes memory: thrown once here, while there is
// memory, so that a shortage met later is caught and told, not an abort.
void PrepareUnwinding()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    try {
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

int Summarize(const SummaryInputs& inputs, const Console& console)
{
    PrepareUnwinding();
    Reached reached;
    try {
        if (inputs.usage) {
            ShowUsage(console.out);
            return kExitDone;
        }
        Run run(inputs, console, &reached);
        return run.Go();
    } catch (const std::bad_alloc&) {
        // The temporary tables are dropped as the stack unwinds (and with
        // them the memory the lines need); the old ones were never touched.
        console.err(msg::kOutOfMemory);
        console.err(Format(msg::kOutOfMemoryReached, reached.reports, static_cast<unsigned>(reached.machines)));
        return kExitNoTables;
    }
}

int RunSummary(const std::vector<std::string>& args, const Console& console)
{
    PrepareUnwinding();
    SummaryInputs inputs;
    try {
        if (!ResolveInputs(args, &inputs, console))
            return kExitNoTables;
    } catch (const std::bad_alloc&) {
        console.err(msg::kOutOfMemory);
        return kExitNoTables;
    }
    return Summarize(inputs, console);
}

}  // namespace zkrsum

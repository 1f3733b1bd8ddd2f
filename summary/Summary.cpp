#include "Summary.h"

#include <windows.h>

#include <algorithm>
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

// The inputs in reading order, each file once, known by its key (PathKey)
// whatever its spelling; a file met again is named and passed over.
class InputList {
public:
    InputList(SummaryInputs* inputs, const Console& console) : inputs(inputs), console(console) {}

    void AddFile(const std::string& path)
    {
        folders.insert(PathKey(FolderOf(path)));
        if (!Take(PathKey(path), path))
            console.out(Format(msg::kSameFile, path.c_str()));
    }

    void AddFolder(const std::string& path)
    {
        std::string key = PathKey(path);
        folders.insert(key);
        if (named.insert(key).second)
            inputs->folders.push_back(path);
        // Listed names are long names already: the folder's key and the
        // name make the file's key without asking the system per file.
        size_t nameAt = JoinPath(path, std::string()).size();
        unsigned skipped = 0;
        for (const std::string& file : ReportFilesIn(path, console))
            skipped += !Take(JoinPath(key, text::NameKey(file.substr(nameAt))), file);
        if (skipped)
            console.out(Format(msg::kSameFilesIn, skipped, path.c_str()));
    }

    // Whether reports are read from the folder.
    bool HasFolder(const std::string& folder) const { return folders.count(PathKey(folder)) > 0; }

private:
    bool Take(const std::string& key, const std::string& path)
    {
        if (!files.insert(key).second)
            return false;
        inputs->files.push_back(path);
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
    encoding::Kind kind = encoding::Kind::ShiftJis;
    unsigned long unmapped = 0;
    std::uint64_t bytes = 0;
};

// Counts of the whole run, for its closing lines.
struct RunCounts {
    int reports = 0, files = 0, cut = 0, doubtful = 0, unread = 0;
    int byHost = 0, byAdapter = 0, byFile = 0;
    unsigned long unmapped = 0;
};

class Run {
public:
    Run(const SummaryInputs& inputs, const Console& console)
        : inputs(inputs), console(console), table(inputs.history)
    {
    }
    int Go();

private:
    void ReadAll();
    FileResult ReadFile(const FilePrefetcher::File& fetched, const std::string& path);
    void Take(MachineReport&& report, std::vector<MachineReport>* unidentified);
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
    SummaryTable table;
    LineReader lines;
    RunCounts counts;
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
        table.Add(std::move(report));
}

FileResult Run::ReadFile(const FilePrefetcher::File& fetched, const std::string& path)
{
    FileResult result;
    std::vector<MachineReport> unidentified;
    ReportReader reader(path, [&](MachineReport&& report) { Take(std::move(report), &unidentified); });
    auto line = [&](std::string_view text, bool terminated) {
        if (lines.cut())
            console.out(Format(msg::kLineCut, static_cast<unsigned long>(LineReader::kMaxLine), path.c_str(),
                               lines.lineNumber()));
        if (lines.startsReport() && lines.lineKind() != lines.kind())
            console.out(Format(msg::kReportReadAs, path.c_str(), lines.lineNumber(),
                               encoding::Name(lines.lineKind())));
        reader.Line(text, terminated);
    };
    if (fetched.error)
        result.error = fetched.error;
    else if (fetched.whole)
        lines.ReadBytes(fetched.bytes, line);
    else
        result.error = lines.Read(path, line);
    reader.End();
    result.reports = reader.reports();
    result.kind = lines.kind();
    result.unmapped = lines.unmapped();
    result.bytes = fetched.error ? 0 : lines.bytesRead();
    if (reader.headerless()) {
        counts.cut += reader.headerless();
        console.out(Format(msg::kHeaderless, reader.headerless(), path.c_str()));
    }
    // A machine named by nothing in its report is the machine of its own
    // file, when the file holds it alone.
    if (result.reports == 1 && unidentified.size() == 1)
        IdentifyByFile(unidentified[0], path);
    for (MachineReport& report : unidentified) {
        if (report.identitySource == IdentitySource::FileName)
            ++counts.byFile;
        table.Add(std::move(report));
    }
    return result;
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

void Run::ReadAll()
{
    FilePrefetcher prefetcher(inputs.files);
    ReadingProgress progress(console.progress, inputs.files.size());
    for (size_t i = 0; i < inputs.files.size(); ++i) {
        const std::string& path = inputs.files[i];
        FilePrefetcher::File fetched = prefetcher.Take(i);
        FileResult result = ReadFile(fetched, path);
        prefetcher.Recycle(std::move(fetched.bytes));
        progress.Step(result.bytes);
        NoteFile(path, result);
        if (result.error && result.error != kNotADiskFile)
            ++counts.unread;
    }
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
              page::Html(table.Overview(title, inputs.quietDays), &html,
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
    folder.KeepPreviousAs(JoinPath(inputs.outputFolder, page::kPreviousPagesFolder));
    std::string made = JoinPath(inputs.outputFolder, page::kNewPagesFolder);
    if (!folder.OpenFolder(made, path)) {
        console.err(Format(msg::kCannotWrite, made.c_str(), folder.error()));
        return false;
    }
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
            if (folders.insert(sub).second && !CreateDirectoryA(sub.c_str(), nullptr)) {
                failed = sub;
                error = GetLastError();
                return false;
            }
            // A small page waits for the writers; a large one goes to its
            // file piece by piece as it is made, never held whole.
            std::string target = JoinPath(folder.folder(), file), html;
            PieceFile large;
            bool made = page::Html(site.page, &html, [&](const std::string& piece) { return large.Write(target, piece); });
            site.page = page::Page();  // its cells go before its bytes wait to be written
            if (made && !large.started())
                return writer.Write(target, std::move(html));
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

std::vector<std::string> ReportFilesIn(const std::string& folder, const Console& console)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    FindHandle search(FindFirstFileA(JoinPath(folder, "*").c_str(), &found));
    if (search.get() == INVALID_HANDLE_VALUE)
        return names;
    do {
        // "*.txt" would also find a.txt1 by its short name: the long name decides.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && text::HasTxtExtension(found.cFileName))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search.get(), &found));
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        std::string path = JoinPath(folder, name);
        if (IsDeviceName(name))
            console.err(Format(msg::kDeviceName, path.c_str()));
        else
            paths.push_back(path);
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

int Summarize(const SummaryInputs& inputs, const Console& console)
{
    try {
        if (inputs.usage) {
            ShowUsage(console.out);
            return kExitDone;
        }
        Run run(inputs, console);
        return run.Go();
    } catch (const std::bad_alloc&) {
        // The temporary tables are dropped as the stack unwinds; the old
        // ones were never touched.
        console.err(msg::kOutOfMemory);
        return kExitNoTables;
    }
}

int RunSummary(const std::vector<std::string>& args, const Console& console)
{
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

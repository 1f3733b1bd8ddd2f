#include "run/Summary.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unordered_set>

#include "core/Messages.h"
#include "core/Text.h"
#include "core/Timing.h"
#include "files/Handle.h"
#include "files/Paths.h"
#include "reading/Reading.h"
#include "run/Compare.h"
#include "run/OutputFolder.h"
#include "run/Writing.h"
#include "store/Licences.h"
#include "store/SummaryTable.h"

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
// one that is not known or lacks its folder.  "/compare" asks, through
// *machinesWanted, for the next two arguments that are no options: its
// machines (ResolveInputs takes them).
bool TakeOption(const std::vector<std::string>& args, size_t* i, SummaryInputs* inputs, int* machinesWanted,
                const Console& console)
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
        // The two machines are the next two arguments that are no options
        // (ResolveInputs), wherever the options stand among them.
        inputs->compare.clear();
        *machinesWanted = 2;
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

// The run's steps: the reading (Reading), then the console's account of
// it, then the tables and pages written and replaced together; or, asked
// for a comparison, the two machines set side by side.
class Run {
public:
    Run(const SummaryInputs& inputs, const Console& console, Reached* reached)
        : inputs(inputs), console(console), table(inputs.history), reading(inputs, console, table, reached)
    {
        if (inputs.today)
            table.SetToday(static_cast<unsigned>(inputs.today / 10000000000ull),
                           static_cast<unsigned>(inputs.today / 100000000 % 100),
                           static_cast<unsigned>(inputs.today / 1000000 % 100));
    }
    int Go();

private:
    void Tell();
    void TellHistory();
    void CheckLicences();
    bool WriteTables();

    const SummaryInputs& inputs;
    const Console& console;
    SummaryTable table;
    Reading reading;
    OutputFolder output;
    size_t pagesUnwritten = 0;  // of the tables' run: pages whose paths would be too long
    bool cacheUnwritten = false;  // of the tables' run: its cache could not be written
    std::vector<SharedHardware> sharedHardware;  // identities that joined no machine's names
};

void Run::Tell()
{
    const RunCounts& counts = reading.totals();
    console.out(Format(msg::kCounts, counts.reports,
                       counts.files, static_cast<unsigned>(table.machineCount())));
    if (table.superseded())
        console.out(Format(msg::kSuperseded,
                           table.superseded()));
    if (table.copies())
        console.out(Format(msg::kCopies, table.copies()));
    if (counts.datedAhead > static_cast<int>(msg::kDatedAheadNamed))
        console.out(Format(msg::kMoreDatedAhead, counts.datedAhead - static_cast<int>(msg::kDatedAheadNamed)));
    // Fragments are named each, and used for nothing.
    int cut = counts.cut - table.fragments();
    if (cut || counts.doubtful)
        console.out(Format(msg::kCutAndDoubtful, cut, counts.doubtful));
    if (counts.byHost || counts.byAdapter || counts.byFile)
        console.out(Format(msg::kFallbacks,
                           counts.byHost, counts.byAdapter, counts.byFile));
    if (table.unidentified())
        console.out(Format(msg::kUnidentified,
                           table.unidentified()));
    if (counts.unmapped)
        console.out(Format(msg::kUnmapped, counts.unmapped));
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
    for (const SharedHardware& shared : sharedHardware) {
        std::string names;
        for (const std::string& name : shared.names)
            names += (names.empty() ? "" : "、") + name;
        console.out(Format(msg::kSharedHardware, shared.identity.c_str(), names.c_str(),
                           history::DateText(shared.day).substr(0, 10).c_str()));
    }
}

// The last run's cache, when usable, gives the pages that need not be written again.
bool Run::WriteTables()
{
    Writing writing(inputs, console, table, reading.nextCache(),
                    reading.lastPagesUsable() ? &reading.lastCache() : nullptr, output, reading.cacheKey());
    bool wrote = writing.WriteAll();
    pagesUnwritten = writing.pagesUnwritten();
    cacheUnwritten = writing.cacheUnwritten();
    return wrote;
}


int Run::Go()
{
    timing::Mark("start");
    // The tables' folder is this run's before anything is read.
    if (!output.Take(inputs.outputFolder, Writing::OutputNames(), inputs.pages && inputs.compare.empty(), console))
        return kExitNoTables;
    timing::Mark("folder-taken");
    reading.ReadAll();
    sharedHardware = table.JoinByHardware();
    timing::Mark("read");
    const RunCounts& counts = reading.totals();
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
        timing::Mark("told");
        if (!WriteTables())
            return kExitNoTables;
        timing::Mark("committed");
        if (inputs.outputAmongInputs)
            console.out(Format(msg::kOutputAmongReports, inputs.outputFolder.c_str()));
    }
    if (inputs.missing || counts.unread) {
        console.err(Format(inputs.compare.empty() ? msg::kSomeUnread : msg::kSomeUnreadCompared,
                           inputs.missing + counts.unread));
        return kExitSomeUnread;
    }
    // The tables written, but not every page, or not the cache.
    return pagesUnwritten || cacheUnwritten ? kExitSomeUnread : kExitDone;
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
    SYSTEMTIME now;
    GetLocalTime(&now);
    inputs->today = history::DayKey(now.wYear, now.wMonth, now.wDay);
    std::vector<std::string> paths;
    int machinesWanted = 0;  // of /compare's two, those not yet named
    for (size_t i = 0; i < args.size(); ++i) {
        if (!args[i].empty() && args[i][0] == '/') {
            if (!TakeOption(args, &i, inputs, &machinesWanted, console)) {
                ShowUsage(console.err);
                return false;
            }
        } else if (machinesWanted > 0) {
            inputs->compare.push_back(args[i]);
            --machinesWanted;
        } else {
            paths.push_back(args[i]);
        }
    }
    if (inputs->usage)
        return true;
    if (machinesWanted > 0) {
        console.err(msg::kCompareMissing);
        ShowUsage(console.err);
        return false;
    }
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

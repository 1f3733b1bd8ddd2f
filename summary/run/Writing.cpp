#include "run/Writing.h"

#include <windows.h>

#include <algorithm>
#include <unordered_set>

#include "core/Messages.h"
#include "core/Text.h"
#include "core/Timing.h"
#include "files/Csv.h"
#include "files/Encoding.h"
#include "files/FileWriter.h"
#include "files/LineCount.h"
#include "files/Paths.h"
#include "reading/PageFolder.h"
#include "run/OutputFolder.h"
#include "site/Page.h"
#include "site/PageNames.h"
#include "store/Licences.h"

namespace zkrsum {

using text::Format;

namespace {

// The tables a run writes, each with its kept name from the run before.
const struct {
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
// What a failed undoing could not move back is named up to this many; the rest counted.
const size_t kStrandedNamed = 10;
const char kPageName[] = "summary.html";
const char kPreviousPageName[] = "summary.prev.html";

std::string PreviousName(const std::string& table)
{
    return table.substr(0, table.size() - 4) + ".prev.csv";
}

}  // namespace

std::vector<std::string> Writing::OutputNames()
{
    std::vector<std::string> names = {kPageName, kPreviousPageName, cache::kFileName, kRecordName, kLockName};
    for (const auto& table : kTables) {
        names.push_back(table.name);
        names.push_back(PreviousName(table.name));
    }
    return names;
}

// Writes one table through a temporary file; false after a message.
bool Writing::WriteTable(const char* name, bool (SummaryTable::*rows)(const SummaryTable::RowSink&) const,
                         ReplacingFile& file)
{
    std::string path = JoinPath(inputs.outputFolder, name);
    file.KeepPreviousAs(JoinPath(inputs.outputFolder, PreviousName(name)));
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

bool Writing::WriteAll()
{
    const size_t count = sizeof kTables / sizeof kTables[0];
    long previousRows = CountLines(JoinPath(inputs.outputFolder, "machines.csv"));
    // Every table, the page and the pages are whole before any replaces its old file.
    ReplacingFile files[count + 3];
    std::vector<ReplacingFile*> all;
    for (size_t i = 0; i < count; ++i) {
        if (kTables[i].wanted && !(table.*kTables[i].wanted)())
            continue;
        if (!WriteTable(kTables[i].name, kTables[i].rows, files[i])) {
            console.err(msg::kTablesKept);
            return false;
        }
        all.push_back(&files[i]);
        timing::Mark(kTables[i].name);
    }
    timing::Mark("tables");
    bool page = WritePage(files[count]);
    timing::Mark("overview");
    if (!page || (inputs.pages && !WritePages(files[count + 1]))) {
        console.err(msg::kTablesKept);
        return false;
    }
    all.push_back(&files[count]);
    if (inputs.pages) {
        // The record of the pages now ZKRSum's own, in pages/ and pages.prev/.
        PageRecordList record;
        record.pages = std::move(pageNames);
        record.previous = output.pagesNow();
        if (!files[count + 2].Open(inputs.outputFolder, JoinPath(inputs.outputFolder, kRecordName)) ||
            !files[count + 2].Write(RecordText(record))) {
            console.err(Format(msg::kCannotWrite, files[count + 2].path().c_str(), files[count + 2].error()));
            console.err(msg::kTablesKept);
            return false;
        }
        all.push_back(&files[count + 1]);
        all.push_back(&files[count + 2]);
    }
    // Without pages, pages/ and pages.prev/ stay as they are, and so do
    // their records.
    if (!inputs.pages && next.open() && last)
        next.SetPages(last->writtenPages(), last->keptPages());
    // The cache goes in with the tables it was read for, or not at all:
    // not when another program holds the old one open.
    std::string cachePath = JoinPath(inputs.outputFolder, cache::kFileName);
    bool begun = next.open();
    if (begun && HeldOpen(cachePath)) {
        console.out(Format(msg::kCacheNotReplaced, cachePath.c_str()));
    } else if (begun && next.Close()) {
        all.push_back(&next.file());
    } else if (begun || next.file().error()) {
        // Its writing failed (a full disk) while it was read or as it was
        // closed: named, and the run does not end as one that wrote all.
        cacheLost = true;
        DWORD error = next.file().error();
        console.err(Format(msg::kCacheNotWritten, cachePath.c_str(), error ? error : ERROR_WRITE_FAULT));
    }
    timing::Mark("commit-ready");
    journal::Failure failed;
    if (!CommitTogether(inputs.outputFolder, all, &failed)) {
        console.err(Format(msg::kCannotWrite, failed.path.c_str(), failed.error));
        // What the undoing could not move back is named: the old outputs are then not whole.
        for (size_t i = 0; i < failed.stranded.size() && i < kStrandedNamed; ++i)
            console.err(Format(msg::kNotPutBack, failed.stranded[i].path.c_str(), failed.stranded[i].now.c_str(),
                               failed.stranded[i].error));
        if (failed.stranded.size() > kStrandedNamed)
            console.err(Format(msg::kNotPutBackMore, static_cast<unsigned>(failed.stranded.size() - kStrandedNamed)));
        console.err(failed.stranded.empty() ? msg::kTablesKept : msg::kTablesMixed);
        return false;
    }
    long previousMachines = previousRows - 1;  // without the header
    if (previousMachines > static_cast<long>(table.machineCount()))
        console.out(Format(msg::kFewerMachines,
                           previousMachines, static_cast<unsigned>(table.machineCount())));
    for (const ReplacingFile* file : all)
        if (file != &next.file())
            console.out(Format(msg::kWrote, file->path().c_str()));
    if (unwritten)
        console.err(Format(msg::kPagesUnwritten, static_cast<unsigned>(unwritten)));
    return true;
}

bool Writing::WritePage(ReplacingFile& file)
{
    std::string path = JoinPath(inputs.outputFolder, kPageName);
    file.KeepPreviousAs(JoinPath(inputs.outputFolder, kPreviousPageName));
    std::string where;
    for (const std::string& folder : inputs.folders)
        where += (where.empty() ? "" : ", ") + folder;
    std::string title = where.empty() ? std::string(msg::kPageTitle) : std::string(msg::kPageTitle) + " (" + where + ")";
    std::string html;  // the page in pieces: a fleet's lists are megabytes
    bool ok = file.Open(inputs.outputFolder, path) &&
              page::Html(site->Overview(title), &html,
                         [&](const std::string& piece) { return file.Write(piece); }) &&
              file.Write(html);
    if (!ok)
        console.err(Format(msg::kCannotWrite, path.c_str(), file.error()));
    return ok;
}

namespace {

// This program's file as a number: pages made by another build of it are
// made again, whatever their digests.  0 when it cannot be read.
std::uint64_t ProgramStamp()
{
    static const std::uint64_t stamp = [] {
        std::string path = Grown([](char* buffer, DWORD size) {
            DWORD n = GetModuleFileNameA(nullptr, buffer, size);
            return n >= size ? 2 * size : n;  // cut: asks for twice the room
        });
        std::string bytes;
        return !path.empty() && ReadWholeFile(path, 64u << 20, &bytes) ? text::Hash64(bytes) : 0;
    }();
    return stamp;
}

}  // namespace

std::uint64_t Writing::DigestWritten(std::uint64_t shown) const
{
    return Digest(key).Number(shown).Number(ProgramStamp()).Value();
}

// The pages of pages/, each written into the new folder as it is made.
bool Writing::WritePages(ReplacingFile& folder)
{
    std::string path = JoinPath(inputs.outputFolder, output::kPagesFolder);
    std::string kept = JoinPath(inputs.outputFolder, output::kPreviousPagesFolder);
    folder.KeepPreviousAs(kept);
    std::string made = JoinPath(inputs.outputFolder, output::kNewPagesFolder);
    // With a cache, the pages of the run before the last are made into this
    // run's: only the pages that changed since are made and written.  /full
    // makes and writes every page, and hands on the records of pages.prev/.
    const cache::PageList none;
    const cache::PageList& reused = last && next.open() && !inputs.full ? last->keptPages() : none;
    if (!folder.OpenFolder(made, path)) {
        console.err(Format(msg::kCannotWrite, made.c_str(), folder.error()));
        return false;
    }
    cache::PageFolder pages(inputs.outputFolder, reused, output.previousPages());
    // A page whose digest is the one recorded for it in pages.prev/ is kept
    // there unmade.
    std::uint64_t digest = 0;  // of the page asked for last
    bool trusted = ProgramStamp() != 0;
    // A page's file ("3f/m-PC.html") as its name in the folder ("3f\m-PC.html").
    auto inFolder = [](std::string file) {
        std::replace(file.begin(), file.end(), '/', '\\');
        return file;
    };
    auto wanted = [&](const std::string& name, std::uint64_t shown) {
        digest = DigestWritten(shown);
        return !naming.Fits(name) || !trusted || !pages.Unmade(inFolder(name), digest);
    };
    FileWriter writer;
    std::unordered_set<std::string> folders;  // those of pages/ made so far
    std::string failed;
    DWORD error = 0;
    bool ok = site->WritePages(
        [&](SitePage& site) {
            std::string file = inFolder(site.file);
            // A long name under an output folder too long for its page
            // costs that page only.
            if (!naming.Fits(site.file)) {
                console.err(Format(msg::kPageTooLong, site.page.title.c_str(), JoinPath(path, file).c_str()));
                ++unwritten;
                return true;
            }
            std::string sub = JoinPath(folder.folder(), file.substr(0, file.find('\\')));
            // Its folder of pages.new/ is made only for a page written there:
            // a folder of kept pages then moves in whole at the commit.
            auto makeFolder = [&] {
                if (!folders.insert(sub).second || CreateDirectoryA(sub.c_str(), nullptr) ||
                    GetLastError() == ERROR_ALREADY_EXISTS)
                    return true;
                failed = sub;
                error = GetLastError();
                return false;
            };
            // A small page waits for the writers; a large one goes to its
            // file piece by piece as it is made, never held whole.
            std::string target = JoinPath(folder.folder(), file), html;
            PieceFile large;
            std::uint64_t hash = text::kHash64Start, size = 0;
            bool made = page::Html(site.page, &html, [&](const std::string& piece) {
                hash = text::Hash64(piece.data(), piece.size(), hash);
                size += piece.size();
                return makeFolder() && large.Write(target, piece);
            });
            site.page = page::Page();  // its cells go before its bytes wait to be written
            bool same =
                made && pages.Keep(file, size + html.size(), text::Hash64(html.data(), html.size(), hash), digest);
            if (made && !large.started())
                return same || (makeFolder() && writer.Write(target, std::move(html)));
            if (made && large.Write(target, html) && large.Close())
                return true;
            if (!error) {
                failed = target;
                error = large.error() ? large.error() : ERROR_WRITE_FAULT;
            }
            return false;
        },
        wanted, key);
    timing::Mark("program-pages");
    ok = writer.Finish() && ok;
    timing::Mark("pages-written");
    if (!ok) {
        console.err(Format(msg::kCannotWrite, (error ? failed : writer.failedPath()).c_str(),
                           error ? error : writer.error()));
        return false;
    }
    cache::PageList done = pages.Finish(&folder);
    timing::Mark("pages-joined");
    for (const cache::PageRecord& page : done)
        pageNames.push_back(page.name);
    if (next.open())
        next.SetPages(std::move(done), last ? last->writtenPages() : none);
    return true;
}


}  // namespace zkrsum

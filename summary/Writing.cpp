#include "Writing.h"

#include <windows.h>

#include <algorithm>
#include <unordered_set>

#include "Csv.h"
#include "Encoding.h"
#include "Licences.h"
#include "Messages.h"
#include "Page.h"
#include "PageNames.h"
#include "Paths.h"
#include "Text.h"

namespace zkrsum {

using text::Format;

namespace {

// Whether the file is there and cannot be opened alone (another program
// has it open): then it cannot be replaced either.
bool OldCacheHeld(const std::string& path)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.get() == INVALID_HANDLE_VALUE &&
           (GetLastError() == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_LOCK_VIOLATION);
}

}  // namespace

// Writes one table through a temporary file; false after a message.
bool Writing::WriteTable(const char* name, bool (SummaryTable::*rows)(const SummaryTable::RowSink&) const,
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

bool Writing::WriteAll()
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
    // The cache goes in with the tables it was read for, or not at all: not
    // when another program holds the old one open (it could not be moved
    // aside, and the tables would stay out with it).
    if (next.open() && next.Close()) {
        if (OldCacheHeld(next.file().path()))
            console.out(Format(msg::kCacheNotReplaced, next.file().path().c_str()));
        else
            all.push_back(&next.file());
    }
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

bool Writing::WritePage(ReplacingFile& file)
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

// A program's page gets the licences that count it, when there is a list.
void Writing::AddLicences(SitePage& site) const
{
    const licences::Check* check = table.licenceCheck();
    if (!check || site.program.empty())
        return;
    licences::Check rows = licences::ForProgram(*check, site.program);
    if (!rows.empty())
        site.page.sections.push_back({"", {}, {}, {licences::PageTable(rows, msg::kProgramLicenceCaption)}});
}

// The pages of pages/, each written into the new folder as it is made.
bool Writing::WritePages(ReplacingFile& folder)
{
    std::string path = JoinPath(inputs.outputFolder, page::kPagesFolder);
    std::string kept = JoinPath(inputs.outputFolder, page::kPreviousPagesFolder);
    folder.KeepPreviousAs(kept);
    std::string made = JoinPath(inputs.outputFolder, page::kNewPagesFolder);
    // With a cache, the pages of the run before the last are made into this
    // run's: only the pages that changed since are written.
    const cache::PageList none;
    const cache::PageList& reused = last && next.open() ? last->keptPages() : none;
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
        next.SetPages(pages.Finish(), last ? last->writtenPages() : none);
    return ok;
}


}  // namespace zkrsum

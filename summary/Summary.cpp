#include "Summary.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "Csv.h"
#include "Files.h"
#include "Prefetch.h"
#include "ReportReader.h"
#include "SummaryTable.h"
#include "Text.h"

namespace {

const char kUsage[] = "使い方: ZKRSum.exe [レポートのフォルダ [表を書くフォルダ]]  または  ZKRSum.exe レポート.txt ...";

std::string Format(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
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

bool HasTxtExtension(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string tail = text::NameKey(name.substr(name.size() - 4));
    return tail == ".TXT";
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

// Reads one file's reports into the table; false when it could not be read.
struct FileResult {
    DWORD error = 0;
    int reports = 0;
    int incomplete = 0;
};

FileResult ReadReports(LineReader& lines, const FilePrefetcher::File& fetched, const std::string& path,
                       SummaryTable& table)
{
    FileResult result;
    ReportReader reader(path, [&](MachineReport&& report) {
        if (!report.complete)
            ++result.incomplete;
        table.Add(std::move(report));
    });
    auto line = [&](const std::string& text, bool terminated) { reader.Line(text, terminated); };
    if (fetched.error)
        result.error = fetched.error;
    else if (fetched.whole)
        lines.ReadBytes(fetched.bytes, line);
    else
        result.error = lines.Read(path, line);
    reader.End();
    result.reports = reader.reports();
    result.incomplete += reader.headerless();
    return result;
}

// Writes one table through a temporary file; false after a message.
bool WriteTable(const std::string& folder, const char* name,
                bool (SummaryTable::*rows)(const SummaryTable::RowSink&) const, const SummaryTable& table,
                ReplacingFile& file, std::string* path, const Console& console)
{
    *path = JoinPath(folder, name);
    bool ok = file.Open(folder, *path) &&
              (table.*rows)([&file](const SummaryTable::Row& row) { return file.Write(CsvRow(row)); });
    if (!ok)
        console.err(Format("書けませんでした: %s (エラー %lu)", path->c_str(), file.error()));
    return ok;
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder == ".")
        return name;
    if (text::EndsWithText(folder, "\\") || text::EndsWithText(folder, "/") ||
        (folder.size() == 2 && folder[1] == ':'))
        return folder + name;
    return folder + "\\" + name;
}

std::vector<std::string> ReportFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(JoinPath(folder, "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        // "*.txt" would also find a.txt1 by its short name: the long name decides.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && HasTxtExtension(found.cFileName))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    for (std::string& name : names)
        name = JoinPath(folder, name);
    return names;
}

bool ResolveInputs(const std::vector<std::string>& args, SummaryInputs* inputs, const Console& console)
{
    std::vector<std::string> paths = args.empty() ? std::vector<std::string>{"."} : args;
    // FOLDER OUTPUT-FOLDER
    if (paths.size() == 2 && KindOf(paths[0]) == PathKind::Folder && KindOf(paths[1]) != PathKind::File) {
        if (KindOf(paths[1]) == PathKind::Missing) {
            console.err(Format("表を書くフォルダが見つかりません: %s", paths[1].c_str()));
            return false;
        }
        inputs->folders = {paths[0]};
        inputs->files = ReportFilesIn(paths[0]);
        inputs->outputFolder = paths[1];
        return true;
    }
    for (const std::string& path : paths) {
        if (KindOf(path) == PathKind::Missing) {
            console.err(Format("見つかりません: %s", path.c_str()));
            console.err(kUsage);
            return false;
        }
    }
    // Folders and files, as Explorer hands over what was dropped; the tables
    // go beside the first of them.
    for (const std::string& path : paths) {
        if (KindOf(path) == PathKind::Folder) {
            inputs->folders.push_back(path);
            std::vector<std::string> files = ReportFilesIn(path);
            inputs->files.insert(inputs->files.end(), files.begin(), files.end());
        } else {
            inputs->files.push_back(path);
        }
    }
    inputs->outputFolder = KindOf(paths[0]) == PathKind::Folder ? paths[0] : FolderOf(paths[0]);
    return true;
}

int RunSummary(const std::vector<std::string>& args, const Console& console)
{
    SummaryInputs inputs;
    if (!ResolveInputs(args, &inputs, console))
        return 1;

    SummaryTable table;
    LineReader lines;
    FilePrefetcher prefetcher(inputs.files);
    int reports = 0, incomplete = 0, files = 0;
    for (size_t i = 0; i < inputs.files.size(); ++i) {
        const std::string& path = inputs.files[i];
        FilePrefetcher::File fetched = prefetcher.Take(i);
        FileResult result = ReadReports(lines, fetched, path, table);
        prefetcher.Recycle(std::move(fetched.bytes));
        if (result.error) {
            console.err(Format("読めないので読みとばしました: %s (エラー %lu)", path.c_str(), result.error));
        } else if (result.reports == 0) {
            console.out(Format("レポートではないので読みとばしました: %s", path.c_str()));
        } else {
            ++files;
            if (result.incomplete)
                console.out(Format("途中で切れたレポートがあります（あるところまで使いました）: %s", path.c_str()));
        }
        reports += result.reports;
        incomplete += result.incomplete;
    }
    if (reports == 0) {
        std::string where;
        for (const std::string& folder : inputs.folders)
            where += (where.empty() ? "" : ", ") + folder;
        console.err(where.empty() ? std::string("レポートがありません。") : Format("レポートがありません: %s", where.c_str()));
        console.err("表は書きませんでした。");
        return 1;
    }

    console.out(Format("レポート %d 件（ファイル %d 個）から、コンピュータ %u 台の表を作ります。", reports, files,
                       static_cast<unsigned>(table.machineCount())));
    if (table.superseded())
        console.out(Format("同じコンピュータの古いレポート %d 件は使いませんでした（新しいものだけを使います）。",
                           table.superseded()));
    if (incomplete)
        console.out(Format("途中で切れたレポート %d 件", incomplete));
    if (table.unnamed())
        console.out(Format("コンピュータ名のないレポート %d 件は、それぞれ 1 行にしました。", table.unnamed()));

    // Both tables are whole before either replaces its old file.
    ReplacingFile machines, programs;
    std::string machinesPath, programsPath;
    if (!WriteTable(inputs.outputFolder, "machines.csv", &SummaryTable::WriteMachines, table, machines,
                    &machinesPath, console) ||
        !WriteTable(inputs.outputFolder, "programs.csv", &SummaryTable::WritePrograms, table, programs,
                    &programsPath, console)) {
        console.err("表は書きませんでした（前の表はそのままです）。");
        return 1;
    }
    ReplacingFile* failed = nullptr;
    if (!CommitTogether({&machines, &programs}, &failed)) {
        console.err(Format("書けませんでした: %s (エラー %lu)", failed->path().c_str(), failed->error()));
        console.err("表は書きませんでした（前の表はそのままです）。");
        return 1;
    }
    console.out(Format("書きました: %s", machinesPath.c_str()));
    console.out(Format("書きました: %s", programsPath.c_str()));
    return 0;
}

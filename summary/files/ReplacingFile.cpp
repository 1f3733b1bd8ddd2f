#include "files/ReplacingFile.h"

#include <algorithm>
#include <cstdio>

#include "core/Text.h"
#include "core/Timing.h"
#include "files/Folders.h"
#include "files/Handle.h"
#include "files/Paths.h"

namespace zkrsum {

namespace {

const size_t kWriteChunk = 64 * 1024;

// Whether what stands at a name is not of the kind to replace (a folder
// for a file, a file for a folder), is read-only, or is a link (a junction
// or a symbolic link, which would lead out of the folder): not ours.
bool NotOurs(DWORD attributes, bool folder)
{
    return (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
           !(attributes & FILE_ATTRIBUTE_DIRECTORY) == folder;
}

// A free name "<prefix><hex>.tmp" in the folder; for a file (create), the
// file made there, open, in *handle.  Empty when none can be had.
std::string TemporaryName(const std::string& folder, const char* prefix, HANDLE* handle,
                          const std::vector<std::string>& taken = {})
{
    static unsigned next = (GetTickCount() ^ GetCurrentProcessId() << 4) & 0xFFFF;
    for (unsigned tries = 0; tries < 0x10000; ++tries) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%X.tmp", prefix, next++ & 0xFFFF);
        std::string path = JoinPath(folder, name);
        if (std::find(taken.begin(), taken.end(), name) != taken.end())
            continue;
        if (!handle) {
            if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
                return name;
            continue;
        }
        *handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (*handle != INVALID_HANDLE_VALUE)
            return name;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return std::string();
    }
    SetLastError(ERROR_FILE_EXISTS);
    return std::string();
}

}  // namespace

std::string FreeTemporaryName(const std::string& folder, const char* prefix, const std::vector<std::string>& taken)
{
    return TemporaryName(folder, prefix, nullptr, taken);
}

ReplacingFile::~ReplacingFile()
{
    Drop();
}

void ReplacingFile::Drop()
{
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
    if (!temporary.empty()) {
        if (isFolder)
            RemoveTree(temporary);
        else
            DeleteFileA(temporary.c_str());
        temporary.clear();
    }
}

bool ReplacingFile::Fail()
{
    lastError = GetLastError();
    Drop();
    return false;
}

bool ReplacingFile::Open(const std::string& folder, const std::string& path)
{
    Drop();
    target = path;
    std::string name = TemporaryName(folder, "ZKS", &handle);
    if (name.empty())
        return Fail();
    temporary = JoinPath(folder, name);
    return true;
}

bool ReplacingFile::OpenFolder(const std::string& folder, const std::string& path)
{
    Drop();
    isFolder = true;
    target = path;
    if (GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES && !RemoveTree(folder))
        return Fail();
    if (!CreateDirectoryA(folder.c_str(), nullptr))
        return Fail();
    temporary = folder;
    return true;
}

void ReplacingFile::SetSteps(std::vector<journal::Phase> phases, std::vector<std::string> files,
                            std::vector<std::string> folders, bool taken)
{
    before = std::move(phases);
    dropFiles = std::move(files);
    dropFolders = std::move(folders);
    previousTaken = taken;
}

bool ReplacingFile::Flush()
{
    if (!WriteWhole(handle, buffer))
        return false;
    buffer.clear();
    return true;
}

bool ReplacingFile::Write(const std::string& bytes)
{
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // A large piece (a whole page) goes as it is, not copied into the buffer.
    if (bytes.size() >= kWriteChunk) {
        if (!Flush() || !WriteWhole(handle, bytes))
            return Fail();
        return true;
    }
    buffer += bytes;
    if (buffer.size() >= kWriteChunk && !Flush())
        return Fail();
    return true;
}

bool ReplacingFile::Finish()
{
    if (isFolder)
        return !temporary.empty();
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    if (!Flush() || (flushed && !FlushFileBuffers(handle)))
        return Fail();
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    return true;
}

bool ReplacingFile::Commit()
{
    std::string folder = target.substr(0, target.find_last_of('\\') == std::string::npos ? 0 : target.find_last_of('\\'));
    journal::Failure failure;
    bool ok = CommitTogether(folder, {this}, &failure);
    if (!ok)
        lastError = failure.error;
    return ok;
}

namespace {

// The name relative to the folder, or empty when it is not in it.
std::string Relative(const std::string& folder, const std::string& path)
{
    std::string prefix = JoinPath(folder, std::string());
    if (path.size() <= prefix.size() || text::NameKey(path.substr(0, prefix.size())) != text::NameKey(prefix))
        return std::string();
    return path.substr(prefix.size());
}

}  // namespace

bool CommitTogether(const std::string& folder, const std::vector<ReplacingFile*>& files, journal::Failure* failed)
{
    auto fail = [&](ReplacingFile* file, const std::string& path, DWORD error) {
        file->lastError = error;
        failed->path = path;
        failed->error = error;
        return false;
    };
    for (ReplacingFile* file : files) {
        if (!file->Finish())
            return fail(file, file->target, file->lastError);
    }
    timing::Mark("commit-flushed");
    // The pages' own steps first, then, for every file: the older kept one
    // aside; the old one to its kept name (or aside); the new one in.
    journal::Plan plan;
    for (const ReplacingFile* file : files)
        for (size_t i = 0; i < file->before.size(); ++i) {
            if (plan.phases.size() <= i)
                plan.phases.resize(i + 1);
            plan.phases[i].insert(plan.phases[i].end(), file->before[i].begin(), file->before[i].end());
        }
    const size_t aside = plan.phases.size(), out = aside + 1, in = aside + 2;
    plan.phases.resize(in + 1);
    std::vector<std::string> taken;  // names no step has made yet
    for (const journal::Phase& phase : plan.phases)
        for (const journal::Step& step : phase)
            taken.push_back(step.from.substr(0, step.from.find('\\')));
    auto asideName = [&] {
        std::string name = TemporaryName(folder, "ZKO", nullptr, taken);
        taken.push_back(name);
        return name;
    };
    for (ReplacingFile* file : files) {
        std::string target = Relative(folder, file->target), temporary = Relative(folder, file->temporary),
                    previous = file->previous.empty() ? std::string() : Relative(folder, file->previous);
        if (target.empty() || temporary.empty() || (!file->previous.empty() && previous.empty()))
            return fail(file, file->target, ERROR_INVALID_NAME);
        for (const std::string* path : {&file->target, &file->previous}) {
            DWORD attributes = path->empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path->c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES)
                continue;
            // A folder, a read-only file or a link of that name is not ours to replace.
            if (NotOurs(attributes, file->isFolder))
                return fail(file, *path, ERROR_ACCESS_DENIED);
            // Nor one another program holds open (a table open in Excel): found
            // before any step, which would fail there.
            if (!file->isFolder && HeldOpen(*path))
                return fail(file, *path, ERROR_SHARING_VIOLATION);
        }
        bool hasPrevious = !previous.empty() && !file->previousTaken &&
                           GetFileAttributesA(file->previous.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (hasPrevious) {
            std::string name = asideName();
            if (name.empty())
                return fail(file, file->previous, GetLastError());
            plan.phases[aside].push_back({journal::Step::kMove, previous, name});
            (file->isFolder ? plan.dropFolders : plan.dropFiles).push_back(name);
        }
        if (GetFileAttributesA(file->target.c_str()) != INVALID_FILE_ATTRIBUTES) {
            std::string movedTo = previous;
            if (movedTo.empty()) {
                movedTo = asideName();
                if (movedTo.empty())
                    return fail(file, file->target, GetLastError());
                (file->isFolder ? plan.dropFolders : plan.dropFiles).push_back(movedTo);
            }
            plan.phases[out].push_back({journal::Step::kMove, target, movedTo});
        }
        plan.phases[in].push_back({journal::Step::kMove, temporary, target});
        plan.dropFiles.insert(plan.dropFiles.end(), file->dropFiles.begin(), file->dropFiles.end());
        plan.dropFolders.insert(plan.dropFolders.end(), file->dropFolders.begin(), file->dropFolders.end());
    }
    timing::Mark("commit-planned");
    if (!journal::Take(folder, plan, failed)) {
        for (ReplacingFile* file : files) {
            file->lastError = failed->error;
            // An undoing that could not move everything back leaves the
            // journal to the next run, which tells each step taken or not
            // by what stands at its two names: the new files stay for it
            // (it removes them once it has undone the rest).
            if (!failed->stranded.empty())
                file->temporary.clear();
        }
        return false;
    }
    for (ReplacingFile* file : files)
        file->temporary.clear();
    return true;
}

}  // namespace zkrsum

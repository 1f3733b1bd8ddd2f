#include "Files.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h(h) {}
    ~FileHandle()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return h; }

private:
    HANDLE h;
};

const size_t kReadChunk = 256 * 1024;
const size_t kWriteChunk = 64 * 1024;

}  // namespace

DWORD LineReader::Read(const std::string& path, const LineSink& line)
{
    // Shared for writing too: a report may be read while the collector
    // still appends to it.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return GetLastError();
    chunk.resize(kReadChunk);
    pending.clear();
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr))
            return GetLastError();
        if (got == 0)
            break;
        Feed(chunk.data(), chunk.data() + got, line);
    }
    Finish(line);
    return 0;
}

void LineReader::ReadBytes(const std::string& bytes, const LineSink& line)
{
    pending.clear();
    Feed(bytes.data(), bytes.data() + bytes.size(), line);
    Finish(line);
}

void LineReader::Feed(const char* at, const char* end, const LineSink& line)
{
    while (at < end) {
        const char* lf = static_cast<const char*>(memchr(at, '\n', end - at));
        const char* stop = lf ? lf : end;
        if (pending.size() < maxLine)
            pending.append(at, std::min<size_t>(stop - at, maxLine - pending.size()));
        if (!lf)
            return;
        if (!pending.empty() && pending.back() == '\r')
            pending.pop_back();
        line(pending, true);
        pending.clear();
        at = lf + 1;
    }
}

void LineReader::Finish(const LineSink& line)
{
    if (!pending.empty())
        line(pending, false);
    pending.clear();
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
    char name[MAX_PATH + 16];
    if (folder.size() > MAX_PATH - 14 || !GetTempFileNameA(folder.c_str(), "ZKS", 0, name))
        return Fail();
    temporary = name;
    handle = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Fail();
    return true;
}

bool ReplacingFile::Flush()
{
    size_t done = 0;
    while (done < buffer.size()) {
        DWORD wrote = 0;
        DWORD size = static_cast<DWORD>(buffer.size() - done);
        if (!WriteFile(handle, buffer.data() + done, size, &wrote, nullptr) || wrote == 0)
            return false;
        done += wrote;
    }
    buffer.clear();
    return true;
}

bool ReplacingFile::Write(const std::string& bytes)
{
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    buffer += bytes;
    if (buffer.size() >= kWriteChunk && !Flush())
        return Fail();
    return true;
}

bool ReplacingFile::Finish()
{
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    if (!Flush() || !FlushFileBuffers(handle))
        return Fail();
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    return true;
}

bool ReplacingFile::Commit()
{
    ReplacingFile* failed = nullptr;
    return CommitTogether({this}, &failed);
}

namespace {

// A free name in the folder of path, for the old file while the new one
// moves in.
std::string AsideName(const std::string& path)
{
    std::string folder = path.substr(0, path.find_last_of('\\') + 1);
    char name[MAX_PATH + 16];
    if (!GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "ZKO", 0, name))
        return std::string();
    DeleteFileA(name);
    return name;
}

}  // namespace

bool CommitTogether(const std::vector<ReplacingFile*>& files, ReplacingFile** failed)
{
    for (ReplacingFile* file : files) {
        if (!file->Finish()) {
            *failed = file;
            return false;
        }
    }
    std::vector<std::string> aside(files.size());
    size_t moved = 0;  // old files moved aside
    size_t placed = 0;  // new files in place
    auto undo = [&](ReplacingFile* file) {
        file->lastError = GetLastError();
        *failed = file;
        for (size_t i = 0; i < placed; ++i)
            MoveFileA(files[i]->target.c_str(), files[i]->temporary.c_str());
        for (size_t i = 0; i < moved; ++i)
            if (!aside[i].empty())
                MoveFileA(aside[i].c_str(), files[i]->target.c_str());
        return false;
    };
    for (; moved < files.size(); ++moved) {
        ReplacingFile* file = files[moved];
        DWORD attributes = GetFileAttributesA(file->target.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            continue;
        // A folder or a read-only file of that name is not ours to replace.
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return undo(file);
        }
        aside[moved] = AsideName(file->target);
        if (aside[moved].empty() || !MoveFileA(file->target.c_str(), aside[moved].c_str())) {
            aside[moved].clear();
            return undo(file);
        }
    }
    for (; placed < files.size(); ++placed)
        if (!MoveFileA(files[placed]->temporary.c_str(), files[placed]->target.c_str()))
            return undo(files[placed]);
    for (size_t i = 0; i < files.size(); ++i) {
        if (!aside[i].empty())
            DeleteFileA(aside[i].c_str());
        files[i]->temporary.clear();
    }
    return true;
}

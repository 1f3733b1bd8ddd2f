// New files written whole: one at once, one in pieces as it is made, or
// many (the site's pages) behind the caller on a few threads.
#pragma once
#include <windows.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace zkrsum {

// Writes a new file whole (replacing one of that name); 0, or the
// system's error code.
DWORD WriteNewFile(const std::string& path, const std::string& bytes);

// A new file written in pieces as they are made (a page too large to be
// held whole), at once, on the caller's thread.
class PieceFile {
public:
    PieceFile() = default;
    ~PieceFile();
    PieceFile(const PieceFile&) = delete;
    PieceFile& operator=(const PieceFile&) = delete;

    // Creates the file (replacing one of that name) at the first piece.
    bool Write(const std::string& path, const std::string& bytes);
    bool started() const { return handle != INVALID_HANDLE_VALUE; }
    // Closes it; false when a write or the close failed.
    bool Close();
    DWORD error() const { return lastError; }

private:
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD lastError = 0;
};

// Writes new files (the site's pages) behind the caller on a few threads:
// under Wine each file is some round trips to the system (create, write,
// close), which several threads overlap.  Files go in batches, so that the
// threads meet seldom; only a few batches wait at a time, so that memory
// stays within them whatever the number of files.
class FileWriter {
public:
    explicit FileWriter(int threads = 4);
    ~FileWriter();  // waits for the files queued
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Queues a file, waiting while too many wait; false once a file failed.
    bool Write(std::string path, std::string bytes);
    // Waits until every file queued is written; false when one failed.
    bool Finish();
    // The first file that failed, and the system's error code.
    const std::string& failedPath() const { return failed; }
    DWORD error() const { return failure; }

    static const size_t kBatch = 16;
    static const LONG kBatchesAhead = 8;

private:
    using Batch = std::vector<std::pair<std::string, std::string>>;
    static DWORD WINAPI Work(void* self);
    bool Queue();
    bool Failed();

    Batch current;
    std::deque<Batch> queue;
    CRITICAL_SECTION lock;
    HANDLE items = nullptr;  // counts the batches queued (and, at the end, one stop for each thread)
    HANDLE room = nullptr;   // counts the batches that may still be queued
    std::vector<HANDLE> threads;
    bool finished = false;
    std::string failed;
    DWORD failure = 0;
};

}  // namespace zkrsum

// Reads the next report files ahead on a few threads.  Opening a file is a
// round trip to the system that costs more than reading a report (under
// Wine about half a millisecond): with several opens under way at once a
// share of ten thousand small reports is read in a fraction of the time.
// The files are handed over in their order, in batches, so that the
// threads meet seldom (each meeting is a system call too); only a few
// batches are held at a time, and a large file is left to the caller to
// stream.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace zkrsum {

class FilePrefetcher {
public:
    struct File {
        DWORD error = 0;     // the system's error code when it could not be read
        bool whole = false;  // bytes hold the whole file; otherwise stream it
        std::string bytes;
    };

    explicit FilePrefetcher(const std::vector<std::string>& paths, int threads = 8);
    ~FilePrefetcher();
    FilePrefetcher(const FilePrefetcher&) = delete;
    FilePrefetcher& operator=(const FilePrefetcher&) = delete;

    // Waits for the file of that index, taken in order, and hands it over.
    File Take(size_t index);
    // Gives a file's buffer back for the files still to come: reused
    // buffers keep the heap from filling with holes between the tables.
    void Recycle(std::string&& bytes);

    static const size_t kBatch = 16;        // files a thread reads at a go
    static const LONG kBatchesAhead = 8;    // batches read but not yet taken
    static const DWORD kMaxBytes = 64 * 1024;  // larger files are streamed

private:
    static DWORD WINAPI Work(void* self);
    void FetchBatch(size_t batch);
    File Fetch(const std::string& path, std::string&& buffer) const;

    const std::vector<std::string>& paths;
    std::vector<File> files;
    std::vector<char> batchReady;
    std::vector<std::string> spare;  // recycled buffers
    LONG nextBatch = 0;
    volatile LONG stopping = 0;
    CRITICAL_SECTION lock;
    HANDLE done = nullptr;   // set when a batch is read
    HANDLE slots = nullptr;  // counts the batches that may still be read ahead
    std::vector<HANDLE> threads;
};

}  // namespace zkrsum

// Reads the next report files ahead on several threads.  A file costs the
// system a few round trips (open, read, close: under Wine three requests
// to its server, create_file, get_handle_fd and close_handle, about 0.25
// to 0.5 ms a file in all), far more than reading a report's bytes; with
// many opens under way at once the server answers them back to back.
//
// Measured under this Wine (32-bit prefix, 10,000 files of 4 KB; the read
// alone against a serial open-read-close of the same files in the same
// process and minute): on a loaded machine (serial 4.6-12.7 s) 4 threads
// gave 0.93-1.12x, 8 threads 0.50-0.81x, 16 threads 0.39-0.57x, 32
// threads 0.36-0.61x, 64 threads 0.35-0.60x; claims of 4, 16 or 64 files
// a thread differed less than the rounds.  On a quieter one (serial
// 2.2-2.4 s, medians of five rounds) 8 threads gave 0.89x, 16 threads
// 0.72x, 32 threads 0.78x, and the earlier design (threads meeting at an
// event and a semaphore each batch) the same within the noise: the
// server's own time, 0.83 s of processor for the serial 10,000 (about
// 28 us a request), is the floor no number of threads goes below.  So:
// 16 threads, claiming 16 files at a go.  Measured again on a machine
// shared with other builds (10,000 files of 4 KB, the read-ahead alone):
// 1 thread 1.81 s, 4 threads 1.15 s, 16 threads 1.33-1.50 s, 64 threads
// 1.16 s, a serial read 1.7-1.8 s.  The run's reading against a serial
// read in the same minute: 0.95-1.09x at 10,000 files; at 100,000 mostly
// 0.91-1.13x (once 1.77x, when the serial read alone got far quicker,
// 10.8 s against its usual 16-17.7 s, and the reading did not).
//
// The threads meet only under a critical section (no system call unless
// two meet at once); a system object is waited on only by whoever has
// nothing to do: the reader when the next file is not read yet, woken
// once a run of files is ready, and the threads when the files read
// ahead are enough.  Files are handed over in their order; a large file
// is left to the caller to stream.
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

    explicit FilePrefetcher(const std::vector<std::string>& paths, int threads = kThreads);
    ~FilePrefetcher();
    FilePrefetcher(const FilePrefetcher&) = delete;
    FilePrefetcher& operator=(const FilePrefetcher&) = delete;

    // Waits for the file of that index, taken in order, and hands it over.
    File Take(size_t index);
    // Gives a file's buffer back for the files still to come: reused
    // buffers keep the heap from filling with holes between the tables.
    void Recycle(std::string&& bytes);

    static const int kThreads = 16;
    static const size_t kBatch = 16;        // files a thread claims at a go
    static const LONG kBatchesAhead = 16;   // batches claimed but not yet taken
    static const DWORD kMaxBytes = 64 * 1024;  // larger files are streamed
    static const size_t kWakeRun = 16;      // files ready before the waiting reader is woken
    // The files between the one taken and the last claimed, by their index
    // modulo this: no more are ever claimed ahead (a store the size of the
    // read-ahead, not of the inputs).
    static const size_t kRing = 2 * kBatch * kBatchesAhead;

private:
    static DWORD WINAPI Work(void* self);
    bool Claim(size_t* first, size_t* end, std::vector<std::string>* buffers);
    void Publish(size_t index, File&& file);
    File Fetch(const std::string& path, std::string&& buffer, std::vector<char>& scratch) const;

    const std::vector<std::string>& paths;
    std::vector<File> files;  // of kRing, by index % kRing
    std::vector<char> ready;
    std::vector<std::string> spare;  // recycled buffers
    size_t nextFile = 0;    // the first file no thread has claimed
    size_t taken = 0;       // files handed over
    size_t readyRun = 0;    // the first file from taken on that is not read yet
    size_t wakeAt = 0;      // the reader waits until readyRun reaches this; 0: it does not wait
    LONG sleepers = 0;      // threads waiting for room
    bool stopping = false;
    CRITICAL_SECTION lock;  // guards all of the above
    HANDLE readerWakes = nullptr;  // set when the run the reader waits for is read
    HANDLE room = nullptr;         // released once for each thread woken
    std::vector<HANDLE> threads;
};

}  // namespace zkrsum

#include "files/Prefetch.h"

#include <algorithm>
#include <new>

#include "files/Handle.h"

namespace zkrsum {

FilePrefetcher::FilePrefetcher(const std::vector<std::string>& paths, int threadCount)
    : paths(paths), files(std::min(paths.size(), kRing)), ready(files.size(), 0)
{
    InitializeCriticalSection(&lock);
    if (paths.size() <= 1)
        return;  // the caller reads the file itself
    // No more threads than batches to claim.
    size_t batches = (paths.size() + kBatch - 1) / kBatch;
    threadCount = static_cast<int>(std::min<size_t>(threadCount, batches));
    readerWakes = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    room = CreateSemaphoreA(nullptr, 0, threadCount, nullptr);
    if (!readerWakes || !room)
        return;
    for (int i = 0; i < threadCount; ++i) {
        DWORD id = 0;
        HANDLE thread = CreateThread(nullptr, 64 * 1024, Work, this, 0, &id);
        if (thread)
            threads.push_back(thread);
    }
}

FilePrefetcher::~FilePrefetcher()
{
    EnterCriticalSection(&lock);
    stopping = true;
    LONG waking = sleepers;
    sleepers = 0;
    LeaveCriticalSection(&lock);
    if (waking)
        ReleaseSemaphore(room, waking, nullptr);
    if (!threads.empty())
        WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
    for (HANDLE thread : threads)
        CloseHandle(thread);
    if (readerWakes)
        CloseHandle(readerWakes);
    if (room)
        CloseHandle(room);
    DeleteCriticalSection(&lock);
}

// Claims the next batch of files, waiting while enough are read ahead;
// false when there is none left, or the reader is gone.
bool FilePrefetcher::Claim(size_t* first, size_t* end, std::vector<std::string>* buffers)
{
    EnterCriticalSection(&lock);
    while (!stopping && nextFile < paths.size() && nextFile >= taken + kBatch * kBatchesAhead) {
        ++sleepers;
        LeaveCriticalSection(&lock);
        WaitForSingleObject(room, INFINITE);
        EnterCriticalSection(&lock);
    }
    bool claimed = !stopping && nextFile < paths.size();
    if (claimed) {
        *first = nextFile;
        *end = std::min(paths.size(), nextFile + kBatch);
        nextFile = *end;
        buffers->resize(*end - *first);
        for (size_t i = 0; i < buffers->size() && !spare.empty(); ++i) {
            (*buffers)[i] = std::move(spare.back());
            spare.pop_back();
        }
    }
    LeaveCriticalSection(&lock);
    return claimed;
}

void FilePrefetcher::Publish(size_t index, File&& file)
{
    EnterCriticalSection(&lock);
    files[index % kRing] = std::move(file);
    ready[index % kRing] = 1;
    while (readyRun < paths.size() && ready[readyRun % kRing])
        ++readyRun;
    bool wake = wakeAt && readyRun >= wakeAt;
    if (wake)
        wakeAt = 0;
    LeaveCriticalSection(&lock);
    if (wake)
        SetEvent(readerWakes);
}

DWORD WINAPI FilePrefetcher::Work(void* self)
{
    auto* me = static_cast<FilePrefetcher*>(self);
    std::vector<char> scratch(kMaxBytes + 1);
    std::vector<std::string> buffers;
    size_t first = 0, end = 0;
    while (me->Claim(&first, &end, &buffers))
        for (size_t i = first; i < end; ++i)
            me->Publish(i, me->Fetch(me->paths[i], std::move(buffers[i - first]), scratch));
    return 0;
}

// Opens, reads and closes; OpenDiskFile's GetFileType, which keeps a pipe
// from being read, asks the handle only (under Wine it fetches the
// descriptor the read then goes on with: no request more).  One read asks
// for one byte more than a file kept whole may hold: a read of a file
// returns fewer bytes than asked only at the file's end, so a file that
// ends within it is whole; one that fills it (a large file, or one that
// grew while read) is left to the caller, who reads it to its end.
FilePrefetcher::File FilePrefetcher::Fetch(const std::string& path, std::string&& buffer,
                                           std::vector<char>& scratch) const
{
    File file;
    FileHandle handle(OpenDiskFile(path, &file.error));
    if (handle.get() == INVALID_HANDLE_VALUE)
        return file;
    DWORD got = 0;
    if (!ReadFile(handle.get(), scratch.data(), static_cast<DWORD>(scratch.size()), &got, nullptr)) {
        file.error = GetLastError();
    } else if (got < scratch.size()) {
        // Without the memory, the reader streams the file (and meets the
        // shortage itself, on its own thread, where it is told).
        try {
            buffer.assign(scratch.data(), got);
        } catch (const std::bad_alloc&) {
            return file;
        }
        file.bytes = std::move(buffer);
        file.whole = true;
    }
    return file;
}

FilePrefetcher::File FilePrefetcher::Take(size_t index)
{
    if (threads.empty())
        return File();  // not whole: the caller reads it
    EnterCriticalSection(&lock);
    while (!ready[index % kRing]) {
        // Woken once a run of files is read, not at each one.
        wakeAt = std::min(paths.size(), index + kWakeRun);
        LeaveCriticalSection(&lock);
        WaitForSingleObject(readerWakes, INFINITE);
        EnterCriticalSection(&lock);
    }
    File file = std::move(files[index % kRing]);
    files[index % kRing] = File();
    ready[index % kRing] = 0;  // the slot of a file kRing on
    taken = index + 1;
    // The threads waiting for room go on once half the files read ahead are taken.
    LONG waking = 0;
    if (sleepers && nextFile + kBatch * kBatchesAhead / 2 <= taken + kBatch * kBatchesAhead) {
        waking = sleepers;
        sleepers = 0;
    }
    LeaveCriticalSection(&lock);
    if (waking)
        ReleaseSemaphore(room, waking, nullptr);
    return file;
}

void FilePrefetcher::Recycle(std::string&& bytes)
{
    if (threads.empty() || bytes.capacity() == 0)
        return;
    EnterCriticalSection(&lock);
    spare.push_back(std::move(bytes));
    LeaveCriticalSection(&lock);
}

}  // namespace zkrsum

#include "Prefetch.h"

#include <algorithm>
#include <new>

#include "Files.h"

namespace zkrsum {

FilePrefetcher::FilePrefetcher(const std::vector<std::string>& paths, int threadCount)
    : paths(paths), files(paths.size()), batchReady(paths.size() / kBatch + 1, 0)
{
    InitializeCriticalSection(&lock);
    done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    slots = CreateSemaphoreA(nullptr, kBatchesAhead, kBatchesAhead + threadCount, nullptr);
    if (!done || !slots || paths.size() <= 1)
        return;  // the caller reads each file itself
    for (int i = 0; i < threadCount; ++i) {
        DWORD id = 0;
        HANDLE thread = CreateThread(nullptr, 64 * 1024, Work, this, 0, &id);
        if (thread)
            threads.push_back(thread);
    }
}

FilePrefetcher::~FilePrefetcher()
{
    InterlockedExchange(&stopping, 1);
    if (slots)
        ReleaseSemaphore(slots, static_cast<LONG>(threads.size()), nullptr);
    if (!threads.empty())
        WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
    for (HANDLE thread : threads)
        CloseHandle(thread);
    if (done)
        CloseHandle(done);
    if (slots)
        CloseHandle(slots);
    DeleteCriticalSection(&lock);
}

DWORD WINAPI FilePrefetcher::Work(void* self)
{
    auto* me = static_cast<FilePrefetcher*>(self);
    for (;;) {
        // Hold no more than a few batches that the reader has not taken:
        // a slot for each, given back as the reader takes one.
        WaitForSingleObject(me->slots, INFINITE);
        if (me->stopping)
            return 0;
        // Claimed under the lock: on Windows 95 InterlockedIncrement tells
        // only the sign of the new value.
        EnterCriticalSection(&me->lock);
        LONG batch = me->nextBatch++;
        LeaveCriticalSection(&me->lock);
        if (static_cast<size_t>(batch) * kBatch >= me->paths.size())
            return 0;
        me->FetchBatch(static_cast<size_t>(batch));
    }
}

FilePrefetcher::File FilePrefetcher::Fetch(const std::string& path, std::string&& buffer) const
{
    File file;
    file.bytes = std::move(buffer);
    FileHandle handle(OpenDiskFile(path, &file.error));
    HANDLE h = handle.get();
    if (h == INVALID_HANDLE_VALUE) {
        file.bytes.clear();
        return file;
    }
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    if (size != INVALID_FILE_SIZE && high == 0 && size <= kMaxBytes) {
        // One byte more than the size tells whether it has grown meanwhile.
        // Without the memory, the reader streams the file (and meets the
        // shortage itself, on its own thread, where it is told).
        try {
            file.bytes.resize(size + 1);
        } catch (const std::bad_alloc&) {
            file.bytes = std::string();
            return file;
        }
        DWORD got = 0;
        if (!ReadFile(h, &file.bytes[0], size + 1, &got, nullptr)) {
            file.error = GetLastError();
        } else if (got <= size) {
            file.bytes.resize(got);
            file.whole = true;
        }
    }
    if (!file.whole)
        file.bytes.clear();
    return file;
}

void FilePrefetcher::FetchBatch(size_t batch)
{
    size_t first = batch * kBatch;
    size_t end = std::min(paths.size(), first + kBatch);
    std::vector<std::string> buffers(end - first);
    EnterCriticalSection(&lock);
    for (size_t i = 0; i < buffers.size() && !spare.empty(); ++i) {
        buffers[i] = std::move(spare.back());
        spare.pop_back();
    }
    LeaveCriticalSection(&lock);
    std::vector<File> fetched;
    for (size_t i = first; i < end; ++i)
        fetched.push_back(Fetch(paths[i], std::move(buffers[i - first])));
    EnterCriticalSection(&lock);
    for (size_t i = batch * kBatch; i < end; ++i)
        files[i] = std::move(fetched[i - batch * kBatch]);
    batchReady[batch] = 1;
    LeaveCriticalSection(&lock);
    SetEvent(done);
}

FilePrefetcher::File FilePrefetcher::Take(size_t index)
{
    if (threads.empty())
        return File();  // not whole: the caller reads it
    size_t batch = index / kBatch;
    for (;;) {
        EnterCriticalSection(&lock);
        bool ready = batchReady[batch] != 0;
        LeaveCriticalSection(&lock);
        if (ready)
            break;
        WaitForSingleObject(done, INFINITE);
    }
    // The batch is complete and no thread writes it again.
    File file = std::move(files[index]);
    files[index] = File();
    if (index + 1 == paths.size() || (index + 1) % kBatch == 0)
        ReleaseSemaphore(slots, 1, nullptr);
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

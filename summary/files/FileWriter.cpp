#include "files/FileWriter.h"

#include "files/Handle.h"

namespace zkrsum {

DWORD WriteNewFile(const std::string& path, const std::string& bytes)
{
    PieceFile file;
    return file.Write(path, bytes) && file.Close() ? 0 : file.error();
}

PieceFile::~PieceFile()
{
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
}

bool PieceFile::Write(const std::string& path, const std::string& bytes)
{
    if (lastError)
        return false;
    if (handle == INVALID_HANDLE_VALUE) {
        handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            lastError = GetLastError();
            return false;
        }
    }
    if (WriteWhole(handle, bytes))
        return true;
    lastError = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    return false;
}

bool PieceFile::Close()
{
    if (handle != INVALID_HANDLE_VALUE && !CloseHandle(handle) && !lastError)
        lastError = GetLastError();
    handle = INVALID_HANDLE_VALUE;
    return lastError == 0;
}

FileWriter::FileWriter(int threadCount)
{
    InitializeCriticalSection(&lock);
    items = CreateSemaphoreA(nullptr, 0, kBatchesAhead + threadCount, nullptr);
    room = CreateSemaphoreA(nullptr, kBatchesAhead, kBatchesAhead, nullptr);
    for (int i = 0; items && room && i < threadCount; ++i) {
        DWORD id = 0;
        HANDLE thread = CreateThread(nullptr, 64 * 1024, Work, this, 0, &id);
        if (thread)
            threads.push_back(thread);
    }
}

FileWriter::~FileWriter()
{
    Finish();
    for (HANDLE thread : threads)
        CloseHandle(thread);
    if (items)
        CloseHandle(items);
    if (room)
        CloseHandle(room);
    DeleteCriticalSection(&lock);
}

DWORD WINAPI FileWriter::Work(void* self)
{
    auto* me = static_cast<FileWriter*>(self);
    for (;;) {
        WaitForSingleObject(me->items, INFINITE);
        EnterCriticalSection(&me->lock);
        if (me->queue.empty()) {  // the stop: every batch is taken
            LeaveCriticalSection(&me->lock);
            return 0;
        }
        Batch batch = std::move(me->queue.front());
        me->queue.pop_front();
        LeaveCriticalSection(&me->lock);
        ReleaseSemaphore(me->room, 1, nullptr);
        for (const auto& file : batch) {
            if (me->Failed())
                break;
            DWORD error = WriteNewFile(file.first, file.second);
            EnterCriticalSection(&me->lock);
            if (error && !me->failure) {
                me->failure = error;
                me->failed = file.first;
            }
            LeaveCriticalSection(&me->lock);
        }
    }
}

bool FileWriter::Failed()
{
    EnterCriticalSection(&lock);
    bool failedYet = failure != 0;
    LeaveCriticalSection(&lock);
    return failedYet;
}

bool FileWriter::Queue()
{
    if (current.empty())
        return !Failed();
    if (threads.empty()) {  // no thread to be had: written here
        for (const auto& file : current)
            if (!failure && (failure = WriteNewFile(file.first, file.second)) != 0)
                failed = file.first;
        current.clear();
        return !failure;
    }
    WaitForSingleObject(room, INFINITE);
    EnterCriticalSection(&lock);
    queue.push_back(std::move(current));
    LeaveCriticalSection(&lock);
    current = Batch();
    ReleaseSemaphore(items, 1, nullptr);
    return !Failed();
}

bool FileWriter::Write(std::string path, std::string bytes)
{
    if (finished || Failed())
        return false;
    current.emplace_back(std::move(path), std::move(bytes));
    return current.size() < kBatch || Queue();
}

bool FileWriter::Finish()
{
    if (!finished) {
        finished = true;
        Queue();
        if (!threads.empty()) {
            ReleaseSemaphore(items, static_cast<LONG>(threads.size()), nullptr);
            WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
        }
    }
    return !failure;
}

}  // namespace zkrsum

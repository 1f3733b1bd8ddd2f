#include "TextFile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Handles.h"

namespace zkr {

namespace {

// How long a writer waits for another one to release a shared file.
const DWORD kLockWait = 30000;

bool IsLockedError(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Moves the file pointer by *offset from origin and leaves the new position
// in *offset.  SetFilePointer with its high word, since SetFilePointerEx
// exists only from Windows 2000 on.
bool MoveFilePointer(HANDLE file, LARGE_INTEGER* offset, DWORD origin)
{
    LONG high = offset->HighPart;
    SetLastError(NO_ERROR);
    DWORD low = SetFilePointer(file, static_cast<LONG>(offset->LowPart), &high, origin);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
        return false;
    offset->LowPart = low;
    offset->HighPart = high;
    return true;
}

// Opens a file to read, shared with readers and writers; an invalid handle
// for anything but a disk file, which is closed again before any read.
HANDLE OpenDiskFile(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE && GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

// The bytes of an open file; all ones when the system cannot tell.
unsigned long long FileBytes(HANDLE file)
{
    DWORD high = 0;
    SetLastError(NO_ERROR);
    DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return ~0ull;
    return (static_cast<unsigned long long>(high) << 32) | low;
}

unsigned long long FreeAddressSpace()
{
    MEMORYSTATUS status = {};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    return status.dwAvailVirtual;
}

const DWORD kReadChunk = 65536;

// Writes bytes whole, in writes of at most a megabyte.
bool WritePiece(HANDLE file, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD wrote = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr) || wrote != chunk)
            return false;
        done += wrote;
    }
    return true;
}

}  // namespace

ReadStatus ReadFileLines(const char* path, const std::function<void(const std::string&)>& line)
{
    KernelHandle file(OpenDiskFile(path));
    if (!file.valid())
        return ReadStatus::OpenFailed;
    unsigned long long size = FileBytes(file.get());
    if (size != ~0ull && size >= FreeAddressSpace())
        throw std::bad_alloc();

    std::vector<char> chunk(kReadChunk);
    std::string text;  // the line being read, reused for every line
    bool open = false;  // text holds the start of a line without its end
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk.data(), kReadChunk, &got, nullptr))
            return ReadStatus::ReadFailed;
        if (got == 0)
            break;
        const char* at = chunk.data();
        const char* end = at + got;
        while (at < end) {
            const char* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
            if (!feed) {
                text.append(at, end);
                open = true;
                break;
            }
            text.append(at, feed);
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            line(text);
            text.clear();
            open = false;
            at = feed + 1;
        }
    }
    if (open)
        line(text);
    return ReadStatus::Read;
}

WriteStatus WriteWholeFile(const char* path, const std::string& bytes, bool append, DWORD* error)
{
    bool given = false;
    return WriteWholeFile(path, [&bytes, &given](std::string& piece) {
        if (given)
            return false;
        piece = bytes;
        given = true;
        return !piece.empty();
    }, append, error);
}

WriteStatus WriteWholeFile(const char* path, const std::function<bool(std::string&)>& next, bool append,
                           DWORD* error)
{
    DWORD ignored;
    DWORD& code = error ? *error : ignored;
    code = 0;
    // A longer path is never silently cut to another file's name.
    if (std::strlen(path) >= MAX_PATH) {
        code = ERROR_FILENAME_EXCED_RANGE;
        return WriteStatus::OpenFailed;
    }

    // Other writers are denied while the report goes in, so reports appended
    // to one shared file by many machines stay whole.  Wait while another
    // collector holds it.
    KernelHandle file;
    DWORD start = GetTickCount();
    DWORD pause = 10 + GetCurrentProcessId() % 17;
    for (;;) {
        file.Reset(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr));
        if (file.valid())
            break;
        code = GetLastError();
        if (!IsLockedError(code) || GetTickCount() - start >= kLockWait)
            return WriteStatus::OpenFailed;
        Sleep(pause);
        pause = pause < 200 ? pause * 2 : 200;
    }

    // A report name that is a device (NUL, COM1, \\.\…) would swallow the
    // report without a word: only a disk file counts as opened.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        code = ERROR_INVALID_NAME;
        return WriteStatus::OpenFailed;
    }

    LARGE_INTEGER end = {};
    if (append && !MoveFilePointer(file.get(), &end, FILE_END)) {
        code = GetLastError();
        return WriteStatus::WriteFailed;
    }

    bool ok = true;
    code = 0;
    std::string piece;
    try {
        while (ok && next(piece))
            ok = WritePiece(file.get(), piece);
    } catch (const std::bad_alloc&) {
        ok = false;
        code = ERROR_NOT_ENOUGH_MEMORY;
    }
    ok = ok && FlushFileBuffers(file.get());
    if (!ok) {
        if (code == 0)
            code = GetLastError();
        if (code == 0)
            code = ERROR_DISK_FULL;
        // Take back a partial report, so the next one appended starts clean.
        if (append && MoveFilePointer(file.get(), &end, FILE_BEGIN))
            SetEndOfFile(file.get());
        return WriteStatus::WriteFailed;
    }
    if (!file.Close()) {
        code = GetLastError();
        return WriteStatus::WriteFailed;
    }
    return WriteStatus::Written;
}

}  // namespace zkr

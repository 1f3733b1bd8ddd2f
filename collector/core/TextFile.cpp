#include "TextFile.h"

#include <algorithm>
#include <cstring>

#include "Handles.h"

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

}  // namespace

bool ReadWholeFile(const char* path, std::string& bytes)
{
    bytes.clear();
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return false;
    char chunk[65536];
    DWORD got = 0;
    for (;;) {
        if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr))
            return false;
        if (got == 0)
            return true;
        bytes.append(chunk, got);
    }
}

WriteStatus WriteWholeFile(const char* path, const std::string& bytes, bool append, DWORD* error)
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
    FileHandle file;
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

    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD wrote = 0;
        ok = WriteFile(file.get(), bytes.data() + done, chunk, &wrote, nullptr) && wrote == chunk;
        done += wrote;
    }
    ok = ok && FlushFileBuffers(file.get());
    if (!ok) {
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


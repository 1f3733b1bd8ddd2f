/*
 * Reads report files line by line as Shift-JIS, whatever encoding their parts are in, and replaces
 * old output with new by renaming. Stream passes each block to Scan, which splits it at report
 * headers; Decode and Feed turn the parts into lines for the caller's sink, and a line split
 * between blocks waits in pending. Output is built under a temporary name, and CommitTogether
 * renames a set into place or turns the renames back. FileWriter hands batches of files to worker
 * threads through a bounded queue, and Finish gives its final result.
 */
#include "Files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Text.h"

namespace zkrsum {

namespace {

const size_t kReadChunk = 256 * 1024;  // a block the processor's cache holds while it is scanned
const size_t kWriteChunk = 64 * 1024;

}  // namespace

// Tests what follows the last \, / or : up to its first dot, since Windows can map a device name
// with a folder and extension to the device: C:\out\com1.tar.gz is tested as com1.
bool IsDeviceName(const std::string& path)
{
    size_t slash = path.find_last_of("\\/:");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    name = name.substr(0, name.find('.'));
    // Windows ignores blanks before the extension: "COM1 .txt" is COM1 too.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    name = text::NameKey(name);
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* device : kDevices)
        if (name == device)
            return true;
    return name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) &&
           name[3] >= '1' && name[3] <= '9';
}

// On success *error is 0 and the caller closes the handle. The name is tested before CreateFileA
// because opening a device can already act on it or wait; GetFileType then turns down what the
// names do not tell, such as a pipe.
HANDLE OpenDiskFile(const std::string& path, DWORD* error)
{
    *error = 0;
    if (IsDeviceName(path)) {
        *error = kNotADiskFile;
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return h;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        *error = kNotADiskFile;
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

// A low half of 0xFFFFFFFF is a legal position but equals INVALID_SET_FILE_POINTER, so
// GetLastError has to tell it from a failure. Offset 0x100000005 goes as high 1, low 5.
bool SeekTo(HANDLE file, std::uint64_t offset)
{
    LONG high = static_cast<LONG>(offset >> 32);
    return SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN) !=
               INVALID_SET_FILE_POINTER ||
           GetLastError() == NO_ERROR;
}

DWORD LineReader::Read(const std::string& path, const LineSink& line)
{
    DWORD error = 0;
    FileHandle file(OpenDiskFile(path, &error));
    Start();
    if (file.get() == INVALID_HANDLE_VALUE)
        return error;
    return Stream(file.get(), line);
}

// Goes on from a place that Scan noted in lastResume. Start comes first because it would wipe the
// values set below; file is left open.
DWORD LineReader::ReadFrom(HANDLE file, const Resume& at, const LineSink& line)
{
    Start();
    if (!SeekTo(file, at.offset))
        return GetLastError();
    resumed = true;
    firstKind = at.firstKind;
    number = at.line - 1;
    unmappedBefore = at.unmapped;
    rawAt = at.offset;
    return Stream(file, line);
}

// Each turn reads behind the held bytes and moves what Scan did not use to the front: 40 held,
// 1000 read and 1010 used leave 30. The empty read at the end still goes through Scan, with final
// set, so that the held bytes are decoded too.
DWORD LineReader::Stream(HANDLE file, const LineSink& line)
{
    // The bytes kept back from the last read (where a header may begin that
    // is not told yet) stand first in raw; the room after them, filled once,
    // is read into as it is.
    size_t held = 0;
    for (;;) {
        if (raw.size() < held + kReadChunk)
            raw.resize(held + kReadChunk);
        DWORD got = 0;
        if (!ReadFile(file, &raw[held], static_cast<DWORD>(kReadChunk), &got, nullptr))
            return GetLastError();
        bytes += got;
        size_t size = held + got;
        size_t done = Scan(raw.data(), size, got == 0, line);
        held = size - done;
        std::memmove(&raw[0], raw.data() + done, held);
        // Moved on only after Scan, which adds rawAt to positions in this block for lastResume.
        rawAt += done;
        if (got == 0)
            break;
    }
    Finish(line);
    return 0;
}

void LineReader::ReadBytes(const std::string& bytes, const LineSink& line)
{
    Start();
    this->bytes = bytes.size();
    Scan(bytes.data(), bytes.size(), true, line);
    Finish(line);
}

// The assignment gives the members their starting values, so one added later needs a line here
// only if its memory is to be kept.
void LineReader::Start()
{
    // A fresh reader that keeps the room of the last one's buffers.
    LineReader fresh(maxLine);
    fresh.raw.swap(raw);
    fresh.pending.swap(pending);
    fresh.converted.swap(converted);
    *this = std::move(fresh);
    // A read that failed midway may have left part of a line here.
    pending.clear();
}

// Decodes data up to where a header may begin that the bytes so far do not
// tell; returns how far.  At each report header the encoding its own lines
// tell takes over.
size_t LineReader::Scan(const char* data, size_t size, bool final, const LineSink& line)
{
    size_t at = 0;
    if (first) {
        first = false;
        // Asked only of the first data; at becomes the length of its byte order mark, which is
        // thus not decoded. A resumed read begins inside the file, so it keeps the firstKind it
        // was given.
        currentKind = encoding::Detect(data, size, &at);
        if (!resumed)
            firstKind = currentKind;
        converter = encoding::ToShiftJis(currentKind);
        searchFrom = at;
    }
    for (;;) {
        encoding::HeaderSearch header = encoding::FindHeader(data, at, size, searchFrom, final);
        searchFrom = header.next;
        // The bytes before the header are still in the old encoding, so they are decoded before
        // Restart changes it. A header at 503 with a 3-byte mark before it stops the decoding at
        // 500.
        Decode(data + at, data + header.at - header.bom, line);
        if (!header.found) {
            // The next call's data begins at header.at, so the search position shifts with it:
            // next 900 and at 860 give 40.
            searchFrom -= header.at;
            return header.at;
        }
        // Must precede the lastResume test: it sets keptFrom and adds the finished part's count to
        // unmappedBefore.
        Restart(header.kind, line);
        // At a line's start, with nothing before it to drop: a read may begin here.
        if (keptFrom == 0 && header.bom == 0 &&
            (header.kind == encoding::Kind::ShiftJis || header.kind == encoding::Kind::Utf8))
            lastResume = {rawAt + header.at, number + 1, unmappedBefore, firstKind};
        at = header.at;
    }
}

// Shift-JIS goes to Feed without a copy. For the other encodings converter keeps a character split
// between two calls, so it must live until Restart or Finish ends it.
void LineReader::Decode(const char* at, const char* end, const LineSink& line)
{
    if (currentKind == encoding::Kind::ShiftJis) {
        Feed(at, end, line);
        return;
    }
    converted.clear();
    converter.Convert(at, end - at, &converted);
    Feed(converted.data(), converted.data() + converted.size(), line);
}

// A report's header begins here: what the last report left unfinished is
// written out, and its own encoding reads on.
void LineReader::Restart(encoding::Kind kind, const LineSink& line)
{
    converted.clear();
    converter.Finish(&converted);
    Feed(converted.data(), converted.data() + converted.size(), line);
    // Read after converter.Finish, which may add to the count, and before the converter is
    // replaced.
    unmappedBefore += converter.unmapped();
    currentKind = kind;
    converter = encoding::ToShiftJis(kind);
    // The header is kept even after a line already read past its limit.
    if (overflow) {
        // The earlier text is cut to the limit on a character boundary. overflow is cleared so
        // that the header is kept, and cutBefore remembers the loss for Deliver.
        pending.resize(Boundary(keptFrom, keptFrom + maxLine));
        overflow = false;
        cutBefore = true;
    }
    // The limit counts afresh from here: with 300 bytes pending and maxLine 1000, the text may
    // reach 1300.
    keptFrom = pending.size();
    headerInPending = true;
}

// Looking for the LF byte alone is enough, since the second byte of a Shift-JIS character is never
// below 0x40.
void LineReader::Feed(const char* at, const char* end, const LineSink& line)
{
    while (at < end) {
        const char* lf = text::FindByte(at, end, '\n');
        if (!lf) {
            Keep(at, end);
            return;
        }
        // A line whole in the buffer, within the limit, goes as it stands.
        const char* stop = lf > at && lf[-1] == '\r' ? lf - 1 : lf;
        if (pending.empty() && !cutBefore && static_cast<size_t>(stop - at) <= maxLine) {
            DeliverInPlace(line, at, stop);
        } else {
            // Kept up to the LF, not to stop, because Deliver removes the CR, which may also have
            // come with an earlier piece.
            Keep(at, lf);
            Deliver(line, true);
        }
        at = lf + 1;
    }
}

// pending stays within keptFrom + maxLine + 1. With maxLine 1000, keptFrom 0 and 998 bytes
// pending, room is 3: a fourth byte is dropped and sets overflow.
void LineReader::Keep(const char* at, const char* end)
{
    // One byte more than the limit: a CR before the LF.
    size_t room = keptFrom + maxLine + 1 - pending.size();
    size_t n = end - at;
    if (n > room) {
        n = room;
        overflow = true;
    }
    pending.append(at, n);
}

// The last character boundary of pending at or before limit, counted from
// from (a boundary).
size_t LineReader::Boundary(size_t from, size_t limit) const
{
    // Walks from a known boundary because a byte's role shows only from those before it. For two
    // 2-byte characters and limit 3, i reaches 2, the next would end at 4, and 2 is returned.
    size_t i = from;
    while (i < limit && i < pending.size()) {
        size_t width = text::IsLeadByte(static_cast<unsigned char>(pending[i])) ? 2 : 1;
        if (i + width > limit)
            break;
        i += width;
    }
    return i;
}

// A CR is dropped only before an LF that was seen; in an unterminated last line it is text.
// maxLine + 1 bytes may remain without overflow set, so the length is tested as well.
void LineReader::Deliver(const LineSink& line, bool terminated)
{
    if (terminated && !overflow && !pending.empty() && pending.back() == '\r')
        pending.resize(pending.size() - 1);
    bool over = overflow || pending.size() - keptFrom > maxLine;
    if (over)
        pending.resize(Boundary(keptFrom, keptFrom + maxLine));
    ++number;
    lineCut = over || cutBefore;
    headerInLine = headerInPending;
    line(pending, terminated);
    pending.clear();
    keptFrom = 0;
    overflow = cutBefore = headerInPending = false;
}

// The same as Deliver, for a whole line of the buffer with nothing of it
// pending or cut before.
void LineReader::DeliverInPlace(const LineSink& line, const char* at, const char* end)
{
    ++number;
    lineCut = false;
    headerInLine = headerInPending;
    // The view points into a buffer that later input may overwrite, so a sink must copy what it
    // keeps.
    line(std::string_view(at, end - at), true);
    headerInPending = false;
}

// Input that ends in LF leaves pending empty, so no extra empty line is delivered.
void LineReader::Finish(const LineSink& line)
{
    converted.clear();
    converter.Finish(&converted);
    Feed(converted.data(), converted.data() + converted.size(), line);
    if (!pending.empty())
        Deliver(line, false);
}

namespace {

// Whether what stands at a name is not of the kind to replace (a folder
// for a file, a file for a folder), or is read-only: not ours.
bool NotOurs(DWORD attributes, bool folder)
{
    // The ! binds before ==: a file where a folder is wanted gives true == true, a folder where a
    // file is wanted gives false == false.
    return (attributes & FILE_ATTRIBUTE_READONLY) || !(attributes & FILE_ATTRIBUTE_DIRECTORY) == folder;
}

}  // namespace

// Deletes what was not committed; CommitTogether clears temporary, after which there is nothing to
// delete.
ReplacingFile::~ReplacingFile()
{
    Drop();
}

void ReplacingFile::Drop()
{
    // Closed first, since Windows does not delete a file that is open without sharing.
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
    // Read before Drop, whose calls can change it.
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
    // GetTempFileNameA has already created an empty file of this name; noted before the opening,
    // so that Fail deletes it if that fails.
    temporary = name;
    handle = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Fail();
    return true;
}

// Clears the working name folder, then renames reuse to it with its contents. When reuse is
// missing, not ours or cannot be moved, an empty folder is made instead.
bool ReplacingFile::OpenFolder(const std::string& folder, const std::string& path, const std::string& reuse)
{
    Drop();
    isFolder = true;
    target = path;
    if (GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES && !RemoveTree(folder))
        return Fail();
    DWORD reused = reuse.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(reuse.c_str());
    bool moved = reused != INVALID_FILE_ATTRIBUTES && !NotOurs(reused, true) && MoveFileA(reuse.c_str(), folder.c_str());
    if (!moved && !CreateDirectoryA(folder.c_str(), nullptr))
        return Fail();
    temporary = folder;
    return true;
}

namespace {

// WriteFile may take only part of the bytes, so the loop goes on from done. A call that writes
// nothing counts as a failure, or the loop might not end.
bool WriteAll(HANDLE handle, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        DWORD size = static_cast<DWORD>(bytes.size() - done);
        if (!WriteFile(handle, bytes.data() + done, size, &wrote, nullptr) || wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}

}  // namespace

bool ReplacingFile::Flush()
{
    if (!WriteAll(handle, buffer))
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
        // The buffer goes out first to keep the bytes in order.
        if (!Flush() || !WriteAll(handle, bytes))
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
    // The data is forced to disk before any renaming, and the handle closed, since a file open
    // without sharing cannot be renamed.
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
    // The same folder makes the move a plain rename. A path without a backslash gives npos + 1 =
    // 0, an empty folder, and "." is used.
    std::string folder = path.substr(0, path.find_last_of('\\') + 1);
    char name[MAX_PATH + 16];
    if (!GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "ZKO", 0, name))
        return std::string();
    // GetTempFileNameA left an empty file there, and MoveFileA does not replace an existing one.
    DeleteFileA(name);
    return name;
}

void Remove(const std::string& path, bool folder)
{
    if (folder)
        RemoveTree(path);
    else
        DeleteFileA(path.c_str());
}

}  // namespace

// Works in four passes: finish all the files, move the old ones away, move the new ones in, drop
// what stands aside. A failed move turns back those already made, and *failed is the file that
// stopped the commit.
bool CommitTogether(const std::vector<ReplacingFile*>& files, ReplacingFile** failed)
{
    for (ReplacingFile* file : files) {
        if (!file->Finish()) {
            *failed = file;
            return false;
        }
    }
    // For each file: where an older kept file went, whether the old file
    // was moved away (to its kept name, or aside), whether the new is in.
    struct Step {
        std::string aside;    // the old file, or the older kept one, while the new moves in
        std::string oldMovedTo;
        bool placed = false;
    };
    std::vector<Step> steps(files.size());
    // Takes the error before its own moves change it. The order frees each name before it is
    // needed: the new file leaves target, the old one returns there from its kept name, then the
    // older kept one returns to that.
    auto undo = [&](ReplacingFile* file) {
        file->lastError = GetLastError();
        *failed = file;
        for (size_t i = 0; i < files.size(); ++i) {
            ReplacingFile& f = *files[i];
            if (steps[i].placed)
                MoveFileA(f.target.c_str(), f.temporary.c_str());
            if (!steps[i].oldMovedTo.empty())
                MoveFileA(steps[i].oldMovedTo.c_str(), f.target.c_str());
            if (!steps[i].aside.empty() && steps[i].aside != steps[i].oldMovedTo)
                MoveFileA(steps[i].aside.c_str(), f.previous.c_str());
        }
        return false;
    };
    for (size_t i = 0; i < files.size(); ++i) {
        ReplacingFile* file = files[i];
        DWORD attributes = GetFileAttributesA(file->target.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            continue;
        // A folder or a read-only file of that name is not ours to replace.
        if (NotOurs(attributes, file->isFolder)) {
            // undo reports GetLastError, so the reason is set by hand.
            SetLastError(ERROR_ACCESS_DENIED);
            return undo(file);
        }
        std::string movedTo = file->previous;
        if (!movedTo.empty()) {
            // The older kept file steps aside, to be dropped at the end.
            DWORD kept = GetFileAttributesA(movedTo.c_str());
            if (kept != INVALID_FILE_ATTRIBUTES) {
                if (NotOurs(kept, file->isFolder)) {
                    SetLastError(ERROR_ACCESS_DENIED);
                    return undo(file);
                }
                steps[i].aside = AsideName(movedTo);
                if (steps[i].aside.empty() || !MoveFileA(movedTo.c_str(), steps[i].aside.c_str())) {
                    steps[i].aside.clear();
                    return undo(file);
                }
            }
        } else {
            // With no name to keep it under, the old file goes aside and is deleted after the
            // commit.
            movedTo = AsideName(file->target);
            steps[i].aside = movedTo;
        }
        if (movedTo.empty() || !MoveFileA(file->target.c_str(), movedTo.c_str())) {
            // If equal, aside names the old file, which has not moved, so undo must not look for
            // it there. If different, it is the older kept file, which undo still has to put back.
            if (steps[i].aside == movedTo)
                steps[i].aside.clear();
            return undo(file);
        }
        steps[i].oldMovedTo = movedTo;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (!MoveFileA(files[i]->temporary.c_str(), files[i]->target.c_str()))
            return undo(files[i]);
        steps[i].placed = true;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (!steps[i].aside.empty())
            Remove(steps[i].aside, files[i]->isFolder);
        files[i]->temporary.clear();
    }
    return true;
}

// Failures inside are not reported singly: whatever could not be deleted makes the final
// RemoveDirectoryA fail.
bool RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    {
        // The block ends the search before the folder is removed, which an open search handle
        // would hinder.
        FindHandle search(FindFirstFileA((folder + "\\*").c_str(), &found));
        if (search.get() != INVALID_HANDLE_VALUE) {
            do {
                std::string name = found.cFileName;
                if (name == "." || name == "..")
                    continue;
                std::string path = folder + "\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(path);
                else
                    DeleteFileA(path.c_str());
            } while (FindNextFileA(search.get(), &found));
        }
    }
    return RemoveDirectoryA(folder.c_str()) != 0;
}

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

// The first call creates the file; later ones append and ignore path. After an error each further
// call returns false, so checking Close is enough.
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
    if (WriteAll(handle, bytes))
        return true;
    // A write of zero bytes may leave no error code, and with lastError 0 Close would report
    // success.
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
    // The lock and semaphores must exist before the threads that use them. items counts queued
    // batches plus one stop per thread, hence its maximum; room counts free places in the queue.
    // Without any thread, Queue writes the files itself.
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
    // Waits for the threads, so none still uses the lock or the semaphores destroyed below.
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
        // Given back before the writing, so besides the queue each thread may hold one batch in
        // memory.
        ReleaseSemaphore(me->room, 1, nullptr);
        for (const auto& file : batch) {
            // After a failure batches are still taken but not written, so a caller waiting for
            // room is not stuck.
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
    // Blocks while kBatchesAhead batches are waiting, which bounds the memory used.
    WaitForSingleObject(room, INFINITE);
    EnterCriticalSection(&lock);
    // Queued before items is released; otherwise a worker could find the queue empty and take it
    // for the stop.
    queue.push_back(std::move(current));
    LeaveCriticalSection(&lock);
    current = Batch();
    ReleaseSemaphore(items, 1, nullptr);
    return !Failed();
}

// True means accepted, not yet written: an error may show only in a later call or in Finish.
bool FileWriter::Write(std::string path, std::string bytes)
{
    if (finished || Failed())
        return false;
    current.emplace_back(std::move(path), std::move(bytes));
    return current.size() < kBatch || Queue();
}

// Queues the last partial batch, then releases one stop per thread and waits for them all. failure
// needs no lock after that, and a second call just returns the result.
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

// Counts LF bytes, plus one for a last line without LF: a, LF, b gives 2. last starts as LF so
// that an empty file gives 0; a file that cannot be opened or read gives -1.
long CountLines(const std::string& path)
{
    DWORD error = 0;
    FileHandle file(OpenDiskFile(path, &error));
    if (file.get() == INVALID_HANDLE_VALUE)
        return -1;
    std::vector<char> chunk(64 * 1024);
    long lines = 0;
    char last = '\n';
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr))
            return -1;
        if (got == 0)
            break;
        lines += static_cast<long>(std::count(chunk.begin(), chunk.begin() + got, '\n'));
        last = chunk[got - 1];
    }
    return last == '\n' ? lines : lines + 1;
}

}  // namespace zkrsum

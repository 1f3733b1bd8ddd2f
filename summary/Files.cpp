/*
 * Reads reports as Shift-JIS lines, lists and removes folders, and writes output so that finished
 * files take their places together. LineReader passes bytes from Stream to Scan, which splits them
 * at report headers, then through Decode and Feed to the caller's sink, one line at a time.
 * ReplacingFile gathers output under a temporary name; CommitTogether finishes every such file
 * first, then plans all the renames and hands them to the journal as one plan. FileWriter spreads
 * many small new files over threads through a bounded queue, and its Finish must be called to
 * learn whether all of them were written.
 */
#include "Files.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Parallel.h"
#include "Paths.h"
#include "Text.h"
#include "Timing.h"

namespace zkrsum {

namespace {

const size_t kReadChunk = 256 * 1024;  // a block the processor's cache holds while it is scanned
const size_t kWriteChunk = 64 * 1024;

}  // namespace

// Only the last part of the path counts, up to its first dot: "C:\out\com1.tar.gz" is looked up as
// "com1". The ports are matched by length and digit, so COM1 to COM9 and LPT1 to LPT9 are devices,
// while COM0 and COM10 are not.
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

HANDLE OpenDiskFile(const std::string& path, DWORD* error)
{
    *error = 0;
    // Tested by name before opening, because merely opening a device can wait or act on it. The
    // file type checked after opening catches what the name does not show, such as a pipe.
    if (IsDeviceName(path)) {
        *error = kNotADiskFile;
        return INVALID_HANDLE_VALUE;
    }
    // Sharing for writing lets a file be read while another program still has it open to write.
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

bool SeekTo(HANDLE file, std::uint64_t offset)
{
    // The offset goes in as two halves and the call returns the low one. 0xFFFFFFFF is therefore
    // also a valid result, for instance for offset 0x1FFFFFFFF, and only the last error tells it
    // from a failure.
    LONG high = static_cast<LONG>(offset >> 32);
    return SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN) !=
               INVALID_SET_FILE_POINTER ||
           GetLastError() == NO_ERROR;
}

DWORD LineReader::Read(const std::string& path, const LineSink& line)
{
    DWORD error = 0;
    FileHandle file(OpenDiskFile(path, &error));
    // The state is reset even when the open failed, so that nothing of the last file shows
    // through.
    Start();
    if (file.get() == INVALID_HANDLE_VALUE)
        return error;
    return Stream(file.get(), line);
}

// Continues at a place an earlier read noted in lastResume. Line numbers, the count of unmapped
// characters and the first encoding go on from there as if everything before had been read.
DWORD LineReader::ReadFrom(HANDLE file, const Resume& at, const LineSink& line)
{
    Start();
    if (!SeekTo(file, at.offset))
        return GetLastError();
    resumed = true;
    firstKind = at.firstKind;
    // Delivering a line raises the number first, so the next line gets at.line itself.
    number = at.line - 1;
    unmappedBefore = at.unmapped;
    // Keeps rawAt an offset in the whole file, so resume points noted from here on are absolute
    // too.
    rawAt = at.offset;
    return Stream(file, line);
}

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
        // An empty read is the end of the file: Scan is then told that no more bytes will come,
        // and so has to settle what it kept back.
        size_t done = Scan(raw.data(), size, got == 0, line);
        // If 262144 bytes were read and Scan used 262100, the last 44 move to the front, the next
        // read lands behind them at raw[44], and rawAt grows by 262100. Scan made searchFrom
        // relative to that same new front.
        held = size - done;
        std::memmove(&raw[0], raw.data() + done, held);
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

void LineReader::Start()
{
    // A fresh reader that keeps the room of the last one's buffers.
    LineReader fresh(maxLine);
    // Swapping the buffers in before the assignment keeps their memory from file to file. Only
    // pending has to be emptied: raw is read no further than it was filled, and converted is
    // cleared before each use.
    fresh.raw.swap(raw);
    fresh.pending.swap(pending);
    fresh.converted.swap(converted);
    *this = std::move(fresh);
    pending.clear();
}

// Decodes data up to where a header may begin that the bytes so far do not
// tell; returns how far.  At each report header the encoding its own lines
// tell takes over.
size_t LineReader::Scan(const char* data, size_t size, bool final, const LineSink& line)
{
    size_t at = 0;
    // The encoding is detected once per read, from the first block, and at skips a byte order
    // mark. A resumed read keeps the firstKind it was given, as its own first block lies in the
    // middle of the file.
    if (first) {
        first = false;
        currentKind = encoding::Detect(data, size, &at);
        if (!resumed)
            firstKind = currentKind;
        converter = encoding::ToShiftJis(currentKind);
        searchFrom = at;
    }
    for (;;) {
        encoding::HeaderSearch header = encoding::FindHeader(data, at, size, searchFrom, final);
        searchFrom = header.next;
        // Everything before the header still belongs to the old encoding, so it is decoded before
        // Restart changes the converter; the header's own byte order mark is left out.
        Decode(data + at, data + header.at - header.bom, line);
        if (!header.found) {
            // The caller moves the undecided bytes to the front of its buffer, so the search
            // position must shift by the same amount.
            searchFrom -= header.at;
            return header.at;
        }
        Restart(header.kind, line);
        // At a line's start, with nothing before it to drop: a read may begin here.
        if (keptFrom == 0 && header.bom == 0 &&
            (header.kind == encoding::Kind::ShiftJis || header.kind == encoding::Kind::Utf8))
            lastResume = {rawAt + header.at, number + 1, unmappedBefore, firstKind};
        at = header.at;
    }
}

void LineReader::Decode(const char* at, const char* end, const LineSink& line)
{
    // Shift-JIS goes on without a copy. For the other encodings the converter remembers a
    // character split between two calls, so a block may end anywhere.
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
    // The old converter must be finished and its unmapped characters counted before it is
    // replaced; a character broken off by the header becomes one "?" at the end of the old text.
    converted.clear();
    converter.Finish(&converted);
    Feed(converted.data(), converted.data() + converted.size(), line);
    unmappedBefore += converter.unmapped();
    currentKind = kind;
    converter = encoding::ToShiftJis(kind);
    // The header is kept even after a line already read past its limit.
    if (overflow) {
        // With a limit of 10 bytes, an overfull line holds 11 here and is cut back to 10, or to 9
        // if the tenth byte is a lead byte. cutBefore remembers the loss, since overflow starts
        // afresh for the header.
        pending.resize(Boundary(keptFrom, keptFrom + maxLine));
        overflow = false;
        cutBefore = true;
    }
    // The limit is counted from here on, so a header that follows unfinished text has the full
    // length to itself within the same line.
    keptFrom = pending.size();
    headerInPending = true;
}

// Splits Shift-JIS text at its line feeds. What follows the last one waits in pending until a
// later call, Restart or Finish completes it, so a line may be spread over any number of blocks.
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
            Keep(at, lf);
            Deliver(line, true);
        }
        at = lf + 1;
    }
}

// Appends to the unfinished line but never lets it grow past keptFrom + maxLine + 1 bytes, so room
// cannot wrap below zero. The rest is dropped and only overflow remembers it, which bounds the
// memory a file without line ends can take.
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
    // Steps over whole characters, as a trail byte can look like any single one. For "ABC" and a
    // two-byte character with limit 4, i reaches 3, the next step would end at 5, and 3 is
    // returned, so the character is not halved.
    size_t i = from;
    while (i < limit && i < pending.size()) {
        size_t width = text::IsLeadByte(static_cast<unsigned char>(pending[i])) ? 2 : 1;
        if (i + width > limit)
            break;
        i += width;
    }
    return i;
}

// Hands out the pending line and starts an empty one. The sink sees a view of pending, which is
// cleared right after, so it must copy what it wants to keep.
void LineReader::Deliver(const LineSink& line, bool terminated)
{
    // A CR is dropped only as part of a line end. After an overflow the last byte kept may stand
    // anywhere in the line, and without a line feed the CR is text.
    if (terminated && !overflow && !pending.empty() && pending.back() == '\r')
        pending.resize(pending.size() - 1);
    // With a limit of 4, "ABCD" and a CR fit the spare byte and come out whole, while "ABCDE" is
    // still 5 long here and is cut to "ABCD".
    bool over = overflow || pending.size() - keptFrom > maxLine;
    if (over)
        pending.resize(Boundary(keptFrom, keptFrom + maxLine));
    ++number;
    // Set before the sink is called, so that during the call they describe the line it is given.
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
    // The view points into the read or conversion buffer and holds only during the call. keptFrom,
    // overflow and cutBefore are already at rest here, so only the header mark needs resetting.
    ++number;
    lineCut = false;
    headerInLine = headerInPending;
    line(std::string_view(at, end - at), true);
    headerInPending = false;
}

void LineReader::Finish(const LineSink& line)
{
    converted.clear();
    converter.Finish(&converted);
    Feed(converted.data(), converted.data() + converted.size(), line);
    // A last line without a line feed is still delivered, as unterminated; a file that ends with
    // one gives no extra empty line.
    if (!pending.empty())
        Deliver(line, false);
}

namespace {

// Whether what stands at a name is not of the kind to replace (a folder
// for a file, a file for a folder), is read-only, or is a link (a junction
// or a symbolic link, which would lead out of the folder): not ours.
bool NotOurs(DWORD attributes, bool folder)
{
    // For a folder, an existing plain file makes the left side true, which equals folder; for a
    // file, an existing folder makes both sides false. Either way the kinds clash and the name is
    // refused.
    return (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
           !(attributes & FILE_ATTRIBUTE_DIRECTORY) == folder;
}

// A free name "<prefix><hex>.tmp" in the folder; for a file (create), the
// file made there, open, in *handle.  Empty when none can be had.
std::string TemporaryName(const std::string& folder, const char* prefix, HANDLE* handle,
                          const std::vector<std::string>& taken = {})
{
    // The process id and the clock spread the starting points of programs running at once; the
    // counter then goes on from call to call, its low 16 bits giving up to four hex digits.
    static unsigned next = (GetTickCount() ^ GetCurrentProcessId() << 4) & 0xFFFF;
    for (unsigned tries = 0; tries < 0x10000; ++tries) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%X.tmp", prefix, next++ & 0xFFFF);
        std::string path = JoinPath(folder, name);
        // Names already planned for but not yet on the disk look free there, so the caller lists
        // them in taken.
        if (std::find(taken.begin(), taken.end(), name) != taken.end())
            continue;
        // Without a handle the name is only found free, not reserved. With one, CREATE_NEW checks
        // and creates in a single step, so two programs cannot get the same file.
        if (!handle) {
            if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
                return name;
            continue;
        }
        *handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (*handle != INVALID_HANDLE_VALUE)
            return name;
        // Any other error, such as a missing folder or no right to write, would come back for
        // every name, so it ends the search at once.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return std::string();
    }
    SetLastError(ERROR_FILE_EXISTS);
    return std::string();
}

}  // namespace

namespace {

// ntdll's listing of a folder, which tells each entry's change time.
struct IoStatus {
    LONG status;
    ULONG_PTR information;
};
// The system fills this layout, so the order and sizes of the fields must stay as they are. The
// name has no terminating zero; nameBytes gives its length in bytes.
struct DirectoryInformation {  // FILE_DIRECTORY_INFORMATION
    ULONG next;
    ULONG index;
    LARGE_INTEGER created, accessed, written, changed, size, allocated;
    ULONG attributes;
    ULONG nameBytes;
    WCHAR name[1];
};
using QueryDirectory = LONG(WINAPI*)(HANDLE, HANDLE, void*, void*, IoStatus*, void*, ULONG, int, BOOLEAN, void*,
                                     BOOLEAN);
const int kDirectoryInformation = 1;
const LONG kNoMoreFiles = static_cast<LONG>(0x80000006);

std::uint64_t Ticks(const LARGE_INTEGER& time)
{
    return static_cast<std::uint64_t>(time.QuadPart);
}

// False when the system has no such listing (Windows 9x) or it fails at the start.
bool ListWithChanges(const std::string& folder, const std::function<void(const FolderEntry&)>& each)
{
    // Looked up at run time and once only, so that the program still starts on a system whose
    // ntdll lacks the function.
    static const QueryDirectory query = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        FARPROC found = ntdll ? GetProcAddress(ntdll, "NtQueryDirectoryFile") : nullptr;
        return reinterpret_cast<QueryDirectory>(reinterpret_cast<void (*)()>(found));
    }();
    if (!query)
        return false;
    // Opening a folder needs FILE_FLAG_BACKUP_SEMANTICS. Without overlapped mode each query has
    // finished when it returns, so io and the buffer can be read at once.
    FileHandle directory(CreateFileA(folder.c_str(), FILE_LIST_DIRECTORY,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (directory.get() == INVALID_HANDLE_VALUE)
        return false;
    std::vector<ULONGLONG> buffer(8192);  // 64 KB, aligned for the records
    bool first = true;
    for (;;) {
        IoStatus io = {};
        LONG status = query(directory.get(), nullptr, nullptr, nullptr, &io, buffer.data(),
                            static_cast<ULONG>(buffer.size() * sizeof buffer[0]), kDirectoryInformation, FALSE,
                            nullptr, first);
        // This code is negative as a LONG, so it must be tested before the general failure below.
        if (status == kNoMoreFiles)
            return true;
        // A failure at the first query lets ListFolder fall back to FindFirstFile. Later on,
        // entries have already been handed out, and falling back would hand them out a second
        // time.
        if (status < 0)
            return !first;
        first = false;
        const char* at = reinterpret_cast<const char*>(buffer.data());
        const char* end = at + std::min<size_t>(io.information, buffer.size() * sizeof buffer[0]);
        while (at + offsetof(DirectoryInformation, name) <= end) {
            const auto* info = reinterpret_cast<const DirectoryInformation*>(at);
            int chars = static_cast<int>(info->nameBytes / sizeof(WCHAR));
            char name[MAX_PATH * 2 + 1];
            // A name that would run past the buffer, or that does not fit the 520 bytes after
            // conversion, gives n = 0, and its entry is passed over.
            int n = chars > 0 && reinterpret_cast<const char*>(info->name + chars) <= end
                        ? WideCharToMultiByte(CP_ACP, 0, info->name, chars, name, sizeof name - 1, nullptr, nullptr)
                        : 0;
            FolderEntry entry;
            entry.name.assign(name, n > 0 ? n : 0);
            if (n > 0 && entry.name != "." && entry.name != "..") {
                entry.attributes = info->attributes;
                entry.size = Ticks(info->size);
                entry.written = Ticks(info->written);
                entry.changed = Ticks(info->changed);
                each(entry);
            }
            if (!info->next)
                break;
            // next is the distance from this record to the following one, and 0 marks the last of
            // the block.
            at += info->next;
        }
    }
}

}  // namespace

// Tries the listing with change times first. The fallback cannot tell them and leaves changed
// unset. False means that neither way could list the folder; "." and ".." are left out by both.
bool ListFolder(const std::string& folder, const std::function<void(const FolderEntry&)>& each)
{
    if (ListWithChanges(folder, each))
        return true;
    WIN32_FIND_DATAA found;
    FindHandle search(FindFirstFileA(JoinPath(folder, "*").c_str(), &found));
    if (search.get() == INVALID_HANDLE_VALUE)
        return false;
    do {
        FolderEntry entry;
        entry.name = found.cFileName;
        if (entry.name == "." || entry.name == "..")
            continue;
        entry.attributes = found.dwFileAttributes;
        entry.size = (std::uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        entry.written =
            (std::uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
        each(entry);
    } while (FindNextFileA(search.get(), &found));
    return true;
}

std::vector<std::vector<FolderEntry>> ListFolders(const std::vector<std::string>& folders)
{
    // Sized beforehand so that each task writes only to its own list and no lock is needed; the
    // lists stand in the order of folders. A folder that cannot be listed gives an empty list.
    std::vector<std::vector<FolderEntry>> lists(folders.size());
    ParallelFor(folders.size(), [&](size_t i) {
        ListFolder(folders[i], [&lists, i](const FolderEntry& entry) { lists[i].push_back(entry); });
    });
    return lists;
}

std::string FreeTemporaryName(const std::string& folder, const char* prefix, const std::vector<std::string>& taken)
{
    return TemporaryName(folder, prefix, nullptr, taken);
}

bool IsLink(DWORD attributes)
{
    // INVALID_FILE_ATTRIBUTES has every bit set and would otherwise pass for a link.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Refuses folders, links, devices and files larger than limit before making room for the contents.
// An empty file succeeds with an empty string; a read that comes up short fails.
bool ReadWholeFile(const std::string& path, DWORD limit, std::string* bytes)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return false;
    DWORD error = 0;
    FileHandle file(OpenDiskFile(path, &error));
    if (file.get() == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0, size = GetFileSize(file.get(), &high);
    if ((size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high || size > limit)
        return false;
    bytes->assign(size, '\0');
    DWORD got = 0;
    return !size || (ReadFile(file.get(), &(*bytes)[0], size, &got, nullptr) && got == size);
}

bool HeldOpen(const std::string& path)
{
    // Asking for the file with no sharing fails as soon as anyone else has it open. A missing file
    // or a denied access gives another error and so counts as not held.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.get() == INVALID_HANDLE_VALUE &&
           (GetLastError() == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_LOCK_VIOLATION);
}

ReplacingFile::~ReplacingFile()
{
    Drop();
}

// Gives up whatever was not committed. The handle is closed first, since the file was opened
// without sharing and cannot be deleted while open. After a commit temporary is empty and nothing
// is removed.
void ReplacingFile::Drop()
{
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
    // Read before Drop, whose own calls may overwrite the last error.
    lastError = GetLastError();
    Drop();
    return false;
}

bool ReplacingFile::Open(const std::string& folder, const std::string& path)
{
    Drop();
    target = path;
    std::string name = TemporaryName(folder, "ZKS", &handle);
    if (name.empty())
        return Fail();
    temporary = JoinPath(folder, name);
    return true;
}

bool ReplacingFile::OpenFolder(const std::string& folder, const std::string& path)
{
    // Drop has to run before isFolder changes, because isFolder tells it how to remove the
    // previous temporary.
    Drop();
    isFolder = true;
    target = path;
    // A folder left from an earlier run is emptied out first, as CreateDirectory fails on an
    // existing one. If the name is a link, RemoveTree refuses it and the open fails.
    if (GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES && !RemoveTree(folder))
        return Fail();
    if (!CreateDirectoryA(folder.c_str(), nullptr))
        return Fail();
    temporary = folder;
    return true;
}

// Only stores the steps; CommitTogether puts them into its plan. With taken set, it makes no step
// of its own to move the older kept one aside.
void ReplacingFile::SetSteps(std::vector<journal::Phase> phases, std::vector<std::string> files,
                            std::vector<std::string> folders, bool taken)
{
    before = std::move(phases);
    dropFiles = std::move(files);
    dropFolders = std::move(folders);
    previousTaken = taken;
}

namespace {

bool WriteAll(HANDLE handle, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        DWORD size = static_cast<DWORD>(bytes.size() - done);
        // A write that succeeds with no bytes written counts as failed, as the loop would
        // otherwise never end.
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
        // The buffered bytes go first, or the large piece would overtake what was written before
        // it.
        if (!Flush() || !WriteAll(handle, bytes))
            return Fail();
        return true;
    }
    buffer += bytes;
    if (buffer.size() >= kWriteChunk && !Flush())
        return Fail();
    return true;
}

// For a file, writes out the buffer, forces it to the disk if flushed is set, and closes the
// handle so that the file can be renamed. A closed file gives false, so CommitTogether, which
// calls this itself, needs its files still open.
bool ReplacingFile::Finish()
{
    if (isFolder)
        return !temporary.empty();
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    if (!Flush() || (flushed && !FlushFileBuffers(handle)))
        return Fail();
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    return true;
}

bool ReplacingFile::Commit()
{
    // "C:\out\a.csv" gives the folder "C:\out"; a target without a backslash gives an empty one.
    std::string folder = target.substr(0, target.find_last_of('\\') == std::string::npos ? 0 : target.find_last_of('\\'));
    journal::Failure failure;
    bool ok = CommitTogether(folder, {this}, &failure);
    if (!ok)
        lastError = failure.error;
    return ok;
}

namespace {

// The name relative to the folder, or empty when it is not in it.
std::string Relative(const std::string& folder, const std::string& path)
{
    std::string prefix = JoinPath(folder, std::string());
    if (path.size() <= prefix.size() || text::NameKey(path.substr(0, prefix.size())) != text::NameKey(prefix))
        return std::string();
    return path.substr(prefix.size());
}

}  // namespace

// Finishes all files, checks every target, builds one plan of renames and lets the journal carry
// it out. Up to journal::Take nothing under the final names is touched, so an early failure leaves
// the old output as it was.
bool CommitTogether(const std::string& folder, const std::vector<ReplacingFile*>& files, journal::Failure* failed)
{
    auto fail = [&](ReplacingFile* file, const std::string& path, DWORD error) {
        file->lastError = error;
        failed->path = path;
        failed->error = error;
        return false;
    };
    for (ReplacingFile* file : files) {
        if (!file->Finish())
            return fail(file, file->target, file->lastError);
    }
    timing::Mark("commit-flushed");
    // The pages' own steps first, then, for every file: the older kept one
    // aside; the old one to its kept name (or aside); the new one in.
    journal::Plan plan;
    for (const ReplacingFile* file : files)
        for (size_t i = 0; i < file->before.size(); ++i) {
            // Phases are merged by position: the first phases of all files go together, then the
            // second ones. A file with fewer phases simply adds nothing to the later ones.
            if (plan.phases.size() <= i)
                plan.phases.resize(i + 1);
            plan.phases[i].insert(plan.phases[i].end(), file->before[i].begin(), file->before[i].end());
        }
    // If the longest list of own steps has two phases, these are 2, 3 and 4, and the plan has five
    // phases in all.
    const size_t aside = plan.phases.size(), out = aside + 1, in = aside + 2;
    plan.phases.resize(in + 1);
    std::vector<std::string> taken;  // names no step has made yet
    for (const journal::Phase& phase : plan.phases)
        for (const journal::Step& step : phase)
            taken.push_back(step.from.substr(0, step.from.find('\\')));
    auto asideName = [&] {
        // The name is not created, only found free, so it is remembered at once to keep the next
        // file from getting it too.
        std::string name = TemporaryName(folder, "ZKO", nullptr, taken);
        taken.push_back(name);
        return name;
    };
    for (ReplacingFile* file : files) {
        std::string target = Relative(folder, file->target), temporary = Relative(folder, file->temporary),
                    previous = file->previous.empty() ? std::string() : Relative(folder, file->previous);
        // The journal's steps use names relative to the folder, so a path outside it cannot be
        // planned.
        if (target.empty() || temporary.empty() || (!file->previous.empty() && previous.empty()))
            return fail(file, file->target, ERROR_INVALID_NAME);
        for (const std::string* path : {&file->target, &file->previous}) {
            DWORD attributes = path->empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path->c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES)
                continue;
            // A folder, a read-only file or a link of that name is not ours to replace.
            if (NotOurs(attributes, file->isFolder))
                return fail(file, *path, ERROR_ACCESS_DENIED);
            // Nor one another program holds open (a table open in Excel): found
            // before any step, which would fail there.
            if (!file->isFolder && HeldOpen(*path))
                return fail(file, *path, ERROR_SHARING_VIOLATION);
        }
        bool hasPrevious = !previous.empty() && !file->previousTaken &&
                           GetFileAttributesA(file->previous.c_str()) != INVALID_FILE_ATTRIBUTES;
        // The order matters, as each move frees the name the next one needs. With target T, kept
        // name P and temporary N, P goes to a ZKO name, T to P and N to T, and the ZKO name is
        // listed for dropping.
        if (hasPrevious) {
            std::string name = asideName();
            if (name.empty())
                return fail(file, file->previous, GetLastError());
            plan.phases[aside].push_back({journal::Step::kMove, previous, name});
            (file->isFolder ? plan.dropFolders : plan.dropFiles).push_back(name);
        }
        if (GetFileAttributesA(file->target.c_str()) != INVALID_FILE_ATTRIBUTES) {
            std::string movedTo = previous;
            // With no kept name the old target goes aside and is dropped; with one, it stays there
            // as the previous version.
            if (movedTo.empty()) {
                movedTo = asideName();
                if (movedTo.empty())
                    return fail(file, file->target, GetLastError());
                (file->isFolder ? plan.dropFolders : plan.dropFiles).push_back(movedTo);
            }
            plan.phases[out].push_back({journal::Step::kMove, target, movedTo});
        }
        plan.phases[in].push_back({journal::Step::kMove, temporary, target});
        plan.dropFiles.insert(plan.dropFiles.end(), file->dropFiles.begin(), file->dropFiles.end());
        plan.dropFolders.insert(plan.dropFolders.end(), file->dropFolders.begin(), file->dropFolders.end());
    }
    timing::Mark("commit-planned");
    if (!journal::Take(folder, plan, failed)) {
        // The plan is shared, so its failure is every file's failure. The temporaries keep their
        // names here, and Drop removes them later.
        for (ReplacingFile* file : files)
            file->lastError = failed->error;
        return false;
    }
    // The temporaries now stand under their final names, so Drop must no longer remove anything
    // under the old ones.
    for (ReplacingFile* file : files)
        file->temporary.clear();
    return true;
}

namespace {

// A folder that is no link, and what is in it.
bool RemoveInside(const std::string& folder)
{
    // An empty one (as the commit leaves many) goes at once.
    if (RemoveDirectoryA(folder.c_str()))
        return true;
    WIN32_FIND_DATAA found;
    {
        // The inner block closes the search before the folder is removed, since an open search
        // handle keeps the folder in use.
        FindHandle search(FindFirstFileA((folder + "\\*").c_str(), &found));
        if (search.get() != INVALID_HANDLE_VALUE) {
            do {
                std::string name = found.cFileName;
                // Links are skipped, so a folder that holds one does not become empty. Failures
                // inside are not reported one by one either: the last RemoveDirectory fails if
                // anything is left.
                if (name == "." || name == ".." || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    continue;
                std::string path = folder + "\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveInside(path);
                else
                    DeleteFileA(path.c_str());
            } while (FindNextFileA(search.get(), &found));
        }
    }
    return RemoveDirectoryA(folder.c_str()) != 0;
}

}  // namespace

bool RemoveTree(const std::string& folder)
{
    // A link is never followed, nor removed: what it leads to is not ours.
    if (IsLink(GetFileAttributesA(folder.c_str())))
        return false;
    // A missing folder also gives false, which is why OpenFolder asks first whether it exists.
    return RemoveInside(folder);
}

DWORD WriteNewFile(const std::string& path, const std::string& bytes)
{
    PieceFile file;
    // Closing counts as part of the writing; the result is 0 or the first error met.
    return file.Write(path, bytes) && file.Close() ? 0 : file.error();
}

PieceFile::~PieceFile()
{
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
}

// The first call creates the file, replacing one of that name; later calls append to it and do not
// look at path. After an error every further call fails and the first error stays.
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
    // A write of no bytes may leave no error code, and a 0 here would pass for success.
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

// items counts the batches waiting, room the places left for more. The maximum of items leaves
// space for one stop signal per thread. If a semaphore or every thread fails to be created,
// threads stays empty and Queue does the writing itself.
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
        // Finish sends the stop signals after the last batch, so a signal that meets an empty
        // queue can only be one of them.
        if (me->queue.empty()) {  // the stop: every batch is taken
            LeaveCriticalSection(&me->lock);
            return 0;
        }
        Batch batch = std::move(me->queue.front());
        me->queue.pop_front();
        LeaveCriticalSection(&me->lock);
        // The place is given back when the batch is taken, not when it is written, so besides the
        // waiting batches each thread may hold one.
        ReleaseSemaphore(me->room, 1, nullptr);
        for (const auto& file : batch) {
            // After a failure the files are skipped, but batches are still taken from the queue,
            // so that Queue does not wait for room forever.
            if (me->Failed())
                break;
            DWORD error = WriteNewFile(file.first, file.second);
            EnterCriticalSection(&me->lock);
            // Only the first failure is kept, with the path it belongs to.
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

// Passes the current batch on. It waits while kBatchesAhead batches are queued, which bounds the
// memory held when the disk is slower than the caller.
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
    // The batch must be in the queue before items is raised, or a thread could find the queue
    // empty and take the signal for a stop.
    queue.push_back(std::move(current));
    LeaveCriticalSection(&lock);
    current = Batch();
    ReleaseSemaphore(items, 1, nullptr);
    return !Failed();
}

// Takes the file over but usually writes it later, so true does not mean that it is on the disk;
// an error may show at a later call or only in Finish.
bool FileWriter::Write(std::string path, std::string bytes)
{
    if (finished || Failed())
        return false;
    current.emplace_back(std::move(path), std::move(bytes));
    return current.size() < kBatch || Queue();
}

// Sends off the last, partly filled batch, then one stop signal per thread, and waits for all of
// them. WaitForMultipleObjects takes at most 64 handles, which limits the number of threads. A
// second call only returns the result.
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
    // Read without the lock, as no thread is running any more.
    return !failure;
}

long CountLines(const std::string& path)
{
    DWORD error = 0;
    FileHandle file(OpenDiskFile(path, &error));
    if (file.get() == INVALID_HANDLE_VALUE)
        return -1;
    std::vector<char> chunk(64 * 1024);
    long lines = 0;
    // Starting with a line feed makes an empty file count 0 lines. "a", LF, "b" has one line feed
    // and gives 2, as its last line is unterminated; with a final LF it is also 2.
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

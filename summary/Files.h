// Reading and writing files with the system's own calls: reports line by
// line through one buffer, tables through a temporary file that replaces
// the old table only once it is whole.
#pragma once
#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Encoding.h"
#include "Journal.h"

namespace zkrsum {

// Whether the last part of path names a device (CON, PRN, AUX, NUL, COM1
// to COM9, LPT1 to LPT9, with or without an extension): Windows opens the
// device whatever folder the name stands in, and reading it may never end.
bool IsDeviceName(const std::string& path);

// The error a file reader gives for a name that opens no disk file.
const DWORD kNotADiskFile = ERROR_BAD_DEVICE;

// Opens a file for reading, shared for writing too (a report may be read
// while the collector still appends to it); refuses, with kNotADiskFile,
// whatever opens as a device or pipe.  INVALID_HANDLE_VALUE on failure,
// with the error in *error.
HANDLE OpenDiskFile(const std::string& path, DWORD* error);
// Moves a file's pointer to a byte offset from its start (beyond 4 GB too).
bool SeekTo(HANDLE file, std::uint64_t offset);

// Owns a handle of the system that Close closes: files (CloseHandle) and
// searches (FindClose).
template <BOOL(WINAPI* Close)(HANDLE)>
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE h = INVALID_HANDLE_VALUE) : h(h) {}
    ~OwnedHandle()
    {
        if (h != INVALID_HANDLE_VALUE)
            Close(h);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE get() const { return h; }

private:
    HANDLE h;
};
using FileHandle = OwnedHandle<CloseHandle>;
using FindHandle = OwnedHandle<FindClose>;

// Reads files line by line through one buffer kept for all of them.  Each
// report of a file is read in its own encoding, told at its header (an
// appended file may mix Shift-JIS, UTF-8 and UTF-16 reports), and converted
// to Shift-JIS on the way.  Memory stays within a few lines' limits
// whatever the file holds.
class LineReader {
public:
    // A line's text, where it stands in the reader's buffers: valid until
    // the sink returns.  Most lines are handed over in place, never copied.
    using LineSink = std::function<void(std::string_view, bool)>;

    // Lines are kept whole up to this many bytes.
    static const size_t kMaxLine = 1024 * 1024;

    explicit LineReader(size_t maxLine = kMaxLine) : maxLine(maxLine) {}
    // Calls line(text, terminated) for each line of the file, without its
    // LF or CR LF.  Returns 0, or the system's error code when the file
    // could not be opened or read.  A line longer than maxLine gives its
    // first maxLine bytes, cut at a character boundary; the rest is read past.
    DWORD Read(const std::string& path, const LineSink& line);
    // The same for a file's bytes read before.
    void ReadBytes(const std::string& bytes, const LineSink& line);
    // The same for a sink that takes a std::string: each line copied into one.
    template <typename Sink, typename = std::enable_if_t<!std::is_invocable_v<Sink&, std::string_view, bool>>>
    DWORD Read(const std::string& path, Sink line)
    {
        return Read(path, Copying(line));
    }
    template <typename Sink, typename = std::enable_if_t<!std::is_invocable_v<Sink&, std::string_view, bool>>>
    void ReadBytes(const std::string& bytes, Sink line)
    {
        ReadBytes(bytes, Copying(line));
    }

    // A place where a report's header starts a line (in Shift-JIS or UTF-8,
    // no byte order mark before it): its offset in the file, its line, the
    // characters written as "?" before it and the file's first encoding.
    // A read may begin there again, once the file has grown.
    struct Resume {
        std::uint64_t offset = 0;
        long line = 0;  // 0: none
        unsigned long unmapped = 0;
        encoding::Kind firstKind = encoding::Kind::ShiftJis;
    };
    // The last such place of the file so far.
    const Resume& lastHeader() const { return lastResume; }
    // Reads an open file from such a place of an earlier read of it: the
    // lines, their numbers, the counts and the first encoding are those a
    // read from the start gives.  bytesRead() counts from there.
    DWORD ReadFrom(HANDLE file, const Resume& at, const LineSink& line);

    // The encoding the last file began in, and its characters that
    // Shift-JIS lacks (written as "?").
    encoding::Kind kind() const { return firstKind; }
    unsigned long unmapped() const { return unmappedBefore + converter.unmapped(); }

    // Of the line being given to the sink: its number in the file (from 1);
    // whether a report's header, confirmed by its own next lines, begins in
    // it, and the encoding that report is read in; whether it was cut.
    long lineNumber() const { return number; }
    bool startsReport() const { return headerInLine; }
    encoding::Kind lineKind() const { return currentKind; }
    bool cut() const { return lineCut; }
    // The bytes of the last file read so far.
    std::uint64_t bytesRead() const { return bytes; }

private:
    template <typename Sink>
    LineSink Copying(Sink& line)
    {
        return [this, &line](std::string_view text, bool terminated) {
            copy.assign(text.data(), text.size());
            line(copy, terminated);
        };
    }
    void Start();
    DWORD Stream(HANDLE file, const LineSink& line);
    size_t Scan(const char* data, size_t size, bool final, const LineSink& line);
    void Decode(const char* at, const char* end, const LineSink& line);
    void Restart(encoding::Kind kind, const LineSink& line);
    void Feed(const char* at, const char* end, const LineSink& line);
    void Keep(const char* at, const char* end);
    size_t Boundary(size_t from, size_t limit) const;
    void Deliver(const LineSink& line, bool terminated);
    void DeliverInPlace(const LineSink& line, const char* at, const char* end);
    void Finish(const LineSink& line);

    size_t maxLine;
    std::string raw;  // the read buffer: bytes read but not yet decoded first
    std::string pending;  // the line being read
    // Where the part of pending that may grow to maxLine starts: 0, or a
    // header's place after text of a line already cut (cutBefore).
    size_t keptFrom = 0;
    bool overflow = false;  // bytes of that part were read past
    bool cutBefore = false;
    bool headerInPending = false;  // a report's header begins in pending
    bool first = true;  // the next bytes are the file's first
    size_t searchFrom = 0;  // where the look for headers goes on, in the bytes kept back
    encoding::Kind firstKind = encoding::Kind::ShiftJis;
    encoding::Kind currentKind = encoding::Kind::ShiftJis;
    encoding::ToShiftJis converter{encoding::Kind::ShiftJis};
    unsigned long unmappedBefore = 0;  // by the converters of the file's earlier reports
    std::string converted;
    std::string copy;  // the line for a sink that takes a std::string
    long number = 0;
    bool headerInLine = false;
    bool lineCut = false;
    std::uint64_t bytes = 0;
    std::uint64_t rawAt = 0;  // the file offset of raw's first byte
    bool resumed = false;     // the first encoding was known before the first bytes
    Resume lastResume;
};

// A file written under a temporary name in its folder and moved into place
// by Commit; dropped when not committed.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file in folder, for the final name path.
    bool Open(const std::string& folder, const std::string& path);
    // The same for a folder of files (the site's pages): made empty under
    // the name temporary (a folder left there by a run that stopped goes
    // first), filled by the caller, and moved into place as a whole.
    bool OpenFolder(const std::string& temporary, const std::string& path);
    // A folder's own steps, taken first at the commit (pages moved between
    // the new folder and the kept one), and the files and folders dropped
    // at the end (names relative to the tables' folder).  previousTaken:
    // the steps move the kept one away themselves (made into the new one).
    void SetSteps(std::vector<journal::Phase> phases, std::vector<std::string> files, std::vector<std::string> folders,
                  bool previousTaken = false);
    // The temporary folder to fill.
    const std::string& folder() const { return temporary; }
    // On commit, the file it replaces is kept under this name (one
    // generation: an older file of that name goes).
    void KeepPreviousAs(const std::string& path) { previous = path; }
    // Whether its bytes are on the disk before it replaces the old file
    // (so that a crash leaves one or the other whole): unless a file torn
    // by a crash is known for what it is anyway, as the sealed cache is.
    void FlushBeforeCommit(bool flush) { flushed = flush; }
    bool Write(const std::string& bytes);
    // Writes what is buffered, closes and replaces the final file.
    bool Commit();
    const std::string& path() const { return target; }
    // The system's error code of the failed step.
    DWORD error() const { return lastError; }

private:
    friend bool CommitTogether(const std::string& folder, const std::vector<ReplacingFile*>& files,
                               journal::Failure* failed);
    bool Flush();
    bool Finish();
    bool Fail();
    void Drop();

    HANDLE handle = INVALID_HANDLE_VALUE;
    bool isFolder = false;
    std::string temporary;
    std::string target;
    std::string previous;
    std::string buffer;
    DWORD lastError = 0;
    std::vector<journal::Phase> before;
    std::vector<std::string> dropFiles, dropFolders;
    bool previousTaken = false;
    bool flushed = true;
};

// Puts all files in place or none, through the folder's journal: the old
// files are first moved aside, or to the names they are to be kept under,
// then the new ones moved in; on any failure everything is moved back, and
// a run killed on the way is finished by the next one (Journal.h).  Only
// plain moves, which Windows 95 has too.  Every name is in the folder; one
// that is a link, read-only, of the other kind, or held open by another
// program is not replaced (nothing is).  *failed names what failed.
bool CommitTogether(const std::string& folder, const std::vector<ReplacingFile*>& files, journal::Failure* failed);

// A name "<prefix><hex>.tmp" free in the folder and not among taken, or empty.
std::string FreeTemporaryName(const std::string& folder, const char* prefix, const std::vector<std::string>& taken);

// An entry of a folder as its listing gives it: the name, attributes,
// size, last write and, where the system tells it (Windows NT), the time
// of its last change (FILETIME; 0 where not told), which moves on at any
// change to the file and which SetFileTime cannot set back.
struct FolderEntry {
    std::string name;
    DWORD attributes = 0;
    std::uint64_t size = 0;
    std::uint64_t written = 0;
    std::uint64_t changed = 0;
};
// Calls each for every entry of the folder but "." and ".."; false when
// the folder cannot be listed.
bool ListFolder(const std::string& folder, const std::function<void(const FolderEntry&)>& each);
// The entries of each folder (as ListFolder gives them), the folders
// listed on a few threads: the system looks at each file of a folder as
// it lists it, and the threads overlap those looks.
std::vector<std::vector<FolderEntry>> ListFolders(const std::vector<std::string>& folders);

// A small file of ZKRSum's own read whole (a journal, a record): false
// when it is a link or a folder, cannot be read, or is larger than limit.
bool ReadWholeFile(const std::string& path, DWORD limit, std::string* bytes);

// Whether attributes are a link's (a junction or a symbolic link: a
// reparse point; Windows 9x has none).
bool IsLink(DWORD attributes);
// Whether another program holds the file open (an open refused for sharing).
bool HeldOpen(const std::string& path);

// Removes a folder and everything in it; false when something stays.  A
// link in it, or the folder itself a link, is neither followed nor removed.
bool RemoveTree(const std::string& folder);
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

// The number of lines of a file (its rows, for a table), or -1 when it
// cannot be read.
long CountLines(const std::string& path);

}  // namespace zkrsum

// Reading and writing files with the system's own calls: reports line by
// line through one buffer, tables through a temporary file that replaces
// the old table only once it is whole.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Encoding.h"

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

// Reads files line by line through one buffer kept for all of them; a file
// in UTF-8 or UTF-16 is converted to Shift-JIS on the way.
class LineReader {
public:
    using LineSink = std::function<void(const std::string&, bool)>;

    explicit LineReader(size_t maxLine = 64 * 1024) : maxLine(maxLine) {}
    // Calls line(text, terminated) for each line of the file, without its
    // LF or CR LF.  Returns 0, or the system's error code when the file
    // could not be opened or read.  A line longer than maxLine is cut there.
    DWORD Read(const std::string& path, const LineSink& line);
    // The same for a file's bytes read before.
    void ReadBytes(const std::string& bytes, const LineSink& line);

    // The encoding the last file was read in, and its characters that
    // Shift-JIS lacks (written as "?").
    encoding::Kind kind() const { return fileKind; }
    unsigned long unmapped() const { return converter ? converter->unmapped() : 0; }

private:
    void Start();
    void Piece(const char* at, const char* end, const LineSink& line);
    void Feed(const char* at, const char* end, const LineSink& line);
    void Finish(const LineSink& line);

    size_t maxLine;
    std::vector<char> chunk;
    std::string pending;
    bool first = true;  // the next piece is the file's first
    encoding::Kind fileKind = encoding::Kind::ShiftJis;
    std::unique_ptr<encoding::ToShiftJis> converter;
    std::string converted;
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
    // On commit, the file it replaces is kept under this name (one
    // generation: an older file of that name goes).
    void KeepPreviousAs(const std::string& path) { previous = path; }
    bool Write(const std::string& bytes);
    // Writes what is buffered, closes and replaces the final file.
    bool Commit();
    const std::string& path() const { return target; }
    // The system's error code of the failed step.
    DWORD error() const { return lastError; }

private:
    friend bool CommitTogether(const std::vector<ReplacingFile*>& files, ReplacingFile** failed);
    bool Flush();
    bool Finish();
    bool Fail();
    void Drop();

    HANDLE handle = INVALID_HANDLE_VALUE;
    std::string temporary;
    std::string target;
    std::string previous;
    std::string buffer;
    DWORD lastError = 0;
};

// Puts all files in place or none: the old files are first moved aside
// (which fails for a file another program holds open), or to the names
// they are to be kept under, then the new ones moved in; on any failure
// everything is moved back.  Only plain moves, which Windows 95 has too.
// *failed names the file that failed.
bool CommitTogether(const std::vector<ReplacingFile*>& files, ReplacingFile** failed);

// The number of lines of a file (its rows, for a table), or -1 when it
// cannot be read.
long CountLines(const std::string& path);

}  // namespace zkrsum

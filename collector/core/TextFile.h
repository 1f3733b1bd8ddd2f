// The collector's reading and writing of whole files: ZKR.ini, the report,
// the files a survey embeds.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace zkr {

enum class WriteStatus {
    Written,
    NothingToWrite,  // nothing was given: the file was not touched
    OpenFailed,      // could not be opened (or locked past the wait, path too long, not a disk file)
    WriteFailed      // opened, but writing, flushing or closing failed
};

// Writes to the file in one go the bytes that next hands over piece by piece
// (it fills its argument and returns false when there is nothing more), so
// that a large report is never copied whole into memory; replacing the file
// or appending to it.  Other writers are denied meanwhile and a writer that
// holds the file is waited for (a bounded time), so that many machines can
// append to one file; an append that fails is cut back to the old end.  A
// path of MAX_PATH bytes or more is refused, never cut to another name, and
// so is anything but a disk file.  error receives the system's code of a
// failure (ERROR_NOT_ENOUGH_MEMORY when a piece could not be made).
WriteStatus WriteWholeFile(const char* path, const std::function<bool(std::string&)>& next, bool append,
                           DWORD* error = nullptr);
WriteStatus WriteWholeFile(const char* path, const std::string& bytes, bool append, DWORD* error = nullptr);

enum class ReadStatus {
    Read,
    OpenFailed,  // missing, not openable, or not a disk file (a device such as COM1)
    ReadFailed   // opened, but a read failed
};

// Calls line(text) for each line of a disk file, read in pieces (so the
// whole file is never held at once).  A line ends at LF, with a CR just
// before it dropped; a last line without a line end counts too.  A
// name that opens a device is refused before any read: reading one blocks
// without end.  A file larger than the free address space can never be held
// in the report: std::bad_alloc at once, before any read.
ReadStatus ReadFileLines(const char* path, const std::function<void(const std::string&)>& line);

}  // namespace zkr

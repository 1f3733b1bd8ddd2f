// Reading and writing files with the system's own calls: reports line by
// line through one buffer, tables through a temporary file that replaces
// the old table only once it is whole.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Reads files line by line through one buffer kept for all of them.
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

private:
    void Feed(const char* at, const char* end, const LineSink& line);
    void Finish(const LineSink& line);

    size_t maxLine;
    std::vector<char> chunk;
    std::string pending;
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
    std::string buffer;
    DWORD lastError = 0;
};

// Puts all files in place or none: the old files are first moved aside
// (which fails for a file another program holds open), then the new ones
// moved in; on any failure everything is moved back.  Only plain moves,
// which Windows 95 has too.  *failed names the file that failed.
bool CommitTogether(const std::vector<ReplacingFile*>& files, ReplacingFile** failed);

// Reports read line by line through one buffer, each report in its own
// encoding, converted to Shift-JIS on the way.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "files/Encoding.h"

namespace zkrsum {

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

}  // namespace zkrsum

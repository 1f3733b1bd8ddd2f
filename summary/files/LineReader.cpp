#include "files/LineReader.h"

#include <cstring>

#include "core/Text.h"
#include "files/Handle.h"

namespace zkrsum {

namespace {

const size_t kReadChunk = 256 * 1024;  // a block the processor's cache holds while it is scanned

}  // namespace

DWORD LineReader::Read(const std::string& path, const LineSink& line)
{
    DWORD error = 0;
    FileHandle file(OpenDiskFile(path, &error));
    Start();
    if (file.get() == INVALID_HANDLE_VALUE)
        return error;
    return Stream(file.get(), line);
}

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
        Decode(data + at, data + header.at - header.bom, line);
        if (!header.found) {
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
    unmappedBefore += converter.unmapped();
    currentKind = kind;
    converter = encoding::ToShiftJis(kind);
    // The header is kept even after a line already read past its limit.
    if (overflow) {
        pending.resize(Boundary(keptFrom, keptFrom + maxLine));
        overflow = false;
        cutBefore = true;
    }
    keptFrom = pending.size();
    headerInPending = true;
}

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
    size_t i = from;
    while (i < limit && i < pending.size()) {
        size_t width = text::IsLeadByte(static_cast<unsigned char>(pending[i])) ? 2 : 1;
        if (i + width > limit)
            break;
        i += width;
    }
    return i;
}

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
    line(std::string_view(at, end - at), true);
    headerInPending = false;
}

void LineReader::Finish(const LineSink& line)
{
    converted.clear();
    converter.Finish(&converted);
    Feed(converted.data(), converted.data() + converted.size(), line);
    if (!pending.empty())
        Deliver(line, false);
}

}  // namespace zkrsum

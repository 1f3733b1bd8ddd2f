#include "reading/Cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_set>

#include "core/Text.h"
#include "files/OutputNames.h"
#include "files/Paths.h"
#include "report/ReportValues.h"

namespace zkrsum {

namespace cache {

namespace {

const char kMagic[16] = {'Z', 'K', 'R', 'S', 'u', 'm', ' ', 'c', 'a', 'c', 'h', 'e', '\r', '\n', '\x1A', '\0'};
const size_t kHeaderSize = sizeof kMagic + 4;  // the mark and the version
const size_t kTrailerSize = 16;               // the index's place and the hash
const size_t kHashSize = 8;
// Bounds of what is read back: no value of a report is longer than a line.
const size_t kTextLimit = LineReader::kMaxLine;
const size_t kCutValuesLimit = 64;
const size_t kDrivesLimit = 26;
const std::uint64_t kIndexLimit = 256u * 1024 * 1024;
// An entry read whole (Reader::Events); the run reads its entries in blocks
// of any length.
const std::uint64_t kEntryLimit = 0x7FFFFFFF;
const size_t kReadBlock = 1024 * 1024;

void PutNumber(std::string* out, std::uint64_t value, int bytes)
{
    char little[8];
    for (int i = 0; i < bytes; ++i)
        little[i] = static_cast<char>(value >> (8 * i));
    out->append(little, static_cast<size_t>(bytes));
}
void Put8(std::string* out, unsigned value) { PutNumber(out, value, 1); }
void Put32(std::string* out, std::uint32_t value) { PutNumber(out, value, 4); }
void Put64(std::string* out, std::uint64_t value) { PutNumber(out, value, 8); }
void PutText(std::string* out, const std::string& text)
{
    Put32(out, static_cast<std::uint32_t>(text.size()));
    out->append(text);
}

// Reads what the Put functions wrote, every length and count bounded by
// what is left and by its own limit; once anything is out of bounds every
// read gives zero and ok() is false.  short() tells a read that wanted
// bytes beyond the end (which a reader of blocks may yet have) from a
// value beyond its own limit (damage wherever it stands).
class In {
public:
    In(const std::string& bytes, size_t at) : bytes(bytes), at(at) {}
    bool ok() const { return !broken; }
    bool shortOfBytes() const { return beyondEnd; }
    size_t place() const { return at; }
    size_t left() const { return broken ? 0 : bytes.size() - at; }

    std::uint64_t Number(int n)
    {
        if (broken)
            return 0;
        if (left() < static_cast<size_t>(n))
            return Short();
        std::uint64_t value = 0;
        for (int i = 0; i < n; ++i)
            value |= std::uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        at += n;
        return value;
    }
    std::uint64_t Upto(std::uint64_t limit, int n)
    {
        std::uint64_t value = Number(n);
        return value <= limit ? value : Fail();
    }
    std::uint32_t Get32() { return static_cast<std::uint32_t>(Number(4)); }
    std::uint64_t Get64() { return Number(8); }
    int Count() { return static_cast<int>(Upto(0x7FFFFFFF, 4)); }
    bool Flag() { return Upto(1, 1) == 1; }
    encoding::Kind Kind() { return static_cast<encoding::Kind>(Upto(static_cast<unsigned>(encoding::Kind::Utf16BE), 1)); }
    // A count of items of at least each bytes.
    size_t Items(size_t limit, size_t each)
    {
        std::uint64_t n = Upto(limit, 4);
        return n <= left() / each ? static_cast<size_t>(n) : static_cast<size_t>(Short());
    }
    // A text into to, whose room is used again.
    void Text(std::string* to)
    {
        std::uint64_t n = Upto(kTextLimit, 4);
        if (n > left())
            Short();
        if (broken) {
            to->clear();
            return;
        }
        to->assign(bytes, at, static_cast<size_t>(n));
        at += static_cast<size_t>(n);
    }
    std::string Text()
    {
        std::string text;
        Text(&text);
        return text;
    }

private:
    std::uint64_t Fail()
    {
        broken = true;
        return 0;
    }
    std::uint64_t Short()
    {
        beyondEnd = !broken;
        return Fail();
    }
    const std::string& bytes;
    size_t at;
    bool broken = false;
    bool beyondEnd = false;
};

// A report is its fields in the order of the values' rows, each as its
// kind is written; the file's name is the run's to set.
void PutReport(std::string* out, const MachineReport& r)
{
    using values::Store;
    for (const values::Row& row : values::kRows) {
        if (!row.cached)
            continue;
        switch (row.store) {
        case Store::None:
            break;
        case Store::Text:
            PutText(out, r.*row.text);
            break;
        case Store::Optional:
            Put8(out, (r.*row.optional).has_value());
            if (r.*row.optional)
                PutText(out, *(r.*row.optional));
            break;
        case Store::Flag:
            Put8(out, r.*row.flag);
            break;
        case Store::Count:
            Put32(out, static_cast<std::uint32_t>(r.*row.count));
            break;
        case Store::Number:
            Put32(out, static_cast<std::uint32_t>(r.*row.number));
            break;
        case Store::Key:
            Put64(out, r.*row.key);
            break;
        case Store::Texts:
            Put32(out, static_cast<std::uint32_t>((r.*row.texts).size()));
            for (const std::string& item : r.*row.texts)
                PutText(out, item);
            break;
        case Store::Drives:
            Put32(out, static_cast<std::uint32_t>((r.*row.drives).size()));
            for (const DriveSpace& drive : r.*row.drives) {
                Put8(out, static_cast<unsigned char>(drive.letter));
                for (const values::DrivePart& part : values::kDriveParts)
                    PutText(out, drive.*part.value);
            }
            break;
        case Store::CutValues:
            Put32(out, static_cast<std::uint32_t>((r.*row.cutValues).size()));
            for (const MachineReport::CutValue& cut : r.*row.cutValues) {
                Put32(out, static_cast<std::uint32_t>(cut.line));
                PutText(out, cut.what);
                Put32(out, cut.characters);
                Put32(out, static_cast<std::uint32_t>(cut.limit));
            }
            break;
        case Store::Source:
            Put8(out, static_cast<unsigned>(r.*row.source));
            break;
        }
    }
}

// Every cached field of r is set, in the room it has (a report read into
// again allocates little).
void GetReport(In& in, MachineReport* r)
{
    using values::Store;
    for (const values::Row& row : values::kRows) {
        if (!row.cached)
            continue;
        switch (row.store) {
        case Store::None:
            break;
        case Store::Text:
            in.Text(&(r->*row.text));
            break;
        case Store::Optional: {
            std::optional<std::string>& value = r->*row.optional;
            if (in.Flag()) {
                if (!value)
                    value.emplace();
                in.Text(&*value);
            } else {
                value.reset();
            }
            break;
        }
        case Store::Flag:
            r->*row.flag = in.Flag();
            break;
        case Store::Count:
            r->*row.count = in.Get32();
            break;
        case Store::Number:
            r->*row.number = in.Count();
            break;
        case Store::Key:
            r->*row.key = in.Get64();
            break;
        case Store::Texts: {
            std::vector<std::string>& items = r->*row.texts;
            items.resize(in.Items(row.limit, 4));
            for (std::string& item : items)
                in.Text(&item);
            break;
        }
        case Store::Drives:
            (r->*row.drives).resize(in.Items(kDrivesLimit, 9));
            for (DriveSpace& drive : r->*row.drives) {
                drive.letter = static_cast<char>(in.Upto('Z', 1));
                for (const values::DrivePart& part : values::kDriveParts)
                    in.Text(&(drive.*part.value));
            }
            break;
        case Store::CutValues:
            (r->*row.cutValues).resize(in.Items(kCutValuesLimit, 16));
            for (MachineReport::CutValue& cut : r->*row.cutValues) {
                cut.line = in.Count();
                in.Text(&cut.what);
                cut.characters = in.Get32();
                cut.limit = in.Get32();
            }
            break;
        case Store::Source:
            r->*row.source = static_cast<IdentitySource>(in.Upto(static_cast<unsigned>(IdentitySource::FileName), 1));
            break;
        }
    }
}

void PutRecord(std::string* out, const FileRecord& f)
{
    PutText(out, f.key);
    for (std::uint64_t n : {f.stamp.size, f.stamp.time, f.end, f.tailHash})
        Put64(out, n);
    Put32(out, static_cast<std::uint32_t>(f.reports));
    Put32(out, static_cast<std::uint32_t>(f.headerless));
    Put8(out, static_cast<unsigned>(f.kind));
    Put32(out, f.unmapped);
    Put8(out, f.resumable);
    Put64(out, f.lines.offset);
    Put32(out, static_cast<std::uint32_t>(f.lines.line));
    Put32(out, f.lines.unmapped);
    Put8(out, static_cast<unsigned>(f.lines.firstKind));
    for (int n : {f.reader.lines, f.reader.reports, f.reader.headerless})
        Put32(out, static_cast<std::uint32_t>(n));
    Put8(out, f.reader.opening);
    Put64(out, f.entryOffset);
    Put64(out, f.entryLength);
}

FileRecord GetRecord(In& in)
{
    FileRecord f;
    f.key = in.Text();
    f.stamp.size = in.Get64();
    f.stamp.time = in.Get64();
    f.end = in.Get64();
    f.tailHash = in.Get64();
    f.reports = in.Count();
    f.headerless = in.Count();
    f.kind = in.Kind();
    f.unmapped = in.Get32();
    f.resumable = in.Flag();
    f.lines.offset = in.Get64();
    f.lines.line = in.Count();
    f.lines.unmapped = in.Get32();
    f.lines.firstKind = in.Kind();
    f.reader.lines = in.Count();
    f.reader.reports = in.Count();
    f.reader.headerless = in.Count();
    f.reader.opening = in.Flag();
    f.entryOffset = in.Get64();
    f.entryLength = in.Get64();
    return f;
}

void PutPages(std::string* out, const PageList& pages)
{
    Put32(out, static_cast<std::uint32_t>(pages.size()));
    for (const PageRecord& page : pages) {
        PutText(out, page.name);
        for (std::uint64_t n : {page.stamp.size, page.stamp.time, page.stamp.change, page.hash, page.digest})
            Put64(out, n);
    }
}

PageList GetPages(In& in)
{
    PageList pages(in.Items(0x7FFFFFFF, 44));
    for (PageRecord& page : pages) {
        page.name = in.Text();
        page.stamp.size = in.Get64();
        page.stamp.time = in.Get64();
        page.stamp.change = in.Get64();
        page.hash = in.Get64();
        page.digest = in.Get64();
    }
    return pages;
}

// Reads size bytes at offset into bytes; false when fewer are there.
bool ReadExactly(HANDLE file, std::uint64_t offset, size_t size, std::string* bytes)
{
    bytes->resize(size);
    if (!SeekTo(file, offset))
        return false;
    size_t done = 0;
    while (done < size) {
        DWORD want = static_cast<DWORD>(std::min(size - done, kReadBlock)), got = 0;
        if (!ReadFile(file, &(*bytes)[done], want, &got, nullptr) || got == 0)
            return false;
        done += got;
    }
    return true;
}

}  // namespace

std::uint32_t Version()
{
    static const std::uint32_t version = kFormat << 24 | (values::LayoutHash() & 0xFFFFFFu);
    return version;
}

Stamp StampOf(const FolderEntry& entry)
{
    Stamp stamp;
    stamp.size = entry.size;
    stamp.time = entry.written;
    stamp.change = entry.changed;
    return stamp;
}

Stamp StampOf(const WIN32_FIND_DATAA& found)
{
    Stamp stamp;
    stamp.size = (std::uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    stamp.time = (std::uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
    return stamp;
}

Entry::Entry(Writer* writer) : to(writer && writer->open() ? writer : nullptr), writing(true)
{
    if (to)
        bytes.reserve(kBlock + kBlock / 4);
}

void Entry::Made()
{
    if (writing && bytes.size() >= kBlock)
        Flush();
}

void Entry::LineCut(long line)
{
    if (writing && !to)
        return;
    Put8(&bytes, kLineCut);
    Put32(&bytes, static_cast<std::uint32_t>(line));
    Made();
}

void Entry::ReadAs(long line, encoding::Kind kind)
{
    if (writing && !to)
        return;
    Put8(&bytes, kReadAs);
    Put32(&bytes, static_cast<std::uint32_t>(line));
    Put8(&bytes, static_cast<unsigned>(kind));
    Made();
}

void Entry::Report(const MachineReport& report)
{
    if (writing && !to)
        return;
    Put8(&bytes, kReport);
    PutReport(&bytes, report);
    Made();
}

void Entry::Copy(std::string_view event)
{
    if (writing && !to)
        return;
    bytes.append(event.data(), event.size());
    Made();
}

void Entry::Flush()
{
    if (!writing)
        return;
    if (to && !bytes.empty()) {
        to->Events(&bytes);  // the buffer itself; another comes back
        bytes.reserve(kBlock + kBlock / 4);
    }
    bytes.clear();
}

EntryReader::EntryReader(Reader& file, const FileRecord& record, std::string* room)
    : bytes(room), window(room), cache(&file), begin(record.entryOffset), length(record.entryLength)
{
    window->clear();
    Rewind();
}

void EntryReader::Rewind()
{
    at = 0;
    broken = false;
    if (!cache || (windowAt == begin && rest == 0 && window->size() == length))
        return;
    window->clear();
    from = windowAt = begin;
    rest = length;
}

// Drops the events read and appends the entry's next block to what is
// left of the window; false at the entry's end, and when the block cannot
// be read (failed then).
bool EntryReader::More()
{
    if (!cache || rest == 0)
        return false;
    window->erase(0, at);
    windowAt += at;
    at = 0;
    size_t n = static_cast<size_t>(std::min<std::uint64_t>(kReadBlock, rest));
    if (!cache->Append(from, n, window)) {
        broken = true;
        return false;
    }
    from += n;
    rest -= n;
    return true;
}

bool EntryReader::Next(Event* event)
{
    if (broken || (at >= bytes->size() && !More()))
        return false;
    for (;;) {
        In in(*bytes, at);
        event->type = static_cast<Entry::Type>(in.Number(1));
        if (event->type == Entry::kLineCut || event->type == Entry::kReadAs)
            event->line = in.Count();
        if (event->type == Entry::kReadAs)
            event->kind = in.Kind();
        bool known = true;
        if (event->type == Entry::kReport)
            GetReport(in, &event->report);
        else
            known = event->type == Entry::kLineCut || event->type == Entry::kReadAs;
        if (known && in.ok()) {
            event->begin = at;
            at = event->end = in.place();
            last = {event->begin, event->end};
            return true;
        }
        // An event that goes on beyond the block read so far is read again
        // with the next block.
        if (known && in.shortOfBytes() && More())
            continue;
        broken = true;
        return false;
    }
}

std::uint64_t TailHash(const std::string& bytes, std::uint64_t end)
{
    std::uint64_t from = end > kTail ? end - kTail : 0;
    return text::Hash64(bytes.data() + from, static_cast<size_t>(end - from));
}

bool TailHash(HANDLE file, std::uint64_t end, std::uint64_t* hash)
{
    std::uint64_t from = end > kTail ? end - kTail : 0;
    std::string bytes;
    if (!ReadExactly(file, from, static_cast<size_t>(end - from), &bytes))
        return false;
    *hash = TailHash(bytes, bytes.size());
    return true;
}

namespace {

// A stretch of the cache's file read in blocks and taken a piece at a time
// (a piece: what one parse reads); a piece that goes on beyond the blocks
// read so far is parsed again with the next block.
class Pieces {
public:
    Pieces(Reader& file, std::uint64_t begin, std::uint64_t length) : file(file), from(begin), rest(length) {}
    // False when the bytes left make no such piece.
    template <class Parse>
    bool Take(Parse parse)
    {
        for (;;) {
            In in(window, at);
            parse(in);
            if (in.ok()) {
                at = in.place();
                return true;
            }
            if (!in.shortOfBytes() || !More())
                return false;
        }
    }
    bool end() const { return rest == 0 && at == window.size(); }

private:
    bool More()
    {
        if (rest == 0)
            return false;
        window.erase(0, at);
        at = 0;
        size_t n = static_cast<size_t>(std::min<std::uint64_t>(kReadBlock, rest));
        if (!file.Append(from, n, &window))
            return false;
        from += n;
        rest -= n;
        return true;
    }

    Reader& file;
    std::string window;
    size_t at = 0;
    std::uint64_t from, rest;
};

}  // namespace

Reader::State Reader::Load(const std::string& path, const std::vector<std::string>& named, const SipHash::Key& key)
{
    // Shared with readers only: while this run reads it, no one can write
    // the bytes its hash was checked over.
    file.reset(new FileHandle(
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    DWORD error = file->get() == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (!error && GetFileType(file->get()) != FILE_TYPE_DISK) {
        file.reset(new FileHandle());
        error = kNotADiskFile;
    }
    State state = State::Missing;
    if (file->get() != INVALID_HANDLE_VALUE) {
        DWORD high = 0;
        DWORD low = GetFileSize(file->get(), &high);
        size = (std::uint64_t(high) << 32) | low;
        state = low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR ? State::Corrupt : Check(named, key);
    } else if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
        state = State::Held;
    } else if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
        state = State::Corrupt;
    }
    if (state != State::Usable) {
        Close();
        records.clear();
        written.clear();
        kept.clear();
    }
    return state;
}

bool Reader::ReadAt(std::uint64_t offset, size_t n, std::string* bytes)
{
    return file && ReadExactly(file->get(), offset, n, bytes);
}

Reader::State Reader::Check(const std::vector<std::string>& named, const SipHash::Key& key)
{
    std::string head;
    if (size < kHeaderSize + kTrailerSize || !ReadAt(0, kHeaderSize, &head) ||
        std::memcmp(head.data(), kMagic, sizeof kMagic) != 0)
        return State::Corrupt;
    if (In(head, sizeof kMagic).Get32() != Version())
        return State::OtherVersion;
    // Every byte before the hash is checked before any is used.
    SipHash hash(key);
    std::string block;
    for (std::uint64_t at = 0; at < size - kHashSize; at += block.size()) {
        if (!ReadAt(at, static_cast<size_t>(std::min<std::uint64_t>(kReadBlock, size - kHashSize - at)), &block))
            return State::Corrupt;
        hash.Add(block.data(), block.size());
    }
    std::string trailer;
    if (!ReadAt(size - kTrailerSize, kTrailerSize, &trailer))
        return State::Corrupt;
    In tail(trailer, 0);
    indexOffset = tail.Get64();
    if (tail.Get64() != hash.Value() || indexOffset < kHeaderSize || indexOffset > size - kTrailerSize ||
        size - kTrailerSize - indexOffset > kIndexLimit)
        return State::Corrupt;
    // The index, read a piece at a time: its size grows with the files.
    const std::uint64_t length = size - kTrailerSize - indexOffset;
    Pieces index(*this, indexOffset, length);
    std::uint64_t count = 0;
    auto counted = [&](std::uint64_t least) {
        return index.Take([&](In& in) { count = static_cast<std::uint64_t>(in.Count()); }) && count <= length / least;
    };
    if (!counted(4))
        return State::Corrupt;
    std::vector<std::string> keys(static_cast<size_t>(count));
    for (std::string& key : keys)
        if (!index.Take([&](In& in) { in.Text(&key); }))
            return State::Corrupt;
    if (keys != named)
        return State::OtherInputs;
    if (!counted(4))
        return State::Corrupt;
    FileRecord record;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (!index.Take([&](In& in) { record = GetRecord(in); }) || record.entryOffset < kHeaderSize ||
            record.entryOffset > indexOffset || record.entryLength > indexOffset - record.entryOffset ||
            !records.emplace(record.key, record).second)
            return State::Corrupt;
    }
    if (!index.Take([&](In& in) {
            written = GetPages(in);
            kept = GetPages(in);
        }))
        return State::Corrupt;
    return index.end() ? State::Usable : State::Corrupt;
}

const FileRecord* Reader::Find(const std::string& key) const
{
    auto found = records.find(key);
    return found == records.end() ? nullptr : &found->second;
}

bool Reader::Events(const FileRecord& record, std::string* bytes)
{
    return record.entryLength <= kEntryLimit &&
           ReadAt(record.entryOffset, static_cast<size_t>(record.entryLength), bytes);
}

bool Reader::Append(std::uint64_t offset, size_t n, std::string* bytes)
{
    size_t had = bytes->size();
    bytes->resize(had + n);
    if (!file || !SeekTo(file->get(), offset)) {
        bytes->resize(had);
        return false;
    }
    for (size_t done = 0; done < n;) {
        DWORD want = static_cast<DWORD>(std::min(n - done, kReadBlock)), got = 0;
        if (!ReadFile(file->get(), &(*bytes)[had + done], want, &got, nullptr) || got == 0) {
            bytes->resize(had);
            return false;
        }
        done += got;
    }
    return true;
}

// The new cache's blocks, hashed and written in their order on a thread
// of their own: at most kQueued wait (a few hundred KB), and each buffer
// comes back to the writer for the next block.  They meet under a critical
// section; an event (a request to Wine's server) is set only for one who
// waits: the thread when there is nothing to write, the writer when the
// queue is full.  Without the thread, each block is hashed and written as
// it is handed over.
class BlockWriter {
public:
    BlockWriter(ReplacingFile& out, SipHash& hash) : out(out), hash(hash)
    {
        InitializeCriticalSection(&lock);
        work = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        room = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        DWORD id = 0;
        if (work && room)
            thread = CreateThread(nullptr, 64 * 1024, Work, this, 0, &id);
    }
    ~BlockWriter()
    {
        Finish();
        if (work)
            CloseHandle(work);
        if (room)
            CloseHandle(room);
        DeleteCriticalSection(&lock);
    }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // Hands the bytes over; bytes comes back empty.  False once a write failed.
    bool Hand(std::string* bytes)
    {
        if (!thread) {
            Write(*bytes);
            bytes->clear();
            return !failed;
        }
        EnterCriticalSection(&lock);
        while (queue.size() >= kQueued) {
            writerWaits = true;
            LeaveCriticalSection(&lock);
            WaitForSingleObject(room, INFINITE);
            EnterCriticalSection(&lock);
        }
        queue.push_back(std::move(*bytes));
        *bytes = std::string();
        if (!spare.empty()) {
            bytes->swap(spare.back());
            spare.pop_back();
        }
        bool wake = threadWaits;
        threadWaits = false;
        LeaveCriticalSection(&lock);
        if (wake)
            SetEvent(work);
        return !failed;
    }
    // Waits until every block handed over is written; false when one failed.
    bool Finish()
    {
        if (thread) {
            EnterCriticalSection(&lock);
            stopping = true;
            bool wake = threadWaits;
            threadWaits = false;
            LeaveCriticalSection(&lock);
            if (wake)
                SetEvent(work);
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
            thread = nullptr;
        }
        return !failed;
    }

private:
    static const size_t kQueued = 4;

    void Write(const std::string& block)
    {
        hash.Add(block.data(), block.size());
        if (!failed && !out.Write(block))
            failed = 1;
    }
    static DWORD WINAPI Work(void* self)
    {
        BlockWriter& me = *static_cast<BlockWriter*>(self);
        EnterCriticalSection(&me.lock);
        for (;;) {
            if (me.queue.empty()) {
                if (me.stopping)
                    break;  // every block written
                me.threadWaits = true;
                LeaveCriticalSection(&me.lock);
                WaitForSingleObject(me.work, INFINITE);
                EnterCriticalSection(&me.lock);
                continue;
            }
            std::string block = std::move(me.queue.front());
            me.queue.pop_front();
            LeaveCriticalSection(&me.lock);
            me.Write(block);
            block.clear();
            EnterCriticalSection(&me.lock);
            me.spare.push_back(std::move(block));
            if (me.writerWaits) {
                me.writerWaits = false;
                SetEvent(me.room);
            }
        }
        LeaveCriticalSection(&me.lock);
        return 0;
    }

    ReplacingFile& out;
    SipHash& hash;
    std::deque<std::string> queue;
    std::vector<std::string> spare;
    bool stopping = false;
    bool threadWaits = false, writerWaits = false;
    volatile LONG failed = 0;
    CRITICAL_SECTION lock;
    HANDLE work = nullptr, room = nullptr, thread = nullptr;
};

Writer::Writer() = default;
Writer::~Writer() = default;

bool Writer::Open(const std::string& folder, const std::vector<std::string>& namedKeys, const SipHash::Key& key)
{
    std::string path = JoinPath(folder, kFileName);
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A folder or a read-only file of that name is left alone.
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return false;
    named = namedKeys;
    hash = SipHash(key);
    // A cache torn by a crash fails its seal and is read around: it need
    // not wait for the disk.
    out.FlushBeforeCommit(false);
    ok = out.Open(folder, path);
    if (!ok)
        return false;
    blocks.reset(new BlockWriter(out, hash));
    std::string head(kMagic, sizeof kMagic);
    Put32(&head, Version());
    return Put(head);
}

// Small pieces are gathered into a block before they are handed over.
bool Writer::Put(const std::string& bytes)
{
    offset += bytes.size();
    if (!ok)
        return false;
    pending += bytes;
    if (pending.size() >= Entry::kBlock)
        ok = blocks->Hand(&pending);
    return ok;
}

// A block is handed over as it is; a smaller piece (a small file's whole
// entry) is gathered with the others.
bool Writer::Hand(std::string* bytes)
{
    if (bytes->size() < Entry::kBlock) {
        bool put = Put(*bytes);
        bytes->clear();
        return put;
    }
    offset += bytes->size();
    if (ok && !pending.empty())
        ok = blocks->Hand(&pending);
    if (ok)
        ok = blocks->Hand(bytes);
    bytes->clear();
    return ok;
}

void Writer::Begin()
{
    entryBegin = offset;
}

void Writer::Events(const std::string& bytes)
{
    Put(bytes);
}

void Writer::Events(std::string* bytes)
{
    Hand(bytes);
}

void Writer::End(FileRecord record)
{
    record.entryOffset = entryBegin;
    record.entryLength = offset - entryBegin;
    if (index.empty() || index.back().size() >= Entry::kBlock) {
        index.emplace_back();
        index.back().reserve(Entry::kBlock + Entry::kBlock / 4);
    }
    PutRecord(&index.back(), record);
    ++files;
    entryBegin = offset;
}

void Writer::Add(FileRecord record, const std::string& events)
{
    Begin();
    Events(events);
    End(std::move(record));
}

bool Writer::Close()
{
    std::uint64_t indexOffset = offset;
    std::string head;
    Put32(&head, static_cast<std::uint32_t>(named.size()));
    for (const std::string& key : named)
        PutText(&head, key);
    Put32(&head, files);
    std::string pages, place;
    PutPages(&pages, written);
    PutPages(&pages, kept);
    Put64(&place, indexOffset);
    if (!Put(head))
        return false;
    for (const std::string& block : index)
        if (!Put(block))
            return false;
    if (!Put(pages) || !Put(place) || !blocks->Hand(&pending) || !blocks->Finish())
        return ok = false;
    std::string check;
    Put64(&check, hash.Value());
    return ok = out.Write(check);
}

}  // namespace cache

}  // namespace zkrsum

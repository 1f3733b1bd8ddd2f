// ZKRSum.cache, in the tables' folder: what the last run read of each
// input file, so that the next run opens only the files that changed and
// reads a file that grew from its last report on.  For each file: its key,
// size and time as the folder search saw them, how far it was read and a
// hash of the bytes just before there, where a read may begin again, and
// its reports as the reader handed them over, with the reading's notes
// between them (the events).  The events of all files come first; the
// index of the files follows them, then the index's place and a keyed hash
// (SipHash-2-4, under the key of CacheKey.h) of everything before it.
// Nothing in it is trusted before that hash and the bounds of every length
// and count are checked: a cache another hand edited (and hashed again
// without the key) is damaged like one cut short.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <vector>

#include "core/SipHash.h"
#include "files/Encoding.h"
#include "files/Folders.h"
#include "files/Handle.h"
#include "files/LineReader.h"
#include "files/ReplacingFile.h"
#include "reading/ReportReader.h"
#include "report/MachineReport.h"

namespace zkrsum {

namespace cache {

inline constexpr char kFileName[] = "ZKRSum.cache";
// The format's number, raised whenever what is written changes (2: the
// keyed hash; 3: the pages' digests; 4: reports written as the values'
// rows tell).  The version a cache is written with is made of it and of
// the rows' layout (Version()), so that a changed row is a new version.
const std::uint32_t kFormat = 4;
std::uint32_t Version();
// The bytes before a file's old end that tell it only grew.
const std::uint64_t kTail = 4096;

// A file as the folder search lists it.
struct Stamp {
    std::uint64_t size = 0;
    std::uint64_t time = 0;    // the last write, as FILETIME; 0: not known
    std::uint64_t change = 0;  // a page's last change, where the listing tells it (ListFolder); 0: not known
};

Stamp StampOf(const WIN32_FIND_DATAA& found);
Stamp StampOf(const FolderEntry& entry);

// What the index holds of one file.
struct FileRecord {
    std::string key;  // PathKey
    Stamp stamp;
    std::uint64_t end = 0;       // the bytes read
    std::uint64_t tailHash = 0;  // of the kTail bytes before end (fewer in a smaller file)
    int reports = 0;             // as the reader counts them, those cut in their header too
    int headerless = 0;
    encoding::Kind kind = encoding::Kind::ShiftJis;
    unsigned long unmapped = 0;
    // Where a read may begin again: the last report's header line.
    bool resumable = false;
    LineReader::Resume lines;
    ReportReader::Resume reader;
    std::uint64_t entryOffset = 0;  // the file's events in the cache
    std::uint64_t entryLength = 0;
};

// A page of pages/ as it was written: its name there ("0a\\x.html"), its
// size and time as the folder search lists it, a hash of its bytes, and
// the digest of what it shows (site::PageWanted; 0: none).  A page
// whose file still lists so need not be written again, nor made again
// while its digest stays.
struct PageRecord {
    std::string name;
    Stamp stamp;
    std::uint64_t hash = 0;
    std::uint64_t digest = 0;
};
using PageList = std::vector<PageRecord>;

class Reader;
class Writer;

// One file's events, in the order they came.  An entry of the run's
// reading hands them to the new cache's writer in blocks as they are made
// (or to none, when no cache is written: then nothing is kept); one made
// without a writer keeps them all in bytes.
class Entry {
public:
    enum Type : unsigned char { kLineCut = 1, kReadAs = 2, kReport = 3 };
    // Events kept before they go to the writer: a block, and one event more.
    static constexpr size_t kBlock = 256 * 1024;

    Entry() = default;
    explicit Entry(Writer* to);
    void LineCut(long line);
    void ReadAs(long line, encoding::Kind kind);
    // As the reader handed it over: every field but its source (the file).
    void Report(const MachineReport& report);
    // An event read from another entry, as it is.
    void Copy(std::string_view event);
    // Hands the events kept to the writer (at a file's end).
    void Flush();
    // Forgets the events kept (a file that was not read after all).
    void Drop() { bytes.clear(); }

    std::string bytes;  // the events not yet handed over

private:
    void Made();

    Writer* to = nullptr;
    bool writing = false;  // to a writer, or to none
};

struct Event {
    Entry::Type type = Entry::kLineCut;
    long line = 0;                                  // notes: the line
    encoding::Kind kind = encoding::Kind::ShiftJis;  // kReadAs
    MachineReport report;                           // kReport; read into again by the next event
    size_t begin = 0, end = 0;                      // its place in the reader's block (EntryReader::event)
};

// Reads an entry's events in order: from bytes in memory, or from the
// cache's file in blocks (an event that crosses a block's end is read
// whole; no more than a block and one event is held at once).  Next is
// false at the end, and at bytes that make no event (failed then): one
// cut short, or an entry its file cannot give.
class EntryReader {
public:
    explicit EntryReader(const std::string& bytes) : bytes(&bytes) {}
    // room: the block's room, used again from entry to entry.
    EntryReader(Reader& cache, const FileRecord& record, std::string* room);
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;
    bool Next(Event* event);
    bool failed() const { return broken; }
    // Reads again from the first event (an entry within one block is not
    // read from the file again).
    void Rewind();
    // The bytes of the last event read, as they are.
    std::string_view event() const { return std::string_view(*bytes).substr(last.first, last.second - last.first); }

    static constexpr size_t kReadBlock = 256 * 1024;

private:
    bool More();

    const std::string* bytes;
    std::string* window = nullptr;  // of a file: the block being read
    Reader* cache = nullptr;
    std::uint64_t begin = 0, length = 0;  // the entry in the file
    std::uint64_t from = 0, rest = 0;     // its bytes not yet read
    std::uint64_t windowAt = 0;           // the place in the file of the window's first byte
    size_t at = 0;
    std::pair<size_t, size_t> last;
    bool broken = false;
};

// The hash of the kTail bytes before end, from a file's bytes read whole,
// or read from the open file; false when they cannot be read.
std::uint64_t TailHash(const std::string& bytes, std::uint64_t end);
bool TailHash(HANDLE file, std::uint64_t end, std::uint64_t* hash);

// The cache of the last run, when it can be used.
class Reader {
public:
    // Held: another program has the file open so that this run cannot read
    // it beside (sharing it with no reader, or open for writing).
    enum class State { Missing, Usable, Corrupt, OtherVersion, OtherInputs, Held };
    // named: the PathKeys of the run's inputs, as the command line names
    // them; key: the key the cache was sealed with.
    State Load(const std::string& path, const std::vector<std::string>& named, const SipHash::Key& key);
    const FileRecord* Find(const std::string& key) const;
    // A file's events whole; false when they cannot be read.  The run
    // reads them in blocks (EntryReader).
    bool Events(const FileRecord& record, std::string* bytes);
    // Appends n bytes of the file at offset; false when they cannot be read.
    bool Append(std::uint64_t offset, size_t n, std::string* bytes);
    void Close() { file.reset(); }
    // The pages the last run wrote (now pages/), and those it kept from the
    // run before (now pages.prev/).
    const PageList& writtenPages() const { return written; }
    const PageList& keptPages() const { return kept; }

private:
    State Check(const std::vector<std::string>& named, const SipHash::Key& key);
    bool ReadAt(std::uint64_t offset, size_t size, std::string* bytes);

    std::unique_ptr<FileHandle> file;
    std::uint64_t size = 0;
    std::uint64_t indexOffset = 0;
    std::unordered_map<std::string, FileRecord> records;
    PageList written, kept;
};

class BlockWriter;

// The new cache, written as the files are read, into a temporary file that
// the tables' commit puts in place.  Its bytes are hashed and written on a
// thread of their own, a few blocks behind the reading.
class Writer {
public:
    Writer();
    ~Writer();  // waits for the bytes handed over
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // False when there is no cache to write (the name is a folder's or
    // read-only, or the temporary file cannot be made).
    bool Open(const std::string& folder, const std::vector<std::string>& named, const SipHash::Key& key);
    bool open() const { return ok; }
    // A file's entry: begun where the file stands, its events written as
    // they come (Entry hands them over in blocks), ended by the file's
    // record, which gets the entry's place and length.  An entry begun and
    // never ended (a file that failed) is bytes no record names.
    void Begin();
    void Events(const std::string& bytes);
    // The same, the buffer itself handed over: bytes comes back empty, with
    // room of an earlier block.
    void Events(std::string* bytes);
    void End(FileRecord record);
    // The three at once.
    void Add(FileRecord record, const std::string& events);
    // The pages this run wrote, and those the last run wrote (kept as pages.prev/).
    void SetPages(PageList writtenNow, PageList keptNow)
    {
        written = std::move(writtenNow);
        kept = std::move(keptNow);
    }
    // Writes the index and the hash; the file is then ready to commit.
    bool Close();
    ReplacingFile& file() { return out; }

private:
    bool Put(const std::string& bytes);
    bool Hand(std::string* bytes);

    ReplacingFile out;
    std::uint64_t entryBegin = 0;
    bool ok = false;
    SipHash hash{SipHash::Key()};
    std::uint64_t offset = 0;
    std::vector<std::string> index;  // the index's records so far, in blocks
    std::uint32_t files = 0;
    std::vector<std::string> named;
    PageList written, kept;
    std::string pending;                  // small pieces gathered into a block
    std::unique_ptr<BlockWriter> blocks;  // last: it ends first
};

}  // namespace cache

}  // namespace zkrsum

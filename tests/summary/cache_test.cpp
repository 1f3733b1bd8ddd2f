// The cache of the last reading: a report's every field comes back, a
// damaged cache is never taken for a sound one, and a read that begins
// again at a report's header line gives what the read from the start gave.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "core/Text.h"
#include "files/Encoding.h"
#include "files/FileWriter.h"
#include "files/Folders.h"
#include "files/Handle.h"
#include "files/LineReader.h"
#include "files/ReplacingFile.h"
#include "reading/Cache.h"
#include "reading/PageFolder.h"
#include "report/ReportValues.h"
#include "report_text.h"
#include "temp_dir.h"
#include "test_files.h"

using namespace zkrsum;

namespace {

// The pages of a pages folder as the run's look at it lists them.
std::unordered_map<std::string, cache::Stamp> Listing(const std::string& folder)
{
    std::unordered_map<std::string, cache::Stamp> pages;
    ListFolder(folder, [&](const FolderEntry& sub) {
        ListFolder(folder + "\\" + sub.name, [&](const FolderEntry& file) {
            pages[sub.name + "\\" + file.name] = cache::StampOf(file);
        });
    });
    return pages;
}

// The files below a folder (deep: in its subfolders too; else the entries
// of the folder itself, folders too).
int CountFiles(const std::string& folder, bool deep = true)
{
    int count = 0;
    WIN32_FIND_DATAA found;
    FindHandle search(FindFirstFileA((folder + "\\*").c_str(), &found));
    if (search.get() == INVALID_HANDLE_VALUE)
        return 0;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        if (deep && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            count += CountFiles(folder + "\\" + name);
        else
            ++count;
    } while (FindNextFileA(search.get(), &found));
    return count;
}

// A report with every field of the values' rows set, each to a value of
// its own and none to its default.
MachineReport EveryField()
{
    using values::Store;
    const MachineReport blank;
    MachineReport r;
    int n = 0;
    for (const values::Row& row : values::kRows) {
        std::string text = "値" + std::to_string(++n);
        switch (row.store) {
        case Store::None:
            break;
        case Store::Text:
            r.*row.text = text;
            break;
        case Store::Optional:
            r.*row.optional = text;
            break;
        case Store::Flag:
            r.*row.flag = !(blank.*row.flag);
            break;
        case Store::Count:
            r.*row.count = 1000ul + n;
            break;
        case Store::Number:
            r.*row.number = 100000 + n;
            break;
        case Store::Key:
            r.*row.key = 20010203040506ull + n;
            break;
        case Store::Texts:  // an empty entry between two
            r.*row.texts = {text + "a", "", text + "b"};
            break;
        case Store::Drives:  // a drive of no total after one of both figures
            r.*row.drives = {{'C', "4094", "2047"}, {'Z', "", text}};
            break;
        case Store::CutValues:
            r.*row.cutValues = {{12, text, 40000}, {13, "", 0}};
            break;
        case Store::Source:
            r.*row.source = IdentitySource::AdapterAddress;
            break;
        }
    }
    return r;
}

// A row's field of a report as text, to compare and to show.
std::string FieldText(const values::Row& row, const MachineReport& r)
{
    using values::Store;
    std::string text;
    switch (row.store) {
    case Store::None:
        break;
    case Store::Text:
        text = r.*row.text;
        break;
    case Store::Optional:
        text = (r.*row.optional) ? "[" + *(r.*row.optional) + "]" : "(none)";
        break;
    case Store::Flag:
        text = r.*row.flag ? "true" : "false";
        break;
    case Store::Count:
        text = std::to_string(r.*row.count);
        break;
    case Store::Number:
        text = std::to_string(r.*row.number);
        break;
    case Store::Key:
        text = std::to_string(r.*row.key);
        break;
    case Store::Texts:
        for (const std::string& t : r.*row.texts)
            text += "[" + t + "]";
        break;
    case Store::Drives:
        for (const DriveSpace& d : r.*row.drives)
            text += std::string(1, d.letter) + "[" + d.totalMB + "][" + d.freeMB + "]";
        break;
    case Store::CutValues:
        for (const MachineReport::CutValue& c : r.*row.cutValues)
            text += std::to_string(c.line) + "[" + c.what + "]" + std::to_string(c.characters);
        break;
    case Store::Source:
        text = std::to_string(static_cast<int>(r.*row.source));
        break;
    }
    return text;
}

// Each field of got is sent's (one the cache does not keep: its default).
void ExpectEveryField(const MachineReport& sent, const MachineReport& got)
{
    const MachineReport blank;
    for (const values::Row& row : values::kRows) {
        if (row.store == values::Store::None)
            continue;
        EXPECT_EQ(FieldText(row, row.cached ? sent : blank), FieldText(row, got)) << row.name;
    }
}

const SipHash::Key kKey = {0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull};

// Turns a report into its cache bytes so that two reports can be compared in one step. The
// comparison covers just what Entry::Report writes, which is why the first test also looks at
// single fields.
std::string EntryOf(const MachineReport& r)
{
    cache::Entry entry;
    entry.Report(r);
    return entry.bytes;
}

}  // namespace

TEST(CacheEntry, EveryFieldOfAReportComesBack)
{
    MachineReport sent = EveryField();
    const MachineReport blank;
    for (const values::Row& row : values::kRows) {
        if (row.store == values::Store::None)
            continue;
        EXPECT_NE(FieldText(row, blank), FieldText(row, sent)) << row.name << " is set";
    }
    cache::Entry entry;
    entry.LineCut(5);
    entry.Report(sent);
    entry.ReadAs(9, encoding::Kind::Utf8);
    cache::EntryReader reader(entry.bytes);
    cache::Event event;
    ASSERT_TRUE(reader.Next(&event));
    EXPECT_EQ(cache::Entry::kLineCut, event.type);
    EXPECT_EQ(5, event.line);
    ASSERT_TRUE(reader.Next(&event));
    ASSERT_EQ(cache::Entry::kReport, event.type);
    ExpectEveryField(sent, event.report);
    EXPECT_TRUE(event.report.source.empty()) << "the file is its run's to name";
    ASSERT_TRUE(reader.Next(&event));
    EXPECT_EQ(cache::Entry::kReadAs, event.type);
    EXPECT_EQ(encoding::Kind::Utf8, event.kind);
    EXPECT_FALSE(reader.Next(&event));
    EXPECT_FALSE(reader.failed());
}

TEST(CacheEntry, AnEmptyValueIsNotAnAbsentOne)
{
    // Of the report's optional values, every other one present but empty,
    // the others absent: each comes back as it was, into a report that
    // held values before (the reader's recycled one).
    MachineReport sent = EveryField();
    bool empty = true;
    for (const values::Row& row : values::kRows) {
        if (row.store != values::Store::Optional)
            continue;
        if (empty)
            (sent.*row.optional).emplace();
        else
            (sent.*row.optional).reset();
        empty = !empty;
    }
    cache::Entry entry;
    entry.Report(EveryField());
    entry.Report(sent);
    cache::EntryReader reader(entry.bytes);
    cache::Event event;
    ASSERT_TRUE(reader.Next(&event));
    ASSERT_TRUE(reader.Next(&event));
    ASSERT_EQ(cache::Entry::kReport, event.type);
    ExpectEveryField(sent, event.report);
}

TEST(CacheEntry, BytesCutOrOutOfBoundsMakeNoEvent)
{
    // The small line cut goes first so that there is a sound event in front of the report, and the
    // cuts can fall before, between and inside events.
    cache::Entry entry;
    entry.LineCut(1);
    entry.Report(EveryField());
    const std::string whole = entry.bytes;
    // One byte of type and four of line number, as the six-byte case further down also lays them
    // out.
    size_t firstEnd = 5;  // the line cut's type and line
    for (size_t size = 0; size < whole.size(); ++size) {
        std::string cut = whole.substr(0, size);
        cache::EntryReader reader(cut);
        cache::Event event;
        int events = 0;
        while (reader.Next(&event))
            ++events;
        // A cut at 0 or 5 falls between events and looks like a proper end. Any other cut breaks
        // an event and must be reported as failed: size 3 gives no event and fails, size 5 gives
        // one and does not, size 6 gives one and then fails.
        EXPECT_EQ(size == 0 || size == firstEnd ? 0 : 1, reader.failed()) << size;
        EXPECT_EQ(size >= firstEnd ? 1 : 0, events) << size;
    }
    // A count or a length beyond what is there, and a type that is none.
    struct Case {
        const char* what;
        // Offset in the whole entry: 0 is the line cut's type, 5 the report's type, and 6 the
        // first byte behind it.
        size_t at;
        // Built with explicit lengths, because some of these bytes are zero and would end a plain
        // C string early.
        std::string bytes;
    } cases[] = {
        {"a text longer than the entry", 6, std::string("\xFF\xFF\xFF\x7F", 4)},
        {"an unknown event", 0, std::string("\x09", 1)},
        {"a kind that is none", 0, std::string("\x02\x01\x00\x00\x00\x07", 6)},
    };
    for (const Case& c : cases) {
        std::string bytes = whole;
        // Replaces as many bytes as it puts in, so the entry keeps its length and the failure
        // comes from the values alone.
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        cache::EntryReader reader(bytes);
        cache::Event event;
        // Reads until Next gives up. Events before the damage may still come out; what counts is
        // that the reader ends as failed.
        while (reader.Next(&event)) {
        }
        EXPECT_TRUE(reader.failed()) << c.what;
    }
}

namespace {

cache::FileRecord Record(const std::string& key, std::uint64_t size)
{
    cache::FileRecord r;
    r.key = key;
    // Size first, then time. The time and the hash below need more than 32 bits, so a value cut to
    // half its width would be noticed.
    r.stamp = {size, 0x01C0000012345678ull};
    r.end = size;
    r.tailHash = 0xFEDCBA9876543210ull;
    r.reports = 3;
    r.headerless = 1;
    r.kind = encoding::Kind::Utf16LE;
    r.unmapped = 4;
    r.resumable = true;
    r.lines = {1000, 40, 2, encoding::Kind::Utf8};
    r.reader = {39, 2, 1, false};
    return r;
}

// A cache of two files in dir; its bytes.
std::string WriteCache(const TempDir& dir, const std::vector<std::string>& named)
{
    cache::Writer writer;
    EXPECT_TRUE(writer.Open(dir.path(), named, kKey));
    writer.Add(Record("C:\\SHARE\\A.TXT", 5000), EntryOf(EveryField()));
    writer.Add(Record("C:\\SHARE\\B.TXT", 70), std::string());
    EXPECT_TRUE(writer.Close());
    EXPECT_TRUE(writer.file().Commit());
    return ReadFileBytes(dir.File(cache::kFileName));
}

}  // namespace

TEST(CacheFile, GivesBackWhatWasWritten)
{
    TempDir dir;
    const std::vector<std::string> named = {"C:\\SHARE", "C:\\MORE\\X.TXT"};
    WriteCache(dir, named);
    cache::Reader reader;
    ASSERT_EQ(cache::Reader::State::Usable, reader.Load(dir.File(cache::kFileName), named, kKey));
    const cache::FileRecord* a = reader.Find("C:\\SHARE\\A.TXT");
    ASSERT_TRUE(a);
    EXPECT_EQ(5000u, a->stamp.size);
    EXPECT_EQ(0x01C0000012345678ull, a->stamp.time);
    EXPECT_EQ(0xFEDCBA9876543210ull, a->tailHash);
    EXPECT_EQ(encoding::Kind::Utf16LE, a->kind);
    EXPECT_EQ(1000u, a->lines.offset);
    EXPECT_EQ(40, a->lines.line);
    EXPECT_EQ(encoding::Kind::Utf8, a->lines.firstKind);
    EXPECT_EQ(39, a->reader.lines);
    EXPECT_FALSE(a->reader.opening);
    std::string events;
    ASSERT_TRUE(reader.Events(*a, &events));
    EXPECT_EQ(EntryOf(EveryField()), events);
    ASSERT_TRUE(reader.Find("C:\\SHARE\\B.TXT"));
    EXPECT_TRUE(reader.Events(*reader.Find("C:\\SHARE\\B.TXT"), &events));
    EXPECT_EQ("", events);
    EXPECT_FALSE(reader.Find("C:\\SHARE\\C.TXT"));

    EXPECT_EQ(cache::Reader::State::Missing, reader.Load(dir.File("none.cache"), named, kKey));
    EXPECT_EQ(cache::Reader::State::OtherInputs, reader.Load(dir.File(cache::kFileName), {"C:\\SHARE"}, kKey));
    EXPECT_EQ(cache::Reader::State::OtherInputs,
              reader.Load(dir.File(cache::kFileName), {"C:\\MORE\\X.TXT", "C:\\SHARE"}, kKey));
    EXPECT_FALSE(reader.Find("C:\\SHARE\\A.TXT")) << "nothing of an unusable cache is kept";
}

namespace {

// Events of every kind for an entry of several blocks: reports of growing
// program lists, one larger than the reader's block, notes between them.
// largest: the largest event's bytes; mostKept: the most the entry kept.
void EventsOfManyBlocks(cache::Entry* entry, size_t* largest, size_t* mostKept)
{
    *largest = *mostKept = 0;
    for (int i = 0; i < 60; ++i) {
        MachineReport r = EveryField();
        r.line = 1000 * i;
        r.programs.assign(i == 31 ? 9000 : 20 * i, "プログラム " + std::to_string(i) + std::string(20, 'x'));
        size_t before = entry->bytes.size();
        if (i % 7 == 3)
            entry->LineCut(1000 * i + 5);
        if (i % 11 == 5)
            entry->ReadAs(1000 * i, encoding::Kind::Utf16LE);
        entry->Report(r);
        *largest = std::max(*largest, entry->bytes.size() > before ? entry->bytes.size() - before : 0);
        *mostKept = std::max(*mostKept, entry->bytes.size());
    }
}

struct SeenEvent {
    cache::Entry::Type type;
    long line;
    std::string bytes;
};

std::vector<SeenEvent> ReadEvents(cache::EntryReader& reader)
{
    std::vector<SeenEvent> seen;
    cache::Event event;
    while (reader.Next(&event))
        seen.push_back({event.type, event.type == cache::Entry::kReport ? event.report.line : event.line,
                        std::string(reader.event())});
    return seen;
}

}  // namespace

TEST(CacheEntry, AnEntryOfManyBlocksGoesThroughTheFileInBlocks)
{
    // The same events kept whole, as they should come back.
    cache::Entry whole;
    size_t largest = 0, kept = 0;
    EventsOfManyBlocks(&whole, &largest, &kept);
    cache::EntryReader inMemory(whole.bytes);
    const std::vector<SeenEvent> want = ReadEvents(inMemory);
    ASSERT_FALSE(inMemory.failed());
    std::vector<size_t> starts, ends;  // of each event in whole
    for (size_t at = 0, i = 0; i < want.size(); at += want[i++].bytes.size()) {
        starts.push_back(at);
        ends.push_back(at + want[i].bytes.size());
    }
    ASSERT_EQ(whole.bytes.size(), ends.back());
    ASSERT_GT(largest, cache::EntryReader::kReadBlock) << "one event larger than a block read";
    ASSERT_GT(whole.bytes.size(), 4 * cache::EntryReader::kReadBlock);

    TempDir dir;
    const std::vector<std::string> named = {"C:\\SHARE"};
    cache::Writer writer;
    ASSERT_TRUE(writer.Open(dir.path(), named, kKey));
    writer.Add(Record("C:\\SHARE\\A.TXT", 10), EntryOf(EveryField()));
    writer.Begin();
    {
        cache::Entry entry(&writer);
        EventsOfManyBlocks(&entry, &largest, &kept);  // handed over as they come
        EXPECT_LT(kept, cache::Entry::kBlock + largest) << "no more than a block and an event kept";
        entry.Flush();
        EXPECT_TRUE(entry.bytes.empty());
    }
    writer.End(Record("C:\\SHARE\\B.TXT", 20));
    // A file that failed: its entry begun and never ended is named by no record.
    writer.Begin();
    writer.Events(std::string("\x09garbage", 8));
    writer.Add(Record("C:\\SHARE\\C.TXT", 30), std::string());
    // A damaged event beyond the first blocks, sealed as the rest: the hash
    // cannot tell it, the reader of the entry must.
    writer.Begin();
    writer.Events(whole.bytes.substr(0, starts[40]));
    std::string damaged = whole.bytes.substr(starts[40]);
    damaged[0] = '\x09';
    writer.Events(damaged);
    writer.End(Record("C:\\SHARE\\D.TXT", 40));
    ASSERT_TRUE(writer.Close());
    ASSERT_TRUE(writer.file().Commit());

    cache::Reader reader;
    ASSERT_EQ(cache::Reader::State::Usable, reader.Load(dir.File(cache::kFileName), named, kKey));
    const cache::FileRecord* b = reader.Find("C:\\SHARE\\B.TXT");
    ASSERT_TRUE(b);
    EXPECT_EQ(whole.bytes.size(), b->entryLength);
    std::string room;  // the blocks' room, from entry to entry
    {
        cache::EntryReader blocks(reader, *b, &room);
        std::vector<SeenEvent> got = ReadEvents(blocks);
        EXPECT_FALSE(blocks.failed());
        ASSERT_EQ(want.size(), got.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(want[i].type, got[i].type) << i;
            EXPECT_EQ(want[i].line, got[i].line) << i;
            EXPECT_TRUE(want[i].bytes == got[i].bytes) << "event " << i;
        }
        blocks.Rewind();
        EXPECT_EQ(want.size(), ReadEvents(blocks).size()) << "read again from the first";
    }
    for (const char* key : {"C:\\SHARE\\A.TXT", "C:\\SHARE\\C.TXT"}) {
        const cache::FileRecord* record = reader.Find(key);
        ASSERT_TRUE(record) << key;
        cache::EntryReader blocks(reader, *record, &room);
        EXPECT_EQ(std::string(key) == "C:\\SHARE\\A.TXT" ? 1u : 0u, ReadEvents(blocks).size()) << key;
        EXPECT_FALSE(blocks.failed()) << key;
        blocks.Rewind();
        EXPECT_EQ(std::string(key) == "C:\\SHARE\\A.TXT" ? 1u : 0u, ReadEvents(blocks).size()) << key;
    }
    // The damaged one: the events before the damage, then a failure.
    {
        cache::EntryReader blocks(reader, *reader.Find("C:\\SHARE\\D.TXT"), &room);
        EXPECT_EQ(40u, ReadEvents(blocks).size());
        EXPECT_TRUE(blocks.failed());
    }
    // Cut anywhere within an event (the big one, across blocks, too), the
    // entry fails; cut between events it ends there.
    const size_t cuts[] = {1, starts[31] + 3, starts[31] + cache::EntryReader::kReadBlock + 7, starts[32],
                           whole.bytes.size() - 1};
    for (size_t cut : cuts) {
        cache::FileRecord shorter = *b;
        shorter.entryLength = cut;
        cache::EntryReader blocks(reader, shorter, &room);
        std::vector<SeenEvent> got = ReadEvents(blocks);
        bool between = std::find(starts.begin(), starts.end(), cut) != starts.end();
        EXPECT_EQ(!between, blocks.failed()) << "cut at " << cut;
        size_t whole = std::count_if(ends.begin(), ends.end(), [&](size_t end) { return end <= cut; });
        EXPECT_EQ(whole, got.size()) << "cut at " << cut;
    }
}

TEST(CacheFile, AnIndexOfManyBlocksIsReadPieceByPiece)
{
    // Records enough for an index of several read blocks, each file's
    // record crossing a block's end somewhere.
    TempDir dir;
    const std::vector<std::string> named = {"C:\\SHARE"};
    const int files = 12000;
    auto keyOf = [](int i) { return "C:\\SHARE\\" + std::string(200 + i % 97, 'k') + std::to_string(i) + ".TXT"; };
    cache::Writer writer;
    ASSERT_TRUE(writer.Open(dir.path(), named, kKey));
    for (int i = 0; i < files; ++i)
        writer.Add(Record(keyOf(i), 100 + i), i % 1000 == 0 ? EntryOf(EveryField()) : std::string());
    ASSERT_TRUE(writer.Close());
    ASSERT_TRUE(writer.file().Commit());
    cache::Reader reader;
    ASSERT_EQ(cache::Reader::State::Usable, reader.Load(dir.File(cache::kFileName), named, kKey));
    std::string room;
    for (int i = 0; i < files; ++i) {
        const cache::FileRecord* record = reader.Find(keyOf(i));
        ASSERT_TRUE(record) << i;
        EXPECT_EQ(100u + i, record->stamp.size) << i;
        if (i % 1000 == 0) {
            cache::EntryReader events(reader, *record, &room);
            cache::Event event;
            ASSERT_TRUE(events.Next(&event)) << i;
            EXPECT_EQ(EntryOf(EveryField()), std::string(events.event())) << i;
        }
    }
}

TEST(CacheFile, NoDamagedCacheIsUsable)
{
    TempDir dir;
    const std::vector<std::string> named = {"C:\\SHARE"};
    const std::string good = WriteCache(dir, named);
    const std::string path = dir.File(cache::kFileName);
    const size_t kVersionAt = 16;
    cache::Reader reader;
    // Every byte flipped, one at a time, and every length cut to.
    for (size_t at = 0; at < good.size(); ++at) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x10);
        ASSERT_EQ(0u, WriteNewFile(path, bad));
        cache::Reader::State want = at >= kVersionAt && at < kVersionAt + 4 ? cache::Reader::State::OtherVersion
                                                                          : cache::Reader::State::Corrupt;
        EXPECT_EQ(want, reader.Load(path, named, kKey)) << "byte " << at << " flipped";
    }
    for (size_t size = 0; size < good.size(); ++size) {
        ASSERT_EQ(0u, WriteNewFile(path, good.substr(0, size)));
        EXPECT_EQ(cache::Reader::State::Corrupt, reader.Load(path, named, kKey)) << "cut to " << size;
    }
    ASSERT_EQ(0u, WriteNewFile(path, good + "x"));
    EXPECT_EQ(cache::Reader::State::Corrupt, reader.Load(path, named, kKey)) << "a byte more";
}

namespace {

// The cache's bytes with a record's key edited (the same length) and the
// last 8 bytes made anew by seal from the bytes before them.
std::string Forged(std::string bytes, const std::function<std::uint64_t(const std::string&)>& seal)
{
    size_t at = bytes.find("C:\\SHARE\\B.TXT");
    EXPECT_NE(std::string::npos, at);
    bytes.replace(at, 14, "C:\\SHARE\\F.TXT");
    std::uint64_t hash = seal(bytes.substr(0, bytes.size() - 8));
    for (int i = 0; i < 8; ++i)
        bytes[bytes.size() - 8 + i] = static_cast<char>(hash >> (8 * i));
    return bytes;
}

}  // namespace

TEST(CacheFile, OnlyTheKeyMakesACacheSound)
{
    TempDir dir;
    const std::vector<std::string> named = {"C:\\SHARE"};
    const std::string good = WriteCache(dir, named);
    const std::string path = dir.File(cache::kFileName);
    cache::Reader reader;
    const SipHash::Key other = {kKey.k0, kKey.k1 ^ 1};
    EXPECT_EQ(cache::Reader::State::Corrupt, reader.Load(path, named, other)) << "sealed under another key";
    auto keyed = [](const SipHash::Key& key) {
        return [key](const std::string& bytes) {
            SipHash hash(key);
            hash.Add(bytes.data(), bytes.size());
            return hash.Value();
        };
    };
    const struct {
        const char* how;
        std::function<std::uint64_t(const std::string&)> seal;
        cache::Reader::State want;
    } kCases[] = {
        {"the plain hash of earlier versions", [](const std::string& b) { return text::Hash64(b); },
         cache::Reader::State::Corrupt},
        {"another key", keyed(other), cache::Reader::State::Corrupt},
        {"no key (zeros)", keyed(SipHash::Key()), cache::Reader::State::Corrupt},
        // The forgery itself is sound: only the key keeps it out.
        {"the key", keyed(kKey), cache::Reader::State::Usable},
    };
    for (const auto& c : kCases) {
        ASSERT_EQ(0u, WriteNewFile(path, Forged(good, c.seal)));
        EXPECT_EQ(c.want, reader.Load(path, named, kKey)) << "sealed again with " << c.how;
        EXPECT_EQ(c.want == cache::Reader::State::Usable, reader.Find("C:\\SHARE\\F.TXT") != nullptr) << c.how;
    }
}

TEST(CacheFile, ACacheOpenForWritingElsewhereIsHeld)
{
    TempDir dir;
    const std::vector<std::string> named = {"C:\\SHARE"};
    WriteCache(dir, named);
    const std::string path = dir.File(cache::kFileName);
    // Another program's handle: a reader that shares with readers does not
    // stop this run; anything that may write the bytes while they are
    // read, or shares them with no one, does.
    const struct {
        DWORD access, share;
        cache::Reader::State want;
    } kHolders[] = {
        {GENERIC_READ, FILE_SHARE_READ, cache::Reader::State::Usable},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, cache::Reader::State::Usable},
        {GENERIC_READ, 0, cache::Reader::State::Held},
        {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, cache::Reader::State::Held},
        {GENERIC_READ | GENERIC_WRITE, 0, cache::Reader::State::Held},
    };
    for (const auto& h : kHolders) {
        FileHandle held(CreateFileA(path.c_str(), h.access, h.share, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_NE(INVALID_HANDLE_VALUE, held.get());
        cache::Reader reader;
        EXPECT_EQ(h.want, reader.Load(path, named, kKey)) << std::hex << h.access << " shared " << h.share;
        // While this run reads it, no one may write it.
        if (h.want == cache::Reader::State::Usable) {
            FileHandle writer(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
            EXPECT_EQ(INVALID_HANDLE_VALUE, writer.get());
            EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
        }
    }
}

namespace {

struct Seen {
    // An own copy of the line: the second read passes a string_view, which does not keep its
    // characters alive.
    std::string text;
    long number;
    bool startsReport;
    encoding::Kind kind;
    // Lets whole vectors of lines be compared with ==, which needs equality of the elements.
    bool operator==(const Seen& o) const
    {
        return text == o.text && number == o.number && startsReport == o.startsReport && kind == o.kind;
    }
};

}  // namespace

TEST(LineReader, ReadsOnFromAReportsHeaderLineAsFromTheStart)
{
    // Shift-JIS, then UTF-8 with a character Shift-JIS lacks, then Shift-JIS
    // cut short: the places where a read could begin again are the three
    // headers that start a line.
    std::string sjis = fixture::FullReport("PC-A");
    // The four bytes are one character, U+1F600. It is the single unmapped character that the
    // third place must already carry in its count.
    std::string utf8 = encoding::Utf8FromShiftJis(fixture::FullReport("PC-B")) + "  \xF0\x9F\x98\x80\r\n\r\n";
    std::string last = fixture::FullReport("PC-C");
    // Half of the last report still contains its header line, so there are three places to resume
    // from, and the read also ends in the middle of a report.
    std::string bytes = sjis + utf8 + last.substr(0, last.size() / 2);
    TempDir dir;
    std::string path = dir.Write("r.txt", bytes);

    LineReader whole;
    std::vector<Seen> all;
    std::vector<LineReader::Resume> places;
    // A place is noted when the current line starts a report and the last header seen is on that
    // very line.
    ASSERT_EQ(0u, whole.Read(path, [&](const std::string& text, bool) {
        if (whole.startsReport() && whole.lastHeader().line == whole.lineNumber())
            places.push_back(whole.lastHeader());
        all.push_back({text, whole.lineNumber(), whole.startsReport(), whole.lineKind()});
    }));
    ASSERT_EQ(3u, places.size());
    // Offsets count bytes of the file as it is stored, so the second place lies exactly behind the
    // Shift-JIS part and the third behind the UTF-8 part as well.
    EXPECT_EQ(sjis.size(), places[1].offset);
    EXPECT_EQ(sjis.size() + utf8.size(), places[2].offset);
    EXPECT_EQ(1u, places[2].unmapped);

    for (const LineReader::Resume& place : places) {
        DWORD error = 0;
        // Opened anew for each place, so no read depends on where the one before left the file.
        FileHandle file(OpenDiskFile(path, &error));
        LineReader again;
        std::vector<Seen> seen;
        ASSERT_EQ(0u, again.ReadFrom(file.get(), place, [&](std::string_view text, bool) {
            seen.push_back({std::string(text), again.lineNumber(), again.startsReport(), again.lineKind()});
        }));
        std::vector<Seen> want(all.begin() + (place.line - 1), all.end());
        EXPECT_TRUE(want == seen) << "from line " << place.line;
        EXPECT_EQ(whole.kind(), again.kind());
        // The total equals that of the full read, although the resumed one may not have met the
        // unmapped character itself: the count before the place comes with it.
        EXPECT_EQ(whole.unmapped(), again.unmapped());
        // In contrast to the totals above, bytesRead covers this read alone, from the place to the
        // end of the file.
        EXPECT_EQ(bytes.size() - place.offset, again.bytesRead());
        EXPECT_EQ(places.back().offset, again.lastHeader().offset);
    }
}

namespace {

// Takes size and time from the directory listing, through the same StampOf for the recorded stamps
// and the final check, so the two can be compared exactly.
cache::Stamp Listed(const std::string& path)
{
    WIN32_FIND_DATAA found;
    FindHandle search(FindFirstFileA(path.c_str(), &found));
    EXPECT_NE(INVALID_HANDLE_VALUE, search.get()) << path;
    return cache::StampOf(found);
}

}  // namespace

// A run's pages beside the pages.prev/ the cache lists: only a page whose
// file lists as written there and whose bytes still hash as they did is
// kept; after the commit pages/ holds exactly the run's pages and
// pages.prev/ the last run's, whichever way the commit joined them (a few
// written pages moved to the kept ones, or a few kept ones to the new).
TEST(PageFolder, KeepsOnlyThePagesWhoseBytesAreAsTheyWereWritten)
{
    const struct {
        const char* name;
        const char* bytes;  // in pages.prev/
        bool recorded;      // in the cache's list
        bool sameTime;      // its time there is the file's
        const char* now;    // the page this run makes, or null for none
        bool kept;
    } kPages[] = {
        {"0a\\same.html", "<p>1</p>", true, true, "<p>1</p>", true},
        {"0a\\changed.html", "<p>2</p>", true, true, "<p>3</p>", false},
        {"0a\\longer.html", "<p>2</p>", true, true, "<p>22</p>", false},
        {"0a\\touched.html", "<p>4</p>", true, false, "<p>4</p>", false},  // written over since
        {"0a\\stranger.html", "<p>5</p>", false, true, "<p>5</p>", false},
        {"0b\\gone.html", "<p>6</p>", true, true, nullptr, false},
        {"0c\\gone-too.html", "<p>7</p>", false, true, nullptr, false},
        {"0d\\forged.html", "<p>8</p>", true, true, "<p>8</p>", false},  // edited, its size and time kept
        {"0e\\new.html", nullptr, false, true, "<p>9</p>", false},
        {"0f\\alone.html", "<p>a</p>", true, true, "<p>a</p>", true},  // kept, alone in its folder
    };
    for (int sameOnes : {0, 12}) {
        SCOPED_TRACE(sameOnes ? "most pages kept" : "most pages written");
        TempDir dir;
        auto write = [&](const std::string& name, const std::string& bytes) {
            std::string path = dir.File(name.c_str());
            std::string sub = path.substr(0, path.find_last_of('\\'));
            CreateDirectoryA(sub.substr(0, sub.find_last_of('\\')).c_str(), nullptr);
            CreateDirectoryA(sub.c_str(), nullptr);
            EXPECT_EQ(0u, WriteNewFile(path, bytes));
            return path;
        };
        cache::PageList kept;
        std::vector<std::pair<std::string, std::string>> now;  // this run's pages
        for (const auto& p : kPages) {
            if (p.now)
                now.emplace_back(p.name, p.now);
            if (!p.bytes)
                continue;
            std::string path = write(std::string("pages.prev\\") + p.name, p.bytes);
            cache::Stamp stamp = Listing(dir.File("pages.prev"))[p.name];
            stamp.time += p.sameTime ? 0 : 1;
            if (p.recorded)
                kept.push_back({p.name, stamp, text::Hash64(p.bytes)});
        }
        for (int i = 0; i < sameOnes; ++i) {
            std::string name = "1f\\more" + std::to_string(i) + ".html";
            std::string path = write("pages.prev\\" + name, "<p>more</p>");
            kept.push_back({name, Listed(path), text::Hash64("<p>more</p>")});
            now.emplace_back(name, "<p>more</p>");
        }
        {
            // The forgery: other bytes of the same size, the time put back.
            std::string path = dir.File("pages.prev\\0d\\forged.html");
            FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                        nullptr));
            FILETIME written;
            ASSERT_TRUE(GetFileTime(file.get(), nullptr, nullptr, &written));
            DWORD wrote = 0;
            ASSERT_TRUE(WriteFile(file.get(), "<p>X</p>", 8, &wrote, nullptr));
            ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &written));
        }
        write("pages\\0a\\last.html", "last run's");
        // A page unchanged since it was listed is kept without a look at
        // its bytes: another program may hold it.
        std::unique_ptr<FileHandle> held(new FileHandle(CreateFileA(
            dir.File("pages.prev\\0a\\same.html").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
        ASSERT_NE(INVALID_HANDLE_VALUE, held->get());
        cache::PageFolder folder(dir.path(), kept, Listing(dir.File("pages.prev")));
        ReplacingFile pages;
        pages.KeepPreviousAs(dir.File("pages.prev"));
        ASSERT_TRUE(pages.OpenFolder(dir.File("pages.new"), dir.File("pages")));
        for (const auto& p : kPages) {
            if (p.now) {
                EXPECT_EQ(p.kept, folder.Keep(p.name, std::strlen(p.now), text::Hash64(p.now))) << p.name;
            }
            if (p.now && !p.kept)
                write(std::string("pages.new\\") + p.name, p.now);  // as the run writes it
        }
        for (int i = 0; i < sameOnes; ++i)
            EXPECT_TRUE(folder.Keep("1f\\more" + std::to_string(i) + ".html", 11, text::Hash64("<p>more</p>")));
        cache::PageList made = folder.Finish(&pages);
        held.reset();
        journal::Failure failed;
        ASSERT_TRUE(CommitTogether(dir.path(), {&pages}, &failed)) << failed.path << " " << failed.error;
        ASSERT_EQ(now.size(), made.size());
        for (const cache::PageRecord& page : made) {
            cache::Stamp listed = Listed(dir.File(("pages\\" + page.name).c_str()));
            EXPECT_EQ(listed.size, page.stamp.size) << page.name;
            EXPECT_EQ(listed.time, page.stamp.time) << page.name << ": the next run can keep it";
        }
        for (const auto& page : now)
            EXPECT_EQ(page.second, ReadFileBytes(dir.File(("pages\\" + page.first).c_str()))) << page.first;
        EXPECT_EQ(now.size(), static_cast<size_t>(CountFiles(dir.File("pages"))));
        EXPECT_EQ("last run's", ReadFileBytes(dir.File("pages.prev\\0a\\last.html")));
        EXPECT_EQ(1, CountFiles(dir.File("pages.prev")));
        for (const char* gone : {"pages\\0b", "pages\\0c", "pages.new"})
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(dir.File(gone).c_str())) << gone;
        EXPECT_EQ(2, CountFiles(dir.path(), false)) << "pages, pages.prev and nothing left aside";
    }
}

// Reading reports line by line, and tables that replace the old ones only
// when whole.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>

#include <algorithm>

#include "files/FileWriter.h"
#include "files/Folders.h"
#include "files/Handle.h"
#include "files/LineCount.h"
#include "files/LineReader.h"
#include "files/ReplacingFile.h"
#include "temp_dir.h"

using namespace zkrsum;

namespace {

// The two vectors grow in step, so index i of both speaks of the same line. A false in terminated
// marks a line that the file ended without a line end.
struct Got {
    std::vector<std::string> lines;
    std::vector<bool> terminated;
};

Got ReadAll(const std::string& path, size_t maxLine = LineReader::kMaxLine)
{
    Got got;
    LineReader reader(maxLine);
    // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and cannot stand
    // in a function that returns Got. After a failed read the caller still gets the lines handed
    // over so far.
    EXPECT_EQ(0u, reader.Read(path, [&](const std::string& line, bool t) {
        got.lines.push_back(line);
        got.terminated.push_back(t);
    }));
    return got;
}

}  // namespace

TEST(LineReader, SplitsAtLineEndsAcrossTheReadBuffer)
{
    TempDir dir;
    // The reader's buffer holds 256 KiB: a CR LF and a long line straddle it.
    std::string first(256 * 1024 - 1, 'a');
    // The first line is 262143 bytes, so its CR is the last byte of the first 256 KiB and its LF
    // the first byte of the next. This line starts at 262145 and ends at 569345, so it crosses the
    // next boundary at 524288 too.
    std::string longLine(300 * 1024, 'b');
    std::string bytes = first + "\r\n" + longLine + "\n" + "\r\n" + "last";
    // The limit is raised to 1 MiB, above the 300 KiB line, so that nothing is cut and the test is
    // about joining reads alone.
    Got got = ReadAll(dir.Write("r.txt", bytes), 1024 * 1024);
    ASSERT_EQ(4u, got.lines.size());
    EXPECT_EQ(first, got.lines[0]);
    EXPECT_EQ(longLine, got.lines[1]);
    EXPECT_EQ("", got.lines[2]);
    EXPECT_EQ("last", got.lines[3]);
    // The CR LF right behind the LF makes an empty line that counts as ended. The bytes after the
    // final line end are still handed over, told apart by the false.
    EXPECT_EQ((std::vector<bool>{true, true, true, false}), got.terminated);
}

TEST(LineReader, MissingFileGivesItsError)
{
    TempDir dir;
    // The folder exists and the file does not, which Windows reports as file not found rather than
    // path not found. The cast gives the signed constant the type of the result, so that the
    // comparison is between equal types.
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND),
              LineReader().Read(dir.File("none.txt"), [](const std::string&, bool) {}));
}

namespace {

// Counts the entries of a folder whose names do not begin with a dot, which leaves out "." and
// "..". Folders count like files, and a folder that cannot be searched gives 0.
int FilesIn(const std::string& dir)
{
    int count = 0;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    // The body runs before the first FindNextFileA because FindFirstFileA has already delivered an
    // entry. The comparison adds 1 or 0.
    do
        count += found.cFileName[0] != '.';
    while (FindNextFileA(h, &found));
    FindClose(h);
    return count;
}

}  // namespace

// Follows one path through a write that is committed and one that is not. Each ReplacingFile lives
// in a block of its own, so its destructor has run before the folder is counted.
TEST(ReplacingFile, ReplacesTheOldFileOnlyOnCommit)
{
    TempDir dir;
    std::string path = dir.Write("t.csv", "old");
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Open(dir.path(), path));
        ASSERT_TRUE(file.Write(std::string(200 * 1024, 'n')));
        EXPECT_EQ("old", ReadFileBytes(path)) << "still the old table while writing";
        // The two entries are the old table and the file being written, which lies beside it in
        // the same folder until Commit.
        EXPECT_EQ(2, FilesIn(dir.path()));
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(std::string(200 * 1024, 'n'), ReadFileBytes(path));
    EXPECT_EQ(1, FilesIn(dir.path())) << "no temporary file left";
    {
        // Leaving the block without Commit must drop what was written: the table keeps the bytes
        // of the first commit and the count goes back to 1.
        ReplacingFile dropped;
        ASSERT_TRUE(dropped.Open(dir.path(), path));
        ASSERT_TRUE(dropped.Write("never"));
    }
    EXPECT_EQ(std::string(200 * 1024, 'n'), ReadFileBytes(path));
    EXPECT_EQ(1, FilesIn(dir.path()));
}

TEST(ReplacingFile, FailuresLeaveNothingBehind)
{
    TempDir dir;
    ReplacingFile noFolder;
    // The folder for the temporary file does not exist, so the failure shows at Open, before
    // anything is written, and error() already holds a code.
    EXPECT_FALSE(noFolder.Open(dir.File("missing"), dir.File("missing\\t.csv")));
    EXPECT_NE(0u, noFolder.error());

    // A folder where the table should go cannot be replaced by a file.
    std::string blocked = dir.File("t.csv");
    ASSERT_TRUE(CreateDirectoryA(blocked.c_str(), nullptr));
    {
        ReplacingFile file;
        // Open and Write succeed even though the target is a folder. The obstacle comes out at
        // Commit, so a caller has to check that result as well as the earlier ones.
        ASSERT_TRUE(file.Open(dir.path(), blocked));
        ASSERT_TRUE(file.Write("rows"));
        EXPECT_FALSE(file.Commit());
        EXPECT_NE(0u, file.error());
    }
    // The one entry left is the folder t.csv itself, which the failed commit must not have
    // touched.
    EXPECT_EQ(1, FilesIn(dir.path())) << "the temporary file is removed";
    EXPECT_TRUE(GetFileAttributesA(blocked.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    RemoveDirectoryA(blocked.c_str());
}

TEST(ReplacingFile, KeepsThePreviousTablesOneGeneration)
{
    TempDir dir;
    // Table a starts with a kept copy from before and table b with none, so one commit covers both
    // overwriting a kept table and making the first one.
    std::string a = dir.Write("a.csv", "a1"), b = dir.Write("b.csv", "b1");
    dir.Write("a.prev.csv", "a0");
    // Does one whole run: both files are opened and written before CommitTogether, and the &&
    // chain stops at the first step that fails. The two objects are gone when the lambda returns,
    // so the checks after it see the folder with the temporary files already dealt with.
    auto commit = [&](const char* aBytes, const char* bBytes) {
        ReplacingFile fa, fb;
        // The kept name is set before Open and so well before the commit, which needs it to move
        // the old table aside.
        fa.KeepPreviousAs(dir.File("a.prev.csv"));
        fb.KeepPreviousAs(dir.File("b.prev.csv"));
        journal::Failure failed;
        return fa.Open(dir.path(), a) && fa.Write(aBytes) && fb.Open(dir.path(), b) && fb.Write(bBytes) &&
               CommitTogether(dir.path(), {&fa, &fb}, &failed);
    };
    ASSERT_TRUE(commit("a2", "b2"));
    EXPECT_EQ("a2", ReadFileBytes(a));
    // The old a.csv took the kept name and the "a0" that stood there is gone: one generation is
    // kept, not a chain.
    EXPECT_EQ("a1", ReadFileBytes(dir.File("a.prev.csv")));
    EXPECT_EQ("b1", ReadFileBytes(dir.File("b.prev.csv")));
    // The four are a.csv, b.csv and their two kept tables, so neither a temporary file nor a
    // record of the commit is left.
    EXPECT_EQ(4, FilesIn(dir.path()));

    // The second table cannot be put in place (its kept name is a folder):
    // everything stays as it was, the kept tables too.
    ASSERT_TRUE(DeleteFileA(dir.File("b.prev.csv").c_str()));
    ASSERT_TRUE(CreateDirectoryA(dir.File("b.prev.csv").c_str(), nullptr));
    EXPECT_FALSE(commit("a3", "b3"));
    // Table a comes first in the list and nothing hinders it, so its old bytes show that a failure
    // at b holds back or undoes the tables before it as well.
    EXPECT_EQ("a2", ReadFileBytes(a));
    EXPECT_EQ("a1", ReadFileBytes(dir.File("a.prev.csv")));
    EXPECT_EQ("b2", ReadFileBytes(b));
    // Again four, with the folder b.prev.csv now in the place of the kept table. A temporary file
    // left by the failed commit would make it more.
    EXPECT_EQ(4, FilesIn(dir.path()));
    RemoveDirectoryA(dir.File("b.prev.csv").c_str());
}

// The pages' folder: made whole under its new name, committed with a
// table, the old one kept one generation; on a failure the old set stays
// whole and the new one goes.
TEST(ReplacingFile, AFolderIsReplacedWholeWithTheTables)
{
    TempDir dir;
    std::string table = dir.Write("t.csv", "t1");
    auto commit = [&](const char* bytes, const char* page) {
        // The same class serves for the table and for the folder; what differs is the call that
        // opens it, Open or OpenFolder. Here the folder alone is given a kept name, so the old
        // table is simply replaced.
        ReplacingFile file, folder;
        folder.KeepPreviousAs(dir.File("pages.prev"));
        journal::Failure failed;
        // The preparation is kept apart from the commit. As ok is expected true on its own, a
        // false result in the failing cases below must come from CommitTogether and not from a
        // page that could not be written.
        bool ok = file.Open(dir.path(), table) && file.Write(bytes) &&
                  folder.OpenFolder(dir.File("pages.new"), dir.File("pages")) &&
                  WriteNewFile(folder.folder() + "\\m-a.html", page) == 0 &&
                  WriteNewFile(folder.folder() + "\\p-b.html", page) == 0;
        EXPECT_TRUE(ok);
        return ok && CommitTogether(dir.path(), {&file, &folder}, &failed);
    };
    // A set left by a run that stopped is no hindrance.
    ASSERT_TRUE(CreateDirectoryA(dir.File("pages.new").c_str(), nullptr));
    // With a file inside, the leftover cannot be removed by a plain RemoveDirectoryA, which
    // refuses a folder that is not empty.
    dir.Write("pages.new\\stale.html", "stale");
    ASSERT_TRUE(commit("t2", "1"));
    // It takes a second commit to have an old set to keep. After the first, pages holds "1" and
    // there was nothing to move aside; after this one pages holds "2" and pages.prev holds "1".
    ASSERT_TRUE(commit("t3", "2"));
    EXPECT_EQ("t3", ReadFileBytes(table));
    EXPECT_EQ("2", ReadFileBytes(dir.File("pages\\m-a.html")));
    EXPECT_EQ("1", ReadFileBytes(dir.File("pages.prev\\p-b.html")));
    EXPECT_EQ(2, FilesIn(dir.File("pages")));
    // INVALID_FILE_ATTRIBUTES says that nothing goes by this name any more: the new set was moved
    // to its place, not copied.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(dir.File("pages.new").c_str()));

    // A file where the kept set goes: nothing moves, the new set is dropped.
    ASSERT_TRUE(RemoveTree(dir.File("pages.prev")));
    dir.Write("pages.prev", "a file");
    EXPECT_FALSE(commit("t4", "3"));
    // The table could have been replaced without trouble, but it is committed with the folder and
    // so stays at "t3" when the folder cannot go in.
    EXPECT_EQ("t3", ReadFileBytes(table));
    EXPECT_EQ("2", ReadFileBytes(dir.File("pages\\m-a.html")));
    EXPECT_EQ("a file", ReadFileBytes(dir.File("pages.prev")));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(dir.File("pages.new").c_str()));
    // A file where the set goes is not ours to replace either.
    ASSERT_TRUE(DeleteFileA(dir.File("pages.prev").c_str()));
    // The kept name is free by now and pages is about to become a file, so the refusal below comes
    // from the target itself and not from pages.prev as before.
    ASSERT_TRUE(RemoveTree(dir.File("pages")));
    dir.Write("pages", "a file");
    EXPECT_FALSE(commit("t5", "4"));
    EXPECT_EQ("a file", ReadFileBytes(dir.File("pages")));
    EXPECT_EQ("t3", ReadFileBytes(table));
}

// Has two parts: a run in which all files are written, and one whose first file cannot be made.
// The second shows how an error found after Write has returned gets back to the caller.
TEST(FileWriter, WritesEveryFileOrNamesTheFirstThatFailed)
{
    TempDir dir;
    // Three times the product of the two constants, so that far more files are handed over than
    // the writer takes ahead at once. The five on top end the count off a whole round, and they
    // must be written by the time Finish returns.
    const int files = 3 * static_cast<int>(FileWriter::kBatch) * FileWriter::kBatchesAhead + 5;
    {
        FileWriter writer;
        // File i holds i bytes, so a file written under another one's name would show by its
        // length, and f0 covers the empty file.
        for (int i = 0; i < files; ++i)
            ASSERT_TRUE(writer.Write(dir.File(("f" + std::to_string(i)).c_str()), std::string(i, 'x')));
        EXPECT_TRUE(writer.Finish());
    }
    EXPECT_EQ(files, FilesIn(dir.path()));
    // Samples the empty file, the next one, one from the middle and the very last, which belongs
    // to the five beyond the whole rounds.
    for (int i : {0, 1, files / 2, files - 1})
        EXPECT_EQ(std::string(i, 'x'), ReadFileBytes(dir.File(("f" + std::to_string(i)).c_str())));

    FileWriter writer(2);
    std::string missing = dir.File("missing\\a.html");
    // True means that the file was taken, not that it was written: the folder does not exist, and
    // yet the call succeeds. Whoever uses the writer must ask Finish for the outcome.
    EXPECT_TRUE(writer.Write(missing, "a"));
    bool refused = false;
    // How many files are taken before the failure is noticed is not fixed, so the loop goes on
    // until the first refusal, with the number of files as its upper bound.
    for (int i = 0; i < files && !refused; ++i)
        refused = !writer.Write(dir.File(("g" + std::to_string(i)).c_str()), "g");
    EXPECT_FALSE(writer.Finish());
    // The error stays with the first path that failed, whatever was handed over after it. Its
    // folder is missing, hence path not found and not file not found.
    EXPECT_EQ(missing, writer.failedPath());
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), writer.error());
    EXPECT_TRUE(refused) << "no file more is taken once one failed";
    // Finish does not clear the failure: the writer goes on refusing files afterwards.
    EXPECT_FALSE(writer.Write(dir.File("late"), "late"));
}

TEST(LineReader, ReadsReportsResavedInOtherEncodings)
{
    TempDir dir;
    // Pure ASCII, so these bytes are the same in Shift-JIS and UTF-8. What tells the two apart in
    // the cases without a mark is the Japanese text behind it.
    const std::string header = "This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n  in x\r\n";
    std::u16string wide = u"This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n  in x\r\n"
                          u"2000/01/15(土) 09:05:03 調査結果\r\n\r\nコンピュータ名：山田\r\n";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    // Writes each 16-bit unit in both byte orders. U+571F becomes 1F 57 in le and 57 1F in be.
    for (char16_t unit : wide) {
        le += static_cast<char>(unit & 0xFF), le += static_cast<char>(unit >> 8);
        be += static_cast<char>(unit >> 8), be += static_cast<char>(unit & 0xFF);
    }
    // A u8 literal can fill a std::string up to C++17; with the char8_t of C++20 this would no
    // longer compile.
    const std::string body = u8"2000/01/15(土) 09:05:03 調査結果\r\n\r\nコンピュータ名：山田\r\n";
    const struct {
        const char* name;
        std::string bytes;
        encoding::Kind kind;
    } cases[] = {
        {"u8bom.txt", "\xEF\xBB\xBF" + header + body, encoding::Kind::Utf8},
        {"u8.txt", header + body, encoding::Kind::Utf8},
        {"le.txt", le, encoding::Kind::Utf16LE},
        {"be.txt", be, encoding::Kind::Utf16BE},
        {"sjis.txt", header + "2000/01/15(土) 09:05:03 調査結果\r\n\r\nコンピュータ名：山田\r\n",
         encoding::Kind::ShiftJis},
    };
    for (const auto& c : cases) {
        Got got = ReadAll(dir.Write(c.name, c.bytes));
        // The five are the header, the line below it, the survey time, an empty line and the
        // computer name. The index checks below rely on the count, so a wrong one ends the test
        // here.
        ASSERT_EQ(5u, got.lines.size()) << c.name;
        EXPECT_EQ("This report is made by software \"Zu! Kestova Zuredezadu 1.00\"", got.lines[0]) << c.name;
        // The plain literals stand for Shift-JIS bytes, as in the sjis.txt case. Whatever encoding
        // the file has, the reader hands its lines over in that one form.
        EXPECT_EQ("2000/01/15(土) 09:05:03 調査結果", got.lines[2]) << c.name;
        EXPECT_EQ("コンピュータ名：山田", got.lines[4]) << c.name;
        // ReadAll keeps its reader to itself, so the file is read once more with a reader whose
        // kind can be asked for.
        LineReader reader;
        reader.Read(dir.File(c.name), [](const std::string&, bool) {});
        EXPECT_EQ(c.kind, reader.kind()) << c.name;
        // The next file starts afresh.
        reader.ReadBytes(header, [](const std::string&, bool) {});
        // The header alone is ASCII and gives no hint of an encoding, so the reader must fall back
        // to Shift-JIS. A kind left over from the file before would show here.
        EXPECT_EQ(encoding::Kind::ShiftJis, reader.kind());
    }
}

TEST(LineReader, DevicesAreNeverRead)
{
    // What counts is the last part of the path up to its first dot, without blanks before the dot
    // and in either case. "COM1 .txt" is therefore a device, while "COM10.txt" and a file inside a
    // folder named COM1 are not.
    const struct {
        const char* path;
        bool device;
    } names[] = {
        {"COM1", true},        {"com1.txt", true},   {"C:\\share\\AUX.txt", true}, {"Z:\\x\\LPT9.log", true},
        {"NUL", true},         {"con", true},        {"PRN.TXT", true},           {"COM1 .txt", true},
        {"COM10.txt", false},  {"COM0", false},      {"CONSOLE.txt", false},     {"PC-COM1.txt", false},
        {"C:\\COM1\\a.txt", false}, {"AUX1.txt", false},
    };
    for (const auto& n : names)
        EXPECT_EQ(n.device, IsDeviceName(n.path)) << n.path;
    // Opening one would succeed, and reading it would never end.
    TempDir dir;
    for (std::string path : {std::string("COM1"), dir.File("AUX.txt"), std::string("NUL")}) {
        // The tick count wraps to 0 after some 49 days, but the unsigned difference below stays
        // right across the wrap.
        DWORD start = GetTickCount();
        EXPECT_EQ(kNotADiskFile, LineReader().Read(path, [](const std::string&, bool) {})) << path;
        EXPECT_LT(GetTickCount() - start, 1000u) << path;
    }
    // A name no list knows that still opens no disk file: a pipe.
    const char pipeName[] = "\\\\.\\pipe\\zkrsum-test";
    // This is the server's end. The pipe's name lasts while a handle to it is open, so the handle
    // is closed after the read and not before.
    HANDLE pipe = CreateNamedPipeA(pipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 512, 512, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, pipe);
    EXPECT_EQ(kNotADiskFile, LineReader().Read(pipeName, [](const std::string&, bool) {}));
    CloseHandle(pipe);
}

TEST(LineReader, CountsTheLinesOfATable)
{
    TempDir dir;
    // A file that cannot be read gives -1, which keeps it apart from an empty one with 0. A final
    // line without a line end counts, as "h\r\na" gives 2, while nothing is counted behind a final
    // line end.
    EXPECT_EQ(-1, CountLines(dir.File("none.csv")));
    EXPECT_EQ(0, CountLines(dir.Write("empty.csv", "")));
    EXPECT_EQ(3, CountLines(dir.Write("three.csv", "h\r\na\r\nb\r\n")));
    EXPECT_EQ(2, CountLines(dir.Write("open.csv", "h\r\na")));
}

namespace {

// The encodings a report comes in, as editors save it.
struct Saved {
    const char* name;
    encoding::Kind kind;
    // The bytes put before the text, once for each piece encoded. Where it is empty, the reader
    // has to find the encoding from the text itself.
    std::string mark;
};
const Saved kShiftJis = {"Shift-JIS", encoding::Kind::ShiftJis, ""};
const Saved kUtf8 = {"UTF-8", encoding::Kind::Utf8, ""};
const Saved kUtf8Mark = {"UTF-8 with mark", encoding::Kind::Utf8, "\xEF\xBB\xBF"};
const Saved kLE = {"UTF-16 LE", encoding::Kind::Utf16LE, "\xFF\xFE"};
const Saved kLEBare = {"UTF-16 LE without mark", encoding::Kind::Utf16LE, ""};
const Saved kBE = {"UTF-16 BE", encoding::Kind::Utf16BE, "\xFE\xFF"};
// Holds copies of the six above and must stay below them: objects at namespace scope in one file
// are built in the order of their definitions.
const Saved kSaved[] = {kShiftJis, kUtf8, kUtf8Mark, kLE, kLEBare, kBE};

std::string Narrow(const std::u16string& text, UINT codePage)
{
    // On Windows wchar_t has 16 bits like char16_t, so the same units can be passed on under the
    // other type.
    const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
    // The first call only asks for the number of bytes, the second fills them in. As the length is
    // passed, no terminating zero is counted, and an empty text gives an empty string.
    int n = WideCharToMultiByte(codePage, 0, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(codePage, 0, wide, static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
    return bytes;
}

// The text's bytes as saved, without the mark.
std::string Bare(const std::u16string& text, encoding::Kind kind)
{
    if (kind == encoding::Kind::ShiftJis || kind == encoding::Kind::Utf8)
        return Narrow(text, kind == encoding::Kind::ShiftJis ? 932 : CP_UTF8);
    std::string bytes;
    for (char16_t unit : text) {
        char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        // UTF-16 BE puts the high byte first and LE the low one. The text's line ends pass through
        // here as well, so CR LF takes four bytes.
        bytes += kind == encoding::Kind::Utf16BE ? high : low;
        bytes += kind == encoding::Kind::Utf16BE ? low : high;
    }
    return bytes;
}

std::string Encoded(const std::u16string& text, const Saved& saved)
{
    return saved.mark + Bare(text, saved.kind);
}

// Gives the lines a reader should hand over for the text. The text must end in CR LF, since each
// step continues two bytes past the one found. Searching the bytes is sound because neither CR nor
// LF occurs as the second byte of a Shift-JIS character.
std::vector<std::string> SjisLines(const std::u16string& text)
{
    std::vector<std::string> lines;
    std::string bytes = Narrow(text, 932);
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find("\r\n", at);
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

const std::u16string kHeaderLine = u"This report is made by software \"Zu! Kestova Zuredezadu 1.00\"";

// Makes a report of seven lines, two of them empty. The number goes into the date and the computer
// name as a single character, so n must be 0 to 9, and reports out of order would show. The user
// name mixes double-byte characters with half-width kana, which take one byte each.
std::u16string Report(int n)
{
    std::u16string digit(1, static_cast<char16_t>(u'0' + n));
    return kHeaderLine + u"\r\n  in http://www.example.com/zkr/\r\n2000/01/1" + digit +
           u"(土) 09:05:03 調査結果\r\n\r\nコンピュータ名：PC-" + digit + u"\r\nユーザ名：山田①髙ｶﾅ\r\n\r\n";
}

// What the reader gave of each line, as the run reads it.
struct Line {
    std::string text;
    long number;
    bool startsReport;
    encoding::Kind kind;
    bool cut;
};

// Reads from memory when bytes is given, otherwise from the file at path. The reader is passed in
// so that a test can use one for many inputs and ask it for its kind afterwards.
std::vector<Line> Lines(LineReader& reader, const std::string* bytes, const std::string& path = "")
{
    std::vector<Line> lines;
    // The reader's number, flags and kind belong to the line being handed over, so they are copied
    // inside the sink; after the read they no longer tell of earlier lines.
    auto sink = [&](const std::string& text, bool) {
        lines.push_back({text, reader.lineNumber(), reader.startsReport(), reader.lineKind(), reader.cut()});
    };
    if (bytes)
        reader.ReadBytes(*bytes, sink);
    else
        EXPECT_EQ(0u, reader.Read(path, sink));
    return lines;
}

std::vector<std::string> Texts(const std::vector<Line>& lines)
{
    std::vector<std::string> texts;
    for (const Line& line : lines)
        texts.push_back(line.text);
    return texts;
}

}  // namespace

TEST(LineReader, ReadsEachReportOfAMixedFileInItsOwnEncoding)
{
    // Every order of two reports, and of three different ones.
    std::vector<std::vector<Saved>> mixes;
    // Makes 36 pairs, those of one encoding twice included, and 6 × 5 × 4 = 120 triples. Comparing
    // the names as pointers is enough, since copies of one Saved point to the same literal.
    for (const Saved& a : kSaved)
        for (const Saved& b : kSaved) {
            mixes.push_back({a, b});
            for (const Saved& c : kSaved)
                if (a.name != b.name && b.name != c.name && a.name != c.name)
                    mixes.push_back({a, b, c});
        }
    // One reader goes through all the mixes, so anything it carried over from one input would
    // spoil the next.
    LineReader reader;
    for (const auto& mix : mixes) {
        std::string bytes, name;
        std::vector<std::string> want;
        std::vector<size_t> headers;
        for (size_t i = 0; i < mix.size(); ++i) {
            bytes += Encoded(Report(static_cast<int>(i)), mix[i]);
            name += std::string(i ? " + " : "") + mix[i].name;
            // Before the report's lines are added, the size of want is the index of its header: 0,
            // 7 and 14 for three reports of seven lines.
            headers.push_back(want.size());
            for (const std::string& line : SjisLines(Report(static_cast<int>(i))))
                want.push_back(line);
        }
        std::vector<Line> got = Lines(reader, &bytes);
        ASSERT_EQ(want, Texts(got)) << name;
        for (size_t i = 0; i < got.size(); ++i) {
            // Gives the number of the report that line i opens, or mix.size() if it opens none. In
            // a mix of two, index 7 gives 1 and index 8 gives 2, which is no report.
            size_t report = std::find(headers.begin(), headers.end(), i) - headers.begin();
            EXPECT_EQ(report < mix.size(), got[i].startsReport) << name << " line " << i + 1;
            EXPECT_EQ(static_cast<long>(i + 1), got[i].number) << name;
            if (report < mix.size()) {
                EXPECT_EQ(mix[report].kind, got[i].kind) << name << " report " << report + 1;
            }
        }
        // kind() speaks for the file as a whole and stays with the first report, while lineKind()
        // follows the report being read.
        EXPECT_EQ(mix[0].kind, reader.kind()) << name;
        EXPECT_EQ(0u, reader.unmapped()) << name;
    }
}

TEST(LineReader, TheHeadersTextInALineSwitchesNothing)
{
    // A UTF-8 report whose program names hold the header's text, then its
    // own lines on one line, then at a line's start with the lines of a
    // report indented (a dumped value): the rest stays UTF-8.
    std::u16string text = Report(1) + u"アプリケーションの追加と削除情報\r\n  " + kHeaderLine +
                          u"   in http://www.example.com/zkr/ 2000/01/15(土) 09:05:03 調査結果\r\n" + kHeaderLine +
                          u"\r\n    in x\r\n  2000/01/15(土) 09:05:03 調査結果\r\n  一太郎\r\n\r\n";
    std::string bytes = Encoded(text, kUtf8);
    std::vector<std::string> want = SjisLines(text);
    LineReader reader;
    std::vector<Line> got = Lines(reader, &bytes);
    EXPECT_EQ(want, Texts(got));
    for (const Line& line : got)
        EXPECT_EQ(line.number == 1, line.startsReport) << line.number;
    EXPECT_EQ(encoding::Kind::Utf8, got.back().kind);
}

TEST(LineReader, SwitchesAtAHeaderWhereverTheReadsSplitIt)
{
    // A report cut inside a character, the next machine's report at once
    // in another encoding; the reads of the file split them at each place
    // near the switch: the characters before, the mark, the header's text
    // and lines.
    const size_t chunk = 256 * 1024;
    const struct {
        Saved from, to;
        std::string broken;  // the cut character's bytes, and what they give
        std::string given;
    } switches[] = {
        {kShiftJis, kLE, "\x88", "\x88"},  // a lone lead byte stays for the report's reader
        {kUtf8, kShiftJis, "\xE9\xAB", "?"},
        {kLE, kUtf8Mark, "\x41", "?"},
        {kBE, kLEBare, "\x30", "?"},
        {kUtf8Mark, kBE, "\xE9", "?"},
    };
    // Each value is how many bytes before the end of the first read the new report's header text
    // begins; a negative one puts it behind that end. With 33 the first read ends 33 bytes into
    // the header.
    const long deltas[] = {-9, -8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 31, 32, 33, 34, 63, 64, 65, 66, 67, 90,
                           100, 120, 140, 160, 200};
    TempDir dir;
    LineReader reader;
    for (const auto& s : switches) {
        for (long delta : deltas) {
            // The first report padded with program lines to put the switch
            // near the end of the first read.
            std::u16string first = Report(1) + u"アプリケーションの追加と削除情報\r\n";
            const std::u16string cutLine = u"  最後①";
            // The bytes between the padding and the header's text: the cut line, the broken
            // character and the next report's mark. The first encoding's mark is taken off because
            // it stands at the start of the file and is counted in base.
            size_t tail = Encoded(cutLine, s.from).size() - s.from.mark.size() + s.broken.size() + s.to.mark.size();
            size_t width = s.from.kind == encoding::Kind::Utf16LE || s.from.kind == encoding::Kind::Utf16BE ? 2 : 1;
            size_t target = chunk - delta - tail;
            size_t base = Encoded(first + u"  x\r\n", s.from).size();
            // The line of one x is already in base, so the + 1 gives that x back. If 1000 bytes
            // are missing at two bytes each, 501 are written and the size grows by 500 × 2. An odd
            // rest in UTF-16 puts the switch one byte earlier.
            first += u"  " + std::u16string((target - base) / width + 1, u'x') + u"\r\n";
            std::string bytes = Encoded(first + cutLine, s.from) + s.broken + Encoded(Report(2), s.to);
            std::vector<std::string> want = SjisLines(first);
            std::vector<std::string> second = SjisLines(Report(2));
            // No line end stands between the two reports, so the cut line, what is left of its
            // broken character and the new header come as one line.
            want.push_back(Narrow(cutLine, 932) + s.given + second[0]);
            want.insert(want.end(), second.begin() + 1, second.end());
            std::string name = std::string(s.from.name) + " to " + s.to.name + " at " + std::to_string(delta);
            // Goes through a file, because it is the reads from a file that end at the boundary
            // the padding aims for.
            std::vector<Line> got = Lines(reader, nullptr, dir.Write("mixed.txt", bytes));
            ASSERT_EQ(want, Texts(got)) << name;
            // The lines before the switch are as many as the index of the joined line. It is
            // flagged as a report's start and has the new report's kind, although its first part
            // was in the old encoding.
            size_t header = SjisLines(first).size();
            EXPECT_TRUE(got[header].startsReport) << name;
            EXPECT_EQ(s.to.kind, got[header].kind) << name;
            EXPECT_EQ(s.from.kind, reader.kind()) << name;
        }
    }
}

TEST(LineReader, KeepsLinesWholeUpToTheLimitAndNamesLongerOnes)
{
    const size_t limit = LineReader::kMaxLine;
    // In Shift-JIS this is 2 + 2 × 70000 + 18 = 140020 bytes. The nine characters at its end would
    // be lost if long lines were cut early.
    const std::u16string printer = u"  " + std::u16string(70000, u'漢') + u"：通常使うプリンタ";
    const struct {
        const char* name;
        std::u16string line;
        size_t kept;  // bytes of its Shift-JIS kept
    } cases[] = {
        {"64 KiB - 1", std::u16string(64 * 1024 - 1, u'a'), 64 * 1024 - 1},
        {"64 KiB", std::u16string(64 * 1024, u'a'), 64 * 1024},
        {"64 KiB + 1", std::u16string(64 * 1024 + 1, u'a'), 64 * 1024 + 1},
        {"70,000 double-byte characters and a mark", printer, 2 * 70000 + 2 + 18},
        {"1 MiB - 1", std::u16string(limit - 1, u'a'), limit - 1},
        {"1 MiB", std::u16string(limit, u'a'), limit},
        {"1 MiB + 1", std::u16string(limit + 1, u'a'), limit},
        // Cut at a character boundary, not inside the character at the limit.
        {"1 MiB + 1 of double-byte characters", u"a" + std::u16string(limit / 2, u'漢'), limit - 1},
        {"3 MiB", std::u16string(3 * limit, u'b'), limit},
    };
    TempDir dir;
    LineReader reader;
    for (const auto& c : cases) {
        for (const Saved& saved : {kShiftJis, kUtf8Mark, kLE}) {
            std::string name = std::string(c.name) + " in " + saved.name;
            // The size counts UTF-16 units, so this leaves out the longest case alone; the lines
            // of limit + 1 units are still read.
            if (saved.kind == encoding::Kind::Utf16LE && c.line.size() > limit + 1)
                continue;  // the same as in the others, only longer
            std::u16string text = u"before\r\n" + c.line + u"\r\nafter\r\n";
            std::vector<Line> got = Lines(reader, nullptr, dir.Write("long.txt", Encoded(text, saved)));
            ASSERT_EQ(3u, got.size()) << name;
            // The limit counts the bytes handed over, not those of the file: a line of limit
            // letters takes twice as many bytes in UTF-16 and is still whole. For "a" and limit /
            // 2 double-byte characters, a cut at the limit would split the last one, so limit - 1
            // bytes stay.
            EXPECT_EQ(Narrow(c.line, 932).substr(0, c.kept), got[1].text) << name;
            EXPECT_EQ((std::vector<bool>{false, c.kept < Narrow(c.line, 932).size(), false}),
                      (std::vector<bool>{got[0].cut, got[1].cut, got[2].cut})) << name;
            // The part cut off is skipped and not handed over as further lines, so the numbers
            // still match those of the file.
            EXPECT_EQ(2, got[1].number) << name;
            EXPECT_EQ("after", got[2].text) << name;
        }
    }
}

TEST(LineReader, AHeaderAfterALineBeyondTheLimitIsKept)
{
    // A write that broke off in a line longer than the limit, the next
    // machine's report at once (in another encoding).
    const size_t limit = LineReader::kMaxLine;
    // No line end precedes the header, so it has to be found in the part of the line that is
    // otherwise thrown away.
    std::string bytes = "  " + std::string(2 * limit, 'z') + Encoded(Report(2), kUtf8);
    LineReader reader;
    std::vector<Line> got = Lines(reader, &bytes);
    std::vector<std::string> want = SjisLines(Report(2));
    // The two blanks and limit - 2 letters fill the limit exactly, and the header follows whole.
    // This line may therefore be longer than the limit and carries both flags, cut and
    // startsReport.
    want[0] = "  " + std::string(limit - 2, 'z') + want[0];
    EXPECT_EQ(want, Texts(got));
    ASSERT_FALSE(got.empty());
    EXPECT_TRUE(got[0].cut);
    EXPECT_TRUE(got[0].startsReport);
    EXPECT_EQ(encoding::Kind::Utf8, got[0].kind);
}

namespace {

// What a sink is told of each line, and of the line's place.
struct Told {
    std::string text;
    bool terminated;
    long number;
    bool cut, startsReport;
    encoding::Kind kind;
    bool operator==(const Told& o) const
    {
        return text == o.text && terminated == o.terminated && number == o.number && cut == o.cut &&
               startsReport == o.startsReport && kind == o.kind;
    }
};

// Text is the type the sink takes its line as, either a const std::string& or a std::string_view.
// Both uses share this one body, so their results can differ only through the reader.
template <typename Text>
std::vector<Told> TellEach(LineReader& reader, const std::string& path)
{
    std::vector<Told> told;
    EXPECT_EQ(0u, reader.Read(path, [&](Text text, bool terminated) {
        // The text is copied at once because a view need not outlive the call of the sink.
        told.push_back({std::string(text), terminated, reader.lineNumber(), reader.cut(), reader.startsReport(),
                        reader.lineKind()});
    }));
    return told;
}

}  // namespace

TEST(LineReader, LinesHandedOverInPlaceAreThoseACopyGets)
{
    // Lines at, about and past a small limit, with and without CR, a
    // header in a line and at one's start, a UTF-16 report (its lines come
    // from the converted text), and a long run across the read buffer.
    const std::string header = "This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n"
                               "  in http://www.example.com/zkr/\r\n2000/01/15(土) 09:05:03 調査結果\r\n\r\n";
    const std::string utf16 = Encoded(Report(2), kLE);
    const struct {
        const char* name;
        std::string bytes;
    } kCases[] = {
        {"limits", "1234567\r\n12345678\r\n123456789\n1234567\r\r\n\r\n\nend"},
        {"double-byte at the limit", "1234567漢字\r\nあいうえお\r\n"},
        {"headers", "text " + header + "ＯＳ：Windows98\r\n\r\n" + header + "last"},
        {"encodings", header + "ユーザ名：u\r\n\r\n" + utf16 + header},
        {"across the buffer", std::string(256 * 1024 - 3, 'x') + "\r\n" + std::string(100, 'y') + "\r"},
    };
    TempDir dir;
    // At the limit of 8 a line is whole up to 8 bytes and a CR, else cut
    // at a character boundary.
    LineReader reader(8);
    // The first case ends without a line end, so the "\n" keeps its "end" from running into the
    // second case.
    auto told = TellEach<std::string_view>(reader, dir.Write("limits.txt", kCases[0].bytes + "\n" + kCases[1].bytes));
    // The CR of a line end does not count towards the 8 bytes, and of two CRs one stays in the
    // text. "1234567漢字" is cut to 7 bytes, as the next character would fill bytes 8 and 9, while
    // four double-byte characters fit exactly.
    const std::vector<std::pair<std::string, bool>> kWant = {
        {"1234567", false}, {"12345678", false}, {"12345678", true}, {"1234567\r", false}, {"", false},
        {"", false},        {"end", false},      {"1234567", true},  {"あいうえ", true}};
    ASSERT_EQ(kWant.size(), told.size());
    for (size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(kWant[i].first, told[i].text) << "line " << i + 1;
        EXPECT_EQ(kWant[i].second, told[i].cut) << "line " << i + 1;
        EXPECT_EQ(static_cast<long>(i + 1), told[i].number);
    }
    for (size_t limit : {size_t(8), LineReader::kMaxLine}) {
        for (const auto& c : kCases) {
            std::string path = dir.Write("case.txt", c.bytes);
            LineReader reader(limit);
            std::vector<Told> copied = TellEach<const std::string&>(reader, path);
            std::vector<Told> viewed = TellEach<std::string_view>(reader, path);
            // Two empty lists would be equal as well, so the comparison below means something only
            // once lines were read.
            EXPECT_FALSE(copied.empty()) << c.name;
            EXPECT_TRUE(copied == viewed) << c.name << ", limit " << limit;
        }
    }
}

// A folder's listing gives each entry once, with its size and times; the
// change time, where the system tells it, moves on when the file is
// written, even with its last write time put back.
TEST(ListFolder, GivesEveryEntryWithItsStamps)
{
    TempDir dir;
    std::string a = dir.Write("a.html", "1234");
    dir.Write("b b.txt", "");
    ASSERT_TRUE(CreateDirectoryA(dir.File("0e").c_str(), nullptr));
    for (const char* shortName : {"x", "y", "z"})  // records shorter than the record's whole layout
        dir.Write(shortName, "");
    std::map<std::string, FolderEntry> seen;
    // emplace does not replace an entry and gives false for a name already seen, so an entry
    // listed twice fails here.
    ASSERT_TRUE(ListFolder(dir.path(), [&](const FolderEntry& e) { EXPECT_TRUE(seen.emplace(e.name, e).second); }));
    std::vector<std::string> names;
    for (const auto& entry : seen)
        names.push_back(entry.first);
    // The map sorts the names, so the order of the listing does not matter. The full comparison
    // also shows that "." and ".." are not passed on.
    EXPECT_EQ((std::vector<std::string>{"0e", "a.html", "b b.txt", "x", "y", "z"}), names);
    EXPECT_TRUE(seen["0e"].attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(4u, seen["a.html"].size);
    WIN32_FIND_DATAA found;
    FindHandle search(FindFirstFileA(a.c_str(), &found));
    // A FILETIME comes in two halves of 32 bits. The high one is widened before the shift, which
    // would otherwise push its bits out.
    EXPECT_EQ((std::uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime,
              seen["a.html"].written);
    std::uint64_t changed = seen["a.html"].changed;
    EXPECT_NE(0u, changed) << "NT lists the change time";
    // The system's clock may move in steps of some 15 ms, so the wait makes sure that the write
    // gets a later time.
    Sleep(20);
    {
        FileHandle file(CreateFileA(a.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        DWORD wrote = 0;
        // Puts one byte over the first of four, so the size stays 4. With the write time set back
        // below, the change time is left as the sign that the file was written.
        ASSERT_TRUE(WriteFile(file.get(), "5", 1, &wrote, nullptr));
        ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &found.ftLastWriteTime));
    }
    // The handle is closed by now, so the listing sees the finished write. Assignment is used here
    // because the entries are already in the map.
    ListFolder(dir.path(), [&](const FolderEntry& e) { seen[e.name] = e; });
    EXPECT_EQ(4u, seen["a.html"].size);
    EXPECT_EQ((std::uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime,
              seen["a.html"].written);
    EXPECT_NE(changed, seen["a.html"].changed);
}

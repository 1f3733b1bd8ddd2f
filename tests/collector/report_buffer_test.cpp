#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "Handles.h"
#include "entry_strings.h"
#include "ReportBuffer.h"
#include "temp_dir.h"

using namespace zkr;

namespace {

// A real LISTBOX in a hidden top-level window.
class ListBoxFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        listBox = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL |
                                  LBS_HASSTRINGS | LBS_NOTIFY, 10, 50, 470, 260, parent, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, listBox);
    }
    void TearDown() override { DestroyWindow(parent); }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        int n = static_cast<int>(SendMessageA(listBox, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[512] = {};
            SendMessageA(listBox, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }

    HWND parent = nullptr;
    HWND listBox = nullptr;
};

}  // namespace

TEST(ReportBuffer, CutsPiecesIntoLines)
{
    ReportBuffer r;
    r.Append("a").Append("b\nc").Append("\n");
    EXPECT_EQ((std::vector<std::string>{"ab", "c"}), EntryStrings(r));
    EXPECT_EQ("", r.pending());

    ReportBuffer twice;
    twice.Append("\n\n");
    EXPECT_EQ((std::vector<std::string>{"", ""}), EntryStrings(twice));
}

TEST(ReportBuffer, TextWithoutLineFeedStaysPending)
{
    ReportBuffer r;
    r.Append("x");
    EXPECT_EQ(0, r.count());
    EXPECT_EQ("x", r.pending());
    r.AppendChar('\n');
    EXPECT_EQ((std::vector<std::string>{"x"}), EntryStrings(r));
}

TEST(ReportBuffer, PendingGrowsToExactSize)
{
    ReportBuffer r;
    EXPECT_EQ(100, r.pendingCapacity());
    r.Append(std::string(99, 'a'));
    EXPECT_EQ(100, r.pendingCapacity());
    ReportBuffer big;
    big.Append(std::string(150, 'a'));
    EXPECT_EQ(151, big.pendingCapacity());
    big.Append("\n");
    EXPECT_EQ(152, big.pendingCapacity());  // counted before the line is taken out
}

TEST(ReportBuffer, Numbers)
{
    ReportBuffer r;
    r.AppendNumber(-5).Append(" ").AppendNumber(0).Append(" ").AppendNumber(2147483647L)
        .Append(" ").AppendNumber(-2147483647L - 1).Append("\n");
    EXPECT_EQ((std::vector<std::string>{"-5 0 2147483647 -2147483648"}), EntryStrings(r));
}

TEST_F(ListBoxFixture, LinesArriveInListBoxInOrder)
{
    ReportBuffer r;
    r.Append("before the window\n");
    r.AttachListBox(listBox);
    r.Append("one\ntwo\n").Append("\n").Append("three");
    EXPECT_EQ((std::vector<std::string>{"one", "two", ""}), Shown());
    EXPECT_EQ((std::vector<std::string>{"before the window", "one", "two", ""}), EntryStrings(r));
}

TEST_F(ListBoxFixture, FinishDisplayShowsNewestLineAndRedraws)
{
    ReportBuffer r;
    r.AttachListBox(listBox);
    for (int i = 0; i < 500; ++i)
        r.Append("line ").AppendNumber(i).Append("\n");
    r.FinishDisplay();
    ASSERT_EQ(500, SendMessageA(listBox, LB_GETCOUNT, 0, 0));
    // The newest line is in view: the top index is near the end.
    LRESULT top = SendMessageA(listBox, LB_GETTOPINDEX, 0, 0);
    EXPECT_GT(top, 480);
    // Drawing is on again: an invalidated list box gets painted.
    InvalidateRect(listBox, nullptr, TRUE);
    UpdateWindow(listBox);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(listBox, &update, FALSE));
}

// While the report grows, the newest line is brought into view once the
// paint interval has passed and a line came since the last paint; with no
// new line a refresh leaves the list box as it is.
TEST_F(ListBoxFixture, RefreshShowsTheNewestLineOnlyWhenLinesCame)
{
    for (bool newLine : {true, false}) {
        SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
        ReportBuffer r;
        r.AttachListBox(listBox);
        for (int i = 0; i < 500; ++i)
            r.Append("line ").AppendNumber(i).Append("\n");
        Sleep(ReportBuffer::kPaintInterval + 20);
        r.Refresh();  // paints the first 500 lines
        SendMessageA(listBox, LB_SETTOPINDEX, 0, 0);
        if (newLine)
            r.Append("line 500\n");
        Sleep(ReportBuffer::kPaintInterval + 20);
        r.Refresh();
        LRESULT top = SendMessageA(listBox, LB_GETTOPINDEX, 0, 0);
        if (newLine)
            EXPECT_GT(top, 480) << "a new line";
        else
            EXPECT_EQ(0, top) << "no new line";
        r.FinishDisplay();
        r.AttachListBox(nullptr);
    }
}

TEST_F(ListBoxFixture, AppendFileLinesAreIndented)
{
    TempDir dir;
    ReportBuffer r;
    r.AttachListBox(listBox);
    r.Append("ab");
    EXPECT_TRUE(r.AppendFile(dir.Write("t.txt", "A\r\nB").c_str()));
    r.Append("c\n");
    EXPECT_EQ((std::vector<std::string>{"ab", "  A", "  B", "c"}), EntryStrings(r));
    EXPECT_EQ(EntryStrings(r), Shown());
}

TEST(ReportBuffer, AppendFileCases)
{
    TempDir dir;
    const struct { const char* name; std::string bytes; std::vector<std::string> lines; } cases[] = {
        {"final-end.txt", "A\r\nB\r\n", {"  A", "  B"}},
        {"no-final-end.txt", "A\r\nB", {"  A", "  B"}},
        {"lf-only.txt", "A\n\nB\n", {"  A", "  ", "  B"}},
        {"empty.txt", "", {}},
        {"long.txt", std::string(300, 'x') + "\r\n",
         {"  " + std::string(259, 'x'), "  " + std::string(41, 'x')}},
        // A cut never splits a double-byte character: "表" at 258..259 moves on.
        {"dbcs.txt", std::string(258, 'x') + "表y\r\n",
         {"  " + std::string(258, 'x'), "  表y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportBuffer r;
        EXPECT_TRUE(r.AppendFile(dir.Write(c.name, c.bytes).c_str()));
        EXPECT_EQ(c.lines, EntryStrings(r));
    }
    ReportBuffer missing;
    EXPECT_FALSE(missing.AppendFile(dir.File("missing.txt").c_str()));
    EXPECT_EQ(0, missing.count());
}

TEST(ReportBuffer, StoreWritesCrLfLines)
{
    TempDir dir;
    ReportBuffer r;
    r.Append("a\n\n").Append("not completed");
    std::string path = dir.File("report.txt");
    EXPECT_EQ(WriteStatus::Written, r.Store(path.c_str(), false));
    EXPECT_EQ("a\r\n\r\n", ReadFileBytes(path));
    // Replacing empties the file first; appending adds after the old content.
    EXPECT_EQ(WriteStatus::Written, r.Store(path.c_str(), false));
    EXPECT_EQ("a\r\n\r\n", ReadFileBytes(path));
    EXPECT_EQ(WriteStatus::Written, r.Store(path.c_str(), true));
    EXPECT_EQ("a\r\n\r\na\r\n\r\n", ReadFileBytes(path));
}

TEST(ReportBuffer, StoreWithoutLinesTouchesNothing)
{
    TempDir dir;
    std::string path = dir.Write("old.txt", "old");
    ReportBuffer r;
    r.Append("pending only");
    EXPECT_EQ(WriteStatus::NothingToWrite, r.Store(path.c_str(), false));
    EXPECT_EQ("old", ReadFileBytes(path));
    EXPECT_EQ(WriteStatus::NothingToWrite, r.Store(dir.File("new.txt").c_str(), true));
    EXPECT_FALSE(FileExists(dir.File("new.txt")));
}

TEST(ReportBuffer, StoreRefusesWhatCannotBeOpened)
{
    TempDir dir;
    ReportBuffer r;
    r.Append("a\n");
    DWORD error = 0;
    EXPECT_EQ(WriteStatus::OpenFailed, r.Store(dir.File("no\\such\\dir.txt").c_str(), false, &error));
    EXPECT_NE(0u, error);
    // Too long for the system: never shortened to some other name.
    std::string longPath = dir.path() + "\\" + std::string(300 - dir.path().size(), 'n') + ".txt";
    EXPECT_EQ(WriteStatus::OpenFailed, r.Store(longPath.c_str(), false));
    std::string cut = longPath.substr(0, MAX_PATH - 1);
    EXPECT_FALSE(FileExists(cut));
}

TEST(ReportBuffer, StoreNamesEachFailureWithTheSystemsCode)
{
    // What the window's box is made from: the failure and its code, with
    // the old report left as it was.
    TempDir dir;
    ReportBuffer r;
    r.Append("a new report\n");
    const std::string old = "old report\r\n";
    enum Hold { Nothing, Locked };
    const struct { const char* name; const char* file; Hold hold; bool append; DWORD code; } cases[] = {
        {"no folder", "no such folder\\report.txt", Nothing, false, ERROR_PATH_NOT_FOUND},
        {"no folder, appending", "no such folder\\report.txt", Nothing, true, ERROR_PATH_NOT_FOUND},
        // Held by another program past the wait for another collector (30 s).
        {"locked, appending", "locked.txt", Locked, true, ERROR_SHARING_VIOLATION},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string path = dir.File(k.file);
        KernelHandle holder;
        if (k.hold != Nothing)
            dir.Write(k.file, old);
        if (k.hold == Locked) {
            holder.Reset(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(holder.valid());
        }
        DWORD error = 0;
        EXPECT_EQ(WriteStatus::OpenFailed, r.Store(path.c_str(), k.append, &error));
        EXPECT_EQ(k.code, error);
        holder.Close();
        if (k.hold != Nothing) {
            EXPECT_EQ(old, ReadFileBytes(path));
        }
    }
}

TEST(ReportBuffer, StoreOnAFullOrReadOnlyDriveKeepsTheOldReport)
{
    // Drives F: (full) and G: (read-only) of full-disk-prefix.sh: a file's
    // read-only bit stops nothing here, since Wine runs as root.
    if (GetFileAttributesA("F:\\page.txt") == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesA("G:\\page.txt") == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "drives F: and G: need root (see full-disk-prefix.sh)";
    const std::string page(4096, 'p');
    ReportBuffer r;
    r.Append("a new report\n");
    const struct { const char* path; bool append; WriteStatus status; DWORD code; } cases[] = {
        {"F:\\new.txt", false, WriteStatus::WriteFailed, ERROR_DISK_FULL},
        {"F:\\page.txt", true, WriteStatus::WriteFailed, ERROR_DISK_FULL},
        {"G:\\new.txt", false, WriteStatus::OpenFailed, ERROR_ACCESS_DENIED},
        {"G:\\page.txt", false, WriteStatus::OpenFailed, ERROR_ACCESS_DENIED},
        {"G:\\page.txt", true, WriteStatus::OpenFailed, ERROR_ACCESS_DENIED},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.path) + (k.append ? " appending" : ""));
        DWORD error = 0;
        EXPECT_EQ(k.status, r.Store(k.path, k.append, &error));
        EXPECT_EQ(k.code, error);
    }
    EXPECT_EQ(page, ReadFileBytes("F:\\page.txt"));
    EXPECT_EQ(page, ReadFileBytes("G:\\page.txt"));
}

TEST(ReportBuffer, StoreRefusesDevices)
{
    // A device would swallow the report: only a disk file counts as opened.
    // C:\zkr-e2e\full.txt is a link to the always-full device.
    ReportBuffer r;
    r.Append("a line for no device\n");
    for (const char* device : {"NUL", "nul.txt", "COM1", "\\\\.\\NUL", "C:\\zkr-e2e\\full.txt"}) {
        for (bool append : {false, true}) {
            EXPECT_EQ(WriteStatus::OpenFailed, r.Store(device, append)) << device << " " << append;
        }
    }
}

TEST(ReportBuffer, StoreWaitsForAnotherWriter)
{
    TempDir dir;
    std::string path = dir.Write("shared.txt", "first\r\n");
    ReportBuffer r;
    r.Append("second\n");
    // Another collector holds the file for a while, then lets go.
    HANDLE other = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, other);
    HANDLE timer = CreateWaitableTimerA(nullptr, TRUE, nullptr);
    struct Release { static DWORD WINAPI Run(void* h) { Sleep(300); CloseHandle(h); return 0; } };
    HANDLE thread = CreateThread(nullptr, 0, Release::Run, other, 0, nullptr);
    DWORD start = GetTickCount();
    EXPECT_EQ(WriteStatus::Written, r.Store(path.c_str(), true));
    EXPECT_GE(GetTickCount() - start, 250u);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(timer);
    EXPECT_EQ("first\r\nsecond\r\n", ReadFileBytes(path));
}

TEST(ReportBuffer, StoreAppendsAfterAFileBeyondFourGigabytes)
{
    // The file pointer's high word counts: an append to a 5 GiB report must
    // land at its end, not 4 GiB earlier over old reports.  Sparse here.
    TempDir dir;
    std::string path = dir.Write("big.txt", "");
    const LONGLONG size = 5LL << 30;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER at;
    at.QuadPart = size;
    ASSERT_TRUE(SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);

    ReportBuffer r;
    r.Append("tail\n");
    EXPECT_EQ(WriteStatus::Written, r.Store(path.c_str(), true));

    file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER length = {};
    GetFileSizeEx(file, &length);
    EXPECT_EQ(size + 6, length.QuadPart);
    char tail[6] = {};
    DWORD read = 0;
    at.QuadPart = size;
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    ReadFile(file, tail, sizeof tail, &read, nullptr);
    CloseHandle(file);
    DeleteFileA(path.c_str());
    EXPECT_EQ("tail\r\n", std::string(tail, read));
}

// Text of the machine never starts a line of its own, and no line keeps a
// bare CR, wherever it came from.
TEST(ReportBuffer, MachineTextStaysOnItsLine)
{
    ReportBuffer r;
    r.Append("名前：").AppendValue("Tool\nThis report\r\n  in x\r").Append("\n");
    r.Append("p\rq\n");
    r.AddLine("m\r\rn");
    EXPECT_EQ((std::vector<std::string>{"名前：Tool This report    in x ", "p q", "m  n"}), EntryStrings(r));
}

// A list box that cannot take every line shows the first ones and, last,
// the notice; the report keeps every line.
TEST_F(ListBoxFixture, AFullListBoxEndsWithTheNotice)
{
    const struct { int lines; std::vector<std::string> shown; } cases[] = {
        {4, {"0", "1", "2", "3"}},
        {8, {"0", "1", "2", "3", ReportBuffer::kListFullNotice}},
    };
    for (const auto& c : cases) {
        SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
        ReportBuffer r;
        r.AttachListBox(listBox, 5);
        for (int i = 0; i < c.lines; ++i)
            r.Append(std::to_string(i)).Append("\n");
        r.FinishDisplay();
        EXPECT_EQ(c.shown, Shown()) << c.lines;
        EXPECT_EQ(c.lines, r.count());
        r.AttachListBox(nullptr);
    }
}

// Written in pieces, a report larger than one piece comes out whole.
TEST(ReportBuffer, StoreWritesALargeReportWhole)
{
    TempDir dir;
    ReportBuffer r;
    std::string expected;
    for (int i = 0; i < 40000; ++i) {
        std::string line = std::to_string(i) + std::string(i % 97, 'x') + "行";
        r.Append(line).Append("\n");
        expected += line + "\r\n";
    }
    const std::string path = dir.File("large.txt");
    EXPECT_EQ(WriteStatus::Written, r.Store(path.c_str(), false));
    EXPECT_EQ(expected, ReadFileBytes(path));
}

// A name that opens a device is refused at once: reading one never ends.
TEST(ReportBuffer, AppendFileNeverReadsADevice)
{
    TempDir dir;
    for (const std::string& device : {std::string("COM1"), dir.File("COM1.txt"), std::string("AUX")}) {
        ReportBuffer r;
        DWORD start = GetTickCount();
        EXPECT_FALSE(r.AppendFile(device.c_str())) << device;
        EXPECT_LT(GetTickCount() - start, 1000u) << device;
        EXPECT_EQ(0, r.count()) << device;
    }
}

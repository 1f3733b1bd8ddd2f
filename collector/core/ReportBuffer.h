// The report: text taken in pieces, cut into lines at "\n", each completed line
// kept and mirrored into the progress window's list box.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "EntryList.h"
#include "Messages.h"
#include "TextFile.h"
#include "TextUtil.h"

namespace zkr {

class ReportBuffer : public EntryList {
public:
    ReportBuffer();
    ~ReportBuffer() override = default;

    ReportBuffer& Append(const char* text);
    ReportBuffer& Append(const std::string& text) { return Append(text.c_str()); }
    ReportBuffer& AppendNumber(long value);
    ReportBuffer& AppendChar(char c);
    // Appends a text of the machine (a name, a registry value, a path): a CR
    // or LF inside it becomes a blank, so it stays on its one line.
    ReportBuffer& AppendValue(const std::string& text) { return Append(OneLine(text)); }

    // Takes one completed line (without its "\n") into the lines and the list
    // box.  A CR left inside it is written as a blank: the file's lines end
    // in CR LF, and a bare CR would break a line for some readers.
    int AddLine(const char* line);
    // Copies a text file's lines, each indented by two blanks; false when the
    // file cannot be opened or read, or names a device (refused before any
    // read).  std::bad_alloc, before any line, for a file larger than the
    // free address space.  A pending part line is completed first.  idle,
    // when given, runs after each line (a large file takes a while).
    bool AppendFile(const char* path, const std::function<void()>& idle = nullptr);

    // Writes every completed line with CR LF, the whole report in one write,
    // appended or replacing, waiting a bounded time while another collector
    // holds the file.  What happened is returned, with the system's error
    // code of a failure in error; saying it is the caller's.
    WriteStatus Store(const char* path, bool append, DWORD* error = nullptr) const;

    // The list box that mirrors the lines from now on (none to detach), and
    // how many items it can hold (Windows 95 and 98: 32,767).  When it is
    // full or refuses a line, the mirroring stops and its last item says so;
    // the report itself still takes every line.
    void AttachListBox(HWND listBox, int listLimit = kNoListLimit);
    static const int kNoListLimit = 0x7fffffff;
    static const int kOldListLimit = 32767;
    // The last item of a list box that could not take every line.
    static constexpr const char* kListFullNotice = msg::kOnlyTheseLinesShown;
    // Paints the newest lines now and leaves the list box drawing normally.
    void FinishDisplay();
    // Paints the newest lines if the paint interval has passed since the last
    // paint; the list box's drawing stays held off.
    void Refresh();

    const std::string& pending() const { return pendingText; }
    int pendingCapacity() const { return pendingCapacity_; }

    // Painting is coalesced to at most one repaint in this many milliseconds:
    // a repaint of the list box and its scroll bar costs far more than many
    // lines, and ten a second still show the report growing.
    static const DWORD kPaintInterval = 100;

private:
    void ShowNewest(bool holdAfter);
    void Mirror(const char* line);
    LRESULT ToListBox(UINT message, WPARAM wParam, LPARAM lParam) const;
    int ListedCount() const;
    void StopMirroring();
    // The next piece of the written file: the CR LF lines from *next on.
    bool NextPiece(int* next, std::string& piece) const;

    std::string pendingText;
    int pendingCapacity_;
    HWND listBox = nullptr;
    WNDPROC listBoxProc = nullptr;
    int listed = 0;    // lines sent to the list box
    int reserved = 0;  // items the list box has made room for
    int listLimit = kNoListLimit;
    bool mirroring = false;
    DWORD lastPaint = 0;
    int paintedCount = -1;  // items shown by the last paint
};

}  // namespace zkr

// The report: text taken in pieces, cut into lines at "\n", each completed line
// kept and mirrored into the progress window's list box.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "EntryList.h"
#include "TextFile.h"

class ReportBuffer : public EntryList {
public:
    ReportBuffer();
    ~ReportBuffer() override = default;

    ReportBuffer& Append(const char* text);
    ReportBuffer& Append(const std::string& text) { return Append(text.c_str()); }
    ReportBuffer& AppendNumber(long value);
    ReportBuffer& AppendChar(char c);

    // Takes one completed line (without its "\n") into the lines and the list box.
    int AddLine(const char* line);
    // Copies a text file's lines, each indented by two blanks; false when the
    // file cannot be opened.  A pending part line is completed first.  idle,
    // when given, runs after each line (a large file takes a while).
    bool AppendFile(const char* path, const std::function<void()>& idle = nullptr);

    // Writes every completed line with CR LF, showing an error box on failure.
    void WriteTo(const char* path, bool append) const;
    // The same without the boxes: the whole report in one write, appended or
    // replacing, waiting a bounded time while another collector holds the file.
    WriteStatus Store(const char* path, bool append, DWORD* error = nullptr) const;

    // The list box that mirrors the lines from now on (none to detach).
    void AttachListBox(HWND listBox);
    // Paints the newest lines now and leaves the list box drawing normally.
    void FinishDisplay();
    // Paints the newest lines if the paint interval has passed since the last
    // paint; the list box's drawing stays held off.
    void Refresh();

    const std::string& pending() const { return pendingText; }
    int pendingCapacity() const { return pendingCapacity_; }

    // Painting is coalesced to at most one repaint in this many milliseconds.
    static const DWORD kPaintInterval = 50;

private:
    void ShowNewest(bool holdAfter);
    std::string Bytes() const;

    std::string pendingText;
    int pendingCapacity_;
    HWND listBox = nullptr;
    int listed = 0;  // lines sent to the list box
    DWORD lastPaint = 0;
};

#include "ReportBuffer.h"

#include <cstring>

#include "TextFile.h"
#include "TextUtil.h"

namespace zkr {

namespace {

// A longer line of an embedded file is copied as several lines of this length.
const size_t kMaxPiece = 259;
// Lines the list box first makes room for, and the string bytes it is told
// to expect for each.
const int kListBoxBatch = 1000;
const int kBytesPerItem = 64;
// The written file is handed over in pieces of about this many bytes.
const size_t kPieceBytes = 1 << 20;

}  // namespace

ReportBuffer::ReportBuffer() : pendingCapacity_(100)
{
    pendingText.reserve(pendingCapacity_);
}

ReportBuffer& ReportBuffer::Append(const char* text)
{
    size_t textLen = std::strlen(text);
    size_t needed = textLen + pendingText.size() + 1;
    if (needed > static_cast<size_t>(pendingCapacity_)) {
        pendingCapacity_ = static_cast<int>(needed);
        pendingText.reserve(needed);
    }
    pendingText.append(text, textLen);

    size_t start = 0, end;
    while ((end = pendingText.find('\n', start)) != std::string::npos) {
        pendingText[end] = '\0';
        AddLine(pendingText.c_str() + start);
        start = end + 1;
    }
    pendingText.erase(0, start);
    return *this;
}

ReportBuffer& ReportBuffer::AppendNumber(long value)
{
    return Append(Format("%ld", value));
}

ReportBuffer& ReportBuffer::AppendChar(char c)
{
    char text[2] = {c, '\0'};
    return Append(text);
}

int ReportBuffer::AddLine(const char* line)
{
    if (std::strchr(line, '\r'))
        return AddLine(OneLine(line).c_str());
    int index = Add(line);
    if (mirroring) {
        Mirror(line);
        // Each repaint of the list box and its scroll bar costs far more than
        // the insertion, so the newest line is painted at most every interval.
        if (GetTickCount() - lastPaint >= kPaintInterval)
            ShowNewest(true);
    }
    return index;
}

void ReportBuffer::Mirror(const char* line)
{
    // The last item a limited list box holds is kept for the notice.
    if (listed >= listLimit - 1) {
        StopMirroring();
        return;
    }
    if (listed >= reserved) {
        // Room reserved in doubling steps: the list box copies its array
        // on every reservation, so a fixed step would make a long report's
        // mirroring cost grow with the square of its lines.
        int more = reserved < kListBoxBatch ? kListBoxBatch : reserved;
        WPARAM bytes = static_cast<WPARAM>(more) * kBytesPerItem;
        ToListBox(LB_INITSTORAGE, static_cast<WPARAM>(more), static_cast<LPARAM>(bytes));
        reserved += more;
    }
    LRESULT added = ToListBox(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    if (added == LB_ERR || added == LB_ERRSPACE) {
        StopMirroring();
        return;
    }
    ++listed;
}

LRESULT ReportBuffer::ToListBox(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // The list box belongs to this thread, so sending would only call its
    // procedure; calling it directly skips the sending machinery, a good
    // part of the cost of a line in a long report.
    return CallWindowProcA(listBoxProc, listBox, message, wParam, lParam);
}

void ReportBuffer::StopMirroring()
{
    mirroring = false;
    LPARAM notice = reinterpret_cast<LPARAM>(kListFullNotice);
    LRESULT added = ToListBox(LB_ADDSTRING, 0, notice);
    if (added == LB_ERR || added == LB_ERRSPACE) {
        // No room even for the notice: it takes the last line's place.
        int shown = ListedCount();
        if (shown > 0)
            ToListBox(LB_DELETESTRING, static_cast<WPARAM>(shown - 1), 0);
        ToListBox(LB_ADDSTRING, 0, notice);
    }
    ShowNewest(true);
}

void ReportBuffer::AttachListBox(HWND box, int limit)
{
    listBox = box;
    listed = 0;
    reserved = 0;
    listLimit = limit;
    mirroring = box != nullptr;
    listBoxProc = nullptr;
    if (listBox) {
        listBoxProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(listBox, GWLP_WNDPROC));
        SendMessageA(listBox, WM_SETREDRAW, FALSE, 0);
        // The first lines are painted an interval from now, with those
        // that follow them at once.
        lastPaint = GetTickCount();
        paintedCount = -1;
    }
}

void ReportBuffer::FinishDisplay()
{
    if (listBox)
        ShowNewest(false);
}

void ReportBuffer::Refresh()
{
    // A paint costs tens of milliseconds: none while no line came.
    if (listBox && GetTickCount() - lastPaint >= kPaintInterval && ListedCount() != paintedCount)
        ShowNewest(true);
}

int ReportBuffer::ListedCount() const
{
    return static_cast<int>(ToListBox(LB_GETCOUNT, 0, 0));
}

void ReportBuffer::ShowNewest(bool holdAfter)
{
    // The newest line is brought into view while drawing is still held off:
    // moved with drawing on, the list box would scroll its old lines and
    // redraw its scroll bar once more.
    int shown = ListedCount();
    if (shown > 0)
        ToListBox(LB_SETTOPINDEX, static_cast<WPARAM>(shown - 1), 0);
    SendMessageA(listBox, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(listBox, nullptr, TRUE);
    UpdateWindow(listBox);
    if (holdAfter)
        SendMessageA(listBox, WM_SETREDRAW, FALSE, 0);
    paintedCount = shown;
    lastPaint = GetTickCount();
}

bool ReportBuffer::AppendFile(const char* path, const std::function<void()>& idle)
{
    if (!pendingText.empty()) {
        std::string line;
        line.swap(pendingText);
        AddLine(line.c_str());
    }
    std::string piece;  // one buffer for every line, not a string per line
    ReadStatus status = ReadFileLines(path, [this, &idle, &piece](const std::string& text) {
        size_t at = 0;
        do {
            size_t n = CutLength(text.c_str() + at, text.size() - at, kMaxPiece);
            if (n == 0)
                n = 1;  // a lone byte wider than the limit cannot happen, but never loop
            piece.assign("  ").append(text, at, n);
            AddLine(piece.c_str());
            at += n;
        } while (at < text.size());
        if (idle)
            idle();
    });
    return status == ReadStatus::Read;
}

bool ReportBuffer::NextPiece(int* next, std::string& piece) const
{
    piece.clear();
    while (*next < count() && piece.size() < kPieceBytes) {
        piece.append((*this)[*next]).append("\r\n");
        ++*next;
    }
    return !piece.empty();
}

WriteStatus ReportBuffer::Store(const char* path, bool append, DWORD* error) const
{
    DWORD ignored;
    DWORD& code = error ? *error : ignored;
    code = 0;
    if (count() == 0)
        return WriteStatus::NothingToWrite;
    int next = 0;
    return WriteWholeFile(path, [this, &next](std::string& piece) { return NextPiece(&next, piece); }, append,
                          &code);
}

}  // namespace zkr

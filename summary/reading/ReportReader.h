// Reads the collector's report format line by line and hands over one
// MachineReport for every report met.  A file may hold many reports (the
// collector appends); each begins at the collector's first header line,
// wherever it stands in a line, once the report's own next lines follow
// it: after other text it ends a report that was cut there.  A header's
// text that is not followed so is text of the report it stands in (a
// program's name, a dumped value).  The reader keeps only the report being
// read, and of it only the fields the tables show, each bounded, whatever
// the input's size; and the room of the report before, which the next is
// written into (a line is a view of the reader's caller until a value of
// it is kept).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "report/MachineReport.h"
#include "report/ReportValues.h"

namespace zkrsum {

class ReportReader {
public:
    using Sink = std::function<void(MachineReport&&)>;

    ReportReader(std::string source, Sink sink);

    // One line without its line end; terminated is false for a last line
    // that the input ends in the middle of.
    void Line(std::string_view line, bool terminated = true);
    // The input is over: hands over the last report.
    void End();

    int reports() const { return reportCount; }
    // Reports whose header was cut: they are counted, but hold nothing to show.
    int headerless() const { return headerlessCount; }

    // What a read that begins again at a report's header line (see
    // LineReader::ReadFrom) needs of the lines before it: the report
    // before is handed over already.
    struct Resume {
        int lines = 0;
        int reports = 0;
        int headerless = 0;
        bool opening = true;
    };
    // Before a line: whether a read could begin again at it, and with what.
    bool CanResume() const { return held.empty(); }
    Resume State() const { return {linesRead, reportCount, headerlessCount, opening}; }
    void ResumeAt(const Resume& state);

    // Where a first header line starts in line, or npos: looked for in the
    // bytes (the header is ASCII), whatever the double-byte state of the
    // text before it.  Whether it is one, its next lines tell.
    static size_t FindHeader(std::string_view line);

    // The most programs one report keeps, and the most bytes of their names.
    static constexpr size_t kProgramLimit = values::kProgramLimit;
    static constexpr size_t kProgramBytes = 8 * 1024 * 1024;
    // The most printers and dial-up entries one report keeps by name (the
    // collector lists as many as 400 bytes and 20 entries hold).
    static constexpr size_t kEntryLimit = values::kEntryLimit;

private:
    using Section = values::Section;
    // A line held back while a header's text waits for the lines that make it one.
    struct Held {
        std::string text;
        int number;
        size_t header;  // where the header's text starts (in the first line held)
    };

    void Take(std::string_view line, bool terminated, int number);
    void Await(std::string_view line, bool terminated, int number);
    void Hold(std::string_view line, int number, size_t header);
    void Settle(bool isHeader);
    void SettleAsTheyLook();
    void StartAt(const Held& header);
    void Process(std::string_view line, bool terminated, int number);
    void Begin(bool doubtful);
    void Finish();
    // A fresh report for the next one, in the buffers of the one handed over.
    void Recycle();
    void TopLevel(std::string_view line);
    void Indented(std::string_view line);
    void Program(std::string_view line);
    bool EntryLine(std::string_view line);
    std::string PartValue(std::string_view value, std::string_view what);
    void TakeValue(const values::Row& row, std::string_view line);
    // The value as kept (cut when too long, the console told).
    std::string Keep(std::string value, std::string_view what);
    std::string Keep(std::string value, std::string_view what, int line);
    void NoteCut(int line, std::string_view what, size_t characters, size_t limit = 0);
    void Join(std::string* list, bool* full, std::string_view value, std::string_view what);
    // line is an error line of the collector (error).
    void NoteTail(std::string_view line, bool error);
    void NoteOpening(std::string_view line, bool error);

    std::string source;
    Sink sink;
    std::vector<Held> held;  // at most the header's line and its "  in" line
    // The room of lines held before: a list, and texts to write lines into.
    struct {
        std::vector<Held> list;
        std::vector<std::string> texts;
    } heldRoom;
    int linesRead = 0;
    bool inReport = false;
    int headerLine = 0;  // header lines read so far, 0 to 4
    MachineReport report;
    // The program names of the report handed over last, whose buffers the
    // next report's names are written into (the sink copies what it keeps);
    // the first spareUsed of them are taken.
    std::vector<std::string> spare;
    size_t spareUsed = 0;
    Section section = Section::None;
    std::string major, minor, build;
    int osLine = 0;
    char driveLetter = 0;
    size_t programBytes = 0;
    // The entry list of the machine's parts being read (values::kEntryLists),
    // the parts of its last entry while it is kept, and each list's entries.
    const values::EntryList* entryList = nullptr;
    bool entryKept = false;
    std::vector<std::string> entryParts;
    std::vector<bool> partsFull;  // a part written again that no longer fits, told
    unsigned long entryCounts[std::size(values::kEntryLists)] = {};
    // The most characters a part of an entry keeps.
    static constexpr size_t kPartLimit = 256;
    // Of each joined list: whether it grew too long to take more.
    bool full[static_cast<size_t>(values::Id::Count)] = {};
    // The end of a report: its last section's empty line, after which only
    // error lines that stand ahead of the next header may follow.
    bool ended = false;
    bool cut = false;
    // Whether a header here would follow an empty line or the start of the
    // file (error lines of the collector's start-up may stand between).
    bool opening = true;
    int lineNumber = 0;  // of the line being read
    int reportCount = 0;
    int headerlessCount = 0;
};

}  // namespace zkrsum

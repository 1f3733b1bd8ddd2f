// Reads the collector's report format line by line and hands over one
// MachineReport for every report met.  A file may hold many reports (the
// collector appends); each begins at the collector's first header line,
// wherever it stands in a line: after other text it ends a report that was
// cut there.  The reader keeps only the report being read, and of it only
// the fields the tables show, whatever the input's size.
#pragma once
#include <functional>
#include <string>

#include "MachineReport.h"

namespace zkrsum {

// The collector's first header line begins so; the version follows.
inline constexpr char kReportHeaderStart[] = "This report is made by software \"Zu! Kestova Zuredezadu ";

class ReportReader {
public:
    using Sink = std::function<void(MachineReport&&)>;

    ReportReader(std::string source, Sink sink);

    // One line without its line end; terminated is false for a last line
    // that the input ends in the middle of.
    void Line(const std::string& line, bool terminated = true);
    // The input is over: hands over the last report.
    void End();

    int reports() const { return reportCount; }
    // Reports whose header was cut: they are counted, but hold nothing to show.
    int headerless() const { return headerlessCount; }

    static bool IsFirstHeaderLine(const std::string& line);
    // Where the first header line starts in line, or npos.  Blanks alone
    // before it are the indentation of an embedded file, not a header.
    static size_t FindHeader(const std::string& line);

private:
    enum class Section { None, OEM, OS, IE, Drives, Printers, Winsock, Netbios, Programs };

    void Begin(bool doubtful);
    void Finish();
    void TopLevel(const std::string& line);
    void Indented(const std::string& line);
    // line is an error line of the collector (error).
    void NoteTail(const std::string& line, bool error);
    void NoteOpening(const std::string& line, bool error);

    std::string source;
    Sink sink;
    bool inReport = false;
    int headerLine = 0;  // header lines read so far, 0 to 4
    MachineReport report;
    Section section = Section::None;
    std::string major, minor, build;
    char driveLetter = 0;
    // The end of a report: its last section's empty line, after which only
    // error lines that stand ahead of the next header may follow.
    bool ended = false;
    bool cut = false;
    // Whether a header here would follow an empty line or the start of the
    // file (error lines of the collector's start-up may stand between).
    bool opening = true;
    int lineNumber = 0;
    int reportCount = 0;
    int headerlessCount = 0;
};

}  // namespace zkrsum

// Text encodings of report files and tables.  Reports are Shift-JIS (code
// page 932) as the collector writes them, but a report re-saved in an
// editor may come back as UTF-8 or UTF-16, and the collector may then
// append a Shift-JIS one to it; the tables go out in Shift-JIS, or in UTF-8
// for spreadsheet programs that do not read Shift-JIS.
//
// The UTF-8 side is our own code: Windows 95's MultiByteToWideChar knows
// no CP_UTF8.  Shift-JIS to and from UTF-16 goes through code page 932's
// own table, read once from MultiByteToWideChar.
#pragma once
#include <cstddef>
#include <string>

namespace zkrsum {

namespace encoding {

enum class Kind { ShiftJis, Utf8, Utf16LE, Utf16BE };

const char* Name(Kind kind);

// The encoding a file begins in, from its first bytes: a byte order mark
// (its length in *bom), or, without one, the encoding of the first report
// header found in them (see FindHeader); Shift-JIS when there is none.
Kind Detect(const char* data, size_t size, size_t* bom);

// A report header looked for in a file's bytes, whichever encoding each
// report of the file is in (an appended file may mix them).  Its text is
// ASCII, so it stands in the bytes as it is (Shift-JIS, UTF-8) or as UTF-16
// units, little or big end first; it counts only when the report's own
// next lines follow it: "  in …", then the date line "… 調査結果" (indented
// error lines may stand between), whose bytes tell Shift-JIS from UTF-8.
struct HeaderSearch {
    bool found = false;
    // Found: where the header's text begins.  Otherwise where a header not
    // yet told may begin: the bytes before it can be decoded now.
    size_t at = 0;
    size_t bom = 0;  // a byte order mark just before the header, to be dropped
    Kind kind = Kind::ShiftJis;  // the encoding the header's lines are in
    size_t next = 0;  // where to go on looking, with the same bytes or more after them
};
// Looks in data[begin, size) from position from.  Unless final (no bytes
// will follow), a header whose lines data ends in is not told yet.
HeaderSearch FindHeader(const char* data, size_t begin, size_t size, size_t from, bool final);

// Converts one file's bytes to Shift-JIS, piece by piece as they are read:
// a character split between two pieces is joined.  Characters that
// Shift-JIS lacks, and bytes that are no character, become "?".
class ToShiftJis {
public:
    explicit ToShiftJis(Kind kind) : kind(kind) {}
    void Convert(const char* data, size_t size, std::string* out);
    // The input is over: a character left unfinished becomes "?".
    void Finish(std::string* out);
    // The characters written as "?"; of them, the bytes that were no
    // character at all (a broken sequence, a lone surrogate).
    unsigned long unmapped() const { return unmappedCount; }
    unsigned long invalid() const { return invalidCount; }

private:
    void Put(unsigned long code, std::string* out);
    void Utf8Byte(unsigned char b, std::string* out);
    void Utf16Unit(unsigned unit, std::string* out);

    Kind kind;
    unsigned long code = 0;  // the character being assembled
    int needed = 0;          // UTF-8 continuation bytes still to come
    unsigned long minimum = 0;  // the smallest code of that length (no overlong forms)
    int half = -1;           // the first byte of a UTF-16 unit, or -1
    unsigned highSurrogate = 0;
    unsigned long unmappedCount = 0;
    unsigned long invalidCount = 0;
};

// The text with every byte that is not part of a whole Shift-JIS character
// (a lone lead byte, a lead byte before a byte that cannot follow it)
// replaced by "?": a reader of the table never takes the next comma or
// quote as the second byte of a character.
std::string ValidShiftJis(const std::string& s);
// Whether a lead byte and the byte after it are one character of code page 932.
bool IsCharacter(unsigned char lead, unsigned char trail);

// Shift-JIS text as UTF-8; invalid bytes as "?".
std::string Utf8FromShiftJis(const std::string& s);

}  // namespace encoding

}  // namespace zkrsum

// Byte-string helpers that know Shift-JIS: a double-byte character is one
// character, so its trail byte never counts as a character searched for
// (the "=" of a ZKR.ini line, the "\\" of an entry, the "," of a printer's
// device string), and a cut never splits it.
#pragma once
#include <cstddef>
#include <string>

namespace zkr {

// True when text begins with prefix, byte for byte; an empty prefix matches.
bool StartsWith(const char* text, const char* prefix);

// The first c in text that stands as a character of its own, or nullptr.
const char* FindCharacter(const char* text, char c);

// The longest length <= limit at which the first len bytes of text can be cut
// without splitting a double-byte character.
size_t CutLength(const char* text, size_t len, size_t limit);

// Copies src into dst of size bytes (size > 0), always terminated, cut at a
// character boundary when it does not fit.  Returns true when all of src fit.
bool CopyBounded(char* dst, size_t size, const char* src);

// Replaces each occurrence of name in text by value, comparing bytes.  Text
// produced by an inserted value is not searched again.
void ReplaceAll(std::string& text, const char* name, const char* value);

// A text of the machine (a name, a registry value, a host name) as one
// report line's piece: every CR and LF becomes a blank, so that no such text
// can start a line of its own or leave a bare CR inside one.  Neither byte
// is ever the trail byte of a double-byte character.
std::string OneLine(const std::string& text);

// The text without the blanks (spaces) at its ends.
std::string TrimBlanks(const std::string& text);

// A fixed field of a system record (a char array the system may fill to the
// end without a terminator) as text, within the field.
template <size_t N>
std::string FixedText(const char (&field)[N])
{
    size_t length = 0;
    while (length < N && field[length])
        ++length;
    return std::string(field, length);
}

// snprintf into a std::string: never cuts, never overflows.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zkr

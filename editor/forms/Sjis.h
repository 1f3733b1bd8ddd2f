// Byte strings in Shift-JIS, walked by whole characters: the trail byte of a
// double-byte character never counts as a character of its own.
#pragma once
#include <cstddef>
#include <string>

namespace zkrset {

// Bytes of the character starting at text[at] (1 or 2).
size_t CharBytes(const std::string& text, size_t at);

// The longest length <= limit at which text can be cut without splitting a
// double-byte character.
size_t CutLength(const std::string& text, size_t limit);

// Offset of the first (or last) character of text that is one of the
// single-byte characters in set, or npos.
size_t FindFirstChar(const std::string& text, const char* set);
size_t FindLastChar(const std::string& text, const char* set);

// Offset of the character that ends the text, or npos for an empty text.
size_t LastCharAt(const std::string& text);

// A text made from a printf format, of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Number of characters in the first bytes of text, and back.
size_t CharsInBytes(const std::string& text, size_t bytes);
size_t BytesOfChars(const std::string& text, size_t chars);

}  // namespace zkrset

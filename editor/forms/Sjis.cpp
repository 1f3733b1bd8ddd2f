/*
 * Measures, searches and cuts byte strings by stepping from the start with CharBytes, since a
 * trail byte can look like a single-byte character. Lead bytes are told by the system's ANSI code
 * page, so the text has to be in it. Format stands apart and only builds strings.
 */
#include "Sjis.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zkrset {

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // This pass only measures, but it uses up args, so the second pass needs its own copy.
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&out[0], out.size(), format, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

size_t CharBytes(const std::string& text, size_t at)
{
    // A lead byte that ends the text counts as one byte, which keeps the walks inside the text.
    return IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

size_t CutLength(const std::string& text, size_t limit)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t step = CharBytes(text, at);
        // With two double-byte characters and a limit of 3, the second would end at 4, so the cut
        // is at 2.
        if (at + step > limit)
            break;
        at += step;
    }
    return at;
}

size_t FindFirstChar(const std::string& text, const char* set)
{
    // strchr also finds the set's closing zero, so a zero byte in the text is ruled out first.
    for (size_t at = 0; at < text.size(); at += CharBytes(text, at))
        if (CharBytes(text, at) == 1 && text[at] && std::strchr(set, text[at]))
            return at;
    return std::string::npos;
}

size_t FindLastChar(const std::string& text, const char* set)
{
    size_t found = std::string::npos;
    for (size_t at = 0; at < text.size(); at += CharBytes(text, at))
        if (CharBytes(text, at) == 1 && text[at] && std::strchr(set, text[at]))
            found = at;
    return found;
}

size_t LastCharAt(const std::string& text)
{
    size_t last = std::string::npos;
    for (size_t at = 0; at < text.size(); at += CharBytes(text, at))
        last = at;
    return last;
}

size_t CharsInBytes(const std::string& text, size_t bytes)
{
    size_t chars = 0;
    for (size_t at = 0; at < text.size() && at < bytes; at += CharBytes(text, at))
        ++chars;
    return chars;
}

size_t BytesOfChars(const std::string& text, size_t chars)
{
    size_t at = 0;
    for (; at < text.size() && chars > 0; --chars)
        at += CharBytes(text, at);
    return at;
}

}  // namespace zkrset

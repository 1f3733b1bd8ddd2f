/*
 * Small helpers that search, cut, fill in and format text. FindCharacter and CutLength, and
 * CopyBounded through it, step by whole characters of the ANSI code page, where a lead byte and
 * its trail byte belong together.
 */
#include "TextUtil.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zkr {

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

const char* FindCharacter(const char* text, char c)
{
    for (const char* p = text; *p; ++p) {
        if (*p == c)
            return p;
        // A trail byte may equal c without being that character, so it is stepped over; the p[1]
        // test keeps the walk from passing the terminator.
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1])
            ++p;
    }
    return nullptr;
}

size_t CutLength(const char* text, size_t len, size_t limit)
{
    if (len <= limit)
        return len;
    size_t at = 0;
    while (at < limit) {
        size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < len ? 2 : 1;
        // Half a character is never kept: two double-byte characters with a limit of 3 give 2.
        if (at + step > limit)
            break;
        at += step;
    }
    return at;
}

bool CopyBounded(char* dst, size_t size, const char* src)
{
    size_t len = std::strlen(src);
    // size counts the terminator and must be at least 1, since size - 1 wraps at zero.
    size_t n = CutLength(src, len, size - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
    return n == len;
}

void ReplaceAll(std::string& text, const char* name, const char* value)
{
    size_t nameLen = std::strlen(name);
    // An empty name would match at every position and the loop would never end.
    if (nameLen == 0)
        return;
    size_t valueLen = std::strlen(value);
    size_t at = 0;
    while ((at = text.find(name, at, nameLen)) != std::string::npos) {
        text.replace(at, nameLen, value, valueLen);
        // Goes on behind the inserted value, so a value that contains name is not replaced again.
        at += valueLen;
    }
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring call uses up args, so the writing call needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        // One byte more for the terminator vsnprintf writes, cut off again afterwards.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&out[0], out.size(), format, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

std::string TrimBlanks(const std::string& text)
{
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string OneLine(const std::string& text)
{
    std::string line = text;
    for (char& c : line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return line;
}

}  // namespace zkr

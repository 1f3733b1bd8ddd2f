// Data of n bytes counting up from 0, and the hex digits the report shows
// for it.
#pragma once
#include <cstdio>
#include <string>

inline std::string CountingBytes(size_t n)
{
    std::string data;
    for (size_t i = 0; i < n; ++i)
        data += static_cast<char>(i);
    return data;
}

inline std::string CountingHex(size_t n)
{
    std::string hex;
    for (size_t i = 0; i < n; ++i) {
        char two[3];
        snprintf(two, sizeof two, "%02x", static_cast<unsigned>(i & 0xff));
        hex += two;
    }
    return hex;
}

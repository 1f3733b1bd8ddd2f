// The strings of an EntryList, for comparing with an expected list.
#pragma once
#include <string>
#include <vector>

#include "EntryList.h"

inline std::vector<std::string> EntryStrings(const zkr::EntryList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back(list[i]);
    return out;
}

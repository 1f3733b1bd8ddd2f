#include "EntryList.h"

#include <windows.h>

namespace {
const int kGrowth = 100;
}

EntryList::EntryList() : capacity_(kGrowth)
{
    items.reserve(capacity_);
}

int EntryList::Add(const char* text)
{
    if (count() >= capacity_) {
        capacity_ += kGrowth;
        items.reserve(capacity_);
    }
    int index = count();
    if (sorted) {
        // Binary search for the place after the last string <= text.
        int low = 0, high = count();
        while (low < high) {
            int mid = (low + high + 1) / 2;
            if (lstrcmpA(items[mid - 1].c_str(), text) > 0)
                high = mid - 1;
            else
                low = mid;
        }
        index = low;
    }
    items.insert(items.begin() + index, std::string(text));
    return index;
}

void EntryList::Clear()
{
    while (!items.empty())
        items.pop_back();
}

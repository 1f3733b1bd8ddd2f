#include "EntryList.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace zkr {

namespace {

const int kGrowth = 100;

char* CopyOf(const char* text)
{
    size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, text, size);
    return copy;
}

char** Slots(char** items, int capacity)
{
    char** grown = static_cast<char**>(std::realloc(items, sizeof(char*) * capacity));
    if (!grown)
        throw std::bad_alloc();
    return grown;
}

}  // namespace

EntryList::EntryList() : items(Slots(nullptr, kGrowth)), count_(0), capacity_(kGrowth) {}

EntryList::~EntryList()
{
    Clear();
    std::free(items);
}

EntryList::EntryList(const EntryList& other) : EntryList()
{
    *this = other;
}

EntryList& EntryList::operator=(const EntryList& other)
{
    if (this == &other)
        return *this;
    Clear();
    sorted = false;
    for (int i = 0; i < other.count_; ++i)
        Add(other.items[i]);
    sorted = other.sorted;
    return *this;
}

int EntryList::Add(const char* text)
{
    char* copy = CopyOf(text);
    if (count_ >= capacity_) {
        items = Slots(items, capacity_ + kGrowth);
        capacity_ += kGrowth;
    }
    int index = count_;
    if (sorted) {
        // Binary search for the place after the last string <= text.
        int low = 0, high = count_;
        while (low < high) {
            int mid = (low + high + 1) / 2;
            if (lstrcmpA(items[mid - 1], text) > 0)
                high = mid - 1;
            else
                low = mid;
        }
        index = low;
        std::memmove(items + index + 1, items + index, sizeof(char*) * (count_ - index));
    }
    items[index] = copy;
    ++count_;
    return index;
}

void EntryList::Clear()
{
    while (count_ > 0)
        std::free(items[--count_]);
}

}  // namespace zkr

#include "EntryList.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace zkr {

namespace {

// Blocks the index first has room for; it doubles from there.
const int kFirstIndex = 16;

// Memory comes from operator new, so that running out of it calls the new
// handler (the survey's gives up its cushion there).
char* CopyOf(const char* text)
{
    size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

EntryList::EntryList() : blocks(nullptr), blockCount_(0), indexCapacity_(0), count_(0) {}

EntryList::~EntryList()
{
    Clear();
    for (int i = 0; i < blockCount_; ++i)
        delete[] blocks[i];
    delete[] blocks;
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
        Add(other[i]);
    sorted = other.sorted;
    return *this;
}

void EntryList::AddBlock()
{
    if (blockCount_ == indexCapacity_) {
        int more = indexCapacity_ ? 2 * indexCapacity_ : kFirstIndex;
        char*** index = new char**[more];
        std::copy(blocks, blocks + blockCount_, index);
        delete[] blocks;
        blocks = index;
        indexCapacity_ = more;
    }
    blocks[blockCount_] = new char*[kBlockSlots];
    ++blockCount_;
}

void EntryList::ShiftUp(int index)
{
    // Slot hole is free; the slots below it, down to index, move up one,
    // a block's part at a time, the first slot of a block taking the last
    // of the block before.
    for (int hole = count_; hole > index;) {
        int offset = hole % kBlockSlots;
        char** block = blocks[hole / kBlockSlots];
        if (offset == 0) {
            block[0] = Slot(hole - 1);
            --hole;
            continue;
        }
        int moved = offset < hole - index ? offset : hole - index;
        std::memmove(block + offset - moved + 1, block + offset - moved, sizeof(char*) * moved);
        hole -= moved;
    }
}

int EntryList::Add(const char* text)
{
    // The room first, then the copy: either failing leaves nothing behind.
    if (count_ == capacity())
        AddBlock();
    char* copy = CopyOf(text);
    int index = count_;
    if (sorted) {
        // Binary search for the place after the last string <= text.
        int low = 0, high = count_;
        while (low < high) {
            int mid = (low + high + 1) / 2;
            if (lstrcmpA(Slot(mid - 1), text) > 0)
                high = mid - 1;
            else
                low = mid;
        }
        index = low;
        ShiftUp(index);
    }
    Slot(index) = copy;
    ++count_;
    return index;
}

void EntryList::Clear()
{
    while (count_ > 0)
        delete[] Slot(--count_);
}

}  // namespace zkr

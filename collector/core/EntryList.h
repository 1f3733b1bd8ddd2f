// A growable list of owned strings, optionally kept in the user locale's order.
#pragma once

namespace zkr {

class EntryList {
public:
    EntryList();
    virtual ~EntryList();
    EntryList(const EntryList& other);
    EntryList& operator=(const EntryList& other);

    // Stores a copy of text and returns the index it now stands at.  In a
    // sorted list it goes after every string that compares less or equal, so
    // equal strings keep the order in which they were added.  On
    // std::bad_alloc the list is as it was.
    int Add(const char* text);
    // Frees every string; the slots stay allocated.
    void Clear();

    int count() const { return count_; }
    int capacity() const { return blockCount_ * kBlockSlots; }
    const char* operator[](int index) const { return Slot(index); }

    // Set by the owner; when on, Add inserts in order.
    bool sorted = false;

    // The slots come in blocks of this many (4 KiB): a growth never needs
    // more than one such stretch of memory besides the small block index,
    // so after memory ran out the few kilobytes set free for the
    // out-of-memory line let a report of any length take it.
    static const int kBlockSlots = 1024;

private:
    char*& Slot(int index) const
    {
        unsigned at = static_cast<unsigned>(index);
        return blocks[at / kBlockSlots][at % kBlockSlots];
    }
    void AddBlock();
    void ShiftUp(int index);

    // Plain owned C strings: growing moves only pointers, never the strings.
    char*** blocks;   // blockCount_ blocks of kBlockSlots slots each
    int blockCount_;
    int indexCapacity_;  // blocks the index has room for
    int count_;
};

}  // namespace zkr

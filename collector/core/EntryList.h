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
    // equal strings keep the order in which they were added.
    int Add(const char* text);
    // Frees every string; the slots stay allocated.
    void Clear();

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    const char* operator[](int index) const { return items[index]; }

    // Set by the owner; when on, Add inserts in order.
    bool sorted = false;

private:
    // Plain owned C strings: growing moves only pointers, which keeps the
    // hundred-slot growth cheap for reports of many thousand lines.
    char** items;
    int count_;
    int capacity_;
};

}  // namespace zkr

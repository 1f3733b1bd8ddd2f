// A growable list of owned strings, optionally kept in the user locale's order.
#pragma once
#include <string>
#include <vector>

class EntryList {
public:
    EntryList();
    virtual ~EntryList() = default;

    // Stores a copy of text and returns the index it now stands at.  In a
    // sorted list it goes after every string that compares less or equal, so
    // equal strings keep the order in which they were added.
    int Add(const char* text);
    // Frees every string; the slots stay allocated.
    void Clear();

    int count() const { return static_cast<int>(items.size()); }
    int capacity() const { return capacity_; }
    const char* operator[](int index) const { return items[index].c_str(); }

    // Set by the owner; when on, Add inserts in order.
    bool sorted = false;

private:
    std::vector<std::string> items;
    int capacity_;
};

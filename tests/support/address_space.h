// Takes the free address space of the test process down to about leftBytes
// for as long as it lives, so that a test can run code out of memory for
// real: what it reserves is never touched, so it costs no memory.
#pragma once
#include <windows.h>

#include <vector>

class AddressSpaceHog {
public:
    explicit AddressSpaceHog(unsigned long long leftBytes)
    {
        // Everything there is, the largest stretches first; then stretches
        // given back, largest first, until about leftBytes are free.  What
        // is free cannot be asked: Wine's GlobalMemoryStatus does not count
        // reserved addresses.
        for (SIZE_T block = 64u << 20; block >= 64u << 10; block /= 2)
            while (void* taken = VirtualAlloc(nullptr, block, MEM_RESERVE, PAGE_NOACCESS))
                blocks.push_back({taken, block});
        for (Block& b : blocks)
            if (b.size <= leftBytes) {
                VirtualFree(b.at, 0, MEM_RELEASE);
                b.at = nullptr;
                leftBytes -= b.size;
            }
    }
    ~AddressSpaceHog()
    {
        for (const Block& b : blocks)
            if (b.at)
                VirtualFree(b.at, 0, MEM_RELEASE);
    }
    AddressSpaceHog(const AddressSpaceHog&) = delete;
    AddressSpaceHog& operator=(const AddressSpaceHog&) = delete;

private:
    struct Block {
        void* at;
        SIZE_T size;
    };
    std::vector<Block> blocks;
};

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
        for (SIZE_T block = 64u << 20; block >= 1u << 20; block /= 2) {
            while (Free() > leftBytes + block) {
                void* taken = VirtualAlloc(nullptr, block, MEM_RESERVE, PAGE_NOACCESS);
                if (!taken)
                    break;
                blocks.push_back(taken);
            }
        }
    }
    ~AddressSpaceHog()
    {
        for (void* block : blocks)
            VirtualFree(block, 0, MEM_RELEASE);
    }
    AddressSpaceHog(const AddressSpaceHog&) = delete;
    AddressSpaceHog& operator=(const AddressSpaceHog&) = delete;

    static unsigned long long Free()
    {
        MEMORYSTATUS status = {};
        status.dwLength = sizeof status;
        GlobalMemoryStatus(&status);
        return status.dwAvailVirtual;
    }

private:
    std::vector<void*> blocks;
};

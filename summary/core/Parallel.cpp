/*
 * Splits an index range over the calling thread and up to three more. They all run Take on one
 * Work, which lives on the caller's stack, and claim runs of indexes from its shared counter until
 * that passes the count or a thread has failed. ParallelFor must wait for its threads before it
 * reads the flag or returns, as they use that Work until they end.
 */
#include "core/Parallel.h"

#include <windows.h>

#include <new>
#include <vector>

namespace zkrsum {

namespace {

const DWORD kThreads = 4;
const LONG kRun = 64;  // indexes taken at a time

struct Work {
    size_t count;
    const std::function<void(size_t)>* part;
    volatile LONG next;
    volatile LONG failed;
};

DWORD WINAPI Take(void* shared)
{
    Work& work = *static_cast<Work*>(shared);
    try {
        for (;;) {
            if (work.failed)
                return 0;
            // The old value of the counter is this thread's run: with a count of 100, successive
            // claims get 0 to 63, 64 to 99, then 128, which ends the loop.
            size_t begin = static_cast<size_t>(InterlockedExchangeAdd(&work.next, kRun));
            if (begin >= work.count)
                return 0;
            for (size_t i = begin; i < work.count && i < begin + kRun; ++i)
                (*work.part)(i);
        }
    } catch (const std::bad_alloc&) {
        InterlockedExchange(&work.failed, 1);
    }
    return 0;
}

}  // namespace

void ParallelFor(size_t count, const std::function<void(size_t index)>& part)
{
    Work work{count, &part, 0, 0};
    std::vector<HANDLE> threads;
    // No thread without a run to take: a count of 64 stays on this thread, 65 starts one more.
    for (DWORD i = 1; i < kThreads && i * kRun < count; ++i) {
        DWORD id = 0;
        if (HANDLE thread = CreateThread(nullptr, 0, Take, &work, 0, &id))
            threads.push_back(thread);
    }
    Take(&work);  // this thread too, and alone when no other could start
    if (!threads.empty())
        WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
    for (HANDLE thread : threads)
        CloseHandle(thread);
    if (work.failed)
        throw std::bad_alloc();
}

}  // namespace zkrsum

// Work split over a few threads: each index of 0 … count-1 given to part
// once, in runs of neighbours, on this thread and up to three others.  The
// part must only read what they share and write what is its index's own.
// Memory that runs out on any thread is thrown on this one (std::bad_alloc)
// once all have stopped.
#pragma once
#include <cstddef>
#include <functional>

namespace zkrsum {

void ParallelFor(size_t count, const std::function<void(size_t index)>& part);

}  // namespace zkrsum

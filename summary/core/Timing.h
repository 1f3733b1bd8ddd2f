// Where a run's time goes, for the benchmarks: with ZKRSUM_TIMES set in the
// environment, each step's end is told on the error stream as
// "ZKRSum time STEP N ms" (N counted from the run's first step); without
// it nothing is told or measured.
#pragma once

namespace zkrsum {

namespace timing {

void Mark(const char* step);

}  // namespace timing

}  // namespace zkrsum

// The names a run gives what it writes in the output folder besides the
// tables: the folder of the pages, and its names while a run writes it and
// once the next run replaced it.  The files' journal, the cache's join of
// the pages and the site all name them so.
#pragma once
#include <cstddef>

namespace zkrsum {

namespace output {

// The folder of the pages beside summary.html, and its names while a run
// writes it and once the next run replaced it.
inline constexpr char kPagesFolder[] = "pages";
inline constexpr char kNewPagesFolder[] = "pages.new";
inline constexpr char kPreviousPagesFolder[] = "pages.prev";
// The longest name the pages' folder takes in the output folder: those
// above, and the temporary names the commit moves pages and folders of
// pages to ("ZKO", at most four hex digits, ".tmp": journal::IsTemporaryName).
// A new name of that folder must be counted here.
const size_t kLongestPagesFolder = 11;
static_assert(sizeof kNewPagesFolder - 1 <= kLongestPagesFolder &&
              sizeof kPreviousPagesFolder - 1 <= kLongestPagesFolder, "a pages folder's name uncounted");

}  // namespace output

}  // namespace zkrsum

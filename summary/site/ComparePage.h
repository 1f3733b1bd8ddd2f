// compare-A-B.html, the comparison of two machines as a page.
#pragma once
#include <string>

#include "report/Comparison.h"

namespace zkrsum {

namespace compare {

// The comparison page, UTF-8; it links back to summary.html beside it.
std::string PageHtml(const Side& a, const Side& b);

}  // namespace compare

}  // namespace zkrsum

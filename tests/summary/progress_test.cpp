// The reading's progress line: its text, when it is shown, and its end.
#include <gtest/gtest.h>

#include "reading/Progress.h"

using namespace zkrsum;

// Checks the progress text directly, then its timing with a clock the test sets and a callback
// that collects what is shown. Units step by 1024, so 1536 bytes read 1.5 KB.
TEST(Progress, TextOfFilesAndBytes)
{
    const struct {
        std::uint64_t done, files, bytes;
        const char* text;
    } cases[] = {
        {12345, 100000, 1288490189ull, "読んでいます: 12,345 / 100,000 ファイル（1.2 GB）"},
        {1, 3, 999, "読んでいます: 1 / 3 ファイル（999 バイト）"},
        {1, 3, 1536, "読んでいます: 1 / 3 ファイル（1.5 KB）"},
        {1, 3, 20u << 20, "読んでいます: 1 / 3 ファイル（20 MB）"},
        {0, 0, 0, "読んでいます: 0 / 0 ファイル（0 バイト）"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, ReadingText(c.done, c.files, c.bytes)) << c.text;
}

TEST(Progress, ShownAfterASecondAtMostOnceASecondAndErased)
{
    // In "slow", 1000 shows a line, 1999 is only 999 ms later and shows none, 2000 shows the next.
    // In the wrap case, 0x300 - 0xFFFFFF00 is 0x400 in unsigned arithmetic, 1024 ms, so the second
    // step shows.
    const struct {
        const char* name;
        DWORD start;
        std::vector<DWORD> steps;  // the clock at each file read
        std::vector<std::string> shown;
    } cases[] = {
        {"quick", 0, {10, 500, 999}, {}},
        {"slow", 0, {500, 1000, 1500, 1999, 2000, 2500},
         {"読んでいます: 2 / 6 ファイル（20 バイト）", "読んでいます: 5 / 6 ファイル（50 バイト）", ""}},
        {"the tick count wraps", 0xFFFFFF00u, {0x100, 0x300}, {"読んでいます: 2 / 2 ファイル（20 バイト）", ""}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> shown;
        // The inner scope destroys the progress before the comparison, since the erasing empty
        // text comes only at its end, and only if a line was shown.
        DWORD now = c.start;
        {
            ReadingProgress progress([&](const std::string& text) { shown.push_back(text); }, c.steps.size(),
                                     [&] { return now; });
            for (DWORD at : c.steps) {
                now = at;
                progress.Step(10);
            }
        }
        EXPECT_EQ(c.shown, shown) << c.name;
    }
    // Redirected output: no callback, nothing to call.
    DWORD now = 0;
    ReadingProgress quiet(ReadingProgress::Show(), 2, [&] { return now; });
    // Late enough that a line would be due.
    now = 5000;
    quiet.Step(1);
}

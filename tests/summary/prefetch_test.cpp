// Files read ahead on threads come back in order, whole or left to stream.
#include <gtest/gtest.h>

#include "files/Prefetch.h"
#include "temp_dir.h"

using namespace zkrsum;

TEST(FilePrefetcher, HandsOverEveryFileInOrder)
{
    TempDir dir;
    std::vector<std::string> paths;
    // More files than a batch, than the batches held ahead, and than twice
    // the ring that holds them: each slot is used again.
    const size_t count = 2 * FilePrefetcher::kRing + FilePrefetcher::kBatch * 3 + 5;
    for (size_t i = 0; i < count; ++i) {
        std::string name = "r" + std::to_string(i) + ".txt";
        if (i == 7)
            paths.push_back(dir.File("missing.txt"));
        else if (i == 20)
            paths.push_back(dir.Write(name.c_str(), std::string(FilePrefetcher::kMaxBytes + 1, 'x')));
        else if (i == 21)
            paths.push_back(dir.Write(name.c_str(), ""));
        else
            paths.push_back(dir.Write(name.c_str(), "file " + std::to_string(i) + "\r\n"));
    }
    FilePrefetcher prefetcher(paths);
    for (size_t i = 0; i < count; ++i) {
        if (i % (FilePrefetcher::kRing / 2) == 3)
            Sleep(100);  // the threads read as far ahead as they may
        FilePrefetcher::File file = prefetcher.Take(i);
        if (i == 7) {
            EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), file.error);
        } else if (i == 20) {
            EXPECT_EQ(0u, file.error);
            EXPECT_FALSE(file.whole) << "a large file is streamed by the caller";
        } else if (i == 21) {
            EXPECT_TRUE(file.whole);
            EXPECT_EQ("", file.bytes);
        } else {
            EXPECT_TRUE(file.whole) << i;
            EXPECT_EQ("file " + std::to_string(i) + "\r\n", file.bytes);
        }
        prefetcher.Recycle(std::move(file.bytes));
    }
}

TEST(FilePrefetcher, StopsWithFilesNotTaken)
{
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 500; ++i)
        paths.push_back(dir.File("none.txt"));
    FilePrefetcher prefetcher(paths);
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), prefetcher.Take(0).error);
    // Leaving the scope with most files untaken ends the threads.
}

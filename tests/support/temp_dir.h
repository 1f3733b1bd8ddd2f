// A fresh directory under the prefix's temporary folder, removed afterwards
// with everything in it.
#pragma once
#include <string>

#include "test_files.h"

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return dir; }
    std::string File(const char* name) const { return dir + "\\" + name; }
    // Writes bytes to a file in the directory and returns its path.
    std::string Write(const char* name, const std::string& bytes) const;

private:
    std::string dir;
};

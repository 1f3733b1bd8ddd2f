// Whole-file reading and writing for tests.
#pragma once
#include <string>

std::string ReadFileBytes(const std::string& path);
// Creates or replaces the file with exactly these bytes.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// Opening files by UTF-8 path on every platform (Windows wants UTF-16 names).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace rigmeter {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// fopen with a UTF-8 path; null on failure, errno set.
std::FILE* OpenFileUtf8(const std::string& path, const char* mode);

// The whole content of a file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);

}  // namespace rigmeter

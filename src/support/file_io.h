// Opening files by UTF-8 path on every platform (Windows wants UTF-16 names).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace rigmeter {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// fopen with a UTF-8 path; null on failure, errno set.
std::FILE* OpenFileUtf8(const std::string& path, const char* mode);

// A file's last-write time in seconds since 1970 (UTC); none when it cannot be read. 64-bit also
// in the 32-bit build, whose time_t (and C++ library file times) end in January 2038.
std::optional<std::int64_t> LastWriteSeconds(const std::string& path);

// The whole content of a file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);

}  // namespace rigmeter

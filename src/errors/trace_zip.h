// The trace package's zip writer: a standard zip archive whose entries are protected with the
// traditional zip password encryption, each deflated at normal strength or stored when deflating
// would make it larger.
#pragma once

#include <cstdint>
#include <string>

namespace rigmeter {

class TraceZip {
public:
    // Creates (or replaces) the archive at `path`; raises EqvInOutError when it cannot.
    // The password is taken byte by byte, as the archive format expects.
    TraceZip(const std::string& path, std::string password);
    ~TraceZip();
    TraceZip(const TraceZip&) = delete;
    TraceZip& operator=(const TraceZip&) = delete;

    // Adds the file at `fullPath` under the name TraceEntryName gives; raises when it cannot be read.
    void AddFile(const std::string& fullPath);
    // Writes the central directory and closes the archive; safe to call more than once.
    void Close();

private:
    void* zip_ = nullptr;  // minizip's zipFile
    std::string path_;
    std::string password_;
};

// The name of an entry: the full path without its drive (a letter and colon, or \\server\share)
// and leading separators, with forward slashes.
std::string TraceEntryName(const std::string& fullPath);

// The proposed package name: computer name, "_", YYMMDDHHNN of the local time, ".qvz".
struct LocalDateTime {
    int year, month, day, hour, minute;
};
std::string ProposedTraceName(const std::string& computerName, const LocalDateTime& now);

}  // namespace rigmeter

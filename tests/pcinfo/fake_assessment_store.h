// An assessment data store made of listed entries and the bytes of fixture files.
#pragma once

#include <map>
#include <stdexcept>

#include "pcinfo/perf_index.h"
#include "support/errors.h"
#include "support/file_io.h"

#ifdef _WIN32
#define RIGMETER_FIXTURES "Z:" RIGMETER_FIXTURE_DIR
#else
#define RIGMETER_FIXTURES RIGMETER_FIXTURE_DIR
#endif

namespace rigmeter {

// The bytes of one of our fixture files.
inline std::string Fixture(const std::string& name) {
    std::string bytes;
    if (!ReadWholeFile(RIGMETER_FIXTURES "/" + name, bytes)) throw std::runtime_error("missing fixture " + name);
    return bytes;
}

class FakeAssessmentStore : public AssessmentStore {
public:
    static constexpr const char* kFolder = "C:\\Windows\\Performance\\WinSAT\\DataStore\\";

    std::string WindowsFolder() override { return "C:\\Windows"; }
    bool FolderExists(const std::string& folder) override {
        askedFolder = folder;
        return folderExists;
    }
    std::vector<AssessmentFileEntry> ListFiles(const std::string& folder, const std::string& pattern) override {
        listedFolder = folder;
        listedPattern = pattern;
        return entries;
    }
    bool FileExists(const std::string& path) override { return files.count(path) > 0; }
    std::string ReadFile(const std::string& path) override {
        readPaths.push_back(path);
        if (unreadable) throw Exception("Could not read the file " + path);
        return files.at(path);
    }

    // One file in the data store with its fixture content and time.
    void Add(const std::string& name, double lastWrite, const std::string& fixture) {
        entries.push_back({name, lastWrite});
        files[kFolder + name] = Fixture(fixture);
    }

    bool folderExists = true;
    bool unreadable = false;
    std::vector<AssessmentFileEntry> entries;
    std::map<std::string, std::string> files;
    std::string askedFolder, listedFolder, listedPattern;
    std::vector<std::string> readPaths;
};

}  // namespace rigmeter

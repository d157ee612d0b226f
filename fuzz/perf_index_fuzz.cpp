// Fuzz target: the Windows performance index reader. The input is the newest formal assessment
// file of a Windows 10 PC, in whatever encoding its bytes suggest (pugixml, built from its source
// with the same instrumentation). Whatever the file holds, the reader never raises and gives at
// most the four scores, each shown and rated with a value that is not blank; without a score the
// tab is hidden and the one row "no index" is rated instead, unless the file is not well-formed.
#include "pcinfo/perf_index.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using rigmeter::AssessmentFileEntry;

constexpr const char* kFileName = "2026-01-01 10.00.00.000 Formal.Assessment (Initial).WinSAT.xml";

// A data store holding one assessment file with the input as its bytes.
class OneFileStore final : public rigmeter::AssessmentStore {
public:
    explicit OneFileStore(std::string bytes) : bytes_(std::move(bytes)) {}
    std::string WindowsFolder() override { return "C:\\Windows"; }
    bool FolderExists(const std::string&) override { return true; }
    std::vector<AssessmentFileEntry> ListFiles(const std::string&, const std::string&) override {
        return {{kFileName, 46000.5}};
    }
    bool FileExists(const std::string&) override { return true; }
    std::string ReadFile(const std::string&) override { return bytes_; }

private:
    std::string bytes_;
};

bool IsBlank(const std::string& text) {
    for (unsigned char c : text)
        if (c > ' ') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OneFileStore store(std::string(reinterpret_cast<const char*>(data), size));
    rigmeter::TOS os;
    os.major = 10;
    os.Enum = rigmeter::TOsEnum::osWinNtNew;
    os.description = "Windows 10";
    std::vector<std::string> log;
    const rigmeter::PerformanceIndex index = rigmeter::GetKeyValuesFromWindowsExperienceIndex(
        os, store, [&](const std::string& line) { log.push_back(line); });

    if (index.windowsIndex.size() > 4 || index.tabVisible == index.windowsIndex.empty()) std::abort();
    if (index.windowsIndex.empty()) {
        // A file that is not well-formed ends the reading with the error logged and no row.
        const bool failed = !log.empty() && log.back().starts_with("   Error :");
        if (failed ? !index.parameterRows.empty()
                   : index.parameterRows.size() != 1 || index.parameterRows[0].value != "0")
            std::abort();
        return 0;
    }
    if (index.parameterRows.size() != index.windowsIndex.size()) std::abort();
    for (std::size_t i = 0; i < index.windowsIndex.size(); ++i) {
        const rigmeter::ParameterRow& row = index.parameterRows[i];
        if (IsBlank(row.value) || row.value != index.windowsIndex[i].value) std::abort();
        if (row.name != index.windowsIndex[i].caption || row.settingsKey.empty()) std::abort();
    }
    return 0;
}

// The Windows performance index: the scores of the newest formal WinSAT assessment, as rows of
// the Windows index table and of the parameter table.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "pcinfo/os_info.h"
#include "pcinfo/system_info.h"
#include "support/log_sink.h"

namespace rigmeter {

struct AssessmentFileEntry {
    std::string name;  // without the folder
    double lastWrite;  // local date-time
};

// The file-system seam of the performance index.
class AssessmentStore {
public:
    virtual ~AssessmentStore() = default;
    // The Windows folder, without a trailing backslash.
    virtual std::string WindowsFolder() = 0;
    virtual bool FolderExists(const std::string& folder) = 0;
    // The entries of `folder` (ending in a backslash) that match `pattern`, hidden and system
    // files included, in the order in which the system lists them.
    virtual std::vector<AssessmentFileEntry> ListFiles(const std::string& folder, const std::string& pattern) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // The file's bytes; raises Exception when it cannot be read.
    virtual std::string ReadFile(const std::string& path) = 0;
};

// The Windows performance index tab and the rows it adds.
struct PerformanceIndex {
    bool tabVisible = false;
    std::vector<CaptionValue> windowsIndex;  // stWindowsListName and stWindowsListValue
    std::vector<ParameterRow> parameterRows;
};

// Where the display side lays the Windows index table out as two-column result rows.
inline constexpr int kPerfIndexNameLeft = 17;
inline constexpr int kPerfIndexValueLeft = 490;
inline constexpr int kPerfIndexFirstTop = 11;
inline constexpr int kPerfIndexFirstRowNumber = 1;

// The WinSAT data store under the Windows folder, with a trailing backslash.
std::string AssessmentFolder(const std::string& windowsFolder);

// The full path of the matching file with the latest last-write time; "" when none matches.
std::string FindLatestAssessmentFile(const std::string& folder, AssessmentStore& store, const LogSink& log);

// Parses an assessment file (UTF-16 with a byte-order mark, or UTF-8); raises Exception with the
// parser's message and the byte offset when the text is not well-formed.
void LoadAssessmentDocument(const std::string& bytes, pugi::xml_document& document);

// A row for the score in `elementName` under WinSPR, when it is there and not blank.
void AddWinSATScore(const pugi::xml_node& winSpr,
                    const char* elementName,
                    const std::string& displayName,
                    const std::string& settingsKey,
                    bool addToParameters,
                    PerformanceIndex& index);

// The four scores of WinSPR (which may be absent) in their fixed order; the tab is shown when
// at least one was found.
void DisplayWindowsPerfIndex(const pugi::xml_node& winSpr, PerformanceIndex& index);

// Everything the performance index tab shows and adds to the parameter table. Never raises:
// an error is logged and ends the routine with what was gathered so far.
PerformanceIndex GetKeyValuesFromWindowsExperienceIndex(const TOS& os, AssessmentStore& store, const LogSink& log);

#ifdef _WIN32
// The data store of this Windows, or of the given folder standing in for the Windows folder.
std::unique_ptr<AssessmentStore> MakeWindowsAssessmentStore(const std::string& windowsFolder = "");
#endif

}  // namespace rigmeter

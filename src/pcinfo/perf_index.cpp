/*
 * Reads the Windows performance index from the newest formal WinSAT assessment under the Windows
 * folder, doing every file access through AssessmentStore, and fills a PerformanceIndex with the
 * shown scores and parameter rows. The entry point logs the OS, reads only on Vista and later, and
 * adds a "no index" parameter row when reading ends without a score. Any error is caught and
 * logged, and whatever was gathered is kept. DisplayWindowsPerfIndex sets the tab's visibility
 * from whether any score was found.
 */
#include "pcinfo/perf_index.h"

#include "support/errors.h"
#include "support/folders.h"
#include "support/localized.h"
#include "support/prj_const.h"

namespace rigmeter {

namespace {

// 1 January 1900, 00:00 as a date-time value: every real file is later.
constexpr double kEarliestFileTime = 2.0;

struct WinSatScore {
    const char* element;
    TextId displayName;
    TextId settingsKey;
};

// The scores that are shown and rated, in the order of the tab.
constexpr WinSatScore kScores[] = {
    {"SystemScore", sWindowsIndexBaseScore, sKeyWindowsExpIndex},
    {"MemoryScore", sMemorySpeedIndex, sKeyWindowsMops},
    {"CpuScore", sProcessorSpeedForCalculation, sKeyWindowsProcCalc},
    {"DiskScore", sPrimaryDiskRating, sKeyWindowsPhd},
};

// Every byte at or below space counts as blank, so text of only whitespace or control characters
// is skipped; bytes above 0x7F are not blank.
bool IsBlank(const std::string& text) {
    for (unsigned char c : text) {
        if (c > ' ') return false;
    }
    return true;
}

// Reads the newest formal assessment and shows its scores; an error goes to the caller.
void ReadAssessment(const TOS& os, AssessmentStore& store, const LogSink& log, PerformanceIndex& index) {
    // Before Vista nothing is read, and the index stays empty.
    if (os.Enum < TOsEnum::osWinVista) return;
    const std::string folder = AssessmentFolder(store.WindowsFolder());
    std::string path;
    if (store.FolderExists(folder)) path = FindLatestAssessmentFile(folder, store, log);
    // No matching file, or one gone since listing, ends quietly without scores.
    if (path.empty() || !store.FileExists(path)) return;
    pugi::xml_document document;
    LoadAssessmentDocument(store.ReadFile(path), document);
    const pugi::xml_node root = document.document_element();
    // An empty root is skipped. A missing WinSPR child arrives as a null node, which
    // DisplayWindowsPerfIndex checks.
    if (root.first_child()) DisplayWindowsPerfIndex(root.child("WinSPR"), index);
}

}  // namespace

std::string AssessmentFolder(const std::string& windowsFolder) {
    return AddBackslash(windowsFolder) + "Performance\\WinSAT\\DataStore\\";
}

// A file with the same time as the latest so far does not replace it: the first one listed wins.
std::string FindLatestAssessmentFile(const std::string& folder, AssessmentStore& store, const LogSink& log) {
    // An entry must be strictly later than this start to be chosen. With no match, choice stays ""
    // and is logged as an empty name.
    double latest = kEarliestFileTime;
    std::string choice;
    for (const AssessmentFileEntry& entry : store.ListFiles(folder, "*Formal.Assessment*.xml")) {
        if (entry.lastWrite > latest) {
            latest = entry.lastWrite;
            choice = AddBackslash(folder) + entry.name;
        }
    }
    Log(log, "   XML file name: " + choice);
    return choice;
}

void LoadAssessmentDocument(const std::string& bytes, pugi::xml_document& document) {
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        // The message carries the parser's reason and the byte offset; the entry point's catch
        // logs it.
        throw Exception(std::string(result.description()) + " at offset " + std::to_string(result.offset));
    }
}

void AddWinSATScore(const pugi::xml_node& winSpr,
                    const char* elementName,
                    const std::string& displayName,
                    const std::string& settingsKey,
                    bool addToParameters,
                    PerformanceIndex& index) {
    const pugi::xml_node score = winSpr.child(elementName);
    if (!score) return;
    const std::string text = score.child_value();
    if (IsBlank(text)) return;
    index.windowsIndex.push_back({displayName, text});
    // The row holds the score as its value and "0" as its percentage.
    if (addToParameters) index.parameterRows.push_back({displayName, text, settingsKey, "0"});
}

void DisplayWindowsPerfIndex(const pugi::xml_node& winSpr, PerformanceIndex& index) {
    // A WinSPR without children adds no score. Otherwise each missing or blank score is skipped on
    // its own, so a file with only SystemScore and CpuScore gives two rows.
    if (winSpr && winSpr.first_child()) {
        for (const WinSatScore& score : kScores) {
            AddWinSATScore(winSpr, score.element, LoadLocalizedText(score.displayName),
                           LoadLocalizedText(score.settingsKey), true, index);
        }
    }
    index.tabVisible = !index.windowsIndex.empty();
}

PerformanceIndex GetKeyValuesFromWindowsExperienceIndex(const TOS& os, AssessmentStore& store, const LogSink& log) {
    Log(log, "GetKeyValuesFromWindowsExperienceIndex");
    Log(log, "   OS is :" + os.description);
    PerformanceIndex index;
    try {
        ReadAssessment(os, store, log, index);
        if (index.windowsIndex.empty()) {
            // Reached before Vista, with no file found, or with no usable score, since each leaves
            // windowsIndex empty. A thrown error skips this row.
            index.parameterRows.push_back(
                {LoadLocalizedText(sIsWindowsIndexAvailable), "0", LoadLocalizedText(sKeyWindowsExpIndex), "0"});
        }
    } catch (const std::exception& e) {
        Log(log, std::string("   Error :") + e.what());
    }
    return index;
}

}  // namespace rigmeter

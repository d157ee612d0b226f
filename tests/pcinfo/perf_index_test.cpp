/*
 * Tests reading Windows Experience Index scores. GetKeyValuesFromWindowsExperienceIndex takes a
 * TOS, an assessment store and a log callback. It finds the newest "*Formal.Assessment*.xml" file
 * through FindLatestAssessmentFile, parses it with LoadAssessmentDocument, and fills a
 * PerformanceIndex with score rows. FakeAssessmentStore serves fixture files and records the
 * folder asked for, the pattern listed and the paths read, so the tests check both the calls made
 * and the rows produced. A pre-Vista OS, a missing folder, no matching file, or a file without
 * scores each yield the single no-index parameter row, whereas a parse or read error adds no row.
 */
#include "pcinfo/perf_index.h"

#include <gtest/gtest.h>

#include "fake_assessment_store.h"

namespace rigmeter {
namespace {

// A timestamp for fake entries. Only its order against other entries matters, and it sits above
// the cutoff that rejects 1.5 and 2.0 further down.
constexpr double kJune2024 = 45450.5;

// Uses build 1 and no service pack, so the logged description is the bare name, such as "Windows
// 7".
TOS Os(std::uint32_t major, std::uint32_t minor, bool workstation = true) {
    OsVersionFacts facts;
    facts.major = major;
    facts.minor = minor;
    facts.build = 1;
    facts.workstation = workstation;
    return ClassifyOs(facts);
}

struct IndexRun {
    PerformanceIndex index;
    std::vector<std::string> log;
};

// The callback appends to run.log while the result is assigned to run.index afterwards, so both
// survive in the returned value.
IndexRun Gather(const TOS& os, FakeAssessmentStore& store) {
    IndexRun run;
    run.index =
        GetKeyValuesFromWindowsExperienceIndex(os, store, [&](const std::string& line) { run.log.push_back(line); });
    return run;
}

// Joins name|value|settingsKey|percentage so that one vector comparison checks the whole parameter
// table, order included.
std::vector<std::string> Rows(const std::vector<ParameterRow>& rows) {
    std::vector<std::string> texts;
    for (const ParameterRow& r : rows)
        texts.push_back(r.name + "|" + r.value + "|" + r.settingsKey + "|" + r.percentage);
    return texts;
}

std::vector<std::string> Rows(const std::vector<CaptionValue>& rows) {
    std::vector<std::string> texts;
    for (const CaptionValue& r : rows) texts.push_back(r.caption + "|" + r.value);
    return texts;
}

// The one row every "no index" path leaves: value 0 under the key WindowsExpIndex.
const std::vector<std::string> kNoIndexRow = {"Is Windows index available|0|WindowsExpIndex|0"};

// The log holds the function name, the OS description, then the full path, which is the store
// folder joined with the chosen file name. Both tables list the base score, memory, processor and
// disk scores in that order.
TEST(GetKeyValuesFromWindowsExperienceIndex, ReadsAllFourScoresFromAUtf16File) {
    FakeAssessmentStore store;
    store.Add("2024-06-01 Formal.Assessment (Initial).WinSAT.xml", kJune2024, "full_utf16.xml");
    const IndexRun run = Gather(Os(6, 1), store);

    EXPECT_EQ(run.log,
              (std::vector<std::string>{"GetKeyValuesFromWindowsExperienceIndex", "   OS is :Windows 7",
                                        "   XML file name: C:\\Windows\\Performance\\WinSAT\\DataStore\\2024-06-01 "
                                        "Formal.Assessment (Initial).WinSAT.xml"}));
    EXPECT_EQ(store.askedFolder, FakeAssessmentStore::kFolder);
    EXPECT_EQ(store.listedPattern, "*Formal.Assessment*.xml");
    EXPECT_TRUE(run.index.tabVisible);
    EXPECT_EQ(Rows(run.index.windowsIndex), (std::vector<std::string>{
                                                "Windows experience index - base score|5.9",
                                                "Memory speed index|7.3",
                                                "Processor speed for calculation|7.4",
                                                "Primary hard disk speed rating|5.9",
                                            }));
    EXPECT_EQ(Rows(run.index.parameterRows), (std::vector<std::string>{
                                                 "Windows experience index - base score|5.9|WindowsExpIndex|0",
                                                 "Memory speed index|7.3|WINDOWSMOPS|0",
                                                 "Processor speed for calculation|7.4|WINDOWSPROCCALC|0",
                                                 "Primary hard disk speed rating|5.9|WINDOWSPHD|0",
                                             }));
}

// Scores are copied without trimming, so " 6.1 " keeps its spaces in both tables.
TEST(GetKeyValuesFromWindowsExperienceIndex, ShowsTheScoresPresentUntrimmedInTheFixedOrder) {
    FakeAssessmentStore store;
    store.Add("Formal.Assessment.xml", kJune2024, "partial_utf8.xml");
    const IndexRun run = Gather(Os(10, 0), store);
    EXPECT_TRUE(run.index.tabVisible);
    // The first DiskScore counts; a blank CpuScore and a missing MemoryScore give no row.
    EXPECT_EQ(Rows(run.index.windowsIndex), (std::vector<std::string>{
                                                "Windows experience index - base score|4.2",
                                                "Primary hard disk speed rating| 6.1 ",
                                            }));
    EXPECT_EQ(Rows(run.index.parameterRows), (std::vector<std::string>{
                                                 "Windows experience index - base score|4.2|WindowsExpIndex|0",
                                                 "Primary hard disk speed rating| 6.1 |WINDOWSPHD|0",
                                             }));
    EXPECT_EQ(run.log.at(1), "   OS is :Windows NT New");
}

// Before Vista the store is never asked for its folder, yet the OS line is still logged.
TEST(GetKeyValuesFromWindowsExperienceIndex, BeforeVistaLooksForNoFile) {
    FakeAssessmentStore store;
    store.Add("Formal.Assessment.xml", kJune2024, "full_utf16.xml");
    OsVersionFacts xp;
    xp.major = 5;
    xp.minor = 1;
    xp.servicePackText = "Service Pack 3";
    const IndexRun run = Gather(ClassifyOs(xp), store);
    EXPECT_EQ(run.log, (std::vector<std::string>{"GetKeyValuesFromWindowsExperienceIndex",
                                                 "   OS is :Windows XP Service Pack 3"}));
    EXPECT_EQ(store.askedFolder, "");
    EXPECT_FALSE(run.index.tabVisible);
    EXPECT_TRUE(run.index.windowsIndex.empty());
    EXPECT_EQ(Rows(run.index.parameterRows), kNoIndexRow);
}

// The list covers workstation and server editions from 6.0 through 10.0, and the final check
// confirms that one of them, 6.0 server, is osWin2008.
TEST(GetKeyValuesFromWindowsExperienceIndex, ReadsOnEveryVersionFromVistaOn) {
    for (const TOS& os : {Os(6, 0), Os(6, 0, false), Os(6, 1, false), Os(6, 3), Os(10, 0)}) {
        FakeAssessmentStore store;
        store.Add("Formal.Assessment.xml", kJune2024, "full_utf16.xml");
        EXPECT_EQ(Gather(os, store).index.windowsIndex.size(), 4u) << os.description;
    }
    EXPECT_EQ(Os(6, 0, false).Enum, TOsEnum::osWin2008);
}

// Without the folder nothing is listed, so no "XML file name" line is logged.
TEST(GetKeyValuesFromWindowsExperienceIndex, WithoutTheDataStoreFolderAddsTheNoIndexRow) {
    FakeAssessmentStore store;
    store.folderExists = false;
    const IndexRun run = Gather(Os(6, 1), store);
    EXPECT_EQ(run.log, (std::vector<std::string>{"GetKeyValuesFromWindowsExperienceIndex", "   OS is :Windows 7"}));
    EXPECT_EQ(store.listedFolder, "");
    EXPECT_FALSE(run.index.tabVisible);
    EXPECT_EQ(Rows(run.index.parameterRows), kNoIndexRow);
}

// When nothing matches, the name line is still logged, ending right after its prefix.
TEST(GetKeyValuesFromWindowsExperienceIndex, WithoutAMatchingFileLogsAnEmptyName) {
    FakeAssessmentStore store;
    const IndexRun run = Gather(Os(6, 1), store);
    EXPECT_EQ(run.log, (std::vector<std::string>{"GetKeyValuesFromWindowsExperienceIndex", "   OS is :Windows 7",
                                                 "   XML file name: "}));
    EXPECT_FALSE(run.index.tabVisible);
    EXPECT_EQ(Rows(run.index.parameterRows), kNoIndexRow);
}

// Each of these fixtures is read exactly once, yet none gives a score, so the result matches the
// no-file case.
TEST(GetKeyValuesFromWindowsExperienceIndex, AFileWithoutScoresAddsTheNoIndexRow) {
    for (const char* fixture : {"no_winspr.xml", "empty_root.xml", "blank_scores.xml"}) {
        FakeAssessmentStore store;
        store.Add("Formal.Assessment.xml", kJune2024, fixture);
        const IndexRun run = Gather(Os(6, 1), store);
        EXPECT_EQ(run.log.back(),
                  "   XML file name: " + std::string(FakeAssessmentStore::kFolder) + "Formal.Assessment.xml")
            << fixture;
        EXPECT_EQ(store.readPaths.size(), 1u) << fixture;
        EXPECT_FALSE(run.index.tabVisible) << fixture;
        EXPECT_TRUE(run.index.windowsIndex.empty()) << fixture;
        EXPECT_EQ(Rows(run.index.parameterRows), kNoIndexRow) << fixture;
    }
}

// A parse error is logged as the fourth line, with the parser's text and offset. Unlike the
// no-score case, it leaves parameterRows empty.
TEST(GetKeyValuesFromWindowsExperienceIndex, AMalformedFileIsLoggedAndAddsNoRowAtAll) {
    FakeAssessmentStore store;
    store.Add("Formal.Assessment.xml", kJune2024, "malformed.xml");
    const IndexRun run = Gather(Os(6, 1), store);
    ASSERT_EQ(run.log.size(), 4u);
    EXPECT_EQ(run.log[3], "   Error :Start-end tags mismatch at offset 81");
    EXPECT_FALSE(run.index.tabVisible);
    EXPECT_TRUE(run.index.windowsIndex.empty());
    EXPECT_TRUE(run.index.parameterRows.empty());
}

// The read failure is logged with the full path and adds no parameter row.
TEST(GetKeyValuesFromWindowsExperienceIndex, AnUnreadableFileIsLoggedAndAddsNoRowAtAll) {
    FakeAssessmentStore store;
    store.Add("Formal.Assessment.xml", kJune2024, "full_utf16.xml");
    store.unreadable = true;
    const IndexRun run = Gather(Os(6, 1), store);
    EXPECT_EQ(run.log.back(), "   Error :Could not read the file " + std::string(FakeAssessmentStore::kFolder) +
                                  "Formal.Assessment.xml");
    EXPECT_TRUE(run.index.parameterRows.empty());
}

// The entry is listed but never read, and the outcome is the same no-index row as when no file
// exists.
TEST(GetKeyValuesFromWindowsExperienceIndex, AListedEntryThatIsNoFileIsNotRead) {
    FakeAssessmentStore store;
    store.entries.push_back({"Formal.Assessment.xml", kJune2024});  // a folder of that name, say
    const IndexRun run = Gather(Os(6, 1), store);
    EXPECT_TRUE(store.readPaths.empty());
    EXPECT_EQ(Rows(run.index.parameterRows), kNoIndexRow);
}

// b and d tie on the latest time, and b wins because it is listed first. The returned path is the
// folder joined with the name, and it is logged once.
TEST(FindLatestAssessmentFile, ChoosesTheLatestAndOnATieTheFirstListed) {
    FakeAssessmentStore store;
    store.entries = {{"a Formal.Assessment.xml", kJune2024},
                     {"b Formal.Assessment.xml", kJune2024 + 1},
                     {"c Formal.Assessment.xml", kJune2024 - 1},
                     {"d Formal.Assessment.xml", kJune2024 + 1}};
    std::vector<std::string> log;
    const std::string path =
        FindLatestAssessmentFile("D:\\Store\\", store, [&](const std::string& l) { log.push_back(l); });
    EXPECT_EQ(path, "D:\\Store\\b Formal.Assessment.xml");
    EXPECT_EQ(log, std::vector<std::string>{"   XML file name: D:\\Store\\b Formal.Assessment.xml"});
}

// Both entries fall below the cutoff, so nothing is chosen and the path is empty.
TEST(FindLatestAssessmentFile, IgnoresFilesFromBefore1900) {
    FakeAssessmentStore store;
    store.entries = {{"old Formal.Assessment.xml", 1.5}, {"start Formal.Assessment.xml", 2.0}};
    EXPECT_EQ(FindLatestAssessmentFile("D:\\Store\\", store, {}), "");
}

// The literal is split because a hex escape would otherwise swallow the following 'f' as a hex
// digit.
TEST(LoadAssessmentDocument, ReadsUtf16AndUtf8Alike) {
    pugi::xml_document utf16, utf8;
    LoadAssessmentDocument(Fixture("full_utf16.xml"), utf16);
    LoadAssessmentDocument(Fixture("partial_utf8.xml"), utf8);
    EXPECT_STREQ(utf16.document_element().child("WinSPR").child_value("CpuScore"), "7.4");
    EXPECT_STREQ(utf8.document_element().child("WinSPR").child_value("Note"),
                 "Pr\xC3\xBC"
                 "fung");
}

// The message is the parser's description followed by " at offset " and the offset. Empty input
// fails at offset 0, and unclosed tags also throw.
TEST(LoadAssessmentDocument, RaisesWithTheParsersMessageAndOffset) {
    pugi::xml_document document;
    try {
        LoadAssessmentDocument("", document);
        ADD_FAILURE() << "an empty file parsed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "No document element found at offset 0");
    }
    EXPECT_THROW(LoadAssessmentDocument("<WinSAT><WinSPR>", document), Exception);
}

// A null WinSPR node leaves the index untouched and the tab hidden.
TEST(DisplayWindowsPerfIndex, WithoutWinSprShowsNothing) {
    PerformanceIndex index;
    DisplayWindowsPerfIndex(pugi::xml_node(), index);
    EXPECT_FALSE(index.tabVisible);
    EXPECT_TRUE(index.windowsIndex.empty());
}

// The fifth argument, false, limits the score to windowsIndex, so parameterRows stays empty.
TEST(AddWinSATScore, AddsToTheParameterTableOnlyWhenAsked) {
    pugi::xml_document document;
    LoadAssessmentDocument("<WinSAT><WinSPR><GraphicsScore>6.4</GraphicsScore></WinSPR></WinSAT>", document);
    PerformanceIndex index;
    AddWinSATScore(document.document_element().child("WinSPR"), "GraphicsScore", "Graphics", "KEY", false, index);
    EXPECT_EQ(Rows(index.windowsIndex), std::vector<std::string>{"Graphics|6.4"});
    EXPECT_TRUE(index.parameterRows.empty());
}

}  // namespace
}  // namespace rigmeter

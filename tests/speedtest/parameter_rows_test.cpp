/*
 * Checks ClearMTAndHDFromList on four parallel lists. It must remove the first "Multi-threading
 * performance", "Calculated speed of the hard disk" and "Free hard disk space" row, plus "Primary
 * hard disk speed rating" when the Windows index is empty, from all four lists in step. Names
 * match in any case. The call's name is logged first. When one list is too short, an out-of-bounds
 * line is logged and no list is changed.
 */
#include "speedtest/parameter_rows.h"

#include <gtest/gtest.h>

namespace rigmeter {
namespace {

// The tests read the results back from these vectors, so they rely on Table() referring to them
// rather than copying them.
struct Lists {
    std::vector<std::string> names, values, pvsNames, percentages;
    ParameterTable Table() { return {names, values, pvsNames, percentages}; }
    // Each entry is derived from its name: "Total memory" gives "Total memory value", "Total
    // memory key" and "Total memory %". A row that slides out of line in any list then shows as a
    // mismatch in the loop below.
    void Add(const std::string& name) {
        names.push_back(name);
        values.push_back(name + " value");
        pvsNames.push_back(name + " key");
        percentages.push_back(name + " %");
    }
};

// The second "Free hard disk space" and "Calculated speed of the hard disk" rows show that only
// the first row of each name is removed.
const std::vector<std::string> kStartUpAndTest = {
    "Operating system",     "Primary hard disk speed rating",    "Free hard disk space",
    "Total memory",         "Calculated speed of the hard disk", "Multi-threading performance",
    "Free hard disk space", "Calculated speed of the hard disk"};

struct ClearCase {
    const char* name;
    // True additionally removes "Primary hard disk speed rating", as the two cases' expected lists
    // show.
    bool windowsIndexEmpty;
    std::vector<std::string> left;
};

class ClearTable : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearTable, RemovesTheFirstRowOfEachNameFromAllFourLists) {
    Lists lists;
    for (const std::string& name : kStartUpAndTest) lists.Add(name);
    ParameterTable table = lists.Table();
    std::vector<std::string> log;
    ClearMTAndHDFromList(table, GetParam().windowsIndexEmpty, [&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(lists.names, GetParam().left);
    ASSERT_EQ(lists.values.size(), lists.names.size());
    ASSERT_EQ(lists.pvsNames.size(), lists.names.size());
    ASSERT_EQ(lists.percentages.size(), lists.names.size());
    for (std::size_t i = 0; i < lists.names.size(); ++i) {
        EXPECT_EQ(lists.values[i], lists.names[i] + " value");
        EXPECT_EQ(lists.pvsNames[i], lists.names[i] + " key");
        EXPECT_EQ(lists.percentages[i], lists.names[i] + " %");
    }
    EXPECT_EQ(log, std::vector<std::string>{"ClearMTAndHDFromList"});
}

// The third argument names each case by its name field, so test names read NoWindowsIndex and
// WindowsIndex.
INSTANTIATE_TEST_SUITE_P(Clear,
                         ClearTable,
                         ::testing::Values(ClearCase{"NoWindowsIndex",
                                                     true,
                                                     {"Operating system", "Total memory", "Free hard disk space",
                                                      "Calculated speed of the hard disk"}},
                                           ClearCase{
                                               "WindowsIndex",
                                               false,
                                               {"Operating system", "Primary hard disk speed rating", "Total memory",
                                                "Free hard disk space", "Calculated speed of the hard disk"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows are in upper and lower case, and "Free hard disk space" is absent; a missing name is
// skipped without a log line or error.
TEST(ClearMTAndHDFromList, NamesMatchInAnyCaseAndMissingOnesAreSkipped) {
    Lists lists;
    lists.Add("Total memory");
    lists.Add("MULTI-THREADING PERFORMANCE");
    lists.Add("calculated speed of the hard disk");
    ParameterTable table = lists.Table();
    ClearMTAndHDFromList(table, true, [](const std::string&) {});
    EXPECT_EQ(lists.names, std::vector<std::string>{"Total memory"});
    EXPECT_EQ(lists.percentages, std::vector<std::string>{"Total memory %"});
}

TEST(ClearMTAndHDFromList, AShortListIsLoggedAndEndsTheRemovals) {
    Lists lists;
    lists.Add("Total memory");
    lists.Add("Multi-threading performance");
    lists.Add("Calculated speed of the hard disk");
    // pvsNames is left with one entry while the other lists hold three.
    lists.pvsNames.pop_back();
    lists.pvsNames.pop_back();
    ParameterTable table = lists.Table();
    std::vector<std::string> log;
    ClearMTAndHDFromList(table, false, [&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(log, (std::vector<std::string>{"ClearMTAndHDFromList", "   List index out of bounds (1)"}));
    EXPECT_EQ(lists.names.size(), 3u) << "no list is changed when one is too short";
    EXPECT_EQ(lists.values.size(), 3u);
}

}  // namespace
}  // namespace rigmeter

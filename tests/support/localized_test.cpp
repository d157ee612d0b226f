/*
 * Checks that LoadLocalizedText gives the built-in text for an id, given as a raw number or as a
 * prj_const.h constant, and that ProgramStringTable keeps unique ids in the program's range. Also
 * checks that SpanInSeconds and SpanInMinutes measure the distance between two day-based
 * timestamps.
 */
#include "support/localized.h"

#include <gtest/gtest.h>

#include <set>

#include "support/prj_const.h"

namespace rigmeter {
namespace {

TEST(LoadLocalizedText, GivesTheBuiltInTexts) {
    EXPECT_EQ(LoadLocalizedText(64227),
              "To measure the performance correctly, please close any other running applications");
    EXPECT_EQ(LoadLocalizedText(sKeyHardDiskSpeed), "HARDDISKSPEED");
    EXPECT_EQ(LoadLocalizedText(sCouldNotLoadData), "Could not load data. Error message is :");
    EXPECT_EQ(LoadLocalizedText(sProcessorLabel), "Processor");
    EXPECT_EQ(LoadLocalizedText(64238), "") << "an entry the program does not own";
}

// set::insert returns false in `.second` for a repeated id, and the id is streamed so the failure
// names it; the accepted range runs from 64220 to 64271 inclusive.
TEST(LoadLocalizedText, TableEntriesAreUniqueAndInTheProgramsRange) {
    std::set<std::uint16_t> seen;
    for (const StringTableEntry& entry : ProgramStringTable()) {
        EXPECT_TRUE(seen.insert(entry.id).second) << entry.id;
        EXPECT_GE(entry.id, 64220);
        EXPECT_LE(entry.id, 64271);
    }
}

// Timestamps count days, so 1.5 / 86400 of a day is 1.5 s and half a day is 720 minutes; swapping
// the arguments gives the same positive span.
TEST(Spans, AreAbsoluteAndUnrounded) {
    const double start = 46000.25;
    const double later = start + 1.5 / 86400;
    EXPECT_EQ(SpanInSeconds(start, start), 0);
    EXPECT_NEAR(SpanInSeconds(start, later), 1.5, 1e-6);
    EXPECT_NEAR(SpanInSeconds(later, start), 1.5, 1e-6);
    EXPECT_NEAR(SpanInMinutes(start, start + 0.5), 720, 1e-9);
    EXPECT_NEAR(SpanInMinutes(start + 0.5, start), 720, 1e-9);
}

}  // namespace
}  // namespace rigmeter

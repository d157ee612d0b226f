/*
 * Tests WaitWindowPosition, which places a window of a given size on a screen of a given size. By
 * default it centres the window, and larger windows keep their far edge on screen; two extra
 * arguments choose other percentages.
 */
#include "ui/wait_layout.h"

#include <gtest/gtest.h>

namespace rigmeter {
namespace {

struct PlaceCase {
    const char* name;
    int screenWidth, screenHeight, windowWidth, windowHeight;
    ScreenPoint expected;
};

class WaitWindowPositionTable : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WaitWindowPositionTable, CentresOrKeepsTheFarEdgeOnScreen) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(WaitWindowPosition(c.screenWidth, c.screenHeight, c.windowWidth, c.windowHeight), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Screens,
                         WaitWindowPositionTable,
                         ::testing::Values(PlaceCase{"Centred", 1280, 1024, 503, 130, {389, 447}},
                                           PlaceCase{"OddSizesTruncate", 1279, 1023, 503, 131, {388, 446}},
                                           PlaceCase{"NarrowScreen", 400, 1024, 503, 130, {-103, 447}},
                                           PlaceCase{"ShortScreen", 1280, 100, 503, 130, {389, -30}},
                                           PlaceCase{"NarrowAndShort", 300, 90, 503, 130, {-203, -40}},
                                           PlaceCase{"ExactFit", 503, 130, 503, 130, {0, 0}}),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// The percentages place the window's centre: at 25, 1000/4 - 200/2 = 150 and 800/4 - 100/2 = 150.
// At 0 and 100 the window is pulled back on screen, to 0 and to 800 - 100 = 700.
TEST(WaitWindowPosition, OtherPercentagesKeepTheWindowOnScreen) {
    EXPECT_EQ(WaitWindowPosition(1000, 800, 200, 100, 0, 100), (ScreenPoint{0, 700}));
    EXPECT_EQ(WaitWindowPosition(1000, 800, 200, 100, 25, 25), (ScreenPoint{150, 150}));
}

}  // namespace
}  // namespace rigmeter

// The security centre's productState decoded, and the products of the tab with their states.
#include <gtest/gtest.h>

#include "fake_security_centre.h"
#include "security/product_state.h"

namespace rigmeter {
namespace {

struct StateCase {
    std::uint32_t productState;
    bool enabled;
    bool upToDate;
};

class ProductStateTest : public testing::TestWithParam<StateCase> {};

TEST_P(ProductStateTest, Decodes) {
    const ProductState state = DecodeProductState(GetParam().productState);
    EXPECT_EQ(state.enabled, GetParam().enabled) << std::hex << GetParam().productState;
    EXPECT_EQ(state.definitionsUpToDate, GetParam().upToDate) << std::hex << GetParam().productState;
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ProductStateTest,
                         testing::Values(StateCase{0x061100, true, true},    // 397568: on, up to date
                                         StateCase{0x061110, true, false},   // 397584: on, out of date
                                         StateCase{0x060100, false, true},   // 393472: off, up to date
                                         StateCase{0x060110, false, false},  // 393488: off, out of date
                                         StateCase{0x041000, true, true},    // 266240: the system's own, on
                                         StateCase{0x042000, false, true},   // snoozed
                                         StateCase{0x043000, false, true},   // expired
                                         StateCase{0x051010, true, false},   // 331792: on, out of date
                                         StateCase{0, false, true}));

TEST(ProductStatesTest, FollowTheTabsRulesAndKeepTheirStates) {
    FakeSecurityCentre centre;
    centre.files = {"C:\\shield.exe", "C:\\wall.exe"};
    centre.products["SELECT * FROM AntiVirusProduct"] = {{"Shield", "C:\\shield.exe", 0x061100u},
                                                         {"Gone", "C:\\gone.exe", 0x061100u}};
    centre.products["SELECT * FROM FirewallProduct"] = {{"Wall", "C:\\wall.exe", 0x060110u},
                                                        {"Stateless", "C:\\wall.exe"}};
    const std::vector<SecurityProductGroup> groups = QueryProductStates(centre);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].group, "antiVirus");
    ASSERT_EQ(groups[0].products.size(), 1u);  // a product whose reporting program is gone is left out
    EXPECT_EQ(groups[0].products[0].name, "Shield");
    EXPECT_EQ(groups[0].products[0].enabled, true);
    EXPECT_EQ(groups[0].products[0].definitionsUpToDate, true);
    EXPECT_TRUE(groups[1].products.empty());  // "No information found" is no product
    ASSERT_EQ(groups[2].products.size(), 2u);
    EXPECT_EQ(groups[2].products[0].enabled, false);
    EXPECT_EQ(groups[2].products[0].definitionsUpToDate, false);
    EXPECT_FALSE(groups[2].products[1].enabled.has_value());
}

TEST(ProductStatesTest, NothingOnAServerAndAnErrorWhenTheCentreFails) {
    FakeSecurityCentre server;
    server.server = true;
    EXPECT_TRUE(QueryProductStates(server).empty());
    EXPECT_EQ(server.opened, 0);
    FakeSecurityCentre broken;
    broken.comFails = true;
    EXPECT_THROW(QueryProductStates(broken), Exception);
}

}  // namespace
}  // namespace rigmeter

// The name people use for a Windows: Windows 11 from build 22000 on a workstation, the edition
// and the display version as the registry gives them.
#include <gtest/gtest.h>

#include "pcinfo/os_name.h"

namespace rigmeter {
namespace {

struct NameCase {
    OsNameFacts facts;
    std::string name;
};

class WindowsNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(WindowsNameTest, Names) { EXPECT_EQ(WindowsName(GetParam().facts), GetParam().name); }

INSTANTIATE_TEST_SUITE_P(
    Cases,
    WindowsNameTest,
    testing::Values(
        NameCase{{"Windows 10 Pro", "23H2", 10, 22631, true}, "Windows 11 Pro 23H2"},
        NameCase{{"Windows 10 Home", "21H2", 10, 22000, true}, "Windows 11 Home 21H2"},
        NameCase{{"Windows 10 Enterprise", "24H2", 10, 26100, true}, "Windows 11 Enterprise 24H2"},
        NameCase{{"Windows 10 Pro", "22H2", 10, 19045, true}, "Windows 10 Pro 22H2"},
        NameCase{{"Windows 10 Pro", "22H2", 10, 21999, true}, "Windows 10 Pro 22H2"},
        NameCase{{"Windows 10 Pro", "2009", 10, 19042, true}, "Windows 10 Pro 2009"},  // ReleaseId only
        NameCase{{"Windows 11 Pro", "24H2", 10, 26100, true}, "Windows 11 Pro 24H2"},  // already right
        NameCase{{"Windows Server 2022 Datacenter", "21H2", 10, 20348, false}, "Windows Server 2022 Datacenter 21H2"},
        NameCase{{"Windows Server 2025 Standard", "24H2", 10, 26100, false}, "Windows Server 2025 Standard 24H2"},
        NameCase{{"Windows 10 Pro", "", 10, 22631, false}, "Windows 10 Pro"},  // never renamed on a server
        NameCase{{"Windows 7 Professional", "", 6, 7601, true}, "Windows 7 Professional"},
        NameCase{{"  Windows 10 Pro  ", " 23H2 ", 10, 22631, true}, "Windows 11 Pro 23H2"},
        NameCase{{"", "23H2", 10, 22631, true}, ""}));

}  // namespace
}  // namespace rigmeter

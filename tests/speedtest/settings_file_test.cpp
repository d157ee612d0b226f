/*
 * Tests two helpers of the settings file: the settings file's name derived from the program's
 * path, and the support mail address read from a parsed settings document. Both run as parameter
 * tables. A last test reads the shipped file to show that it holds the address element yet yields
 * the built-in address.
 */
#include "speedtest/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/qvxml.h"

namespace rigmeter {
namespace {

struct NameCase {
    const char* program;
    const char* settings;
};

class SettingsFileNameTable : public ::testing::TestWithParam<NameCase> {};

// Only the last extension of the file name is replaced by .pvs, whatever its case. A dot in a
// folder name is left alone, and a name without an extension simply gains one.
TEST_P(SettingsFileNameTable, FollowsTheProgramFile) {
    EXPECT_EQ(SettingsFileName(GetParam().program), GetParam().settings);
}

INSTANTIATE_TEST_SUITE_P(Names,
                         SettingsFileNameTable,
                         ::testing::Values(NameCase{"C:\\Tools\\rigmeter.exe", "C:\\Tools\\rigmeter.pvs"},
                                           NameCase{"C:\\Tools\\Check PC.v2.exe", "C:\\Tools\\Check PC.v2.pvs"},
                                           NameCase{"C:\\Tools.d\\rigmeter", "C:\\Tools.d\\rigmeter.pvs"},
                                           NameCase{"D:rigmeter.EXE", "D:rigmeter.pvs"},
                                           NameCase{"", ".pvs"}));

// The support address: the settings file's own when it gives one, names in any case; else the
// built-in one.
struct AddressCase {
    const char* name;
    // Empty stands for no document at all: the test then passes a null pointer instead of parsing.
    std::string settings;  // empty: no settings document
    std::string address;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class SupportAddressTable : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SupportAddressTable, ComesFromTheSettingsFileOrTheStringTable) {
    if (GetParam().settings.empty()) {
        EXPECT_EQ(SupportMailAddressOf(nullptr), GetParam().address);
        return;
    }
    TQvXMLBrowser settings;
    settings.FIgnoreCase = true;
    std::istringstream stream(GetParam().settings);
    settings.XMLLoadFromStream(stream, -1);
    EXPECT_EQ(SupportMailAddressOf(&settings), GetParam().address);
}

// Expected whenever the settings give no usable address: missing, blank or no document.
const std::string kBuiltIn = "tintarel-support@example.com";

INSTANTIATE_TEST_SUITE_P(
    Settings,
    SupportAddressTable,
    ::testing::Values(
        AddressCase{"Given",
                    "<PRIVATE_SETTINGS><SupportMailAddress>help@maker.test</SupportMailAddress></PRIVATE_SETTINGS>",
                    "help@maker.test"},
        AddressCase{
            "AnyCaseAndTrimmed",
            "<private_settings><supportmailaddress>\n  help@maker.test \n</supportmailaddress></private_settings>",
            "help@maker.test"},
        AddressCase{"Empty", "<PRIVATE_SETTINGS><SupportMailAddress>  </SupportMailAddress></PRIVATE_SETTINGS>",
                    kBuiltIn},
        AddressCase{"Missing", "<PRIVATE_SETTINGS><HardDiskSpace/></PRIVATE_SETTINGS>", kBuiltIn},
        AddressCase{"NoSettingsFile", "", kBuiltIn}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

// The shipped file carries the element, for the maker to set.
TEST(SupportAddress, TheShippedSettingsFileCarriesIt) {
    TQvXMLBrowser settings;
    settings.FIgnoreCase = true;
    std::ifstream file(RIGMETER_SETTINGS_FILE, std::ios::binary);
    settings.XMLLoadFromStream(file, -1);
    ASSERT_NE(settings.XMLGetNode(nullptr, "PRIVATE_SETTINGS/SupportMailAddress", 0), nullptr);
    // Equal to the built-in address, so the shipped element, whatever it holds, does not change
    // which address is used.
    EXPECT_EQ(SupportMailAddressOf(&settings), kBuiltIn);
}

}  // namespace
}  // namespace rigmeter

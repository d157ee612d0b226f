/*
 * Checks that the settings file name is the program path with its last extension, in any letter
 * case, replaced by .pvs. A dot in a folder name is not an extension, so .pvs is then appended. An
 * empty path gives just .pvs.
 */
#include "app/settings_file.h"

#include <gtest/gtest.h>

namespace rigmeter {
namespace {

struct NameCase {
    const char* program;
    const char* settings;
};

class SettingsFileNameTable : public ::testing::TestWithParam<NameCase> {};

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

}  // namespace
}  // namespace rigmeter

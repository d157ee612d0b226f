// The console tool's command line: commands and options in any case, values, and every refusal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/cli_options.h"
#include "settings_fixture.h"
#include "support/qvxml.h"

namespace rigmeter {
namespace {

// One command line the parser must accept, with the command, drive, JSON file and fit-from value
// it must yield; an empty optional means that option must stay unset.
struct Accepted {
    std::vector<std::string> args;
    CliCommand command;
    std::optional<char> drive;
    std::optional<std::string> json;
    std::optional<int> fitFrom;
};

class AcceptedCommandLineTest : public ::testing::TestWithParam<Accepted> {};

// Compares only the command, drive, JSON file and fit-from, so a case here cannot catch a wrong
// value in any other field of the parsed options.
TEST_P(AcceptedCommandLineTest, Parses) {
    const Accepted& c = GetParam();
    const ParsedCommandLine parsed = ParseCommandLine(c.args);
    // ASSERT rather than EXPECT, because every following line dereferences options; the parser's
    // error text is printed to say why the line was refused.
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->command, c.command);
    EXPECT_EQ(parsed.options->drive, c.drive);
    EXPECT_EQ(parsed.options->jsonFile, c.json);
    EXPECT_EQ(parsed.options->fitFrom, c.fitFrom);
}

// Command words and option names match in any case ("--HELP", "INFO", "Run", "--Drive"), and "/?"
// also asks for help. A drive given as "d:" or "E:\\" comes out as one upper-case letter, 'D' or
// 'E'. "--json -" is kept as the literal "-", and "--fit-from 4" becomes the number 4.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    AcceptedCommandLineTest,
    ::testing::Values(Accepted{{"--help"}, CliCommand::help, {}, {}, {}},
                      Accepted{{"/?"}, CliCommand::help, {}, {}, {}},
                      Accepted{{"--HELP"}, CliCommand::help, {}, {}, {}},
                      Accepted{{"--Version"}, CliCommand::version, {}, {}, {}},
                      Accepted{{"INFO", "--JSON", "-"}, CliCommand::info, {}, "-", {}},
                      Accepted{{"run"}, CliCommand::run, {}, {}, {}},
                      Accepted{{"Run", "--Drive", "d:", "--json", "out.json"}, CliCommand::run, 'D', "out.json", {}},
                      Accepted{{"run", "--drive", "E:\\", "--fit-from", "4"}, CliCommand::run, 'E', {}, 4}));

// The management tools' options: two flags without a value and a folder for the JSON.
TEST(CommandLineTest, RunTakesTheLineForTheManagementTools) {
    // Option names match in any case here too, and the --json-dir value is kept exactly as given,
    // backslashes and "$" included.
    const ParsedCommandLine parsed = ParseCommandLine({"run", "--SUMMARY", "--json-dir", "\\\\srv\\r$", "--quiet"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->summary);
    EXPECT_TRUE(parsed.options->quiet);
    EXPECT_EQ(parsed.options->jsonDir, "\\\\srv\\r$");
    // The JSON folder and the JSON file are separate fields: setting the folder leaves the file
    // unset.
    EXPECT_EQ(parsed.options->jsonFile, std::nullopt);
    // Without the options both flags default to false and no folder is set.
    const ParsedCommandLine plain = ParseCommandLine({"run"});
    ASSERT_TRUE(plain.options);
    EXPECT_FALSE(plain.options->summary);
    EXPECT_FALSE(plain.options->quiet);
    EXPECT_EQ(plain.options->jsonDir, std::nullopt);
    // The summary line and a JSON file go together.
    EXPECT_TRUE(ParseCommandLine({"run", "--summary", "--json", "r.json"}).options);
}

// Only checks that each path reaches its own field unchanged; no path is resolved or checked for
// existence here.
TEST(CommandLineTest, RunTakesEveryOutput) {
    const ParsedCommandLine parsed =
        ParseCommandLine({"run", "--settings", "a.pvs", "--report", "r.xlsx", "--trace", "t.qvz"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->settingsFile, "a.pvs");
    EXPECT_EQ(parsed.options->reportFile, "r.xlsx");
    EXPECT_EQ(parsed.options->traceFile, "t.qvz");
}

// A command line the parser must refuse, and the exact error text it must give.
struct Refused {
    std::vector<std::string> args;
    std::string error;
};

class RefusedCommandLineTest : public ::testing::TestWithParam<Refused> {};

// The error is compared in full, so rewording any parser message breaks the matching case below.
TEST_P(RefusedCommandLineTest, SaysWhy) {
    const ParsedCommandLine parsed = ParseCommandLine(GetParam().args);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.error, GetParam().error);
}

// The cases cover every refusal. An empty line has its own message, and an unknown first word is
// quoted back. An option known to another command is refused with the command's name. A trailing
// option with no value is refused. A drive must be a single letter, so "CD" and "1" fail. The
// fit-from value must be a positive whole number, so "0" and "3x" fail, and the JSON folder cannot
// be empty. --json and --json-dir exclude each other, and --summary cannot share stdout with
// "--json -".
INSTANTIATE_TEST_SUITE_P(
    Cases,
    RefusedCommandLineTest,
    ::testing::Values(Refused{{}, "No command given"},
                      Refused{{"bench"}, "Unknown command or option \"bench\""},
                      Refused{{"--frobnicate"}, "Unknown command or option \"--frobnicate\""},
                      Refused{{"run", "--colour", "x"}, "Unknown option \"--colour\" for run"},
                      Refused{{"info", "--drive", "C"}, "Unknown option \"--drive\" for info"},
                      Refused{{"run", "--json"}, "The option --json needs a value"},
                      Refused{{"run", "--drive", "CD"}, "The value \"CD\" is not valid for --drive"},
                      Refused{{"run", "--drive", "1"}, "The value \"1\" is not valid for --drive"},
                      Refused{{"run", "--fit-from", "0"}, "The value \"0\" is not valid for --fit-from"},
                      Refused{{"run", "--fit-from", "3x"}, "The value \"3x\" is not valid for --fit-from"},
                      Refused{{"run", "check"}, "Unknown option \"check\" for run"},
                      Refused{{"info", "--summary"}, "Unknown option \"--summary\" for info"},
                      Refused{{"info", "--quiet"}, "Unknown option \"--quiet\" for info"},
                      Refused{{"info", "--json-dir", "r"}, "Unknown option \"--json-dir\" for info"},
                      Refused{{"run", "--json-dir"}, "The option --json-dir needs a value"},
                      Refused{{"run", "--json-dir", ""}, "The value \"\" is not valid for --json-dir"},
                      Refused{{"run", "--json", "a.json", "--json-dir", "r"},
                              "--json and --json-dir cannot be used together"},
                      Refused{{"run", "--json", "-", "--summary"},
                              "--summary and --json - would both write to stdout; give --json a file or use "
                              "--json-dir"}));

// The settings tools and the summary take their own words; the command reads them.
TEST(CommandLineTest, SettingsAndSummarizeKeepTheirOperands) {
    // Words after "settings" are not parsed as options: "--explain" reaches the operands
    // untouched, in order, for the settings command to read itself.
    const ParsedCommandLine settings = ParseCommandLine({"Settings", "check", "--explain", "a.pvs"});
    ASSERT_TRUE(settings.options);
    EXPECT_EQ(settings.options->command, CliCommand::settings);
    EXPECT_EQ(settings.options->operands, (std::vector<std::string>{"check", "--explain", "a.pvs"}));
    // summarize parses with no operands at all; what it needs is checked later by the command, not
    // by the parser.
    const ParsedCommandLine summarize = ParseCommandLine({"summarize"});
    ASSERT_TRUE(summarize.options);
    EXPECT_EQ(summarize.options->command, CliCommand::summarize);
    EXPECT_TRUE(summarize.options->operands.empty());
}

// Each word is found by a plain substring search, so a word also passes when it only appears
// inside a longer one, such as "--json" inside "--json-dir".
TEST(CommandLineTest, UsageNamesEveryCommandAndExitCode) {
    const std::string usage = UsageText();
    for (const char* word :
         {"run", "info", "settings", "summarize", "--help", "--version", "--json", "--drive", "--settings", "--report",
          "--trace", "--fit-from", "--csv", "--separator", "--all", "--json-dir", "--summary", "--quiet"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    // Each exit code must appear with two spaces on each side, as in a table; 5 is not among the
    // codes required.
    for (const char* code : {"  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  6  "})
        EXPECT_NE(usage.find(code), std::string::npos) << code;
}

}  // namespace
}  // namespace rigmeter

namespace rigmeter {
namespace {

// FitLine takes the --fit-from option first, then the settings value if it is positive, and
// otherwise 3. So (none, -2) gives 3, (none, 4) gives 4 and (2, 4) gives 2.
TEST(FitLineTest, OptionThenSettingsThenResult3) {
    EXPECT_EQ(FitLine(std::nullopt, 0), 3);
    EXPECT_EQ(FitLine(std::nullopt, -2), 3);  // no positive number in the settings file
    EXPECT_EQ(FitLine(std::nullopt, 4), 4);
    EXPECT_EQ(FitLine(2, 4), 2);
}

TEST(FitLineTest, ReadFromTheSettingsDocument) {
    // The element name is matched in any case. A value that is not a number ("four") and a missing
    // element both give 3, and the option still beats the document: 5 wins over 4.
    EXPECT_EQ(FitLine(std::nullopt, *testing::SettingsDocument("<fitfromresult>4</fitfromresult>")), 4);
    EXPECT_EQ(FitLine(std::nullopt, *testing::SettingsDocument("<FitFromResult>four</FitFromResult>")), 3);
    EXPECT_EQ(FitLine(std::nullopt, *testing::SettingsDocument("<ResultValues/>")), 3);
    EXPECT_EQ(FitLine(5, *testing::SettingsDocument("<FitFromResult>4</FitFromResult>")), 5);
}

// Result1, Result2, … are counted in order until the first number that is missing, whatever their
// contents or percentages.
TEST(FitLineTest, VerdictCountIsTheNumberOfResultsRead) {
    EXPECT_EQ(VerdictCount(*testing::SettingsDocument("<ResultValues><Result1 Percentage=\"50\">a</Result1>"
                                                      "<Result2 Percentage=\"100\">b</Result2></ResultValues>")),
              2);
    // With no Result2, Result3 is never reached, so the count stops at 1.
    EXPECT_EQ(VerdictCount(*testing::SettingsDocument("<ResultValues><Result1>a</Result1><Result3>c</Result3>"
                                                      "</ResultValues>")),
              1)
        << "an entry after a gap is never read";
    EXPECT_EQ(VerdictCount(*testing::SettingsDocument("<ResultValues/>")), 0);
    EXPECT_EQ(VerdictCount(*testing::SettingsDocument("<Other/>")), 0);
}

// An outcome of a run and the exit code it must map to.
struct ExitCase {
    RunOutcome outcome;
    int code;
};

class RunExitCodeTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(RunExitCodeTest, Maps) { EXPECT_EQ(RunExitCode(GetParam().outcome), GetParam().code); }

// From the failure message in RunFitTest, the first field is notEnoughSpace, the second failed and
// the third verdictIndex; the sixth is the index the verdict must reach. So 3 against 3 and 1
// against 1 are ready, 2 against 3 and 4 against 5 are not, and 6 against 3 is ready. A set second
// flag, a missing verdict or a set fourth flag gives undetermined. A false fifth flag gives the
// output code even when notEnoughSpace is set.
INSTANTIATE_TEST_SUITE_P(Cases,
                         RunExitCodeTest,
                         ::testing::Values(ExitCase{{false, false, 3, false, true, 3}, kExitReady},
                                           ExitCase{{false, false, 6, false, true, 3},
                                                    kExitReady},  // above every bound
                                           ExitCase{{false, false, 2, false, true, 3}, kExitNotReady},
                                           ExitCase{{false, false, 1, false, true, 1}, kExitReady},
                                           ExitCase{{false, false, 4, false, true, 5}, kExitNotReady},
                                           ExitCase{{true, false, {}, false, true, 3}, kExitNotReady},
                                           ExitCase{{false, true, {}, false, true, 3}, kExitUndetermined},
                                           ExitCase{{false, false, {}, false, true, 3}, kExitUndetermined},
                                           ExitCase{{false, false, 5, true, true, 3}, kExitUndetermined},
                                           ExitCase{{false, false, 5, false, false, 3}, kExitOutput},
                                           ExitCase{{true, false, {}, false, false, 3}, kExitOutput}));

// The fit follows the readiness part of the exit code and ignores the outputs.
TEST(RunFitTest, ReadyNotReadyOrUndetermined) {
    // RunFit gives true for fit, false for not fit and nullopt for undetermined; unlike the exit
    // code, a false fifth field leaves the answer as it was.
    const struct {
        RunOutcome outcome;
        std::optional<bool> fit;
    } cases[] = {
        {{false, false, 3, false, true, 3}, true},
        {{false, false, 3, false, false, 3}, true},  // an output is missing: the PC is fit all the same
        {{false, false, 2, false, true, 3}, false},
        {{true, false, {}, false, true, 3}, false},  // no room on the drive
        {{false, true, 4, false, true, 3}, std::nullopt},
        {{false, false, {}, false, true, 3}, std::nullopt},
        {{false, false, 5, true, false, 3}, std::nullopt},  // a query timed out
    };
    // value_or(0) prints 0 for a run without a verdict, so the message never touches an empty
    // optional.
    for (const auto& c : cases)
        EXPECT_EQ(RunFit(c.outcome), c.fit) << "verdict " << c.outcome.verdictIndex.value_or(0) << ", space "
                                            << !c.outcome.notEnoughSpace << ", failed " << c.outcome.failed;
}

TEST(SameFileTest, TwoNamesOfOnePathAreTheSameFile) {
    namespace fs = std::filesystem;
    // RIGMETER_TEST_OUT comes from the build; the folder and its "sub" folder are created each run
    // so that "sub/.." can be resolved.
    const fs::path folder = fs::path(RIGMETER_TEST_OUT) / "same-file";
    fs::create_directories(folder / "sub");
    const std::string base = folder.string();
    // Only a.csv exists on disk, so the cases cover names of an existing file and of a missing one
    // (new.xlsx).
    std::ofstream(folder / "a.csv") << "x";
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {base + "/a.csv", base + "/a.csv", true},
        {base + "/a.csv", base + "/sub/../a.csv", true},
        {base + "/a.csv", base + "/./a.csv", true},
        {base + "/a.csv", base + "//a.csv", true},
        {base + "/new.xlsx", base + "/sub/../new.xlsx", true},
        {base + "/a.csv", base + "/b.csv", false},
        {base + "/a.csv", base + "/sub/a.csv", false},
    };
    // ".", "..", and a doubled separator are resolved before comparing; a missing file still
    // compares equal to another name of the same path.
    for (const auto& c : cases) EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " and " << c.b;
    // A relative name is taken from the working folder.
    EXPECT_TRUE(SameFile("fleet.csv", (fs::current_path() / "fleet.csv").string()));
}

TEST(SameFileTest, NamesTheFirstTwoOutputsThatMeet) {
    // Outputs are given as (option, name) pairs in command-line order. The first pair that names
    // one file is reported, quoting the second name as written: here "./x.xlsx".
    EXPECT_EQ(SameFileError({{"--report", "x.xlsx"}, {"--csv", "./x.xlsx"}}),
              "--report and --csv name the same file ./x.xlsx");
    // --report does not meet either output and is passed over; --json and --trace meet through
    // "sub/..".
    EXPECT_EQ(SameFileError({{"--json", "r.json"}, {"--report", "r.xlsx"}, {"--trace", "sub/../r.json"}}),
              "--json and --trace name the same file sub/../r.json");
    // "-" means stdout and "" an output that is not asked for; neither counts as a file, so two of
    // either never clash.
    EXPECT_EQ(SameFileError({{"--json", "-"}, {"--csv", "-"}, {"--report", ""}, {"--trace", ""}}), std::nullopt)
        << "stdout and absent outputs are no files";
    EXPECT_EQ(SameFileError({{"--json", "a.json"}, {"--report", "b.xlsx"}}), std::nullopt);
}

}  // namespace
}  // namespace rigmeter

#include "cli/tool_commands.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/errors.h"

namespace rigmeter {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Collects what a command prints; saves by writing straight to the target.
class ToolCommands : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(RIGMETER_TEST_OUT) /
                 ("tools-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        io.out = [this](const std::string& line) { out.push_back(line); };
        io.err = [this](const std::string& line) { err.push_back(line); };
        io.save = [this](const std::string& target, const auto& write) {
            if (failSaving) throw Exception("The disk is full.");
            write(fullDrive ? "/dev/full" : target, folder.string());
        };
        io.localTime = [](std::time_t moment) { return *std::gmtime(&moment); };
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    std::string Errors() const {
        std::string all;
        for (const std::string& line : err) all += line + "\n";
        return all;
    }

    fs::path folder;
    ToolIo io;
    std::vector<std::string> out, err;
    bool failSaving = false;
    bool fullDrive = false;  // the writers write to a drive with no room left
};

TEST_F(ToolCommands, SettingsCheckAnswersWithLinesAndExitCodes) {
    EXPECT_EQ(SettingsCommand({"check", RIGMETER_SETTINGS_FILE}, io), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(err.back(), std::string("No problems found in ") + RIGMETER_SETTINGS_FILE);

    std::string broken = ReadText(RIGMETER_SETTINGS_FILE);
    broken.replace(broken.find("<Result5 Percentage=\"100\">"), 26, "<Result5 Percentage=\"95\">");
    WriteText(Path("broken.pvs"), broken);
    out.clear();
    EXPECT_EQ(SettingsCommand({"CHECK", Path("broken.pvs")}, io), 1);
    EXPECT_EQ(out, std::vector<std::string>{"ResultValues: the last limit 95 does not reach 100, so a higher rating "
                                            "gets no verdict"});
    EXPECT_EQ(err.back(), "1 problem found in " + Path("broken.pvs"));

    WriteText(Path("cut.pvs"), broken.substr(0, broken.size() / 2));
    EXPECT_EQ(SettingsCommand({"check", Path("cut.pvs")}, io), 3);
    EXPECT_NE(err.back().find("XML not well formed"), std::string::npos) << err.back();
    EXPECT_EQ(SettingsCommand({"check", Path("missing.pvs")}, io), 3);
    EXPECT_NE(err.back().find("Cannot open file"), std::string::npos) << err.back();
}

TEST_F(ToolCommands, ExplainRatesTheSamplePcsWithTheFile) {
    EXPECT_EQ(SettingsCommand({"check", "--explain", RIGMETER_SETTINGS_FILE}, io), 0);
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out[0].substr(0, out[0].find(": ")), "2025 workstation, Windows 11, no index");
    EXPECT_NE(out[4].find("2016 office PC, Windows 10, no index: rating "), std::string::npos) << out[4];
    EXPECT_NE(out[4].find(", Result3 \"Tintarel will run on this PC"), std::string::npos) << out[4];
    EXPECT_NE(out[9].find("netbook, Windows 10, index: rating "), std::string::npos) << out[9];
    for (const std::string& line : out) EXPECT_EQ(line.find("formula failed"), std::string::npos) << line;
}

TEST_F(ToolCommands, ScrambleAndUnscrambleThroughTheCommand) {
    EXPECT_EQ(SettingsCommand({"scramble", RIGMETER_SETTINGS_FILE, Path("s.pvs")}, io), 0);
    EXPECT_EQ(SettingsCommand({"Unscramble", Path("s.pvs"), Path("p.pvs")}, io), 0);
    out.clear();
    EXPECT_EQ(SettingsCommand({"check", Path("s.pvs")}, io), 0) << Errors();
    EXPECT_EQ(SettingsCommand({"scramble", Path("p.pvs"), Path("p.pvs")}, io), 1);
    EXPECT_NE(err.back().find("must not be the input file"), std::string::npos);
    failSaving = true;
    EXPECT_EQ(SettingsCommand({"scramble", Path("p.pvs"), Path("q.pvs")}, io), 1);
    EXPECT_EQ(err.back(), "The disk is full.");
    EXPECT_FALSE(fs::exists(folder / "q.pvs"));
    failSaving = false;
    for (const std::vector<std::string>& words : {std::vector<std::string>{},
                                                  {"frob"},
                                                  {"scramble", "a.pvs"},
                                                  {"check"},
                                                  {"check", "a", "b"},
                                                  {"check", "--x"}})
        EXPECT_EQ(SettingsCommand(words, io), 2) << words.size();
    EXPECT_NE(Errors().find("Usage:"), std::string::npos);
}

std::string Result(const std::string& computer, int rating, int verdict) {
    return R"({"schema":"rigmeter/1","computer":")" + computer +
           R"(","startedUtc":"2026-12-12T08:15:00Z","os":{"name":"Windows 11 Pro 24H2"},"drive":"C",)"
           R"("parameters":[{"name":"Multi-threading performance","key":"MULTITHREAD","value":"85","percentage":85}],)"
           R"("rating":)" +
           std::to_string(rating) + R"(,"verdict":{"index":)" + std::to_string(verdict) + R"(,"text":"V"}})";
}

TEST_F(ToolCommands, SummarizeReadsFilesAndFoldersAndSkipsWhatIsNoResult) {
    fs::create_directories(folder / "office");
    WriteText(folder / "office" / "a.json", Result("GOOD", 90, 5));
    WriteText(folder / "office" / "b.JSON", Result("POOR", 30, 2));
    WriteText(folder / "office" / "notes.txt", "not looked at");
    WriteText(folder / "office" / "c.json", R"({"schema":"other/1"})");
    WriteText(folder / "broken.json", "{");
    EXPECT_EQ(
        SummarizeCommand({"--CSV", Path("fleet.csv"), Path("office"), Path("broken.json"), Path("gone.json")}, io), 0);
    EXPECT_EQ(out, (std::vector<std::string>{"POOR  2026-12-12 08:15  30  V", "GOOD  2026-12-12 08:15  90  V"}));
    const std::string errors = Errors();
    EXPECT_NE(errors.find(Path("office/c.json") + ": skipped, not a result of rigmeter-cli"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find(Path("broken.json") + ": skipped, not readable JSON"), std::string::npos) << errors;
    EXPECT_NE(errors.find(Path("gone.json") + ": skipped, no such file or folder"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("notes.txt"), std::string::npos);
    const std::string csv = ReadText(Path("fleet.csv"));
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(csv.find("\r\nPOOR,2026-12-12 08:15,Windows 11 Pro 24H2,,C,85,85.00,30,V\r\nGOOD,"), std::string::npos)
        << csv;
}

TEST_F(ToolCommands, SummarizeWithoutResultsOrOutputsFails) {
    WriteText(folder / "other.json", R"({"schema":"other/1"})");
    EXPECT_EQ(SummarizeCommand({"--report", Path("f.xlsx"), Path("other.json")}, io), 1);
    EXPECT_FALSE(fs::exists(folder / "f.xlsx")) << "no workbook without a row";
    EXPECT_EQ(SummarizeCommand({Path("other.json")}, io), 2) << "neither --report nor --csv";
    EXPECT_EQ(SummarizeCommand({"--report"}, io), 2);
    EXPECT_EQ(SummarizeCommand({"--report", Path("f.xlsx")}, io), 2) << "no path";
    WriteText(folder / "a.json", Result("GOOD", 90, 5));
    failSaving = true;
    EXPECT_EQ(SummarizeCommand({"--report", Path("f.xlsx"), Path("a.json")}, io), 6);
    EXPECT_EQ(err.back(), "Cannot write " + Path("f.xlsx") + ": The disk is full.");
}

// A writer learns of a full drive when its last bytes go out, at the close: the settings file and
// the CSV are then reported as not written.
TEST_F(ToolCommands, AFullDriveAtTheCloseIsAnError) {
    ASSERT_TRUE(fs::exists("/dev/full"));
    fullDrive = true;
    EXPECT_EQ(SettingsCommand({"scramble", RIGMETER_SETTINGS_FILE, Path("s.pvs")}, io), 1);
    EXPECT_EQ(err.back(), "the file could not be written");
    WriteText(folder / "a.json", Result("GOOD", 90, 5));
    EXPECT_EQ(SummarizeCommand({"--csv", Path("f.csv"), Path("a.json")}, io), 6);
    EXPECT_EQ(err.back(), "Cannot write " + Path("f.csv") + ": the CSV file could not be written");
}

}  // namespace
}  // namespace rigmeter

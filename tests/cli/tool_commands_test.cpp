/*
 * Drives the settings and summarize commands as the console does, giving them an io set whose
 * printing is captured in lists and whose saving is controlled by the fixture. Each test works in
 * its own folder, wiped first. It writes input files there and checks the exit code, what went to
 * out and err, and the files produced. The failSaving flag makes a save throw before anything is
 * written, and fullDrive sends every write to /dev/full. Together they give a failure before the
 * write and a failure at the close.
 */
#include "cli/tool_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/errors.h"
#include "support/local_time.h"

namespace rigmeter {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exactly as written, so the byte-order mark, CRLF line ends and zero
// bytes can be checked.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Binary mode writes CRLF and zero bytes unchanged, which the UTF-16 and CSV cases rely on.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Collects what a command prints; saves by writing straight to the target.
class ToolCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test name keeps tests apart, and removing it first means files left by an
        // earlier run cannot satisfy an existence check.
        folder = fs::path(RIGMETER_TEST_OUT) /
                 ("tools-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        io.out = [this](const std::string& line) { out.push_back(line); };
        io.err = [this](const std::string& line) { err.push_back(line); };
        // The command hands a writer to save. Here the writer runs at once on the real target, or
        // on /dev/full when fullDrive is set, with the test folder passed as its second argument.
        io.save = [this](const std::string& target, const auto& write) {
            // Throwing before the writer runs means the target is never created, which the
            // scramble test checks for q.pvs.
            if (failSaving) throw Exception("The disk is full.");
            write(fullDrive ? "/dev/full" : target, folder.string());
        };
        // Times are shown in UTC, so "2026-12-12T08:15:00Z" appears as "2026-12-12 08:15" whatever
        // the machine's zone.
        io.localTime = [](std::int64_t moment) { return ToUtcTime(moment); };
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    // Joins every err line with a newline so a test can search all messages at once.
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
    // A clean file gives exit 0, prints nothing on out, and puts its verdict line on err.
    EXPECT_EQ(SettingsCommand({"check", RIGMETER_SETTINGS_FILE}, io), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(err.back(), std::string("No problems found in ") + RIGMETER_SETTINGS_FILE);

    std::string broken = ReadText(RIGMETER_SETTINGS_FILE);
    // The replaced text is exactly 26 characters, the whole opening tag, so only the percentage
    // changes from 100 to 95.
    broken.replace(broken.find("<Result5 Percentage=\"100\">"), 26, "<Result5 Percentage=\"95\">");
    WriteText(Path("broken.pvs"), broken);
    out.clear();
    // The subcommand matches in any case. Exit 1 means problems were found: each problem is one
    // out line, and the count goes to err.
    EXPECT_EQ(SettingsCommand({"CHECK", Path("broken.pvs")}, io), 1);
    EXPECT_EQ(out, std::vector<std::string>{"ResultValues: the last limit 95 does not reach 100, so a higher rating "
                                            "gets no verdict"});
    EXPECT_EQ(err.back(), "1 problem found in " + Path("broken.pvs"));

    // Half of the file leaves unclosed XML. It and a missing file both give exit 3, the code for a
    // file that cannot be read at all.
    WriteText(Path("cut.pvs"), broken.substr(0, broken.size() / 2));
    EXPECT_EQ(SettingsCommand({"check", Path("cut.pvs")}, io), 3);
    EXPECT_NE(err.back().find("XML not well formed"), std::string::npos) << err.back();
    EXPECT_EQ(SettingsCommand({"check", Path("missing.pvs")}, io), 3);
    EXPECT_NE(err.back().find("Cannot open file"), std::string::npos) << err.back();
}

TEST_F(ToolCommands, ExplainRatesTheSamplePcsWithTheFile) {
    EXPECT_EQ(SettingsCommand({"check", "--explain", RIGMETER_SETTINGS_FILE}, io), 0);
    // The shipped settings file gives exactly ten sample PCs, one line each, named before the
    // first ": ".
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out[0].substr(0, out[0].find(": ")), "2025 workstation, Windows 11, no index");
    EXPECT_NE(out[4].find("2016 office PC, Windows 10, no index: rating "), std::string::npos) << out[4];
    EXPECT_NE(out[4].find(", Result3 \"Tintarel will run on this PC"), std::string::npos) << out[4];
    EXPECT_NE(out[9].find("netbook, Windows 10, index: rating "), std::string::npos) << out[9];
    // Each line ends with what the advice tells the PC first: nothing at the top.
    EXPECT_TRUE(out[0].ends_with("excellent match for Tintarel.\"")) << out[0];
    EXPECT_TRUE(out[2].ends_with("; no single change reaches Result5")) << out[2];
    EXPECT_TRUE(out[4].ends_with("; to reach Result4: memory of at least 21 GB (now 8 GB)")) << out[4];
    EXPECT_TRUE(out[8].ends_with("; to reach Result2: memory of at least 19 GB (now 2 GB)")) << out[8];
    for (const std::string& line : out) EXPECT_EQ(line.find("formula failed"), std::string::npos) << line;
}

// Scrambling and then unscrambling must round-trip, and check reads the scrambled file directly
// with exit 0.
TEST_F(ToolCommands, ScrambleAndUnscrambleThroughTheCommand) {
    EXPECT_EQ(SettingsCommand({"scramble", RIGMETER_SETTINGS_FILE, Path("s.pvs")}, io), 0);
    EXPECT_EQ(SettingsCommand({"Unscramble", Path("s.pvs"), Path("p.pvs")}, io), 0);
    out.clear();
    EXPECT_EQ(SettingsCommand({"check", Path("s.pvs")}, io), 0) << Errors();
    // Output equal to input is refused with exit 1 before anything is saved.
    EXPECT_EQ(SettingsCommand({"scramble", Path("p.pvs"), Path("p.pvs")}, io), 1);
    EXPECT_NE(err.back().find("must not be the input file"), std::string::npos);
    failSaving = true;
    // A failing save gives exit 1 with the exception's text as the last err line, and no file is
    // left behind.
    EXPECT_EQ(SettingsCommand({"scramble", Path("p.pvs"), Path("q.pvs")}, io), 1);
    EXPECT_EQ(err.back(), "The disk is full.");
    EXPECT_FALSE(fs::exists(folder / "q.pvs"));
    failSaving = false;
    // Each malformed word list, from none at all to a stray option, gives exit 2 and prints usage.
    for (const std::vector<std::string>& words : {std::vector<std::string>{},
                                                  {"frob"},
                                                  {"scramble", "a.pvs"},
                                                  {"check"},
                                                  {"check", "a", "b"},
                                                  {"check", "--x"}})
        EXPECT_EQ(SettingsCommand(words, io), 2) << words.size();
    EXPECT_NE(Errors().find("Usage:"), std::string::npos);
}

TEST_F(ToolCommands, SettingsCheckNamesTheEncodingOfAUtf16File) {
    const std::string shipped = ReadText(RIGMETER_SETTINGS_FILE);
    // FF FE is the UTF-16 little-endian byte-order mark. Each ASCII byte of the first 200
    // characters is followed by a zero byte, which is enough for the command to recognise the
    // encoding.
    std::string utf16 = "\xFF\xFE";
    for (const char c : shipped.substr(0, 200)) utf16 += std::string(1, c) + '\0';
    WriteText(Path("utf16.pvs"), utf16);
    // Exit 3, and the message names the encoding it found and asks for UTF-8.
    EXPECT_EQ(SettingsCommand({"check", Path("utf16.pvs")}, io), 3);
    EXPECT_EQ(err.back(), Path("utf16.pvs") + ": the file is UTF-16 (little-endian) text, but settings files are " +
                              "read as UTF-8: save it as UTF-8");
}

// A result of the first schema, or of the second when it names what would lift the PC.
std::string Result(const std::string& computer,
                   int rating,
                   int verdict,
                   const std::string& started = "2026-12-12T08:15:00Z",
                   const std::string& verdictText = "V",
                   const std::string& lift = "") {
    // With no lift text the result is schema 1 without advice; with one it is schema 2, and the
    // lift text becomes the first remedy.
    const std::string advice =
        lift.empty() ? "" : R"("advice":{"nextVerdict":null,"parameters":[],"remedies":[{"text":")" + lift + R"("}]},)";
    return R"({"schema":"rigmeter/)" + std::string(lift.empty() ? "1" : "2") + R"(","computer":")" + computer +
           R"(","startedUtc":")" + started +
           R"(","os":{"name":"Windows 11 Pro 24H2"},"drive":"C",)"
           R"("parameters":[{"name":"Multi-threading performance","key":"MULTITHREAD","value":"85","percentage":85.5}],)" +
           advice + R"("rating":)" + std::to_string(rating) + R"(,"verdict":{"index":)" + std::to_string(verdict) +
           R"(,"text":")" + verdictText + R"("}})";
}

TEST_F(ToolCommands, SummarizeReadsFilesAndFoldersAndSkipsWhatIsNoResult) {
    fs::create_directories(folder / "office");
    WriteText(folder / "office" / "a.json", Result("GOOD", 90, 5));
    WriteText(folder / "office" / "b.JSON", Result("POOR", 30, 2, "2026-12-12T08:15:00Z", "V", "more memory"));
    WriteText(folder / "office" / "notes.txt", "not looked at");
    WriteText(folder / "office" / "c.json", R"({"schema":"other/1"})");
    WriteText(folder / "broken.json", "{");
    // Option names match in any case. A folder is searched for .json files, the extension also in
    // any case; a file given directly is read too.
    EXPECT_EQ(SummarizeCommand({"--CSV", Path("fleet.csv"), Path("office"), Path("broken.json")}, io), 0);
    EXPECT_EQ(out, (std::vector<std::string>{"POOR  2026-12-12 08:15  30  V", "GOOD  2026-12-12 08:15  90  V"}));
    const std::string errors = Errors();
    EXPECT_NE(errors.find(Path("office/c.json") + ": skipped, not a result of rigmeter-cli"), std::string::npos)
        << errors;
    // A file of another schema and one that is not JSON are each named with their reason, while
    // notes.txt is passed over without a word.
    EXPECT_NE(errors.find(Path("broken.json") + ": skipped, not readable JSON"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("notes.txt"), std::string::npos);
    EXPECT_EQ(err.back(), "2 read, 2 skipped");
    const std::string csv = ReadText(Path("fleet.csv"));
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    // The file starts with a UTF-8 byte-order mark and ends its lines with CRLF. The memory cell
    // is empty because the result has none, the percentage has two decimals, and the lift text
    // fills the last column.
    EXPECT_NE(csv.find("\r\nPOOR,2026-12-12 08:15,Windows 11 Pro 24H2,,C,85,85.50,30,V,more memory\r\nGOOD,"),
              std::string::npos)
        << csv;
}

TEST_F(ToolCommands, SummarizeWithoutResultsOrOutputsFails) {
    WriteText(folder / "other.json", R"({"schema":"other/1"})");
    // With nothing read there is no row, so exit 1 and no workbook is created.
    EXPECT_EQ(SummarizeCommand({"--report", Path("f.xlsx"), Path("other.json")}, io), 1);
    EXPECT_FALSE(fs::exists(folder / "f.xlsx")) << "no workbook without a row";
    EXPECT_EQ(err.back(), "0 read, 1 skipped");
    WriteText(folder / "a.json", Result("GOOD", 90, 5));
    failSaving = true;
    // A failing save gives exit 6. Its "Cannot write" line comes just before the closing count
    // line, which is still printed.
    EXPECT_EQ(SummarizeCommand({"--report", Path("f.xlsx"), Path("a.json")}, io), 6);
    EXPECT_EQ(err[err.size() - 2], "Cannot write " + Path("f.xlsx") + ": The disk is full.");
    EXPECT_EQ(err.back(), "1 read, 0 skipped");
}

TEST_F(ToolCommands, SummarizeRefusesABadCommandLineBeforeReadingAnything) {
    WriteText(folder / "a.json", Result("GOOD", 90, 5));
    const std::string a = Path("a.json");
    const struct {
        std::vector<std::string> words;
        std::string why;
    } cases[] = {
        {{a}, "summarize needs --report FILE.xlsx or --csv FILE, and at least one result or folder"},
        {{"--report"}, "The option --report needs a value"},
        {{"--report", Path("f.xlsx")},
         "summarize needs --report FILE.xlsx or --csv FILE, and at least one result or folder"},
        {{"--csv", Path("f.csv"), a, Path("gone.json")}, "summarize: no such file or folder: " + Path("gone.json")},
        {{"--report", Path("x.xlsx"), "--csv", folder.string() + "/./x.xlsx", a},
         "--report and --csv name the same file " + folder.string() + "/./x.xlsx"},
        {{"--report", "-", a}, "The workbook cannot go to stdout: --report needs a file name"},
        {{"--csv", "-", "--separator", "|", a}, "The separator \"|\" is neither \",\" nor \";\""},
        {{"--csv", "-", "--frob", a}, "The option --frob is not known to summarize"},
    };
    // Each bad line gives exit 2 with its reason as the first err line and usage after it; err is
    // cleared first so front() belongs to this case.
    for (const auto& c : cases) {
        err.clear();
        EXPECT_EQ(SummarizeCommand(c.words, io), 2) << c.why;
        ASSERT_FALSE(err.empty());
        EXPECT_EQ(err.front(), c.why);
        EXPECT_NE(Errors().find("Usage:"), std::string::npos);
    }
    // No row was printed and no output file was made, so the command line was checked before any
    // reading or saving.
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(fs::exists(folder / "x.xlsx"));
}

TEST_F(ToolCommands, SummarizeToStdoutWritesOnlyTheCsv) {
    // A computer name beginning with "=" shows how a cell that starts like a spreadsheet formula
    // is written.
    WriteText(folder / "a.json", Result("=cmd|' /C calc'!A0", 61, 3));
    std::string bytes;
    io.outBytes = [&](const std::string& written) { bytes += written; };
    EXPECT_EQ(SummarizeCommand({"--csv", "-", "--separator", ";", Path("a.json")}, io), 0);
    EXPECT_TRUE(out.empty()) << "no row lines beside the CSV";
    // On the byte channel there is no byte-order mark. The ";" separator brings a decimal comma
    // ("85,50"), and the leading "=" cell gains an apostrophe in front.
    EXPECT_EQ(
        bytes,
        "Computer;Date;Windows;Memory;Drive;Multi-threading performance;Multi-threading performance %;Rating;"
        "Verdict;What would lift it\r\n'=cmd|' /C calc'!A0;2026-12-12 08:15;Windows 11 Pro 24H2;;C;85;85,50;61;V;\r\n")
        << "no byte-order mark in a pipe; numbers with a decimal comma for \";\"";
    EXPECT_EQ(err.back(), "1 read, 0 skipped");

    io.outBytes = [](const std::string&) { throw Exception("The pipe has been ended."); };
    // A failing byte channel gives exit 6. The "Cannot write the CSV to stdout" line comes before
    // the count line.
    EXPECT_EQ(SummarizeCommand({"--csv", "-", Path("a.json")}, io), 6);
    EXPECT_EQ(err[err.size() - 2], "Cannot write the CSV to stdout: The pipe has been ended.");

    io.outBytes = nullptr;  // without a byte channel: one line each through out
    EXPECT_EQ(SummarizeCommand({"--csv", "-", Path("a.json")}, io), 0);
    ASSERT_EQ(out.size(), 2u);
    // The default separator is "," again, and the leading apostrophe is still added.
    EXPECT_EQ(out[1].substr(0, 20), "'=cmd|' /C calc'!A0,");
}

// One hostile file of each kind among good ones: each is named and skipped, or its texts are cut,
// and the rest make the table.
TEST_F(ToolCommands, SummarizeSurvivesHostileFiles) {
    fs::create_directories(folder / "share");
    const auto put = [&](const std::string& name, const std::string& text) {
        WriteText(folder / "share" / name, text);
    };
    put("01.json", Result("DESK-1", 40, 2, "2026-12-01T08:00:00Z"));
    // Same name in another case and a later start: the two count as one computer, and only the
    // later run makes a row unless --all is given.
    put("02.json", Result("desk-1", 80, 4, "2026-12-03T08:00:00Z"));  // the same PC, later: its row
    put("03.json", Result("LAB-2", 55, 3));
    // Padding with kMaxResultFileBytes spaces puts the file past the size limit while its JSON
    // stays valid.
    put("big.json", Result("BIG", 50, 3) + std::string(kMaxResultFileBytes, ' '));
    put("long.json", Result("LONG", 60, 3, "2026-12-12T08:15:00Z", std::string(40000, 'v')));
    // The first "61" in this text is the rating, since neither the date nor the parameter holds
    // it; 4294967296 is one more than the largest 32-bit unsigned value.
    put("rating.json", Result("WRAP", 61, 3).replace(Result("WRAP", 61, 3).find("61"), 2, "4294967296"));
    std::string names;
    for (int i = 0; i < 20000; ++i) names += R"({"name":"N)" + std::to_string(i) + R"(","value":"1"},)";
    std::string many = Result("MANY", 50, 3);
    // Inserts the 20000 extra entries just after the "[" of the parameters array, ahead of the
    // real entry.
    many.insert(many.find("[{") + 1, names);
    put("many.json", many);
    // The JSON escapes turn into real CR, LF and escape characters once parsed, so they reach the
    // command as control characters.
    put("control.json", Result("EVIL\\r\\nPC\\u001b[31m", 50, 3));

    // The folder twice, once by another name: every file counts once.
    EXPECT_EQ(SummarizeCommand({"--csv", Path("fleet.csv"), Path("share"), folder.string() + "/share/../share",
                                Path("share/03.json")},
                               io),
              0);
    const std::string errors = Errors();
    EXPECT_NE(errors.find(Path("share/big.json") + ": skipped, larger than 1 MB"), std::string::npos) << errors;
    EXPECT_NE(errors.find(Path("share/rating.json") + ": skipped, the rating 4294967296 is outside 0 to 100"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find(Path("share/many.json") + ": skipped, more than 1000 parameters"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("1 older result of the same computers left out (--all keeps them)"), std::string::npos)
        << errors;
    // Of the eight files, big, rating and many are skipped, and the other five are read. One older
    // DESK-1 run is left out of the rows.
    EXPECT_EQ(err.back(), "5 read, 3 skipped");
    ASSERT_EQ(out.size(), 4u);
    // CR and LF each became a space and the escape byte was removed, so the computer name stays on
    // one row.
    EXPECT_EQ(out[0], "EVIL  PC[31m  2026-12-12 08:15  50  V") << "control characters gone, the row not split";
    EXPECT_EQ(out[1], "LAB-2  2026-12-12 08:15  55  V");
    EXPECT_TRUE(out[2] == "LONG  2026-12-12 08:15  60  " + std::string(kMaxCellText, 'v'))
        << "the verdict text cut to a cell's 32767 characters: " << out[2].size();
    EXPECT_EQ(out[3], "desk-1  2026-12-03 08:00  80  V") << "the latest run of DESK-1";
    const std::string csv = ReadText(Path("fleet.csv"));
    // Five newlines: a header and the four rows, none split by the control characters.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5) << "a header and four rows";
    EXPECT_EQ(csv.find('\x1b'), std::string::npos);

    out.clear();
    // "--ALL" matches in any case and keeps the older DESK-1 run, so there are five rows.
    EXPECT_EQ(SummarizeCommand({"--csv", Path("all.csv"), "--ALL", Path("share")}, io), 0);
    EXPECT_EQ(out.size(), 5u) << "--all keeps both runs of DESK-1";
}

// A writer learns of a full drive when its last bytes go out, at the close: the settings file and
// the CSV are then reported as not written.
TEST_F(ToolCommands, AFullDriveAtTheCloseIsAnError) {
    // /dev/full accepts opening but fails writes for lack of space, so the failure only shows when
    // the writer flushes or closes.
    ASSERT_TRUE(fs::exists("/dev/full"));
    fullDrive = true;
    // The scramble is reported as not written, with exit 1.
    EXPECT_EQ(SettingsCommand({"scramble", RIGMETER_SETTINGS_FILE, Path("s.pvs")}, io), 1);
    EXPECT_EQ(err.back(), "the file could not be written");
    WriteText(folder / "a.json", Result("GOOD", 90, 5));
    // The summary's CSV gives exit 6, and the count line still follows the write error.
    EXPECT_EQ(SummarizeCommand({"--csv", Path("f.csv"), Path("a.json")}, io), 6);
    ASSERT_GE(err.size(), 2u);
    EXPECT_EQ(err[err.size() - 2], "Cannot write " + Path("f.csv") + ": the CSV file could not be written");
    EXPECT_EQ(err.back(), "1 read, 0 skipped");
}

}  // namespace
}  // namespace rigmeter

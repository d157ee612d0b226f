/*
 * Checks CreateXLSXReport against a RecordingExporter fed with the sample PC's report source,
 * reading the written cells back by row and column. The tests fix the first sheet's layout row by
 * row, each cell's font, alignment and type, the look before any test has run, and the column
 * widths. They also show that a percentage list shorter than its rows raises EListError only after
 * the document has been ended. Finally, they show that an Advice sheet always follows the report,
 * either laying the advice out or saying why there is none.
 */
#include "report/report.h"

#include <gtest/gtest.h>

#include "recording_exporter.h"
#include "sample_pc.h"
#include "support/errors.h"

namespace rigmeter {
namespace {

// Row 0 holds the 22-point title and a 10-point date in column 7. Rows 1 to 3 stay blank, the
// caption and final percentage sit in rows 4 and 5, and the column headings in row 7 come just
// before the speed test rows.
TEST(CreateXLSXReport, WritesEveryRowInItsPlace) {
    RecordingExporter sheet;
    CreateXLSXReport("C:\\out\\report.xlsx", SamplePc(), sheet);
    EXPECT_EQ(sheet.begun, "C:\\out\\report.xlsx");
    EXPECT_EQ(sheet.ended, 1);
    EXPECT_EQ(sheet.At(0, 0).text, "PC speed test report :DESK-42");
    EXPECT_EQ(sheet.At(0, 0).points, 22);
    EXPECT_EQ(sheet.At(0, 7).text, "12/12/2026");
    EXPECT_EQ(sheet.At(0, 7).points, 10);
    // Free disk space is written in ten characters with two decimals, for example 123.46 padded
    // with four leading spaces.
    EXPECT_EQ(sheet.Rows(1, 27),
              "||||\n"
              "||||\n"
              "||||\n"
              "PC speed test result: |This PC runs Tintarel well.|||\n"
              "Final percentage:|78|||\n"
              "||||\n"
              "Type|Parameter|Value|Unit|Percentage\n"
              "Speed test result|Operating system|Windows 10||100\n"
              "Speed test result|Total memory|16384||80\n"
              "Speed test result|Calculated speed of the hard disk|55||65\n"
              "System information|Operating system|Windows 10 build 19045||\n"
              "System information|OS language|English||\n"
              "System information|Processor|Intel Core i5||\n"
              "System information|Number of cores|8||\n"
              "System information|Total memory|16384|MB|\n"
              "System information|Available memory|9000|MB|\n"
              "System information|Allocated memory|3.25|MB|\n"
              "System information|Display mode|1920 x 1080||\n"
              "System information|Windows user rights|User has administrator rights||\n"
              "System information|Free hard disk space in C|    123.46|GB|\n"
              "System information|Free hard disk space in E|   1234.50|GB|\n"
              "Windows performance index|Windows experience index - base score|5.9||\n"
              "Windows performance index|Memory speed index|7.2||\n"
              "AntiVirus|Anti virus|Guardwell 4.1||\n"
              "AntiVirus|Anti spyware|Guardwell 4.1||\n"
              "AntiVirus|Anti spyware|Sweeper||\n"
              "AntiVirus|Firewall|No information found||\n");
    // Only columns 0 to 2 get a width, and the recorder keeps only the first sheet's widths, so
    // the Advice sheet's widths cannot show up here.
    EXPECT_EQ(sheet.widths, (std::map<int, double>{{0, 132}, {1, 132}, {2, 140}}));
}

TEST(CreateXLSXReport, GivesEachCellItsFontAlignmentAndType) {
    RecordingExporter sheet;
    CreateXLSXReport("r.xlsx", SamplePc(), sheet);
    // The cells are picked to cover each alignment and type; on failure the row and column are
    // reported.
    const struct {
        int row, column;
        CellAlignment alignment;
        CellType type;
    } cases[] = {
        {5, 0, CellAlignment::Right, CellType::Text},     {5, 1, CellAlignment::Right, CellType::Integer},
        {8, 4, CellAlignment::Right, CellType::Text},     {8, 2, CellAlignment::Left, CellType::Text},
        {15, 2, CellAlignment::Right, CellType::Integer}, {16, 2, CellAlignment::Right, CellType::Integer},
        {17, 2, CellAlignment::Right, CellType::Text},    {17, 3, CellAlignment::Left, CellType::Text},
        {20, 2, CellAlignment::Right, CellType::Text},    {20, 3, CellAlignment::Right, CellType::Text},
    };
    for (const auto& c : cases) {
        const Cell& cell = sheet.At(c.row, c.column);
        EXPECT_EQ(cell.alignment, c.alignment) << c.row << "," << c.column;
        EXPECT_EQ(cell.type, c.type) << c.row << "," << c.column;
    }
    // From row 4 down every cell is 8-point bold; the rows above hold the title and date, which
    // use other sizes.
    for (const auto& [place, cell] : sheet.cells) {
        if (place.first < 4) continue;
        EXPECT_EQ(cell.points, 8) << place.first << "," << place.second;
        EXPECT_TRUE(cell.bold) << place.first << "," << place.second;
    }
}

TEST(CreateXLSXReport, BeforeAnyTestWithoutIndexOrSecurityTab) {
    ReportSource s = SamplePc();
    s.resultCaption = "";
    s.finalPercentage = 0;
    // A single drive with nothing free shows as 0.00 in row 20, and the index row moves up to row
    // 21.
    s.fixedDrives = {{'C', 0}};
    // A label and its value, written together as one row.
    s.performanceIndexLabels = {"Is Windows index available", "No"};
    s.antiVirus.clear();
    s.antiSpyware.clear();
    s.firewall.clear();
    RecordingExporter sheet;
    CreateXLSXReport("r.xlsx", s, sheet);
    // An empty caption leaves column 1 of row 4 blank, and the percentage shows as 0.
    EXPECT_EQ(sheet.Rows(4, 5), "PC speed test result: ||||\nFinal percentage:|0|||\n");
    // With all three security lists empty, row 22 below the index row stays blank.
    EXPECT_EQ(sheet.Rows(20, 22),
              "System information|Free hard disk space in C|      0.00|GB|\n"
              "Windows performance index|Is Windows index available|No||\n"
              "||||\n");
}

TEST(CreateXLSXReport, AShortListStillEndsTheDocumentThenRaises) {
    ReportSource s = SamplePc();
    // Dropping one percentage leaves fewer percentages than speed test rows.
    s.percentages.pop_back();
    RecordingExporter sheet;
    // EndDoc still runs exactly once, and the rows written before the fault stay in the sheet.
    EXPECT_THROW(CreateXLSXReport("r.xlsx", s, sheet), EListError);
    EXPECT_EQ(sheet.ended, 1);
    EXPECT_EQ(sheet.Rows(9, 9), "Speed test result|Total memory|16384||80\n") << "rows before the fault are kept";
}

// The second sheet says what the window says, then lays the advice out one row per item; the
// report's own sheet is not touched by it.
TEST(CreateXLSXReport, TheAdviceSheetFollowsTheReport) {
    ReportSource s = SamplePc();
    // The sample advice fills the second sheet, and it must not change any cell of the first.
    s.advice = SampleAdvice();
    RecordingExporter book;
    CreateXLSXReport("r.xlsx", s, book);
    // sheetNames lists only the sheets added after the first, so the book holds exactly two
    // sheets.
    EXPECT_EQ(book.sheetNames, std::vector<std::string>{"Advice"});
    RecordingExporter withoutAdvice;
    CreateXLSXReport("r.xlsx", SamplePc(), withoutAdvice);
    EXPECT_EQ(book.cells, withoutAdvice.cells) << "the first sheet is the same with or without advice";

    const Cells& advice = book.sheets.at("Advice");
    EXPECT_EQ(advice.at({0, 0}).text, "Why this verdict, and what would lift it :DESK-42");
    // Columns 0 to 5 of rows 2 to 18 hold two summary sentences, then three tables, each with a
    // heading row and a blank row after it: what held the rating back, the next verdict, and what
    // would lift it.
    EXPECT_EQ(RecordingExporter::Rows(advice, 2, 18, 5),
              "What held the rating back most: the disk test (23 points), memory (12 points).|||||\n"
              "To reach the next verdict (a rating of 64): memory of at least 12 GB (now 8 GB), or a disk test "
              "within 3.0 s (now 7.4 s), or Windows 10 (now Windows 7).|||||\n"
              "|||||\n"
              "Parameter|Key|Percentage|Points held back||\n"
              "Total memory|RAM|25.00|12||\n"
              "Calculated speed of the hard disk|HARDDISKSPEED|30.00|23||\n"
              "Operating system|OperatingSys|40.50|not claimed||\n"
              "|||||\n"
              "Next verdict|Result|From rating|||\n"
              "This PC runs Tintarel well.|Result3|64|||\n"
              "|||||\n"
              "What would lift it|Key|Kind|Now|Needed|Unit\n"
              "memory of at least 12 GB (now 8 GB)|RAM|hardware|8028|12288|MB\n"
              "a disk test within 3.0 s (now 7.4 s)|HARDDISKSPEED|hardware|7.4|3.0|s\n"
              "Windows 10 (now Windows 7)|OperatingSys|windows|Windows 7|Windows 10|\n"
              "|||||\n"
              "|||||\n");
    // Points held back and the needed amount in MB are written as integers.
    EXPECT_EQ(advice.at({6, 3}).type, CellType::Integer);
    EXPECT_EQ(advice.at({14, 4}).type, CellType::Integer);
    // Table headings are bold; the rows below them are not.
    EXPECT_TRUE(advice.at({5, 0}).bold);
    EXPECT_FALSE(advice.at({6, 0}).bold);
}

// The Advice sheet is added even when the advice is absent, and each case gives the sentence
// expected in its cell (2, 0).
TEST(CreateXLSXReport, TheAdviceSheetSaysWhyItHasNone) {
    const struct {
        std::string resultCaption;
        std::optional<Advice> advice;
        std::string expected;
    } cases[] = {
        {"", std::nullopt, "No test has run."},
        {"The disk test failed: Cannot create file.", std::nullopt, "The last test gave no verdict to advise on."},
        {"This PC is an excellent match for Tintarel.", Advice{100, false, std::nullopt, {}, {}},
         "This is the best verdict."},
    };
    for (const auto& c : cases) {
        ReportSource s = SamplePc();
        s.resultCaption = c.resultCaption;
        s.advice = c.advice;
        RecordingExporter book;
        CreateXLSXReport("r.xlsx", s, book);
        EXPECT_EQ(book.sheets.at("Advice").at({2, 0}).text, c.expected) << c.resultCaption;
    }
}

}  // namespace
}  // namespace rigmeter

/*
 * Fills the two sheets of the Excel report through a ReportExporter: ReportWriter lays out the
 * first sheet from a ReportSource, and AdviceWriter adds the "Advice" sheet. Both derive from
 * SheetWriter, whose row_ is the only position state, and each step sets or advances row_ before
 * the next one writes, so the order of calls in Write is the layout. Fonts are exporter state, set
 * with SetFont, and they apply to the texts written after them. CreateXLSXReport wraps both
 * writers between BeginDoc and EndDoc and raises a failure only after EndDoc.
 */
#include "report/report.h"

#include <cmath>
#include <exception>

#include "support/errors.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

// 2^30 bytes, so free space shows in binary gigabytes: 5368709120 free bytes show as 5.
constexpr std::uint64_t kBytesPerGigabyte = 1073741824;

// The parallel lists of a ReportSource are read through this, so a list shorter than the
// parameters raises EListError naming that list instead of being read past its end.
const std::string& At(const std::vector<std::string>& list, std::size_t index, const char* name) {
    if (index >= list.size()) throw EListError("List index out of bounds (" + std::to_string(index) + ") in " + name);
    return list[index];
}

// Places texts into the current row of a sheet; `row_` follows the sheet as it fills.
class SheetWriter {
protected:
    explicit SheetWriter(ReportExporter& out) : out_(out) {}

    void Text(int column,
              const std::string& text,
              CellAlignment alignment = CellAlignment::Left,
              CellType type = CellType::Text) {
        // Writes at the current row without moving; callers advance row_ themselves.
        out_.TextOut(row_, column, text, alignment, type);
    }

    ReportExporter& out_;
    int row_ = 0;
};

// Writes the rows in order.
class ReportWriter : SheetWriter {
public:
    ReportWriter(const ReportSource& source, ReportExporter& out) : SheetWriter(out), source_(source) {}

    // Each step starts on the row where the previous one left row_: the speed test rows end one
    // past their last row, and the system information writes its first row there.
    void Write() {
        WriteTitle();
        WriteVerdict();
        WriteSpeedTestRows();
        WriteSystemInformation();
        WriteFixedDrives();
        WritePerformanceIndex();
        WriteSecurityGroup(source_.antiVirus, "Anti virus");
        WriteSecurityGroup(source_.antiSpyware, "Anti spyware");
        WriteSecurityGroup(source_.firewall, "Firewall");
        // Only the first three columns get a width; the others keep the exporter's default.
        out_.SetColumnWidth(0, 132);
        out_.SetColumnWidth(1, 132);
        out_.SetColumnWidth(2, 140);
    }

private:
    void WriteTitle() {
        out_.SetFont(22, true);
        Text(0, "PC speed test report :" + source_.computerName);
        out_.SetFont(10, true);
        // The date goes in column 7 of the title's row 0, in the smaller bold font.
        Text(7, source_.dateText);
    }

    void WriteVerdict() {
        out_.SetFont(8, true);
        // Absolute rows leave rows 1 to 3 and row 6 empty; the headings go in row 7 and the data
        // starts in row 8.
        row_ = 4;
        Text(0, "PC speed test result: ");
        Text(1, source_.resultCaption);
        row_ = 5;
        Text(0, "Final percentage:", CellAlignment::Right);
        // Written as an integer cell, so the sheet holds a number rather than text.
        Text(1, Trim(Int64ToStr(source_.finalPercentage)), CellAlignment::Right, CellType::Integer);
        out_.SetFont(8, true);
        row_ = 7;
        const char* headings[] = {"Type", "Parameter", "Value", "Unit", "Percentage"};
        for (int column = 0; column < 5; ++column) Text(column, headings[column]);
        row_ = 8;
    }

    void WriteSpeedTestRows() {
        // The loop advances row_ once per parameter. Values and percentages need at least as many
        // entries as there are parameters, while units may be shorter: a missing or empty unit
        // leaves column 3 empty.
        for (std::size_t i = 0; i < source_.parameters.size(); ++i, ++row_) {
            Text(0, "Speed test result");
            Text(1, source_.parameters[i]);
            Text(2, At(source_.parameterValues, i, "the parameter values"));
            if (i < source_.parameterUnits.size() && !source_.parameterUnits[i].empty())
                Text(3, source_.parameterUnits[i]);
            Text(4, Trim(At(source_.percentages, i, "the percentages")), CellAlignment::Right);
        }
    }

    void WriteSystemInformation() {
        // Positions in the systemInformation array for the three memory rows; their value is cut
        // to field 1 of its space-separated words, with "MB" put in the unit column.
        constexpr std::size_t kTotalMemory = 4, kAvailableMemory = 5, kAllocatedMemory = 6;
        const auto& rows = source_.systemInformation;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The first row shares the row where the speed test rows left off; each later row
            // moves down one.
            if (i > 0) ++row_;
            Text(0, "System information");
            Text(1, rows[i].caption);
            if (i == kTotalMemory || i == kAvailableMemory || i == kAllocatedMemory) {
                const CellType type = i == kAllocatedMemory ? CellType::Text : CellType::Integer;
                Text(2, Trim(ExtractField(rows[i].value, 1, U' ')), CellAlignment::Right, type);
                Text(3, "MB");
            } else {
                Text(2, rows[i].value);
            }
        }
    }

    void WriteFixedDrives() {
        for (const FixedDriveSpace& drive : source_.fixedDrives) {
            ++row_;
            const double gigabytes = static_cast<double>(drive.freeBytes) / kBytesPerGigabyte;
            Text(0, "System information");
            Text(1, source_.freeHardDiskSpaceCaption + " in " + std::string(1, drive.letter));
            // Free space to two decimals, right-aligned, with the unit in its own column.
            Text(2, FloatToFixedStr(7, 2, gigabytes), CellAlignment::Right);
            Text(3, "GB", CellAlignment::Right);
        }
    }

    // Name and value labels come in pairs, one pair to a row.
    void WritePerformanceIndex() {
        // A hidden panel writes nothing and moves no row.
        if (!source_.performanceIndexPanelVisible) return;
        ++row_;
        // Column 0 means a fresh row that needs its label. For name, value the name goes in column
        // 1 and the value in column 2, then the row advances; an odd count leaves the last row
        // with only a name.
        int column = 0;
        for (const std::string& caption : source_.performanceIndexLabels) {
            if (column == 0) {
                Text(0, "Windows performance index");
                column = 1;
            }
            Text(column, caption);
            if (column == 2) {
                column = 0;
                ++row_;
            } else {
                ++column;
            }
        }
    }

    void WriteSecurityGroup(const std::vector<std::string>& captions, const char* kind) {
        // Column 1 tells the three groups apart; each caption takes a row, written before row_
        // advances.
        for (const std::string& caption : captions) {
            Text(0, "AntiVirus");
            Text(1, kind);
            Text(2, caption);
            ++row_;
        }
    }

    const ReportSource& source_;
};

// The second sheet: the advice in sentences as the window shows them, then one row for each
// parameter with the points it holds back, the next verdict, and one row for each remedy.
class AdviceWriter : SheetWriter {
public:
    AdviceWriter(const ReportSource& source, ReportExporter& out) : SheetWriter(out), source_(source) {}

    void Write() {
        // AddSheet switches the exporter to the new sheet, and this writer's row_ starts again at
        // 0.
        out_.AddSheet("Advice");
        out_.SetFont(14, true);
        Text(0, "Why this verdict, and what would lift it :" + source_.computerName);
        out_.SetFont(8, false);
        row_ = 2;
        // The caption is empty only when no outcome was given, which tells "no test" apart from a
        // run without a verdict.
        if (!source_.advice) {
            Text(0, source_.resultCaption.empty() ? "No test has run." : "The last test gave no verdict to advise on.");
            return;
        }
        const Advice& advice = *source_.advice;
        // Each sentence takes its own row in column 0, and a blank row separates each block that
        // follows.
        for (const std::string& sentence : AdviceSentences(advice)) Line({sentence});
        ++row_;
        WriteParameters(advice);
        ++row_;
        WriteNextVerdict(advice);
        ++row_;
        WriteRemedies(advice);
        out_.SetColumnWidth(0, 420);
        for (int column = 1; column <= 5; ++column) out_.SetColumnWidth(column, 110);
    }

private:
    void Number(int column, std::int64_t value) {
        Text(column, std::to_string(value), CellAlignment::Right, CellType::Integer);
    }
    // Writes the texts into columns 0, 1, 2 … of the current row and then moves to the next row.
    void Line(std::initializer_list<std::string> texts) {
        int column = 0;
        for (const std::string& text : texts) Text(column++, text);
        ++row_;
    }
    void Headings(std::initializer_list<std::string> texts) {
        // Bold for the heading row only; the font goes back to regular size 8 for the rows below.
        out_.SetFont(8, true);
        Line(texts);
        out_.SetFont(8, false);
    }

    void WriteParameters(const Advice& advice) {
        Headings({"Parameter", "Key", "Percentage", "Points held back"});
        for (const ParameterAdvice& parameter : advice.parameters) {
            Text(0, parameter.name);
            Text(1, parameter.key);
            Text(2, Trim(FloatToFixedStr(0, 2, parameter.percentage)), CellAlignment::Right);
            // A parameter with no points held back shows "not claimed" instead of a number.
            if (parameter.pointsHeldBack)
                Number(3, *parameter.pointsHeldBack);
            else
                Text(3, "not claimed", CellAlignment::Right);
            ++row_;
        }
    }

    void WriteNextVerdict(const Advice& advice) {
        Headings({"Next verdict", "Result", "From rating"});
        if (!advice.nextVerdict) {
            Line({"None: this is the best verdict"});
            return;
        }
        Text(0, advice.nextVerdict->text);
        // The index is appended without a space, so index 4 gives "Result4".
        Text(1, "Result" + std::to_string(advice.nextVerdict->index));
        Number(2, advice.nextVerdict->fromRating);
        ++row_;
    }

    void WriteRemedies(const Advice& advice) {
        Headings({"What would lift it", "Key", "Kind", "Now", "Needed", "Unit"});
        // This line appears only when a next verdict exists but has no remedy; at the best verdict
        // the headings stand alone.
        if (advice.nextVerdict && advice.remedies.empty()) Line({"No single change reaches the next verdict"});
        for (const Remedy& remedy : advice.remedies) {
            Text(0, remedy.text);
            Text(1, remedy.key);
            Text(2, std::string(RemedyKindName(remedy.kind)));
            Amount(3, remedy, remedy.current, remedy.currentName);
            Amount(4, remedy, remedy.needed, remedy.neededName);
            Text(5, remedy.unit);
            ++row_;
        }
    }

    // Memory in whole MB, times and scores to the tenth, a system by its name.
    void Amount(int column, const Remedy& remedy, double value, const std::string& name) {
        // The unit decides the form: no unit shows the name, "MB" a rounded integer (2047.6 gives
        // 2048), and any other unit one decimal (12.34 gives "12.3").
        if (remedy.unit.empty())
            Text(column, name);
        else if (remedy.unit == "MB")
            Number(column, static_cast<std::int64_t>(std::llround(value)));
        else
            Text(column, Trim(FloatToFixedStr(0, 1, value)), CellAlignment::Right);
    }

    const ReportSource& source_;
};

}  // namespace

void CreateXLSXReport(const std::string& fileName, const ReportSource& source, ReportExporter& exporter) {
    exporter.BeginDoc(fileName);
    // The failure is held so that EndDoc always runs and keeps what was written; it is raised
    // afterwards.
    std::exception_ptr failure;
    try {
        ReportWriter(source, exporter).Write();
        AdviceWriter(source, exporter).Write();
    } catch (...) {
        failure = std::current_exception();
    }
    exporter.EndDoc();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace rigmeter

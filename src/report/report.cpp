#include "report/report.h"

#include <exception>

#include "support/errors.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

constexpr std::uint64_t kBytesPerGigabyte = 1073741824;

const std::string& At(const std::vector<std::string>& list, std::size_t index, const char* name) {
    if (index >= list.size()) throw EListError("List index out of bounds (" + std::to_string(index) + ") in " + name);
    return list[index];
}

// Writes the rows in order; `row` follows the sheet as it fills.
class ReportWriter {
public:
    ReportWriter(const ReportSource& source, ReportExporter& out) : source_(source), out_(out) {}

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
        out_.SetColumnWidth(0, 132);
        out_.SetColumnWidth(1, 132);
        out_.SetColumnWidth(2, 140);
    }

private:
    void Text(int column,
              const std::string& text,
              CellAlignment alignment = CellAlignment::Left,
              CellType type = CellType::Text) {
        out_.TextOut(row_, column, text, alignment, type);
    }

    void WriteTitle() {
        out_.SetFont(22, true);
        Text(0, "PC speed test report :" + source_.computerName);
        out_.SetFont(10, true);
        Text(7, source_.dateText);
    }

    void WriteVerdict() {
        out_.SetFont(8, true);
        row_ = 4;
        Text(0, "PC speed test result: ");
        Text(1, source_.resultCaption);
        row_ = 5;
        Text(0, "Final percentage:", CellAlignment::Right);
        Text(1, Trim(Int64ToStr(source_.finalPercentage)), CellAlignment::Right, CellType::Integer);
        out_.SetFont(8, true);
        row_ = 7;
        const char* headings[] = {"Type", "Parameter", "Value", "Unit", "Percentage"};
        for (int column = 0; column < 5; ++column) Text(column, headings[column]);
        row_ = 8;
    }

    void WriteSpeedTestRows() {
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
        constexpr std::size_t kTotalMemory = 4, kAvailableMemory = 5, kAllocatedMemory = 6;
        const auto& rows = source_.systemInformation;
        for (std::size_t i = 0; i < rows.size(); ++i) {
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
            Text(2, FloatToFixedStr(7, 2, gigabytes), CellAlignment::Right);
            Text(3, "GB", CellAlignment::Right);
        }
    }

    // Name and value labels come in pairs, one pair to a row.
    void WritePerformanceIndex() {
        if (!source_.performanceIndexPanelVisible) return;
        ++row_;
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
        for (const std::string& caption : captions) {
            Text(0, "AntiVirus");
            Text(1, kind);
            Text(2, caption);
            ++row_;
        }
    }

    const ReportSource& source_;
    ReportExporter& out_;
    int row_ = 0;
};

}  // namespace

void CreateXLSXReport(const std::string& fileName, const ReportSource& source, ReportExporter& exporter) {
    exporter.BeginDoc(fileName);
    std::exception_ptr failure;
    try {
        ReportWriter(source, exporter).Write();
    } catch (...) {
        failure = std::current_exception();
    }
    exporter.EndDoc();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace rigmeter

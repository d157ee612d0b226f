// A spreadsheet writer that keeps every cell, so a report test can read the sheet back.
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "report/exporter.h"

namespace rigmeter {

struct Cell {
    std::string text;
    int points;
    bool bold;
    CellAlignment alignment;
    CellType type;
    bool operator==(const Cell&) const = default;
};

// Keeps every call, so a test can read the sheet back cell by cell.
class RecordingExporter : public ReportExporter {
public:
    void BeginDoc(const std::string& fileName) override { begun = fileName; }
    void SetFont(int p, bool b) override { points = p, bold = b; }
    void TextOut(int row, int column, const std::string& text, CellAlignment a, CellType t) override {
        cells[{row, column}] = Cell{text, points, bold, a, t};
    }
    void SetColumnWidth(int column, double width) override { widths[column] = width; }
    void EndDoc() override { ++ended; }

    // One line per row: the texts of columns 0 to 4 joined by "|".
    std::string Rows(int from, int to) const {
        std::ostringstream out;
        for (int row = from; row <= to; ++row) {
            for (int column = 0; column < 5; ++column) {
                auto found = cells.find({row, column});
                out << (column ? "|" : "") << (found == cells.end() ? "" : found->second.text);
            }
            out << "\n";
        }
        return out.str();
    }
    const Cell& At(int row, int column) const { return cells.at({row, column}); }

    std::string begun;
    int points = 0;
    bool bold = false;
    std::map<std::pair<int, int>, Cell> cells;
    std::map<int, double> widths;
    int ended = 0;
};

}  // namespace rigmeter

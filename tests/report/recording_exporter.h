// A spreadsheet writer that keeps every cell, so a report test can read the sheet back.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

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

using Cells = std::map<std::pair<int, int>, Cell>;

// Keeps every call, so a test can read the sheets back cell by cell: the first sheet's cells and
// widths in `cells` and `widths`, each added sheet's in `sheets` under its name.
class RecordingExporter : public ReportExporter {
public:
    void BeginDoc(const std::string& fileName) override { begun = fileName; }
    void SetFont(int p, bool b) override { points = p, bold = b; }
    void TextOut(int row, int column, const std::string& text, CellAlignment a, CellType t) override {
        (*current_)[{row, column}] = Cell{text, points, bold, a, t};
    }
    void SetColumnWidth(int column, double width) override {
        if (current_ == &cells) widths[column] = width;
    }
    void AddSheet(const std::string& name) override {
        sheetNames.push_back(name);
        current_ = &sheets[name];
    }
    void EndDoc() override { ++ended; }

    // One line per row: the texts of columns 0 to `lastColumn` joined by "|".
    static std::string Rows(const Cells& sheet, int from, int to, int lastColumn = 4) {
        std::ostringstream out;
        for (int row = from; row <= to; ++row) {
            for (int column = 0; column <= lastColumn; ++column) {
                auto found = sheet.find({row, column});
                out << (column ? "|" : "") << (found == sheet.end() ? "" : found->second.text);
            }
            out << "\n";
        }
        return out.str();
    }
    std::string Rows(int from, int to) const { return Rows(cells, from, to); }
    const Cell& At(int row, int column) const { return cells.at({row, column}); }

    std::string begun;
    int points = 0;
    bool bold = false;
    Cells cells;
    std::map<int, double> widths;
    std::vector<std::string> sheetNames;  // those added after the first
    std::map<std::string, Cells> sheets;
    int ended = 0;

private:
    Cells* current_ = &cells;
};

}  // namespace rigmeter

// Rows of labels created at run time on a panel: a name cell on the left and, for two-column
// rows, a value cell whose text ends at a fixed line and grows to the left.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/label.h"

namespace rigmeter {

// Creates a cell, hidden, on the panel and returns it; the caller shows it. A name cell is named
// "Label" + row number, a value cell "LabelValue" + row number. The cell takes the panel's font
// face at this moment and keeps it; a value cell is bold, 10 points and right-aligned, its
// right edge one blank (in its font) right of `left`.
Label&
AddResultLabel(Container& panel, int left, int top, int height, const std::string& text, bool isValue, int rowNumber);

// Frees every label that is a direct child of the panel, last first. An error is written to the
// log and ends the walk; nothing is raised.
void RemoveResultLabels(Container& panel, const std::function<void(std::string_view)>& writeLog);

// The two-column layout: for each index a name cell at left 17 and a value cell at left 490,
// both 14 high, rows 29 pixels apart from `firstTop`, numbered from `firstRow`. The cells are
// created name, value, name, value, and shown in that order.
void AddResultRows(Container& panel,
                   const std::vector<std::string>& names,
                   const std::vector<std::string>& values,
                   int firstTop,
                   int firstRow);

// What each row's number means, right of its value: a unit cell at left 500 for each non-empty
// unit, in the rows' places from `firstTop`, named "LabelUnit" + row number.
void AddUnitCells(Container& panel, const std::vector<std::string>& units, int firstTop, int firstRow);

}  // namespace rigmeter

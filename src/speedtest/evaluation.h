// The evaluation of a test run: every parameter row rated by the range its settings element
// gives, the operating system's own percentage, the rating formula with the percentages put in,
// the final rating and its verdict.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pcinfo/os_info.h"
#include "speedtest/free_space.h"
#include "speedtest/parameter_rows.h"

namespace rigmeter {

class TQvXMLBrowser;
class TQvXMLNode;

// The front end's part of the evaluation: its progress and the warning about the formula.
class EvaluationView {
public:
    virtual ~EvaluationView() = default;
    // The please-wait window takes this message (and keeps its gauge).
    virtual void ShowWaitText(const std::string& message) = 0;
    virtual void SetProgress(int minimum, int maximum, int position) = 0;
    // A warning box with an OK button; returns when it is confirmed.
    virtual void WarnFormulaFailed(const std::string& message) = 0;
};

// A verdict of the settings file: Result1 (not ok) to Result5 (excellent) and its sentence.
struct Verdict {
    int index = 0;
    std::string text;
};

// What the evaluation found. Without a rating the evaluation failed (`error` says why); a rating
// that no verdict limit covers has no verdict.
struct EvaluationResult {
    std::optional<std::int32_t> rating;
    std::optional<Verdict> verdict;
    bool formulaFailed = false;  // the rating is the plain average of the percentages
    std::string error;
};

// The verdict whose limit is the first at or above `rating`; none when the settings have no
// verdicts or every limit lies below the rating.
std::optional<Verdict> FindVerdict(TQvXMLBrowser& settings, std::int32_t rating);

// The operating-system code of the settings file for this record; none when the system earns no
// percentage (Windows 2000 and older, Windows XP before service pack 3).
std::optional<std::string> OperatingSystemCode(const TOS& os);

// A percentage of `value` in the range min..max: 0 at or below min or when max is 0, otherwise
// value / max x 100, at most 100 (no lower limit).
double RangePercentage(double value, std::int32_t min, std::int32_t max);

// The rating formula of the settings for a run with or without a Windows performance index; empty
// when the settings have none.
std::string RatingFormula(TQvXMLBrowser& settings, bool windowsIndexAvailable);

// Whether a row with this settings key (any case) carries no number to rate: the operating-system
// and processor rows.
bool IsUnratedKey(const std::string& key);

// The percentage the list `systems` (OperatingSys) gives the system `code`: that of its first entry
// with the code, else that of the last entry; 0 for an empty list.
double OperatingSystemPercentage(TQvXMLBrowser& settings, TQvXMLNode* systems, const std::string& code);

// `formula` with each `word` replaced by the percentage as the evaluation writes it; an empty word
// changes nothing.
std::string PutPercentage(const std::string& formula, const std::string& word, double percentage);

// A percentage as the plain average reads it: as the evaluation shows it, with two decimals.
double ShownPercentage(double percentage);

struct FormulaRating {
    std::int32_t rating = 0;
    bool formulaFailed = false;  // the rating is the plain average of the percentages
};

// The rating from a formula whose words are replaced by their percentages: its value cut to a whole
// number. When the formula is empty or fails (logged), `fallingBack` is called and the rating is
// the plain average of `shownPercentages`. At most 100. Raises EInvalidOp when the formula fails
// and there is nothing to average.
FormulaRating RateFormula(const std::string& formula,
                          const std::vector<double>& shownPercentages,
                          const LogLine& log,
                          const std::function<void()>& fallingBack = {});

// The number texts of the evaluation.
std::string PercentageText(double percentage);        // "75.50"
std::string PaddedPercentageText(double percentage);  // "   75.50": width 5, 2 decimals

class TestEvaluation {
public:
    TestEvaluation(TQvXMLBrowser& settings,
                   ParameterTable& table,
                   bool windowsIndexAvailable,
                   const TOS& os,
                   std::int32_t& finalPerc,
                   EvaluationView& view,
                   LogLine log);

    // Rates every row, adds the operating system, evaluates the formula and finds the verdict.
    // Never raises: an error ends the evaluation, is logged and is part of the result.
    EvaluationResult ProcessTestResult();

    // Rates row `row` by the settings element `name` (upper case) and puts its percentage into
    // the formula.
    void CalculatePercentage(const std::string& name, double value, std::size_t row);
    // The final rating from the formula, or the plain average of the percentages when it fails.
    void EvaluateResult();

    const std::string& Formula() const { return formula_; }
    const std::vector<std::string>& Percentages() const { return percentages_; }

private:
    void RateRows();
    void AddOperatingSystem();

    TQvXMLBrowser& settings_;
    ParameterTable& table_;
    bool windowsIndexAvailable_;
    TOS os_;
    std::int32_t& finalPerc_;
    EvaluationView& view_;
    LogLine log_;
    std::string formula_;
    std::vector<std::string> percentages_;
    EvaluationResult result_;
    int progressStep_ = 0;
};

}  // namespace rigmeter

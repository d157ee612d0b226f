// What would lift a verdict: for each rated parameter the points the rating would gain if that
// parameter alone earned 100 %, the next verdict, and for each parameter that alone can reach it
// the smallest change that does, in the parameter's own unit. Every rating here comes from the
// program's own evaluation (the settings' formula, or the plain average when the formula fails),
// so a formula of any shape is searched rather than solved; the search assumes only that the
// rating does not fall when one percentage rises, and claims nothing for a parameter where it
// finds that it does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pcinfo/system_info.h"

namespace rigmeter {

class TQvXMLBrowser;

// A row of the parameter table as the evaluation rates it: its settings key (RAM, AvailableRAM,
// HARDDISKSPEED, MULTITHREAD, WindowsExpIndex ...) and the number it read from the row.
struct AdviceRow {
    std::string key;
    double value = 0;
    std::string name;  // as the table shows it ("Total memory")
};

// What the evaluation had.
struct AdviceInput {
    std::vector<AdviceRow> rows;         // in table order
    std::optional<std::string> osCode;   // the system's settings code (OSWIN7 ...); none when it earns nothing
    std::string osName;                  // the system as the table names it
    bool windowsIndexAvailable = false;  // which of the two formulas applies
    std::optional<double> diskSeconds;   // the tests' times as measured, in tenths
    std::optional<double> processorSeconds;
};

// The rows of a parameter table that the evaluation rates, with their numbers as it reads them:
// the operating-system and processor rows are left out.
std::vector<AdviceRow> AdviceRows(const std::vector<ParameterRow>& rows);

enum class RemedyKind {
    now,       // free memory: close other programs and test again
    hardware,  // memory, disk, processor, the performance index
    windows,   // the operating system
};

// "now", "hardware", "windows".
std::string_view RemedyKindName(RemedyKind kind);

// The smallest change of one parameter that reaches the next verdict.
struct Remedy {
    std::string key;  // the settings key, OperatingSys for the system
    RemedyKind kind = RemedyKind::hardware;
    std::string unit;  // "MB", "s" or "score"; empty for the operating system
    double current = 0;
    double needed = 0;                    // the least memory or score, the slowest time
    std::string currentName, neededName;  // the operating system's, as people name it
    std::string text;                     // "memory of at least 12 GB (now 8 GB)"
};

enum class Reach {
    unclaimed,  // no next verdict, or the rating fell as the parameter rose: nothing is claimed
    alone,      // this parameter alone can reach the next verdict
    notAlone,   // no value of this parameter alone reaches it
};

struct ParameterAdvice {
    std::string key;
    std::string name;  // as the table shows it; "Operating system" for the system
    double percentage = 0;
    std::optional<std::int32_t> pointsHeldBack;  // none when nothing is claimed
    Reach reach = Reach::unclaimed;
    std::optional<Remedy> remedy;  // with Reach::alone, when the change can be named in its unit
};

struct NextVerdict {
    int index = 0;
    std::string text;
    std::int32_t fromRating = 0;  // the lowest rating that earns it
};

struct Advice {
    std::int32_t rating = 0;
    bool formulaFailed = false;               // the rating is the plain average, and so is every rating here
    std::optional<NextVerdict> nextVerdict;   // none at the top
    std::vector<ParameterAdvice> parameters;  // the rated rows in table order, then the system
    std::vector<Remedy> remedies;             // those that need no purchase first, then hardware, then Windows
};

// The advice for what the evaluation had. Raises what the evaluation raises when it finds no
// rating at all (a failed formula with nothing to average).
Advice AdviseOn(TQvXMLBrowser& settings, const AdviceInput& input);

// The advice in words a person understands, one sentence each: what held the rating back most (up
// to three parameters that hold back points, most first), then what would reach the next verdict, or
// that no single change does, or that the verdict is the best there is.
std::vector<std::string> AdviceSentences(const Advice& advice);

// The system of a settings code as people name it ("Windows 7"); the code itself when unknown.
std::string OperatingSystemName(const std::string& code);

}  // namespace rigmeter

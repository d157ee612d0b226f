/*
 * Builds a ReportSource from the main window's pieces: the heading, the startup findings, the
 * parameter rows and the optional outcome of the last check. Without an outcome the result caption
 * stays empty, the percentage stays 0, there is no advice and every unit is empty; AdviceWriter
 * tells "no test has run" from that empty caption. The four parameter lists gain one entry per row
 * together, so they keep the same length that ReportWriter's checked access expects.
 */
#include "report/report_source.h"

#include "support/localized.h"
#include "support/prj_const.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

// Firewall breaks out to the return after the switch, which also catches any other value of the
// enum.
std::vector<std::string>& GroupOf(ReportSource& source, SecurityGroup group) {
    switch (group) {
        case SecurityGroup::antiVirus:
            return source.antiVirus;
        case SecurityGroup::antiSpyware:
            return source.antiSpyware;
        case SecurityGroup::firewall:
            break;
    }
    return source.firewall;
}

void AddSystemInformation(ReportSource& source, const SystemInformation& info) {
    // The order must match systemInformation's nine slots, and ReportWriter takes slots 4 to 6 as
    // the memory rows.
    const CaptionValue* rows[] = {&info.operatingSystem, &info.osLanguage,  &info.processor,
                                  &info.numberOfCores,   &info.totalMemory, &info.availableMemory,
                                  &info.allocatedMemory, &info.displayMode, &info.userRights};
    for (std::size_t i = 0; i < source.systemInformation.size(); ++i)
        source.systemInformation[i] = {rows[i]->caption, rows[i]->value};
    source.freeHardDiskSpaceCaption = info.freeHardDiskSpace.caption;
    for (const FixedDrive& drive : info.fixedDrives)
        source.fixedDrives.push_back({drive.letter, drive.freeBytesForUser});
}

}  // namespace

ReportSource MakeReportSource(const ReportHeading& heading,
                              const StartupFindings& findings,
                              const std::vector<ParameterRow>& rows,
                              const std::optional<CheckOutcome>& outcome) {
    ReportSource source;
    source.computerName = heading.computerName;
    source.dateText = heading.dateText;
    if (outcome) {
        source.resultCaption = OutcomeText(*outcome);
        // An outcome without a standing rating gives a final percentage of 0.
        source.finalPercentage = outcome->StandingRating().value_or(0);
        source.advice = outcome->advice;
    }
    for (const ParameterRow& row : rows) {
        // A unit is pushed for every row, empty when there is no outcome, so parameterUnits has
        // the same length as parameters.
        source.parameterUnits.push_back(outcome ? TimedTestUnit(*outcome, row.settingsKey) : "");
        source.parameters.push_back(row.name);
        source.parameterValues.push_back(row.value);
        source.percentages.push_back(row.percentage);
    }
    AddSystemInformation(source, findings.system);
    // Flattened into caption, value pairs, which WritePerformanceIndex lays out one pair to a row.
    for (const CaptionValue& score : findings.performanceIndex.windowsIndex) {
        source.performanceIndexLabels.push_back(score.caption);
        source.performanceIndexLabels.push_back(score.value);
    }
    for (const SecurityRow& row : findings.security.tab.rows) GroupOf(source, row.group).push_back(row.text);
    return source;
}

}  // namespace rigmeter

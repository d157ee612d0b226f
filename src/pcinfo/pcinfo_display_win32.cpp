// The display side of the System information and Windows performance index tabs: the main
// window's routines copy what the queries gathered into labels, lists and the drive list.
#include <exception>

#include "app/main_form.h"
#include "app/result_rows.h"
#include "pcinfo/perf_index.h"
#include "pcinfo/system_info.h"

namespace rigmeter {

namespace {

void SetRow(Label& name, Label& value, const CaptionValue& row) {
    name.SetCaption(row.caption);
    value.SetCaption(row.value);
}

void AppendParameterRow(TfrmSpeedTest& form, const ParameterRow& row) {
    form.stPCSpeedParameter->push_back(row.name);
    form.stPCSpeedParameterValue->push_back(row.value);
    form.stPCSpeedPVSName->push_back(row.settingsKey);
    form.stPCSpeedPercentageValue->push_back(row.percentage);
}

void ShowDrives(DropDownList& list, const DriveSummary& drives) {
    std::vector<DropDownItem> items;
    for (const DriveListItem& item : drives.items) items.push_back({item.shown, item.stored});
    list.SetItems(std::move(items));
    if (drives.selectedItem >= 0) list.SetItemIndex(drives.selectedItem);
    list.SetEnabled(drives.listEnabled);
}

}  // namespace

std::unique_ptr<PcSystem> TfrmSpeedTest::MakePcSystem() { return MakeWindowsPcSystem(); }

TOS TfrmSpeedTest::OperatingSystemInfo() { return GetOsInfo(); }

std::unique_ptr<AssessmentStore> TfrmSpeedTest::MakeAssessmentStore() { return MakeWindowsAssessmentStore(); }

// Errors are left to start-up's handler: without the system information the test cannot run.
void TfrmSpeedTest::GetAndDisplayPCInfo() {
    const SystemInformation info = GetPCInfo(*MakePcSystem(), [this](const std::string& line) { WriteLog(line); });
    SetRow(*lblOperatingSystem, *lblOperatingSystemValue, info.operatingSystem);
    SetRow(*lblOSLanguage, *lblOSLanguageValue, info.osLanguage);
    SetRow(*lblCPUSpeed, *lblCPUSpeedValue, info.processor);
    SetRow(*lblNumberofCPU, *lblNumberofCPUValue, info.numberOfCores);
    SetRow(*lblTotalMemory, *lblTotalMemoryValue, info.totalMemory);
    SetRow(*lblAvailableMemory, *lblAvailableMemoryValue, info.availableMemory);
    SetRow(*lblAllocatedMemory, *lblAllocatedMemoryValue, info.allocatedMemory);
    SetRow(*lblDisplayMode, *lblDisplayModeValue, info.displayMode);
    SetRow(*lblUserAdminRights, *lblUserAdminRightsValue, info.userRights);
    for (const ParameterRow& row : info.parameterRows) AppendParameterRow(*this, row);
    ShowDrives(*cmbTintarelDrive, info.drives);
    SetRow(*lblFreeHDSpace, *lblFreeHDSpaceValue, info.freeHardDiskSpace);
}

// The tab stays hidden unless the newest assessment gave at least one score; without one the
// parameter table says that no index is available, and the evaluation rates the PC without it.
// Never raises: the start-up goes on without the index.
void TfrmSpeedTest::GetKeyValuesFromWindowsExperienceIndex() {
    try {
        pgResult->SetTabVisible(*tabPerfIndex, false);
        RemoveResultLabels(*pnlWindowsPerfIndex, [this](std::string_view line) { WriteLog(line); });
        const PerformanceIndex index = rigmeter::GetKeyValuesFromWindowsExperienceIndex(
            OperatingSystemInfo(), *MakeAssessmentStore(), [this](const std::string& line) { WriteLog(line); });
        for (const CaptionValue& score : index.windowsIndex) {
            stWindowsListName->push_back(score.caption);
            stWindowsListValue->push_back(score.value);
        }
        for (const ParameterRow& row : index.parameterRows) AppendParameterRow(*this, row);
        pgResult->SetTabVisible(*tabPerfIndex, index.tabVisible);
        AddResultRows(*pnlWindowsPerfIndex, *stWindowsListName, *stWindowsListValue, kPerfIndexFirstTop,
                      kPerfIndexFirstRowNumber);
    } catch (const std::exception& e) {
        WriteLog(std::string("   Error :") + e.what());
    }
}

}  // namespace rigmeter

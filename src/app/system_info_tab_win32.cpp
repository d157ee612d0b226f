// The System information and Windows performance index tabs: what start-up's queries found, copied
// into labels, result rows and the drive list.
#include <exception>

#include "app/main_form.h"
#include "pcinfo/perf_index.h"
#include "pcinfo/system_info.h"
#include "ui/result_rows.h"

namespace rigmeter {

namespace {

void SetRow(Label& name, Label& value, const CaptionValue& row) {
    name.SetCaption(row.caption);
    value.SetCaption(row.value);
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

std::unique_ptr<AssessmentStore> TfrmSpeedTest::MakeAssessmentStore() { return MakeWindowsAssessmentStore(); }

// Errors are left to start-up's handler: without the system information the test cannot run.
SystemInformation TfrmSpeedTest::QuerySystemInformation() {
    return GetPCInfo(*MakePcSystem(), [this](const std::string& line) { WriteLog(line); });
}

void TfrmSpeedTest::ShowSystemInformation(const SystemInformation& info) {
    SetRow(*lblOperatingSystem, *lblOperatingSystemValue, info.operatingSystem);
    SetRow(*lblOSLanguage, *lblOSLanguageValue, info.osLanguage);
    SetRow(*lblCPUSpeed, *lblCPUSpeedValue, info.processor);
    SetRow(*lblNumberofCPU, *lblNumberofCPUValue, info.numberOfCores);
    SetRow(*lblTotalMemory, *lblTotalMemoryValue, info.totalMemory);
    SetRow(*lblAvailableMemory, *lblAvailableMemoryValue, info.availableMemory);
    SetRow(*lblAllocatedMemory, *lblAllocatedMemoryValue, info.allocatedMemory);
    SetRow(*lblDisplayMode, *lblDisplayModeValue, info.displayMode);
    SetRow(*lblUserAdminRights, *lblUserAdminRightsValue, info.userRights);
    ShowDrives(*cmbTintarelDrive, info.drives);
    SetRow(*lblFreeHDSpace, *lblFreeHDSpaceValue, info.freeHardDiskSpace);
}

// Never raises: the start-up goes on without the index, and the evaluation rates the PC without it.
PerformanceIndex TfrmSpeedTest::QueryPerformanceIndex(const TOS& os) {
    try {
        return GetKeyValuesFromWindowsExperienceIndex(os, *MakeAssessmentStore(),
                                                      [this](const std::string& line) { WriteLog(line); });
    } catch (const std::exception& e) {
        WriteLog(std::string("   Error :") + e.what());
        return {};
    }
}

// The tab stays hidden unless the newest assessment gave at least one score.
void TfrmSpeedTest::ShowPerformanceIndex(const PerformanceIndex& index) {
    try {
        pgResult->SetTabVisible(*tabPerfIndex, false);
        RemoveResultLabels(*pnlWindowsPerfIndex, [this](std::string_view line) { WriteLog(line); });
        pgResult->SetTabVisible(*tabPerfIndex, index.tabVisible);
        AddResultRows(*pnlWindowsPerfIndex, *stWindowsListName, *stWindowsListValue, kPerfIndexFirstTop,
                      kPerfIndexFirstRowNumber);
    } catch (const std::exception& e) {
        WriteLog(std::string("   Error :") + e.what());
    }
}

}  // namespace rigmeter

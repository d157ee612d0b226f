// The System information tab as texts: what GetAndDisplayPCInfo shows in its labels, adds to the
// parameter table and offers in the drive list. The display side only copies these into controls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pcinfo/os_info.h"
#include "pcinfo/pc_system.h"
#include "support/log_sink.h"

namespace rigmeter {

struct CaptionValue {
    std::string caption;
    std::string value;
};

// One row of the parameter table: display name, measured value, settings key, percentage.
struct ParameterRow {
    std::string name;
    std::string value;
    std::string settingsKey;
    std::string percentage;
};

// An item of the drive list: the drive letter is shown, the free space is stored.
struct DriveListItem {
    std::string shown;   // "C"
    std::string stored;  // "123.457 GB"
};

struct FixedDrive {
    char letter = 'C';
    std::uint64_t freeBytesForUser = 0;
    std::uint64_t totalBytes = 0;
};

// The drive list and the free-space label, made from the fixed drives.
struct DriveSummary {
    std::vector<DriveListItem> items;
    int selectedItem = -1;      // the first item, or -1 for an empty list
    bool listEnabled = false;   // only when there is a choice
    std::string freeSpaceText;  // one line per fixed drive, CR LF between lines
};

struct SystemInformation {
    // The ten rows of the tab, top to bottom: localized caption and value text.
    CaptionValue operatingSystem;
    CaptionValue osLanguage;
    CaptionValue processor;
    CaptionValue numberOfCores;
    CaptionValue totalMemory;
    CaptionValue availableMemory;
    CaptionValue allocatedMemory;
    CaptionValue displayMode;
    CaptionValue userRights;
    CaptionValue freeHardDiskSpace;
    // Operating system, total memory, available memory, in this order.
    std::vector<ParameterRow> parameterRows;
    DriveSummary drives;
    // Every fixed drive, those with no free space included (the report lists them).
    std::vector<FixedDrive> fixedDrives;
    TOS os;
};

// The description, " build " and the build number.
std::string OperatingSystemText(const TOS& os);
// Runs of blanks become one blank; blanks at both ends go.
std::string CollapseBlanks(std::string_view text);
// The name of processor 0 with its blanks collapsed; "" without one.
std::string ProcessorName(const std::vector<ProcessorKey>& keys);
// Processor 0 always counts; every other key counts when it has a name.
int NumberOfProcessors(const std::vector<ProcessorKey>& keys);
// Bytes to whole megabytes, halves rounded up.
std::uint64_t RoundedMegabytes(std::uint64_t bytes);
// "F/T MB (free/total)" in whole megabytes.
std::string PhysicalMemoryText(const PhysicalMemory& memory);
// F and T read back from the memory text: the part before the first blank, split at "/".
struct FreeAndTotal {
    std::string free;
    std::string total;
};
FreeAndTotal SplitPhysicalMemoryText(const std::string& text);
// "N Bytes", or KB, MB, GB with two truncated decimals after `separator` ("," when empty).
std::string AllocatedMemoryText(std::uint64_t bytes, std::string_view separator);
// "1920x1080, 32 bit".
std::string DisplayModeText(const ScreenMode& screen);
// The localized text for an administrator or not.
std::string UserRightsText(bool administrator);
// The drive list and the label text for the given fixed drives, in their order.
DriveSummary DescribeFixedDrives(const std::vector<FixedDrive>& drives);
// The fixed drives from A to Z.
std::vector<FixedDrive> QueryFixedDrives(PcSystem& system);

// Everything GetAndDisplayPCInfo shows, in the order it shows it. Writes the routine's name to
// the log first, so the display side does not log it again.
SystemInformation GetPCInfo(PcSystem& system, const LogSink& log);

}  // namespace rigmeter

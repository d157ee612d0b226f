/*
 * Turns what a PcSystem reports into the texts of the System information tab. GetPCInfo queries
 * the system in tab order and wraps each text with its localized caption. It adds the operating
 * system and both memory figures as parameter rows, each with percentage "0". Memory is formatted
 * by PhysicalMemoryText and read back by SplitPhysicalMemoryText, so the labels and the parameter
 * values share the same whole-megabyte figures. Drives are queried by letter, then summarised into
 * the drive list, its selection and the free-space label.
 */
#include "pcinfo/system_info.h"

#include <cmath>

#include "support/localized.h"
#include "support/prj_const.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

// Binary units: each step is 1024 times the one before.
constexpr std::uint64_t kKilobyte = 1024;
constexpr std::uint64_t kMegabyte = kKilobyte * 1024;
constexpr std::uint64_t kGigabyte = kMegabyte * 1024;

std::string TrimLeadingBlanks(std::string text) {
    // A text made only of blanks becomes empty, because find_first_not_of gives npos and erase
    // then removes everything.
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// Hundredths with the separator before the last two digits: 984 gives "9.84".
std::string HundredthsText(std::uint64_t hundredths, std::string_view separator) {
    const std::uint64_t fraction = hundredths % 100;
    // A fraction below ten gets a leading zero, so 905 gives "9.05" and not "9.5".
    return std::to_string(hundredths / 100) + std::string(separator) + (fraction < 10 ? "0" : "") +
           std::to_string(fraction);
}

std::string FreeGigabytesItemText(double freeGigabytes) {
    // The fixed-point text with three decimals loses any leading blanks before the unit is added.
    return TrimLeadingBlanks(FloatToFixedStr(7, 3, freeGigabytes)) + " GB";
}

std::string DriveLine(const FixedDrive& drive, double freeGigabytes) {
    // Free space is truncated and total space is divided down to whole gigabytes, so
    // 250,000,000,000 total bytes show as 232.
    const auto freeWhole = static_cast<std::int64_t>(std::trunc(freeGigabytes));
    const auto totalWhole = static_cast<std::int64_t>(drive.totalBytes / kGigabyte);
    return Int64ToStr(freeWhole) + "/" + Int64ToStr(totalWhole) + " GB on " + std::string(1, drive.letter) + " " +
           LoadLocalizedText(sDrive);
}

CaptionValue Row(TextId caption, std::string value) { return {LoadLocalizedText(caption), std::move(value)}; }

ParameterRow StartUpParameter(TextId name, std::string value, TextId key) {
    return {LoadLocalizedText(name), std::move(value), LoadLocalizedText(key), "0"};
}

}  // namespace

std::string OperatingSystemText(const TOS& os) { return os.description + " build " + std::to_string(os.build); }

std::string CollapseBlanks(std::string_view text) {
    std::string result;
    for (char c : text) {
        // Skips a blank at the start or right after another blank, so each run keeps one blank. At
        // most one trailing blank survives the loop, and it is removed next. For example, "  Intel
        // Core " gives "Intel Core".
        if (c == ' ' && (result.empty() || result.back() == ' ')) continue;
        result.push_back(c);
    }
    if (!result.empty() && result.back() == ' ') result.pop_back();
    return result;
}

std::string ProcessorName(const std::vector<ProcessorKey>& keys) {
    for (const ProcessorKey& key : keys) {
        if (key.keyName == "0") return CollapseBlanks(key.processorName);
    }
    return "";
}

// Counts every named key rather than stopping at a gap or at a fixed limit, so a machine with
// many logical processors shows its true number.
int NumberOfProcessors(const std::vector<ProcessorKey>& keys) {
    // Starts at one for processor 0 whether or not its key is listed, so an empty list gives 1.
    int count = 1;
    for (const ProcessorKey& key : keys) {
        if (key.keyName != "0" && !key.processorName.empty()) ++count;
    }
    return count;
}

// The comparison adds 1 when the remainder is half a megabyte or more: 1,572,864 bytes give 2, and
// one byte less gives 1.
std::uint64_t RoundedMegabytes(std::uint64_t bytes) { return bytes / kMegabyte + (bytes % kMegabyte >= kMegabyte / 2); }

std::string PhysicalMemoryText(const PhysicalMemory& memory) {
    return std::to_string(RoundedMegabytes(memory.availableBytes)) + "/" +
           std::to_string(RoundedMegabytes(memory.totalBytes)) + " MB (free/total)";
}

FreeAndTotal SplitPhysicalMemoryText(const std::string& text) {
    // The first blank-separated field is "F/T". For "2048/8192 MB (free/total)", free is "2048"
    // and total is "8192".
    const std::string figures = ExtractField(text, 1, U' ');
    auto trimmed = [](std::string part) {
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        return part;
    };
    return {trimmed(ExtractField(figures, 1, U'/')), trimmed(ExtractField(figures, 2, U'/'))};
}

std::string AllocatedMemoryText(std::uint64_t bytes, std::string_view separator) {
    if (separator.empty()) separator = ",";
    if (bytes < kKilobyte) return std::to_string(bytes) + " Bytes";
    // 1536 bytes give 153600 / 1024 = 150 hundredths, shown as "1,50 KB" with the default
    // separator.
    if (bytes < kMegabyte) return HundredthsText(bytes * 100 / 1024, separator) + " KB";
    // Dividing to whole kilobytes, or megabytes, before scaling by 100 truncates early and keeps
    // the product small.
    if (bytes < kGigabyte) return HundredthsText(bytes / 1024 * 100 / 1024, separator) + " MB";
    return HundredthsText(bytes / 1024 / 1024 * 100 / 1024, separator) + " GB";
}

std::string DisplayModeText(const ScreenMode& screen) {
    return std::to_string(screen.width) + "x" + std::to_string(screen.height) + ", " +
           std::to_string(screen.bitsPerPixel * screen.colourPlanes) + " bit";
}

std::string UserRightsText(bool administrator) {
    return LoadLocalizedText(administrator ? sUserIsAdministrator : sUserIsNoAdministrator);
}

// A drive without free space is named in the label but cannot be chosen in the list.
DriveSummary DescribeFixedDrives(const std::vector<FixedDrive>& drives) {
    DriveSummary summary;
    for (const FixedDrive& drive : drives) {
        const double freeGigabytes = static_cast<double>(drive.freeBytesForUser) / static_cast<double>(kGigabyte);
        if (!summary.freeSpaceText.empty()) summary.freeSpaceText += "\r\n";
        // Only a drive with exactly zero free bytes is left out of the list; its line in the label
        // is still written.
        if (freeGigabytes != 0)
            summary.items.push_back({std::string(1, drive.letter), FreeGigabytesItemText(freeGigabytes)});
        summary.freeSpaceText += DriveLine(drive, freeGigabytes);
    }
    summary.selectedItem = summary.items.empty() ? -1 : 0;
    summary.listEnabled = summary.items.size() > 1;
    return summary;
}

std::vector<FixedDrive> QueryFixedDrives(PcSystem& system) {
    std::vector<FixedDrive> drives;
    const std::uint32_t mask = system.LogicalDriveMask();
    // Bits 0 to 25 of the mask stand for drives A to Z; any other bits are ignored.
    for (int index = 0; index < 26; ++index) {
        if ((mask & (1u << index)) == 0) continue;
        const char letter = static_cast<char>('A' + index);
        const std::string root = std::string(1, letter) + ":\\";
        // Only fixed drives are measured; other drives are never asked for their space.
        if (system.KindOfDrive(root) != DriveKind::fixed) continue;
        const DiskSpace space = system.SpaceOfDrive(root);
        drives.push_back({letter, space.freeBytesForUser, space.totalBytes});
    }
    return drives;
}

SystemInformation GetPCInfo(PcSystem& system, const LogSink& log) {
    Log(log, "GetAndDisplayPCInfo");
    SystemInformation info;
    // The OS is classified first because the operating-system text is built from info.os.
    info.os = ClassifyOs(system.OsVersion());
    const std::vector<ProcessorKey> processors = system.ProcessorKeys();
    info.operatingSystem = Row(sOperatingSystem, OperatingSystemText(info.os));
    info.osLanguage = Row(sOsLanguage, system.SystemLanguageName());
    info.processor = Row(sProcessorLabel, ProcessorName(processors));
    info.numberOfCores = Row(sNumberOfCores, std::to_string(NumberOfProcessors(processors)));
    info.allocatedMemory =
        Row(sAllocatedMemory, AllocatedMemoryText(system.AllocatedBytes(), system.UserDecimalSeparator()));
    info.displayMode = Row(sDisplayMode, DisplayModeText(system.Screen()));
    info.userRights = Row(sWindowsUserRights, UserRightsText(system.IsAdministrator()));
    info.parameterRows.push_back(StartUpParameter(sOperatingSystem, info.operatingSystem.value, sKeyOperatingSys));

    // The memory values carry no unit here; " MB" is appended only for the tab rows.
    const FreeAndTotal memory = SplitPhysicalMemoryText(PhysicalMemoryText(system.Memory()));
    info.totalMemory = Row(sTotalMemory, memory.total + " MB");
    info.parameterRows.push_back(StartUpParameter(sTotalMemory, memory.total, sKeyRam));
    info.availableMemory = Row(sAvailableMemory, memory.free + " MB");
    info.parameterRows.push_back(StartUpParameter(sAvailableMemory, memory.free, sKeyAvailableRam));

    info.fixedDrives = QueryFixedDrives(system);
    info.drives = DescribeFixedDrives(info.fixedDrives);
    info.freeHardDiskSpace = Row(sFreeHardDiskSpace, info.drives.freeSpaceText);
    return info;
}

}  // namespace rigmeter

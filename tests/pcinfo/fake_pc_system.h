// A PC described by plain fields, for driving the System information rules.
#pragma once

#include <map>

#include "pcinfo/pc_system.h"

namespace rigmeter {

// One drive of the fake PC; the kind defaults to fixed, so a test only names the kind for drives
// the program should leave out.
struct FakeDrive {
    DriveKind kind = DriveKind::fixed;
    DiskSpace space;
};

class FakePcSystem : public PcSystem {
public:
    OsVersionFacts OsVersion() override { return os; }
    std::string SystemLanguageName() override { return language; }
    std::vector<ProcessorKey> ProcessorKeys() override { return processors; }
    PhysicalMemory Memory() override { return memory; }
    std::uint64_t AllocatedBytes() override { return allocated; }
    std::string UserDecimalSeparator() override { return decimalSeparator; }
    ScreenMode Screen() override { return screen; }
    bool IsAdministrator() override { return administrator; }
    // Sets bit (letter - 'A') for each listed drive: drives C and D give bits 2 and 3, a mask of
    // 0xC.
    std::uint32_t LogicalDriveMask() override {
        std::uint32_t mask = 0;
        for (const auto& [letter, drive] : drives) mask |= 1u << (letter - 'A');
        return mask;
    }
    // Looks the drive up by the first character of the root, so "C:\\" finds 'C'; an unlisted
    // letter makes map::at throw std::out_of_range.
    DriveKind KindOfDrive(const std::string& root) override {
        ++kindQueries;
        return drives.at(root.at(0)).kind;
    }
    DiskSpace SpaceOfDrive(const std::string& root) override {
        // Records each root asked for space, in call order.
        spaceRoots.push_back(root);
        return drives.at(root.at(0)).space;
    }

    OsVersionFacts os;
    std::string language = "English";
    std::vector<ProcessorKey> processors;
    PhysicalMemory memory;
    std::uint64_t allocated = 0;
    std::string decimalSeparator = ".";
    ScreenMode screen;
    bool administrator = false;
    std::map<char, FakeDrive> drives;
    // Counts kind lookups.
    int kindQueries = 0;
    std::vector<std::string> spaceRoots;
};

}  // namespace rigmeter

// The system seam of the PC information: every fact the System information tab needs, asked
// through one interface. The Windows implementation answers from the system; tests hand in fakes.
// No query raises: a fact the system does not give comes back as its fallback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pcinfo/os_info.h"

namespace rigmeter {

// One subkey of the processor list in the registry and its ProcessorNameString ("" if missing).
struct ProcessorKey {
    std::string keyName;  // "0", "1", ...
    std::string processorName;
};

struct PhysicalMemory {
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0;
};

struct ScreenMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int colourPlanes = 0;
};

enum class DriveKind { unknown, noRootDir, removable, fixed, remote, cdrom, ramDisk };

struct DiskSpace {
    std::uint64_t freeBytesForUser = 0;  // free bytes available to the current user
    std::uint64_t totalBytes = 0;
};

class PcSystem {
public:
    virtual ~PcSystem() = default;
    virtual OsVersionFacts OsVersion() = 0;
    // English name of the language of the system's default locale; "" when not answered.
    virtual std::string SystemLanguageName() = 0;
    // Every subkey of the processor list, in the order the registry gives them.
    virtual std::vector<ProcessorKey> ProcessorKeys() = 0;
    virtual PhysicalMemory Memory() = 0;
    // Committed memory of this process that belongs to no loaded module, in bytes.
    virtual std::uint64_t AllocatedBytes() = 0;
    // The user's decimal separator; "" when the locale has none.
    virtual std::string UserDecimalSeparator() = 0;
    virtual ScreenMode Screen() = 0;
    // Whether the process token is a member of the built-in Administrators group.
    virtual bool IsAdministrator() = 0;
    // Bit 0 for A:, bit 1 for B:, ...
    virtual std::uint32_t LogicalDriveMask() = 0;
    virtual DriveKind KindOfDrive(const std::string& root) = 0;
    // Zero figures when the system does not answer.
    virtual DiskSpace SpaceOfDrive(const std::string& root) = 0;
};

#ifdef _WIN32
// This Windows.
std::unique_ptr<PcSystem> MakeWindowsPcSystem();
#endif

}  // namespace rigmeter

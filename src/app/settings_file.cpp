/*
 * Derives the settings file's path from the program file's path by replacing or appending its
 * extension.
 */
#include "app/settings_file.h"

namespace rigmeter {

std::string SettingsFileName(std::string_view programFile) {
    // A dot counts only when no separator or drive colon follows it, so "C:\a.b\prog" becomes
    // "C:\a.b\prog.pvs".
    const std::size_t dot = programFile.find_last_of(".\\/:");
    const bool hasExtension = dot != std::string_view::npos && programFile[dot] == '.';
    std::string name(hasExtension ? programFile.substr(0, dot) : programFile);
    return name + ".pvs";
}

}  // namespace rigmeter

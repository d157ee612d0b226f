// The shipped settings file for the benchmarks, with many disk bands in place of its own.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "support/qvxml.h"

namespace rigmeter::bench {

// The shipped settings, read as start-up reads them. With `count` above 0 its disk bands become
// Value1 to Value`count`: band n ends at `bound(n)` and scores from 100 down towards 0.
inline std::unique_ptr<TQvXMLBrowser> ShippedSettings(int count = 0,
                                                      const std::function<std::string(int n)>& bound = {}) {
    std::ifstream file(RIGMETER_SETTINGS_FILE, std::ios::binary);
    std::stringstream shipped;
    shipped << file.rdbuf();
    std::string text = shipped.str();
    if (count > 0) {
        const std::string open = "<HardDiskSpeedValues>";
        const std::size_t begin = text.find(open) + open.size();
        const std::size_t end = text.find("</HardDiskSpeedValues>");
        std::string bands;
        for (int n = 1; n <= count; ++n) {
            const std::string name = "Value" + std::to_string(n);
            bands +=
                "<" + name + " Value=\"" + std::to_string(100 - n * 100 / count) + "\">" + bound(n) + "</" + name + ">";
        }
        text.replace(begin, end - begin, bands);
    }
    auto settings = std::make_unique<TQvXMLBrowser>();
    settings->FIgnoreCase = true;
    std::istringstream stream(text);
    settings->XMLLoadFromStream(stream, -1);
    return settings;
}

}  // namespace rigmeter::bench

// Small settings documents for the tests, read the way start-up reads the file.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "support/qvxml.h"

namespace rigmeter::testing {

// A settings document whose root holds `body`, with names matched in any case.
inline std::unique_ptr<TQvXMLBrowser> SettingsDocument(const std::string& body,
                                                       const std::string& root = "PRIVATE_SETTINGS") {
    auto browser = std::make_unique<TQvXMLBrowser>();
    browser->FIgnoreCase = true;
    std::istringstream stream("<?xml version=\"1.0\"?><" + root + ">" + body + "</" + root + ">");
    browser->XMLLoadFromStream(stream, -1);
    return browser;
}

}  // namespace rigmeter::testing

// Small settings documents for the tests, read the way start-up reads the file.
#pragma once

#include <fstream>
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

// The settings file at `path`, read as start-up reads it: names matched in any case.
inline std::unique_ptr<TQvXMLBrowser> SettingsFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    auto browser = std::make_unique<TQvXMLBrowser>();
    browser->FIgnoreCase = true;
    browser->XMLLoadFromStream(text, -1);
    return browser;
}

}  // namespace rigmeter::testing

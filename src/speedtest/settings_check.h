// The settings file's own check: everything in a settings document that would make the rating
// misbehave on a customer's PC, one line per problem, each naming its element and what the
// program would do with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rigmeter {

class TQvXMLBrowser;

// The problems of `settings` (a document read with names matched in any case), in the order of
// the file's sections; empty when there are none.
std::vector<std::string> CheckSettings(TQvXMLBrowser& settings);

// The settings names of the parameters the program rates, in the order their rows are made.
const std::vector<std::string>& RatedParameterNames();

// When the first bytes of a file show an encoding the settings reader does not take (UTF-16 or
// UTF-32, with or without a byte-order mark), a sentence that names it; none otherwise.
std::optional<std::string> UnreadableEncoding(std::string_view firstBytes);

}  // namespace rigmeter

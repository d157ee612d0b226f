// The settings file's own check: everything in a settings document that would make the rating
// misbehave on a customer's PC, one line per problem, each naming its element.
#pragma once

#include <string>
#include <vector>

namespace rigmeter {

class TQvXMLBrowser;

// The problems of `settings` (a document read with names matched in any case), in the order of
// the file's sections; empty when there are none.
std::vector<std::string> CheckSettings(TQvXMLBrowser& settings);

// The settings names of the parameters the program rates, in the order their rows are made.
const std::vector<std::string>& RatedParameterNames();

}  // namespace rigmeter

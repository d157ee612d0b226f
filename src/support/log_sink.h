// Where routines send their run-log lines. The main window hands in its WriteLog; tests collect
// the lines. An empty sink drops them.
#pragma once

#include <functional>
#include <string>

namespace rigmeter {

using LogSink = std::function<void(const std::string& line)>;

// Writes the line when the sink is set.
inline void Log(const LogSink& sink, const std::string& line) {
    if (sink) sink(line);
}

}  // namespace rigmeter

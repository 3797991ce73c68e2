#pragma once
#include <functional>
#include <string>

namespace engine {

// printf-style debug log. Lines go to stderr unless a sink is installed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

} // namespace engine

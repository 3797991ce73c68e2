#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Where the engine's events go as trace lines (kind, detail): the debug log ("log"), scene changes
// ("scene", "enter"), audio calls ("effect", "music") and store writes ("store"). One sink at a time;
// stopRoutingEngineEvents() puts everything back.
using TraceSink = std::function<void(const std::string& kind, const std::string& detail)>;
void routeEngineEventsTo(TraceSink sink);
void stopRoutingEngineEvents();

// The run's trace: one line per event, "<time> <kind> <detail>", time in game seconds with three
// decimals. attach() routes the debug log, scene changes, audio calls and store writes into it; host
// calls and shots are written by their owners.
class TraceWriter {
public:
    TraceWriter() = default;
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // "-" is standard output; an empty path keeps the lines in memory only.
    bool open(const std::string& path);
    void write(const std::string& kind, const std::string& detail);
    void attach();
    void detach();
    // False when any line could not be written (a full disk, a closed pipe).
    bool close();

    const std::vector<std::string>& lines() const { return lines_; }
    void keepLines(bool keep) { keep_ = keep; }

private:
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    bool keep_ = false;
    bool attached_ = false;
    bool failed_ = false;
    std::vector<std::string> lines_;
};

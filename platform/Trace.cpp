/*
 * Turns engine events into timestamped text lines for a file, standard output or memory.
 * routeEngineEventsTo() puts copies of one sink into the log, the director, the audio engine and
 * the user defaults, and attach() passes a sink that calls write(). That sink holds a bare pointer
 * to the writer, so the writer must detach before it goes away, as its destructor does.
 */
#include "Trace.h"

#include "SceneNames.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/storage/UserDefault.h"

TraceWriter::~TraceWriter() {
    detach();
    close();
}

bool TraceWriter::open(const std::string& path) {
    close();
    failed_ = false;
    if (path.empty()) return true;
    if (path == "-") {
        file_ = stdout;
        ownsFile_ = false;
        return true;
    }
    file_ = std::fopen(path.c_str(), "w");
    ownsFile_ = file_ != nullptr;
    return file_ != nullptr;
}

bool TraceWriter::close() {
    // Output is buffered, so a full disk may show only at this flush. Standard output is checked
    // here too, though it is not closed.
    if (file_ && (std::fflush(file_) != 0 || std::ferror(file_))) failed_ = true;
    if (file_ && ownsFile_ && std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    ownsFile_ = false;
    const bool ok = !failed_;
    // Cleared once its value is taken, so another close() with no file open returns true.
    failed_ = false;
    return ok;
}

void TraceWriter::write(const std::string& kind, const std::string& detail) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", engine::clock::now());
    std::string line = std::string(time) + " " + kind + (detail.empty() ? "" : " " + detail);
    if (file_) {
        std::fputs(line.c_str(), file_);
        std::fputc('\n', file_);
    }
    // Keeping lines does not depend on the file: a line may go to both, to one or to neither.
    if (keep_) lines_.push_back(std::move(line));
}

void routeEngineEventsTo(TraceSink sink) {
    engine::setLogSink([sink](const std::string& line) { sink("log", line); });
    auto* director = engine::Director::getInstance();
    director->onSceneRequested = [sink](engine::Scene* scene, float seconds) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(seconds));
        sink("scene", sceneClassName(scene) + " " + buf);
    };
    director->onSceneEntered = [sink](engine::Scene* scene) { sink("enter", sceneClassName(scene)); };
    engine::AudioEngine::getInstance().setTraceListener(
        [sink](const char* kind, const std::string& detail) { sink(kind, detail); });
    engine::UserDefault::getInstance().setTraceListener(
        [sink](const std::string& key, const std::string& value) { sink("store", key + "=" + value); });
}

void stopRoutingEngineEvents() {
    engine::setLogSink({});
    auto* director = engine::Director::getInstance();
    director->onSceneRequested = nullptr;
    director->onSceneEntered = nullptr;
    engine::AudioEngine::getInstance().setTraceListener({});
    engine::UserDefault::getInstance().setTraceListener({});
}

void TraceWriter::attach() {
    attached_ = true;
    routeEngineEventsTo([this](const std::string& kind, const std::string& detail) { write(kind, detail); });
}

void TraceWriter::detach() {
    // A writer that never attached must not cut the routes another sink has installed.
    if (!attached_) return;
    attached_ = false;
    stopRoutingEngineEvents();
}

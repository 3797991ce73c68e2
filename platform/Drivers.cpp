#include "Drivers.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/TextBackend.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/render/sdl/SdlTextBackend.h"

#include <filesystem>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

std::unique_ptr<engine::AudioBackend> openSdlMixer(std::string* reason) {
    return engine::SdlMixerAudioBackend::open(reason);
}
std::unique_ptr<engine::AudioBackend> openSilence(std::string*) {
    return std::make_unique<engine::NullAudioBackend>();
}

engine::TextBackend* startSdlTtf(std::string* reason) {
    static engine::SdlTextBackend backend;
    return engine::SdlTextBackend::start(reason) ? &backend : nullptr;
}
engine::TextBackend* startNoText(std::string*) {
    static engine::NullTextBackend backend;
    return &backend;
}

constexpr AudioDriver kAudioDrivers[] = {
    {"sdl_mixer", &openSdlMixer},
    {"null", &openSilence},
};
constexpr TextDriver kTextDrivers[] = {
    {"sdl_ttf", &startSdlTtf},
    {"null", &startNoText},
};

} // namespace

std::span<const AudioDriver> audioDrivers() { return kAudioDrivers; }
std::span<const TextDriver> textDrivers() { return kTextDrivers; }

std::unique_ptr<engine::AudioBackend> openAudio(std::string_view first) {
    bool reached = false;
    std::string reason;
    for (const AudioDriver& driver : kAudioDrivers) {
        reached = reached || first == driver.name;
        if (!reached) continue;
        std::string why;
        if (auto backend = driver.open(&why)) {
            if (!reason.empty()) {
                static bool reported = false;
                if (!reported) engine::log("audio: no device (%s), running without sound", reason.c_str());
                reported = true;
            }
            return backend;
        }
        if (reason.empty()) reason = why.empty() ? std::string(driver.name) + " does not open" : why;
    }
    return std::make_unique<engine::NullAudioBackend>();
}

void installDrivers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (const TextDriver& driver : kTextDrivers) {
        std::string reason;
        if (engine::TextBackend* backend = driver.start(&reason)) {
            engine::setTextBackend(backend);
            break;
        }
        engine::log("text: %s does not start (%s)", driver.name, reason.c_str());
    }
    engine::setOffscreenFactory(&engine::SdlRenderBackend::makeOffscreen);
}

#ifdef __EMSCRIPTEN__
std::string executableDirectory() {
    // Under node the program is the script node was given; a page has no folder of its own.
    const char* dir =
        emscripten_run_script_string("(typeof process === 'object' && process.argv && process.argv[1]) ? "
                                     "require('path').dirname(process.argv[1]) : ''");
    return dir ? dir : "";
}
#else
std::string executableDirectory() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}
#endif

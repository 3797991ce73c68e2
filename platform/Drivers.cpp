/*
 * Chooses the audio, text and offscreen drivers and finds the program's folder. Audio and text
 * drivers stand in tables in order of trial, and one that gives null leaves a reason and passes
 * the turn to the next. Audio is chosen at each openAudio call, while text is chosen once, at the
 * first rasterize, through the object that installDrivers registers.
 */
#include "Drivers.h"

#include "SdlServices.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/TextBackend.h"

#include <cstdio>
#include <filesystem>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

std::unique_ptr<engine::AudioBackend> openSdlMixer(std::string* reason) {
    const SdlAudio* sdl = sdlAudio(reason);
    return sdl ? sdl->openMixer(reason) : nullptr;
}
std::unique_ptr<engine::AudioBackend> openSilence(std::string*) {
    return std::make_unique<engine::NullAudioBackend>();
}

engine::TextBackend* startSdlTtf(std::string* reason) {
    const SdlText* sdl = sdlText(reason);
    return sdl ? sdl->startText(reason) : nullptr;
}
engine::TextBackend* startNoText(std::string*) {
    static engine::NullTextBackend backend;
    return &backend;
}

// The null driver stands last because it opens without a device, so an entry after it would not be
// reached.
constexpr AudioDriver kAudioDrivers[] = {
    {"sdl_mixer", &openSdlMixer},
    {"null", &openSilence},
};
constexpr TextDriver kTextDrivers[] = {
    {"sdl_ttf", &startSdlTtf},
    {"null", &startNoText},
};

// The text driver is started when the first label is laid out, not at launch: starting SDL_ttf means
// loading it and SDL, which a run that shows no text yet need not wait for.
class TextOnFirstUse : public engine::TextBackend {
public:
    bool rasterize(const std::string& fontFile, int points, const std::string& text, int wrapWidth,
                   engine::TextLineAlign align, engine::TextPicture& out) override {
        return chosen().rasterize(fontFile, points, text, wrapWidth, align, out);
    }

private:
    engine::TextBackend& chosen() {
        // The first choice holds for the rest of the run, even when it is the null driver: SDL_ttf
        // is not tried again.
        if (chosen_) return *chosen_;
        for (const TextDriver& driver : kTextDrivers) {
            std::string reason;
            if ((chosen_ = driver.start(&reason))) break;
            // Said where it was said when the drivers started at launch, before any trace listened.
            std::fprintf(stderr, "text: %s does not start (%s)\n", driver.name, reason.c_str());
        }
        // Taken when every driver in the table gives null, so that the reference returned is valid
        // in any case.
        static engine::NullTextBackend none;
        if (!chosen_) chosen_ = &none;
        return *chosen_;
    }
    engine::TextBackend* chosen_ = nullptr;
};

std::unique_ptr<engine::OffscreenBackend> makeSdlOffscreen(int width, int height) {
    std::string reason;
    const SdlVideo* sdl = sdlVideo(&reason);
    return sdl ? sdl->makeOffscreen(width, height) : nullptr;
}

} // namespace

std::span<const AudioDriver> audioDrivers() { return kAudioDrivers; }
std::span<const TextDriver> textDrivers() { return kTextDrivers; }

std::unique_ptr<engine::AudioBackend> openAudio(std::string_view first) {
    bool reached = false;
    std::string reason;
    for (const AudioDriver& driver : kAudioDrivers) {
        // Stays true once the name is met, so the drivers after it serve as fallbacks. "null"
        // skips sdl_mixer, and a name not in the table skips them all and ends at the silent
        // backend below.
        reached = reached || first == driver.name;
        if (!reached) continue;
        std::string why;
        if (auto backend = driver.open(&why)) {
            // A reason is held only when an earlier driver was tried and failed, so asking for
            // "null" outright logs nothing. The line is logged once per process, however often
            // audio is opened.
            if (!reason.empty()) {
                static bool reported = false;
                if (!reported) engine::log("audio: no device (%s), running without sound", reason.c_str());
                reported = true;
            }
            return backend;
        }
        // The first failure is the one kept, as it explains why the preferred driver is not in
        // use.
        if (reason.empty()) reason = why.empty() ? std::string(driver.name) + " does not open" : why;
    }
    return std::make_unique<engine::NullAudioBackend>();
}

void installDrivers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Static because its address is handed to the engine and used after this function returns.
    static TextOnFirstUse text;
    engine::setTextBackend(&text);
    engine::setOffscreenFactory(&makeSdlOffscreen);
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
    // With ec given, a link that cannot be read yields an empty string instead of an exception.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}
#endif

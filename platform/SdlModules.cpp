/*
 * Finds the SDL tables at run time by opening shared libraries that lie next to the executable.
 * Each library has one function-local static Module, whose once_flag and shared future let the
 * first request load it and later requests reuse the result, success or failure.
 */
#include "SdlServices.h"

#include "Drivers.h"

#include <dlfcn.h>

#include <cstdio>
#include <future>
#include <mutex>

namespace {

// One module beside the program, loaded once; what it failed with is kept for every later caller.
template <typename Table> struct Module {
    const char* file;
    const char* entry;
    std::once_flag started;
    std::shared_future<const Table*> table;
    std::string error;

    const Table* load() {
        const std::string dir = executableDirectory();
        const std::string path = (dir.empty() ? std::string(".") : dir) + "/" + file;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            // dlerror() may return null, from which no std::string can be built, hence the
            // fallback text.
            error = why ? why : "cannot be loaded";
            std::fprintf(stderr, "vellomar: %s: %s\n", file, error.c_str());
            return nullptr;
        }
        using Entry = const Table* (*)();
        auto fn = reinterpret_cast<Entry>(dlsym(handle, entry));
        if (!fn) {
            error = std::string("no ") + entry;
            std::fprintf(stderr, "vellomar: %s: %s\n", file, error.c_str());
            return nullptr;
        }
        return fn();
    }

    void start(std::launch how) {
        // Only the first caller's launch policy counts: after a preload has started an async load,
        // the deferred start in get() changes nothing.
        std::call_once(started, [&] { table = std::async(how, [this] { return load(); }).share(); });
    }

    const Table* get(std::string* reason) {
        start(std::launch::deferred);
        // A deferred load runs here on the calling thread, an async one is waited for. Either way
        // error is written before the future is ready, so reading it afterwards needs no lock.
        const Table* t = table.get();
        if (!t && reason) *reason = error;
        return t;
    }
};

Module<SdlVideo>& video() {
    static Module<SdlVideo> m{"libvellomar_sdl.so", "vellomarSdlVideo", {}, {}, {}};
    return m;
}

Module<SdlText>& text() {
    static Module<SdlText> m{"libvellomar_text.so", "vellomarSdlText", {}, {}, {}};
    return m;
}

Module<SdlAudio>& audio() {
    static Module<SdlAudio> m{"libvellomar_mixer.so", "vellomarSdlAudio", {}, {}, {}};
    return m;
}

} // namespace

const SdlVideo* sdlVideo(std::string* reason) { return video().get(reason); }
const SdlText* sdlText(std::string* reason) { return text().get(reason); }
const SdlAudio* sdlAudio(std::string* reason) { return audio().get(reason); }
void preloadSdlVideo() { video().start(std::launch::async); }

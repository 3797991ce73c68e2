// The game in a browser page: SDL on the page's canvas, one frame per animation frame of the browser
// (emscripten_set_main_loop), the store on IndexedDB (pre.js mounts and syncs /data).
#include "WebHost.h"
#include "platform/Drivers.h"
#include "platform/Launch.h"
#include "platform/TouchFingers.h"

#include "GameApplication.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/runtime/Director.h"
#include "engine/storage/MessageBox.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

class WebPlayer {
public:
    bool start();
    void frame();
    void setVisible(bool visible);

private:
    void handle(const SDL_Event& event);
    void touch(engine::TouchPhase phase, engine::Vec2 view, int id);
    void finger(engine::TouchPhase phase, const SDL_TouchFingerEvent& f);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<engine::SdlRenderBackend> backend_;
    WebHost host_;
    GameApplication* app_ = nullptr;
    bool mouseDown_ = false; // the mouse, finger 0
    engine::Vec2 mouseAt_;
    TouchFingers fingers_; // touch-screen fingers down, ids from 1
    bool inBackground_ = false;
    bool fixedStep_ = false; // the page's test mode: exactly 1/60 s a frame, seed 1
    bool benchSync_ = false; // the benchmark's: each frame waits for the GPU
    double last_ = 0;
    long frames_ = 0;
    double busyMs_ = 0; // time spent in the frames since the page last asked
};

WebPlayer player;

// Window points from SDL's 0..1 finger coordinates (the canvas keeps 1024 x 768 points).
engine::Vec2 fingerPoint(SDL_Window* window, const SDL_TouchFingerEvent& f) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {f.x * static_cast<float>(w), f.y * static_cast<float>(h)};
}

void WebPlayer::touch(engine::TouchPhase phase, engine::Vec2 view, int id) {
    engine::EventDispatcher::instance().queueTouch(phase, id, view);
}

void WebPlayer::finger(engine::TouchPhase phase, const SDL_TouchFingerEvent& f) {
    const engine::Vec2 at = fingerPoint(window_, f);
    const int id = fingers_.track(phase, f.fingerId, at);
    if (id >= 0) touch(phase, at, id);
}

void WebPlayer::setVisible(bool visible) {
    if (!app_ || visible == !inBackground_) return;
    inBackground_ = !visible;
    if (inBackground_) {
        // Fingers on the glass when the page went away end where they were last seen.
        if (mouseDown_) touch(engine::TouchPhase::Ended, mouseAt_, 0);
        mouseDown_ = false;
        fingers_.liftAll([this](int id, engine::Vec2 at) { touch(engine::TouchPhase::Ended, at, id); });
        app_->applicationDidEnterBackground();
        // clang-format off
        EM_ASM({ Module.vellomarSyncStore && Module.vellomarSyncStore(); });
        // clang-format on
    } else {
        app_->applicationWillEnterForeground();
        last_ = emscripten_get_now();
    }
}

void WebPlayer::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_FINGERDOWN:
        finger(engine::TouchPhase::Began, event.tfinger);
        break;
    case SDL_FINGERMOTION:
        finger(engine::TouchPhase::Moved, event.tfinger);
        break;
    case SDL_FINGERUP:
        finger(engine::TouchPhase::Ended, event.tfinger);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL also turns fingers into mouse events; those come as fingers above.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || mouseDown_)
            break;
        mouseDown_ = true;
        mouseAt_ = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
        touch(engine::TouchPhase::Began, mouseAt_, 0);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        mouseAt_ = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
        touch(engine::TouchPhase::Moved, mouseAt_, 0);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseDown_)
            break;
        mouseDown_ = false;
        mouseAt_ = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
        touch(engine::TouchPhase::Ended, mouseAt_, 0);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keycode key = event.key.keysym.sym;
        if (key != SDLK_ESCAPE && key != SDLK_BACKSPACE && key != SDLK_AC_BACK) break;
        if (event.type == SDL_KEYDOWN && event.key.repeat) break;
        engine::EventDispatcher::instance().queueKey(engine::KeyCode::KEY_BACK, event.type == SDL_KEYDOWN);
        break;
    }
    default:
        break;
    }
}

void WebPlayer::frame() {
    const double began = emscripten_get_now();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event);
    // The test driver may hold the game at a frame (Module.vellomarRunUntil) to act between frames.
    const double runUntil = EM_ASM_DOUBLE({ return Module.vellomarRunUntil; });
    if (inBackground_ || static_cast<double>(frames_) >= runUntil) {
        last_ = began;
        return;
    }
    double dt = fixedStep_ ? 1.0 / 60.0 : (began - last_) / 1000.0;
    last_ = began;
    // A long stall (a tab in the background, a debugger) counts as one slow frame, not a jump.
    if (dt > 0.1) dt = 0.1;
    engine::Director::getInstance()->mainLoop(static_cast<float>(dt));
    // For the benchmark: wait for the GPU to finish the frame, so that its time counts.
    // clang-format off
    if (benchSync_)
        EM_ASM({
            if (typeof GLctx !== 'undefined' && GLctx)
                GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, new Uint8Array(4));
        });
    // clang-format on
    ++frames_;
    busyMs_ += emscripten_get_now() - began;
    EM_ASM({ Module.vellomarFrameDone($0, $1); }, static_cast<double>(frames_), busyMs_);
    busyMs_ = 0;
}

bool WebPlayer::start() {
    fixedStep_ = EM_ASM_INT({ return Module.vellomarTestMode ? 1 : 0; }) != 0;
    benchSync_ = EM_ASM_INT({ return Module.vellomarBenchSync ? 1 : 0; }) != 0;
    char language[8] = {};
    EM_ASM({ stringToUTF8(Module.vellomarLanguage(), $0, $1); }, language, sizeof language);

    LaunchOptions options;
    options.assets = "/assets";
    options.data = "/data";
    options.language = language;
    std::string reason;
    if (!prepareFiles(options, reason)) {
        std::fprintf(stderr, "vellomar: %s\n", reason.c_str());
        return false;
    }
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "vellomar: cannot start SDL video: %s\n", SDL_GetError());
        return false;
    }
    window_ = SDL_CreateWindow("Vellomar", 0, 0, 1024, 768, SDL_WINDOW_SHOWN);
    if (window_) backend_ = engine::SdlRenderBackend::createForWindow(window_);
    if (!backend_) {
        std::fprintf(stderr, "vellomar: cannot draw on the page: %s\n", SDL_GetError());
        return false;
    }
    engine::setMessageBoxHandler([](const std::string& text, const std::string& title) {
        EM_ASM({ console.warn(UTF8ToString($0) + ": " + UTF8ToString($1)); }, title.c_str(), text.c_str());
    });
    HostBridge::setCurrent(&host_);
    engine::AudioEngine::getInstance().setBackend(openAudio("sdl_mixer"));
    engine::random::seed(fixedStep_ ? 1u : static_cast<uint32_t>(emscripten_get_now() * 1000.0));

    auto* director = engine::Director::getInstance();
    director->setFrameSize(1024, 768);
    director->getRenderer().setBackend(backend_.get());
    app_ = launchGame(options, reason);
    if (!app_) {
        std::fprintf(stderr, "vellomar: %s\n", reason.c_str());
        return false;
    }
    emscripten_set_visibilitychange_callback(
        nullptr, false, [](int, const EmscriptenVisibilityChangeEvent* e, void*) -> EM_BOOL {
            player.setVisible(!e->hidden);
            return false;
        });
    last_ = emscripten_get_now();
    return true;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void vellomar_set_visible(int visible) { player.setVisible(visible != 0); }

int main() {
    if (!player.start()) {
        // clang-format off
        EM_ASM({ Module.vellomarFailed && Module.vellomarFailed(); });
        // clang-format on
        return 1;
    }
    emscripten_set_main_loop([] { player.frame(); }, 0, 0);
    return 0;
}

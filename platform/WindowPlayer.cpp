/*
 * Plays the game live in an SDL window. run() prepares the files, window, renderer, host and
 * audio, launches the game and then loops: it hands the waiting SDL events to handle(), gives the
 * director one timed frame and sleeps for the rest of the interval. handle() turns mouse, finger,
 * key and window events into engine input or background changes, which also go to the recorder.
 * After the loop, what was installed in the engine's shared objects is taken out again before the
 * window closes.
 */
#include "WindowPlayer.h"

#include "DesktopHost.h"
#include "Drivers.h"
#include "GameApplication.h"
#include "Replay.h"
#include "TouchFingers.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/runtime/Director.h"
#include "engine/storage/MessageBox.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// Writes the session's input as a replay, each event at the start time of the frame that gets it.
class Recorder {
public:
    bool open(const std::string& path) {
        file_.open(path, std::ios::trunc);
        if (file_) file_ << "# recorded by vellomar --record\n";
        return static_cast<bool>(file_);
    }
    bool isOpen() const { return file_.is_open(); }
    void add(ReplayEvent::Kind kind, engine::Vec2 point = {}, int id = 0) {
        // Without a recording the stream is never opened. The first write then fails and sets its
        // error state, and from the next call on this test returns early.
        if (!file_) return;
        ReplayEvent e;
        e.time = engine::clock::now();
        e.kind = kind;
        e.x = point.x;
        e.y = point.y;
        e.id = id;
        file_ << formatReplayEvent(e) << '\n';
        // Flushed after each event, so a session that ends in a crash still leaves the events up
        // to then in the file.
        file_.flush();
    }

private:
    std::ofstream file_;
};

class Player {
public:
    int run(const PlayerOptions& options);

private:
    void handle(const SDL_Event& event);
    void touch(engine::TouchPhase phase, int x, int y, int id = 0);
    // A touch-screen finger, in window points from SDL's 0..1 coordinates.
    void finger(engine::TouchPhase phase, const SDL_TouchFingerEvent& f);
    void goBackground();
    void goForeground();
    void updateFrameSize();

    SDL_Window* window_ = nullptr;
    // Comes from launchGame() and is deleted at the end of run(); null until the launch and after
    // a failed one.
    GameApplication* app_ = nullptr;
    Recorder recorder_;
    bool quit_ = false;
    bool fingerDown_ = false; // the mouse, finger 0
    TouchFingers fingers_;    // touch-screen fingers down, ids from 1
    // Makes both background methods harmless to repeat, as one minimise can bring several window
    // events.
    bool inBackground_ = false;
    bool hadFocus_ = false;
};

void Player::updateFrameSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // A size of zero is not passed on, so the director keeps the last usable frame size.
    if (w > 0 && h > 0)
        engine::Director::getInstance()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

// The engine gets the point in view coordinates, the recorder the same point converted to design
// coordinates, which is what a replay holds. Any phase other than Began and Moved, so Cancelled
// too, is recorded as an end.
void Player::touch(engine::TouchPhase phase, int x, int y, int id) {
    const engine::Vec2 view(static_cast<float>(x), static_cast<float>(y));
    engine::EventDispatcher::instance().queueTouch(phase, id, view);
    const ReplayEvent::Kind kind = phase == engine::TouchPhase::Began   ? ReplayEvent::Kind::TouchBegan
                                   : phase == engine::TouchPhase::Moved ? ReplayEvent::Kind::TouchMoved
                                                                        : ReplayEvent::Kind::TouchEnded;
    recorder_.add(kind, engine::Director::getInstance()->convertToGL(view), id);
}

void Player::finger(engine::TouchPhase phase, const SDL_TouchFingerEvent& f) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // In a window 1024 points wide, f.x of 0.5 gives x 512; fractions of a point are cut off.
    const int x = static_cast<int>(f.x * static_cast<float>(w)),
              y = static_cast<int>(f.y * static_cast<float>(h));
    const int id = fingers_.track(phase, f.fingerId, {static_cast<float>(x), static_cast<float>(y)});
    // Once goBackground() has lifted the fingers, track() no longer knows them. Their later moves
    // and lifts give -1 and stop here, so the game gets no second end.
    if (id >= 0) touch(phase, x, y, id);
}

void Player::goBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    if (fingerDown_) {
        // A finger lifted while the window was away ends where it was last seen.
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        touch(engine::TouchPhase::Ended, x, y);
        fingerDown_ = false;
    }
    fingers_.liftAll([this](int id, engine::Vec2 at) {
        touch(engine::TouchPhase::Ended, static_cast<int>(at.x), static_cast<int>(at.y), id);
    });
    // Recorded after the touches have ended, so a replay also lifts every finger before it goes to
    // the background.
    recorder_.add(ReplayEvent::Kind::Background);
    app_->applicationDidEnterBackground();
}

void Player::goForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    recorder_.add(ReplayEvent::Kind::Foreground);
    app_->applicationWillEnterForeground();
}

void Player::handle(const SDL_Event& event) {
    auto& input = engine::EventDispatcher::instance();
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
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
        // SDL also turns touch-screen fingers into mouse events; those come as fingers above.
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        if (event.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
            fingerDown_ = true;
            touch(engine::TouchPhase::Began, event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        if (fingerDown_) touch(engine::TouchPhase::Moved, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        // If goBackground() has already ended the touch, fingerDown_ is false and the real button
        // release queues nothing more.
        if (event.button.button == SDL_BUTTON_LEFT && fingerDown_) {
            fingerDown_ = false;
            touch(engine::TouchPhase::Ended, event.button.x, event.button.y);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keycode key = event.key.keysym.sym;
        const bool down = event.type == SDL_KEYDOWN;
        if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) {
            // A held key sends repeated key-downs; the engine gets only the first.
            if (down && event.key.repeat) break;
            input.queueKey(engine::KeyCode::KEY_BACK, down);
            // Recorded once, at the release, because replaying a single KeyBack queues both the
            // press and the release.
            if (!down) recorder_.add(ReplayEvent::Kind::KeyBack);
        } else if (key == SDLK_F11 && down && !event.key.repeat) {
            const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            updateFrameSize();
        }
        break;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Without a window manager focus may be lost before it was ever given: not a pause.
            if (hadFocus_) goBackground();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            goBackground();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            hadFocus_ = true;
            [[fallthrough]];
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            // Focus gained, restored and shown all lead here, but while the window is still
            // minimised the game stays in the background.
            if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) goForeground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            updateFrameSize();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

// Returns 0 after a normal session, 1 when SDL, the window or the renderer cannot start, and 2
// when the files, the recording or the game launch fail. The early returns undo only what was set
// up before them.
int Player::run(const PlayerOptions& options) {
    std::string reason;
    if (!prepareFiles(options.launch, reason)) {
        std::fprintf(stderr, "vellomar: %s\n", reason.c_str());
        return 2;
    }
    if (!options.record.empty() && !recorder_.open(options.record)) {
        std::fprintf(stderr, "vellomar: cannot write the recording %s\n", options.record.c_str());
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "vellomar: cannot start SDL video: %s\n", SDL_GetError());
        return 1;
    }
    window_ = SDL_CreateWindow("Vellomar", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) {
        std::fprintf(stderr, "vellomar: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    std::unique_ptr<engine::SdlRenderBackend> backend = engine::SdlRenderBackend::createForWindow(window_);
    if (!backend) {
        std::fprintf(stderr, "vellomar: cannot create a renderer for the window\n");
        SDL_DestroyWindow(window_);
        SDL_Quit();
        return 1;
    }
    // Making the renderer may hide and show the window once: that is not the player leaving.
    SDL_PumpEvents();
    // Pumping first moves the pending system events into SDL's queue, where the flush can find
    // them. Only window events are removed; input that is already waiting stays.
    SDL_FlushEvent(SDL_WINDOWEVENT);
    // A local copy lets the handler capture just the window pointer. The handler is cleared before
    // the window is destroyed.
    SDL_Window* window = window_;
    engine::setMessageBoxHandler([window](const std::string& text, const std::string& title) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window);
    });

    DesktopHost host([](const std::string& method, const HostBridge::Arguments& args) {
        std::string detail = method;
        for (const std::string& a : args)
            detail += " " + a;
        // The detail goes through %s because host arguments may contain percent signs, which must
        // not be read as a format.
        engine::log("host %s", detail.c_str());
    });
    // The host lives on this stack frame, so the bridge's pointer to it is cleared again before
    // run() returns.
    HostBridge::setCurrent(&host);
    engine::AudioEngine::getInstance().setBackend(openAudio("sdl_mixer"));
    engine::random::seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    auto* director = engine::Director::getInstance();
    updateFrameSize();
    director->getRenderer().setBackend(backend.get());

    int status = 0;
    app_ = launchGame(options.launch, reason);
    if (!app_) {
        std::fprintf(stderr, "vellomar: %s\n", reason.c_str());
        status = 2;
        // Skips the loop but not the teardown below, since the renderer, audio and handlers are
        // already installed.
        quit_ = true;
    }

    using Clock = std::chrono::steady_clock;
    // Taken after the launch, so the time spent launching does not count in the first frame.
    auto last = Clock::now();
    while (!quit_) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            handle(event);
        // Leaves without another frame, so input queued together with the quit is not played.
        if (quit_) break;
        const auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // A long stall (a dragged window, a debugger) counts as one slow frame, not a jump.
        if (dt > 0.1) dt = 0.1;
        director->mainLoop(static_cast<float>(dt));
        const double spent = std::chrono::duration<double>(Clock::now() - now).count();
        const double interval = director->getAnimationInterval();
        // With an interval of 1/60 s and 5 ms spent, 11.67 ms remain and the cast makes that 11.
        // The delay therefore errs on the short side, and the next dt measures the time that
        // really passed.
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }
    if (app_) recorder_.add(ReplayEvent::Kind::Quit);

    // Teardown order matters. Scenes, textures and pooled objects go while the renderer object
    // still exists, then the renderer goes, and the window it draws to is destroyed last.
    director->getRenderer().setBackend(nullptr);
    director->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::instance().drain();
    engine::AudioEngine::getInstance().setBackend(nullptr);
    backend.reset();
    HostBridge::setCurrent(nullptr);
    engine::setMessageBoxHandler({});
    // After a failed launch this is null, and deleting null does nothing.
    delete app_;
    SDL_DestroyWindow(window_);
    SDL_Quit();
    return status;
}

} // namespace

int runWindow(const PlayerOptions& options) {
    Player player;
    return player.run(options);
}

#pragma once
#include "CallbackQueue.h"

#include "engine/input/EventDispatcher.h"

#include <cstdint>
#include <mutex>
#include <string>

class GameApplication;
class HostBridge;

// The game as an Android activity drives it, without JNI: create, surface size, frames, touches, the
// back key, pause and resume. Runs headless (no render or audio device); a render backend for the GL
// surface is attached separately.
//
// Every entry point may be called from any thread: one lock serializes them, so the thread that runs
// frames (the GL thread) and the UI thread cannot step on each other. Host callbacks are posted and run
// on the engine thread at the start of the next frame, in the order received.
class AndroidGame {
public:
    static AndroidGame& instance();

    // Starts the game once: asset folder, writable folder, two-letter device language, surface size in
    // pixels, and the host to install. False with a log line when a folder is unusable or launching
    // fails. A second call while the game runs keeps the running game (the activity was recreated).
    bool create(const std::string& assets, const std::string& data, const std::string& language, int width,
                int height, HostBridge* host);
    // Ends the game and releases its scenes; create may be called again.
    void destroy();
    bool isCreated() const { return app_ != nullptr; }

    void surfaceChanged(int width, int height);
    // One frame of `seconds` (the time since the last frame): posted callbacks, then input, the
    // scheduler and the scene change.
    void frame(double seconds);
    // Touches in surface pixels, origin top-left, with the pointer id of the platform.
    void touch(engine::TouchPhase phase, int id, float x, float y);
    // The device back key, pressed and released.
    void backKey();
    void pause();
    void resume();
    // Seeds the game's randomness (create seeds it from the clock); a fixed seed replays a session.
    void seedRandom(uint32_t seed);

    // Runs `callback` on the engine thread at the start of the next frame. Any thread.
    void post(CallbackQueue::Callback callback) { callbacks_.post(std::move(callback)); }

    // Class name of the running screen ("" before the first scene).
    std::string runningScene();

private:
    AndroidGame() = default;
    bool ready(const char* entry);

    std::recursive_mutex lock_;
    CallbackQueue callbacks_;
    GameApplication* app_ = nullptr;
    HostBridge* host_ = nullptr;
    int inGame_ = 0; // entry points running game code now: a host method may call back in
    struct InGame;
    bool warnedTime_ = false;
};

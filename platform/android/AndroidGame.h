#pragma once
#include "CallbackQueue.h"

#include "engine/input/EventDispatcher.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class GameApplication;
class HostBridge;

// The game as an Android activity drives it, without JNI: create, surface size, frames, touches, the
// back key, pause and resume. Runs headless (no render or audio device); a render backend for the GL
// surface is attached separately.
//
// One thread runs the engine: the thread that calls `frame` (the GL thread). Every other entry point
// may be called from any thread and only queues: on the engine thread, outside a game step, it runs at
// once; on any other thread it runs at the start of the next frame, in the order called. Touches, the
// back key and host callbacks always wait for the next frame. Queueing takes a lock held only to push,
// never for a frame.
class AndroidGame {
public:
    static constexpr size_t kMaxPendingCallbacks = 1024;
    static constexpr size_t kCallbacksPerFrame = 64;
    static constexpr size_t kMaxPendingTouches = 4096;
    // A longer frame (a stall, a clock that jumped) is taken as this long.
    static constexpr double kMaxFrameSeconds = 0.25;

    static AndroidGame& instance();

    // Starts the game once: asset folder, writable folder, two-letter device language, surface size in
    // pixels, and the host to install. False with a log line when a folder is unusable; a launch that
    // fails later is logged and leaves no game. A second call while the game runs keeps the running
    // game (the activity was recreated).
    bool create(const std::string& assets, const std::string& data, const std::string& language, int width,
                int height, HostBridge* host);
    // Ends the game and releases its scenes; create may be called again. Callbacks, touches and steps
    // queued for the ended game are dropped.
    void destroy();
    // Ends the game now on the calling thread, whatever is queued: for the library's unload only.
    void shutdown();

    void surfaceChanged(int width, int height);
    // One frame of `seconds` (the time since the last frame): queued calls, host callbacks (at most
    // kCallbacksPerFrame), input, the scheduler and the scene change. The store saves at most once.
    void frame(double seconds);
    // Touches in surface pixels, origin top-left, with the pointer id of the platform.
    void touch(engine::TouchPhase phase, int id, float x, float y);
    // The device back key, pressed and released.
    void backKey();
    // The background step. The foreground step, but not for the resume that follows creation: that one
    // is no return from the background.
    void pause();
    void resume();
    // Seeds the game's randomness (create seeds it from the clock); a fixed seed replays a session.
    void seedRandom(uint32_t seed);

    // Runs `callback` in the current game on the engine thread at the start of a coming frame. Any
    // thread; dropped when no game is created or the queue is full.
    void post(CallbackQueue::Callback callback);

    // Class name of the running screen ("" before the first scene), as of the end of the last step.
    std::string runningScene();

    // True on a thread running one of the game's steps now.
    static bool inEngineStep();

private:
    enum class Kind { Create, Destroy, Surface, Seed, Pause, Resume, Touch, Back };
    struct LaunchArgs {
        std::string assets, data, language;
        int width, height;
        HostBridge* host;
    };
    struct Command {
        explicit Command(Kind k) : kind(k) {}
        Kind kind;
        uint64_t epoch = 0; // the game it is meant for
        engine::TouchPhase phase = engine::TouchPhase::Began;
        int id = 0;
        float x = 0, y = 0;
        int width = 0, height = 0;
        uint32_t seed = 0;
        std::shared_ptr<LaunchArgs> launch;
    };
    class Step;

    AndroidGame() : callbacks_(kMaxPendingCallbacks) {}
    // Queues a call; on the engine thread outside a step, runs the queue at once.
    void submit(Command command);
    void pushTouch(Command command);
    bool onEngineThread() const { return engineThread_.load() == std::this_thread::get_id(); }
    // Engine thread, inside a step.
    void runCommands();
    void run(const Command& c);
    void launch(const Command& c);
    void end();
    void noteScene();

    // Call-time state, under queueLock_.
    std::mutex queueLock_;
    std::deque<Command> commands_;
    size_t queuedTouches_ = 0;
    bool droppingTouches_ = false;
    bool wanted_ = false;                      // created and not destroyed, as the calls came
    uint64_t epoch_ = 0;                       // the game the calls are for; bumped by create and destroy
    uint64_t loggedLateCallback_ = UINT64_MAX; // the epoch whose late callbacks were logged

    CallbackQueue callbacks_;
    std::atomic<std::thread::id> engineThread_{};
    std::mutex stepLock_; // one engine step at a time, should two threads call frame

    // Engine-thread state.
    GameApplication* app_ = nullptr;
    HostBridge* host_ = nullptr;
    uint64_t gameEpoch_ = 0;
    bool pausedSinceCreate_ = false;
    bool warnedTime_ = false;
    bool warnedNoGame_ = false;

    std::mutex sceneLock_;
    std::string scene_;
};

/*
 * Runs the game for an Android host. Calls become commands in one locked queue, which the engine
 * thread carries out in order; frame() runs the waiting commands, then host callbacks, then one
 * main loop. Each wanted game gets its own epoch number, and input, pauses, destroys and callbacks
 * carry it, so that late ones do not reach a later game. stepLock_ lets one step run at a time,
 * queueLock_ guards the queue with wanted_ and epoch_, and sceneLock_ guards the scene name.
 */
#include "AndroidGame.h"

#include "GameApplication.h"
#include "HostBridge.h"
#include "platform/Drivers.h"
#include "platform/Launch.h"
#include "platform/SceneNames.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/storage/MessageBox.h"
#include "engine/storage/UserDefault.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <utility>

namespace {

// Kept per thread, so inEngineStep() answers for the calling thread alone: it is false on another
// thread even while a step runs.
thread_local int tStepDepth = 0;

// A thread that ran the engine gives the role up when it ends: its id may be reused by a thread that
// is no GL thread.
struct EngineThreadMark {
    std::atomic<std::thread::id>* role = nullptr;
    ~EngineThreadMark() {
        std::thread::id self = std::this_thread::get_id();
        // Clears the role only if it still names this thread. If another thread has taken a step
        // since, its id stays.
        if (role) role->compare_exchange_strong(self, std::thread::id());
    }
};
thread_local EngineThreadMark tMark;

} // namespace

// One step of the game on the engine thread: one at a time, the store saved at most once at its end,
// and the running screen noted for other threads.
class AndroidGame::Step {
public:
    explicit Step(AndroidGame& game) : game_(game), lock_(game.stepLock_) {
        // Whichever thread takes a step becomes the engine thread, so a new GL thread takes over
        // the role with its first frame.
        game_.engineThread_.store(std::this_thread::get_id());
        tMark.role = &game_.engineThread_;
        if (tStepDepth++ == 0) engine::UserDefault::getInstance().beginBatch();
    }
    ~Step() {
        // Members are destroyed after this body, so the batch is saved and the scene noted while
        // lock_ is still held.
        if (--tStepDepth == 0) engine::UserDefault::getInstance().endBatch();
        game_.noteScene();
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    AndroidGame& game_;
    std::lock_guard<std::mutex> lock_;
};

AndroidGame& AndroidGame::instance() {
    static AndroidGame game;
    return game;
}

bool AndroidGame::inEngineStep() { return tStepDepth > 0; }

bool AndroidGame::create(const std::string& assets, const std::string& data, const std::string& language,
                         int width, int height, HostBridge* host) {
    if (inEngineStep()) {
        engine::log("create: called while the game runs a step; ignored");
        return false;
    }
    if (assets.empty() || data.empty()) {
        engine::log("create: an asset folder and a writable folder are needed");
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
        engine::log("create: asset folder not found: %s", assets.c_str());
        return false;
    }
    Command c{Kind::Create};
    auto launch = std::make_shared<LaunchArgs>(LaunchArgs{assets, data, language, width, height, host});
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        // wanted_ records what callers last asked for, app_ what the engine thread has reached.
        // Deciding here under the lock makes two quick creates queue a single launch.
        if (!wanted_) {
            wanted_ = true;
            c.epoch = ++epoch_;
            c.launch = std::move(launch);
        }
    }
    // The arguments were moved into c only if this call claimed the game, so null means one was
    // already wanted.
    if (!c.launch) {
        engine::log("create: the game is already running; kept");
        return true;
    }
    submit(std::move(c));
    return true;
}

void AndroidGame::destroy() {
    if (inEngineStep()) {
        // A host method called from the game cannot end the game under its own feet.
        engine::log("destroy: called while the game runs a step; ignored");
        return;
    }
    Command c{Kind::Destroy};
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        if (!wanted_) return;
        wanted_ = false;
        // The command takes the number of the game to end, and epoch_ moves on. If game 1 is
        // running, the command carries 1, epoch_ becomes 2 and the next create gets 3.
        c.epoch = epoch_++;
    }
    submit(std::move(c));
}

// Ends the game before returning instead of queueing a command, after waiting for a step on
// another thread to finish. It must not be called from inside a step, because stepLock_ is not
// recursive.
void AndroidGame::shutdown() {
    Step step(*this);
    size_t dropped = callbacks_.clear();
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        commands_.clear();
        queuedTouches_ = 0;
        wanted_ = false;
        // Callbacks that read the old number but are posted after the clear above no longer match
        // a later game.
        ++epoch_;
    }
    if (dropped) engine::log("shutdown: %zu host callbacks not run", dropped);
    if (app_) end();
}

void AndroidGame::surfaceChanged(int width, int height) {
    if (width <= 0 || height <= 0) {
        engine::log("surfaceChanged: size %dx%d ignored", width, height);
        return;
    }
    // Carries no epoch: run() applies a surface size whether or not a game exists.
    Command c{Kind::Surface};
    c.width = width;
    c.height = height;
    submit(std::move(c));
}

// launch() seeds from the clock, so a seed lasts only if its command runs after the create.
void AndroidGame::seedRandom(uint32_t seed) {
    Command c{Kind::Seed};
    c.seed = seed;
    submit(std::move(c));
}

void AndroidGame::pause() {
    Command c{Kind::Pause};
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        c.epoch = wanted_ ? epoch_ : 0; // games count from 1
    }
    if (c.epoch == 0) {
        engine::log("pause: the game is not created; ignored");
        return;
    }
    submit(std::move(c));
}

void AndroidGame::resume() {
    Command c{Kind::Resume};
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        c.epoch = wanted_ ? epoch_ : 0;
    }
    if (c.epoch == 0) {
        engine::log("resume: the game is not created; ignored");
        return;
    }
    submit(std::move(c));
}

void AndroidGame::touch(engine::TouchPhase phase, int id, float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        engine::log("touch: point (%f, %f) of pointer %d ignored", x, y, id);
        return;
    }
    Command c{Kind::Touch};
    c.phase = phase;
    c.id = id;
    c.x = x;
    c.y = y;
    pushTouch(std::move(c));
}

void AndroidGame::backKey() { pushTouch(Command{Kind::Back}); }

// Input only queues, on every thread. When too much waits, the oldest moves go first: begins and ends
// keep a finger's story whole.
void AndroidGame::pushTouch(Command c) {
    const char* entry = c.kind == Kind::Back ? "backKey" : "touch";
    bool notCreated = false, logFlood = false;
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        if (!wanted_) {
            notCreated = true;
        } else {
            c.epoch = epoch_;
            bool room = queuedTouches_ < kMaxPendingTouches;
            if (!room) {
                // Logged for the first overflow only, until runCommands() empties the queue and
                // resets the flag.
                logFlood = !droppingTouches_;
                droppingTouches_ = true;
                const auto oldestMove =
                    std::find_if(commands_.begin(), commands_.end(), [](const Command& q) {
                        return q.kind == Kind::Touch && q.phase == engine::TouchPhase::Moved;
                    });
                if (oldestMove != commands_.end()) {
                    // The oldest move gives its place to the new command: the count falls by one
                    // here and rises by one at the push below.
                    commands_.erase(oldestMove);
                    --queuedTouches_;
                    room = true;
                }
                // Only begins, ends and back keys wait: a new move is lost, the others get twice the room.
                const bool move = c.kind == Kind::Touch && c.phase == engine::TouchPhase::Moved;
                // If the limit were 100 and no move were waiting, a new move would be lost at 100,
                // while begins, ends and back keys would be taken until 200 wait.
                if (!room && !move) room = queuedTouches_ < 2 * kMaxPendingTouches;
            }
            if (room) {
                commands_.push_back(std::move(c));
                ++queuedTouches_;
            }
        }
    }
    if (notCreated) engine::log("%s: the game is not created; ignored", entry);
    if (logFlood)
        engine::log("touch: more than %zu touches wait for a frame; the oldest moves are dropped",
                    kMaxPendingTouches);
}

void AndroidGame::post(CallbackQueue::Callback callback) {
    uint64_t epoch = 0;
    bool logLate = false;
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        if (wanted_) {
            epoch = epoch_;
        } else if (loggedLateCallback_ != epoch_) {
            loggedLateCallback_ = epoch_;
            logLate = true;
        }
    }
    // Posted after queueLock_ is released. If the game ends in between, the callback keeps the old
    // number and does not match a later game.
    if (epoch != 0)
        callbacks_.post(epoch, std::move(callback));
    else if (logLate)
        engine::log("host callback: no game is running; dropped");
}

void AndroidGame::submit(Command command) {
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        commands_.push_back(std::move(command));
    }
    // On the engine thread between steps, the command runs before submit() returns, after those
    // queued ahead of it. On another thread, or inside a step, it waits for a later runCommands(),
    // since a nested Step would lock stepLock_ twice.
    if (onEngineThread() && !inEngineStep()) {
        Step step(*this);
        runCommands();
    }
}

void AndroidGame::runCommands() {
    std::deque<Command> batch;
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        // The queue is taken under the lock but run without it, because a command may lead to
        // calls such as post() or touch() that need queueLock_. Commands added meanwhile wait for
        // the next batch.
        batch.swap(commands_);
        queuedTouches_ = 0;
        droppingTouches_ = false;
    }
    for (const Command& c : batch)
        run(c);
}

void AndroidGame::run(const Command& c) {
    // Worked out anew for each command, since a create or destroy earlier in the same batch
    // changes the answer.
    const bool forThisGame = app_ && c.epoch == gameEpoch_;
    auto* director = engine::Director::getInstance();
    switch (c.kind) {
    case Kind::Create:
        launch(c);
        break;
    case Kind::Destroy:
        if (forThisGame) end();
        break;
    case Kind::Surface:
        if (c.width > 0 && c.height > 0)
            director->setFrameSize(static_cast<float>(c.width), static_cast<float>(c.height));
        break;
    case Kind::Seed:
        engine::random::seed(c.seed);
        break;
    case Kind::Pause:
        if (!forThisGame) break;
        // Stays set until the next launch, so only resumes before the game's first pause are
        // skipped.
        pausedSinceCreate_ = true;
        app_->applicationDidEnterBackground();
        break;
    case Kind::Resume:
        if (!forThisGame) break;
        if (!pausedSinceCreate_) {
            // Android resumes every activity right after creating it.
            engine::log("resume: the game has not been in the background; no foreground step");
            break;
        }
        app_->applicationWillEnterForeground();
        break;
    case Kind::Touch:
        if (forThisGame)
            engine::EventDispatcher::instance().queueTouch(c.phase, c.id, engine::Vec2(c.x, c.y));
        break;
    case Kind::Back:
        if (forThisGame) {
            auto& input = engine::EventDispatcher::instance();
            input.queueKey(engine::KeyCode::KEY_BACK, true);
            input.queueKey(engine::KeyCode::KEY_BACK, false);
        }
        break;
    }
}

void AndroidGame::launch(const Command& c) {
    if (app_) {
        engine::log("create: the game is already running; kept");
        return;
    }
    const LaunchArgs& a = *c.launch;
    LaunchOptions options;
    options.assets = a.assets;
    options.data = a.data;
    options.language = a.language;
    std::string reason;
    bool ok = prepareFiles(options, reason);
    if (ok) {
        // Remembered so that end() removes the current bridge only if it is still the one this
        // game installed.
        host_ = a.host;
        HostBridge::setCurrent(a.host);
        // The two AdColony callbacks' message box is the host's dialog.
        engine::setMessageBoxHandler([](const std::string& text, const std::string& title) {
            if (!HostBridge::invoke(hostclass::kActivity, "showMessage", {title, text}))
                engine::log("message box \"%s\": %s", title.c_str(), text.c_str());
        });
        engine::AudioEngine::getInstance().setBackend(openAudio("null"));
        engine::random::seed(
            static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        if (a.width > 0 && a.height > 0)
            engine::Director::getInstance()->setFrameSize(static_cast<float>(a.width),
                                                          static_cast<float>(a.height));
        else
            engine::log("create: surface size %dx%d ignored", a.width, a.height);
        // Input, pauses and callbacks with this number now belong to the game. The flags below
        // start afresh with it, so each new game may log its once-only warnings again.
        gameEpoch_ = c.epoch;
        pausedSinceCreate_ = false;
        warnedTime_ = false;
        warnedNoGame_ = false;
        app_ = launchGame(options, reason);
        ok = app_ != nullptr;
        // The host and the message box handler are already installed at this point, so end()
        // removes them. A failure in prepareFiles() comes before them and needs no such cleanup.
        if (!ok) end();
    }
    if (ok) return;
    engine::log("create: %s", reason.c_str());
    std::lock_guard<std::mutex> lock(queueLock_);
    // Withdraws the wish so that a later create() can try again. If a destroy or a newer create
    // has moved epoch_ on meanwhile, the wish is no longer this command's and stays as it is.
    if (wanted_ && epoch_ == c.epoch) {
        wanted_ = false;
        ++epoch_;
    }
}

// Also serves a failed launch, when app_ is null. Waiting callbacks go first, so none is left for
// a game being taken apart, and the application goes last, after its scenes, textures and pooled
// objects.
void AndroidGame::end() {
    if (const size_t dropped = callbacks_.clear())
        engine::log("destroy: %zu host callbacks not run", dropped);
    auto* director = engine::Director::getInstance();
    director->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::instance().drain();
    engine::setMessageBoxHandler({});
    if (HostBridge::getCurrent() == host_) HostBridge::setCurrent(nullptr);
    host_ = nullptr;
    delete app_;
    app_ = nullptr;
}

void AndroidGame::frame(double seconds) {
    if (inEngineStep()) {
        engine::log("frame: called while the game runs a step; ignored");
        return;
    }
    Step step(*this);
    // Commands run before the game check, so a create that is waiting launches the game and gets
    // its first frame in this same call.
    runCommands();
    if (!app_) {
        // Once until a game runs: a GL thread draws whether or not the launch worked.
        if (!warnedNoGame_) engine::log("frame: the game is not created; ignored");
        warnedNoGame_ = true;
        return;
    }
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxFrameSeconds) {
        // NaN fails the comparison and becomes 0, as do negative times; positive infinity and
        // overlong times become kMaxFrameSeconds.
        const double taken = seconds > kMaxFrameSeconds ? kMaxFrameSeconds : 0.0;
        // Once: an activity with a broken clock would say it every frame.
        if (!warnedTime_) engine::log("frame: frame time %g s taken as %g s", seconds, taken);
        warnedTime_ = true;
        seconds = taken;
    }
    const CallbackQueue::Drained drained = callbacks_.run(gameEpoch_, kCallbacksPerFrame);
    if (drained.stale) engine::log("host callbacks: %zu posted to an ended game dropped", drained.stale);
    if (app_) engine::Director::getInstance()->mainLoop(static_cast<float>(seconds));
}

// Runs at the end of each step on the stepping thread. Storing the name as a string lets
// runningScene() answer other threads without touching a scene or waiting for a step.
void AndroidGame::noteScene() {
    std::string name = sceneClassName(engine::Director::getInstance()->getRunningScene());
    std::lock_guard<std::mutex> lock(sceneLock_);
    scene_ = std::move(name);
}

std::string AndroidGame::runningScene() {
    // The answer is as of the end of the last step, and a step now running may already have
    // changed the scene.
    std::lock_guard<std::mutex> lock(sceneLock_);
    return scene_;
}

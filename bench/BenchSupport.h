#pragma once
// Shared support for scene benchmarks: a headless game world, a scripted state reached from a replay
// or a start screen, and the three measurements every screen gets.
//
//   GameWorld world;                                   // silent, seeded, assets of this tree
//   world.launch("MainScreen");                        // or world.launch() for the splash
//   world.playReplay(VELLOMAR_SOURCE_DIR "/tests/replays/x.replay", 34.1); // input up to 34.1 s
//   world.run(2.0);                                    // plain frames
//
//   measureEngineFrames(state, cycleStart, 60, eachFrame): the engine's own work per frame (update plus
//     preparing the frame's triangles into a backend that drops them), in cycles of 60 frames;
//     cycleStart (may be empty) runs untimed at the start of every cycle and puts the busy part back
//     (a burst restarted), so that every cycle is the same frames; eachFrame(i) (may be empty) runs
//     timed before frame i of the cycle, for a finger that keeps moving (world.touch). An iteration
//     is a cycle; the figure (counter "value") is us a frame, target 500.
//   measureDraw(state, DrawTarget::Software / DrawTarget::OpenGL): the frame as it stands, drawn
//     again and again by the engine (scene walk, batching, SDL backend) and, alternating with it, by
//     a bare SDL_RenderGeometry loop of the very same triangles, blend modes and textures on the same
//     renderer. Software is the offscreen renderer; OpenGL needs an X display (xvfb-run) and skips
//     with a message otherwise. Figure: ms a frame; ratio engine / bare, target 1.05.
//   measureAlternating(state, work, baseline): the generic form (e.g. an update against an empty
//     frame): both timed in turn within each iteration, work is the reported time.
//
// Every figure is published as counters that scripts/bench turns into its table:
//   value, target (at most; target_min for at least), ratio, ratio_target, and the label as the unit.
// A room's benchmark file is usually its busiest state as a BusyState (how to reach it, what puts
// the busy part back each cycle, what the finger does each frame), then
//   VELLOMAR_SCENE_BENCHES(Kitchen, kKitchen);   // engineFrame/, drawSoftware/, drawOpenGL/Kitchen
//   VELLOMAR_BENCH_MAIN();                       // in place of BENCHMARK_MAIN(): closes the display
#include "GameApplication.h"
#include "platform/DesktopHost.h"
#include "platform/Launch.h"
#include "platform/Replay.h"
#if __has_include("platform/ReplayInput.h")
#include "platform/ReplayInput.h"
#endif

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#if __has_include("engine/render/sdl/SdlRenderBackend.h")
#include "engine/render/sdl/SdlRenderBackend.h"
#else // the old build scripts/bench compares against
#include "engine/render/SdlRenderBackend.h"
#endif
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bench {

constexpr float kFrame = 1.0f / 60;

// The finger of a replayed touch; 0 for builds whose replays have no finger ids (the old build that
// scripts/bench compares against).
template <class Event> int touchId(const Event& e) {
    if constexpr (requires { e.id; })
        return e.id;
    else
        return 0;
}
constexpr double kEngineFrameTargetUs = 500;
constexpr double kDrawRatioTarget = 1.05;

using Clock = std::chrono::steady_clock;
inline double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Publishes one figure for scripts/bench.
inline void publish(benchmark::State& state, double value, const char* unit, double target = 0,
                    double ratio = 0, double ratioTarget = 0, bool targetIsMinimum = false) {
    state.counters["value"] = value;
    if (target > 0) state.counters[targetIsMinimum ? "target_min" : "target"] = target;
    if (ratio > 0) state.counters["ratio"] = ratio;
    if (ratioTarget > 0) state.counters["ratio_target"] = ratioTarget;
    state.SetLabel(unit);
}

// Takes the triangles and drops them: what is left is the engine's own preparation of the frame.
class DiscardBackend : public engine::RenderBackend {
public:
    void beginFrame(engine::Color4B) override {}
    void drawTriangles(engine::Texture2D*, engine::BlendMode, const engine::Vertex* v, int n, const int*,
                       int) override {
        benchmark::DoNotOptimize(v);
        vertices += n;
    }
    void endFrame() override {}
    void releaseTexture(engine::Texture2D&) override {}
    long long vertices = 0;
};

// The game as the headless runner starts it: no sound device, a desktop host that shows nothing, the
// log dropped, random seed 1, the data folder a fresh temporary one. One world at a time.
class GameWorld {
public:
    GameWorld() {
        engine::setLogSink([](const std::string&) {});
        data_ = engine::FileUtils::createTemporaryDirectory("vellomar_bench_");
        HostBridge::setCurrent(&host_);
        engine::AudioEngine::getInstance().setBackend(std::make_unique<engine::NullAudioBackend>());
    }
    ~GameWorld() {
        auto* director = engine::Director::getInstance();
        director->getRenderer().setBackend(nullptr);
        director->reset();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AutoreleasePool::instance().drain();
        delete app_;
        HostBridge::setCurrent(nullptr);
        engine::setLogSink({});
        if (!data_.empty()) std::filesystem::remove_all(data_);
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // Launches the game (the splash, or `start` in its place) and runs its first frame, drawn into
    // `backend` when one is given. False with the reason in error() when it cannot.
    bool launch(const std::string& start = "", engine::RenderBackend* backend = nullptr) {
        auto* director = engine::Director::getInstance();
        director->getRenderer().setBackend(nullptr);
        director->reset();
        engine::TextureCache::getInstance()->removeAllTextures();
        delete app_;
        app_ = nullptr;
        engine::random::seed(1);
        director->setFrameSize(1024, 768);
        LaunchOptions options;
        options.assets = VELLOMAR_SOURCE_DIR "/assets";
        options.data = data_ + "/data";
        options.start = start;
        options.language = "en";
        if (data_.empty()) return fail("no temporary folder");
        if (!prepareFiles(options, error_)) return false;
        app_ = launchGame(options, error_);
        if (!app_) return false;
        frames_ = 0;
        director->getRenderer().setBackend(backend);
        step();
        director->getRenderer().setBackend(nullptr);
        return true;
    }

    // Delivers a replay's input frame by frame, as the runner does, up to `seconds` since launch.
    bool playReplay(const std::string& path, double seconds) {
        std::vector<ReplayEvent> events;
        ReplayError e;
        if (!loadReplay(path, events, e)) return fail(path + ": " + e.reason);
        size_t next = 0;
        for (long long end = frameAtOrAfter(seconds); frames_ < end; step()) {
            while (next < events.size() && frameAtOrAfter(events[next].time) <= frames_)
                deliver(events[next++]);
        }
        return true;
    }

    // A touch in window points (as in replays), handled by the next frame.
    void touch(engine::TouchPhase phase, float x, float y, int id = 0) {
        engine::EventDispatcher::instance().queueTouch(phase, id, engine::Vec2(x, 768 - y));
    }

    void run(double seconds) {
        for (long long end = frames_ + frameAtOrAfter(seconds); frames_ < end;)
            step();
    }
    void step() {
        engine::Director::getInstance()->mainLoop(kFrame);
        ++frames_;
    }

    engine::Scene* scene() const { return engine::Director::getInstance()->getRunningScene(); }
    // The scene's one layer (every screen is a scene holding one layer).
    template <class Layer> Layer* layer() const {
        engine::Scene* s = scene();
        if (!s) return nullptr;
        for (engine::Node* child : s->getChildren())
            if (auto* l = dynamic_cast<Layer*>(child)) return l;
        return nullptr;
    }
    const std::string& error() const { return error_; }
    const std::string& dataDir() const { return data_; }

private:
    bool fail(std::string reason) {
        error_ = std::move(reason);
        return false;
    }
#if __has_include("platform/ReplayInput.h")
    void deliver(const ReplayEvent& e) { deliverReplayEvent(e, *app_); }
#else // the old build scripts/bench compares against has no shared delivery and no finger ids
    void deliver(const ReplayEvent& e) {
        auto& input = engine::EventDispatcher::instance();
        const engine::Vec2 view(e.x, 768 - e.y); // replay points run up, view points down
        switch (e.kind) {
        case ReplayEvent::Kind::TouchBegan:
            input.queueTouch(engine::TouchPhase::Began, touchId(e), view);
            break;
        case ReplayEvent::Kind::TouchMoved:
            input.queueTouch(engine::TouchPhase::Moved, touchId(e), view);
            break;
        case ReplayEvent::Kind::TouchEnded:
            input.queueTouch(engine::TouchPhase::Ended, touchId(e), view);
            break;
        case ReplayEvent::Kind::KeyBack:
            input.queueKey(engine::KeyCode::KEY_BACK, true);
            input.queueKey(engine::KeyCode::KEY_BACK, false);
            break;
        case ReplayEvent::Kind::Background:
            app_->applicationDidEnterBackground();
            break;
        case ReplayEvent::Kind::Foreground:
            app_->applicationWillEnterForeground();
            break;
        case ReplayEvent::Kind::Shot:
        case ReplayEvent::Kind::Quit:
            break;
        }
    }
#endif

    DesktopHost host_;
    GameApplication* app_ = nullptr;
    std::string data_, error_;
    long long frames_ = 0;
};

// The engine's own work per frame; see the top of this file.
inline void measureEngineFrames(benchmark::State& state, const std::function<void()>& cycleStart,
                                int cycleFrames = 60, const std::function<void(int)>& eachFrame = {}) {
    auto* director = engine::Director::getInstance();
    DiscardBackend discard;
    director->getRenderer().setBackend(&discard);
    double total = 0;
    long long frames = 0;
    for (auto _ : state) {
        if (cycleStart) {
            engine::random::seed(1);
            cycleStart();
        }
        const auto start = Clock::now();
        for (int i = 0; i < cycleFrames; ++i) {
            if (eachFrame) eachFrame(i);
            director->mainLoop(kFrame);
        }
        const double s = secondsSince(start);
        state.SetIterationTime(s); // a whole cycle: the figure is per frame
        total += s;
        frames += cycleFrames;
    }
    director->getRenderer().setBackend(nullptr);
    state.counters["triangles"] = director->getRenderer().trianglesSubmitted();
    state.counters["drawCalls"] = director->getRenderer().drawCalls();
    if (frames > 0)
        publish(state, total / static_cast<double>(frames) * 1e6, "us/frame", kEngineFrameTargetUs);
}

// Work and baseline timed in turn in every iteration (the order swapped each time, so neither
// always runs on a warm cache); work is the reported time, the baseline and the ratio are counters.
inline void measureAlternating(benchmark::State& state, const std::function<void()>& work,
                               const std::function<void()>& baseline, const char* unit = "ms",
                               double ratioTarget = 0) {
    double workTotal = 0, baseTotal = 0;
    long long n = 0;
    for (auto _ : state) {
        double w = 0, b = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const bool doWork = (pass == 0) == (n % 2 == 0);
            const auto start = Clock::now();
            if (doWork)
                work();
            else
                baseline();
            (doWork ? w : b) = secondsSince(start);
        }
        state.SetIterationTime(w);
        workTotal += w;
        baseTotal += b;
        ++n;
    }
    if (n == 0 || baseTotal <= 0) return;
    const double scale = std::string(unit) == "us" ? 1e6 : 1e3;
    state.counters["baseline"] = baseTotal / static_cast<double>(n) * scale;
    publish(state, workTotal / static_cast<double>(n) * scale, unit, 0, workTotal / baseTotal, ratioTarget);
}

// Passes every batch on to an SDL backend and keeps what that backend sent to SDL (the texture, the
// blend mode it chose and the vertices in pixels), so a bare loop can send the very same calls.
class RecordingSdlBackend : public engine::RenderBackend {
public:
    struct Call {
        SDL_Texture* texture;
        SDL_BlendMode blend;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    explicit RecordingSdlBackend(engine::SdlRenderBackend& inner) : inner_(inner) {}
    void beginFrame(engine::Color4B clear) override {
        calls.clear();
        clear_ = clear;
        inner_.beginFrame(clear);
    }
    void drawTriangles(engine::Texture2D* texture, engine::BlendMode blend, const engine::Vertex* v, int n,
                       const int* idx, int m) override {
        inner_.drawTriangles(texture, blend, v, n, idx, m);
        SDL_Texture* t = texture ? static_cast<SDL_Texture*>(texture->handleFor(&inner_)) : nullptr;
        Call c{t, SDL_BLENDMODE_BLEND, {}, std::vector<int>(idx, idx + m)};
        if (t)
            SDL_GetTextureBlendMode(t, &c.blend);
        else
            SDL_GetRenderDrawBlendMode(inner_.sdlRenderer(), &c.blend);
        const float sx = static_cast<float>(inner_.outputWidth()) / inner_.getDesignWidth();
        const float sy = static_cast<float>(inner_.outputHeight()) / inner_.getDesignHeight();
        for (int i = 0; i < n; ++i)
            c.vertices.push_back({{v[i].x * sx, (inner_.getDesignHeight() - v[i].y) * sy},
                                  {v[i].r, v[i].g, v[i].b, v[i].a},
                                  {v[i].u, v[i].v}});
        calls.push_back(std::move(c));
    }
    void endFrame() override { inner_.endFrame(); }
    void releaseTexture(engine::Texture2D& texture) override { inner_.releaseTexture(texture); }

    // The recorded frame again, straight to SDL.
    void replay() const {
        SDL_Renderer* r = inner_.sdlRenderer();
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, clear_.r, clear_.g, clear_.b, clear_.a);
        SDL_RenderClear(r);
        for (const Call& c : calls) {
            if (c.texture)
                SDL_SetTextureBlendMode(c.texture, c.blend);
            else
                SDL_SetRenderDrawBlendMode(r, c.blend);
            SDL_RenderGeometry(r, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                               c.indices.data(), static_cast<int>(c.indices.size()));
        }
        if (inner_.isOffscreen())
            SDL_RenderFlush(r);
        else
            SDL_RenderPresent(r);
    }
    std::vector<Call> calls;

private:
    engine::SdlRenderBackend& inner_;
    engine::Color4B clear_{0, 0, 0, 255};
};

enum class DrawTarget { Software, OpenGL };

// The window on an X display for the OpenGL figures, opened the first time it is asked for; null
// when there is no display.
inline SDL_Window*& glWindowSlot() {
    static SDL_Window* window = nullptr;
    return window;
}
inline SDL_Window* glWindow() {
    static bool tried = false;
    if (tried) return glWindowSlot();
    tried = true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    if (std::string(SDL_GetCurrentVideoDriver()) == "x11")
        glWindowSlot() = SDL_CreateWindow("Vellomar bench", 0, 0, 1024, 768, 0);
    return glWindowSlot();
}

// The software renderer offscreen, or OpenGL in the X display's window; null (the state skipped
// with the reason) when there is none.
inline std::unique_ptr<engine::SdlRenderBackend> drawBackend(benchmark::State& state, DrawTarget target) {
    std::unique_ptr<engine::SdlRenderBackend> backend;
    if (target == DrawTarget::Software) {
        backend = engine::SdlRenderBackend::createOffscreen(1024, 768);
    } else if (SDL_Window* window = glWindow()) {
        backend = engine::SdlRenderBackend::createForWindow(window, false);
        if (backend && backend->rendererName() != "opengl") backend.reset();
    } else {
        state.SkipWithError("no X display with OpenGL (run under xvfb-run)");
        return nullptr;
    }
    if (!backend) state.SkipWithError("no renderer");
    return backend;
}

// Draws the running scene's frame as it stands; see the top of this file.
inline void measureDraw(benchmark::State& state, DrawTarget target) {
    auto* director = engine::Director::getInstance();
    std::unique_ptr<engine::SdlRenderBackend> backend = drawBackend(state, target);
    if (!backend) return;
    RecordingSdlBackend recorder(*backend);
    director->getRenderer().setBackend(&recorder);
    director->drawScene(); // uploads the textures and records the frame's calls
    director->getRenderer().setBackend(backend.get());
    for (int i = 0; i < 10; ++i) { // wakes the driver
        director->drawScene();
        recorder.replay();
    }
    const int drawCalls = director->getRenderer().drawCalls();
    measureAlternating(
        state, [director] { director->drawScene(); }, [&recorder] { recorder.replay(); }, "ms",
        kDrawRatioTarget);
    state.counters["drawCalls"] = drawCalls;
    director->getRenderer().setBackend(nullptr); // the backend's end makes its textures forget it
}

// A scene at its busiest: reach plays up to it (false, with world.error() or a reason of its own,
// when the game did not get there); cycleStart and eachFrame as for measureEngineFrames; check (may
// be empty) tells whether the world is still in that state (false with the reason), asked after
// reaching it and again after the engine frames were measured.
struct BusyState {
    std::function<bool(GameWorld&, std::string& why)> reach;
    std::function<void(GameWorld&)> cycleStart;
    std::function<void(GameWorld&, int frame)> eachFrame;
    std::function<bool(GameWorld&, std::string& why)> check;
};

// ctest fails a benchmark that prints either message (bench/CMakeLists.txt).
inline bool inBusyState(benchmark::State& state, GameWorld& world, const BusyState& busy, bool reached) {
    std::string why;
    if (reached && (!busy.check || busy.check(world, why))) return true;
    if (why.empty()) why = world.error();
    state.SkipWithError(((reached ? "left the state: " : "cannot reach the state: ") + why).c_str());
    return false;
}
inline bool reachBusy(benchmark::State& state, GameWorld& world, const BusyState& busy) {
    std::string why;
    const bool reached = busy.reach(world, why);
    if (!reached && !why.empty()) {
        state.SkipWithError(("cannot reach the state: " + why).c_str());
        return false;
    }
    return inBusyState(state, world, busy, reached);
}

inline void engineFrame(benchmark::State& state, const BusyState& busy) {
    GameWorld world;
    if (!reachBusy(state, world, busy)) return;
    std::function<void()> cycle;
    std::function<void(int)> each;
    if (busy.cycleStart) cycle = [&] { busy.cycleStart(world); };
    if (busy.eachFrame) each = [&](int i) { busy.eachFrame(world, i); };
    measureEngineFrames(state, cycle, 60, each);
    inBusyState(state, world, busy, true);
}

inline void draw(benchmark::State& state, const BusyState& busy, DrawTarget target) {
    GameWorld world;
    if (!reachBusy(state, world, busy)) return;
    if (busy.cycleStart) { // the busy part in flight in the frame drawn
        busy.cycleStart(world);
        world.run(0.3);
    }
    measureDraw(state, target);
}

// Registers engineFrame/<name>, drawSoftware/<name> and drawOpenGL/<name>.
inline bool registerSceneBenches(const char* name, const BusyState& busy) {
    const std::string n = name;
    benchmark::RegisterBenchmark(("engineFrame/" + n).c_str(),
                                 [busy](benchmark::State& s) { engineFrame(s, busy); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("drawSoftware/" + n).c_str(),
                                 [busy](benchmark::State& s) { draw(s, busy, DrawTarget::Software); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("drawOpenGL/" + n).c_str(),
                                 [busy](benchmark::State& s) { draw(s, busy, DrawTarget::OpenGL); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}

} // namespace bench

#define VELLOMAR_SCENE_BENCHES(Name, busy)                                                                   \
    [[maybe_unused]] static const bool vellomarSceneBenches##Name = bench::registerSceneBenches(#Name, busy)

// BENCHMARK_MAIN with the X display (if any) closed at the end.
#define VELLOMAR_BENCH_MAIN()                                                                                \
    int main(int argc, char** argv) {                                                                        \
        benchmark::Initialize(&argc, argv);                                                                  \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;                                    \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        if (SDL_Window* w = bench::glWindowSlot()) SDL_DestroyWindow(w);                                     \
        SDL_Quit();                                                                                          \
        return 0;                                                                                            \
    }

// One frame of the main screen after its intro: the engine's own work (update and preparing the
// frame's triangles) and the rasterising by the offscreen software renderer and by a window's renderer.
#include "GameApplication.h"
#include "MainScreen.h"
#include "platform/DesktopHost.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/storage/FileUtils.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Takes the triangles and drops them: what is left is the engine's preparation of the frame.
class DiscardBackend : public engine::RenderBackend {
public:
    void beginFrame(engine::Color4B) override {}
    void drawTriangles(engine::Texture2D*, engine::BlendMode, const engine::Vertex*, int vertexCount,
                       const int*, int) override {
        vertices += vertexCount;
    }
    void endFrame() override {}
    void releaseTexture(engine::Texture2D&) override {}
    long long vertices = 0;
};

// Lives for the whole program, because HostBridge is given its address in setUpMainScreen and
// keeps it until tearDown hands over nullptr.
DesktopHost host;

// A main screen that has finished its intro.
void setUpMainScreen() {
    // An empty sink drops log lines, so they neither mix with the benchmark's report nor add
    // output to the timed frames.
    engine::setLogSink([](const std::string&) {});
    HostBridge::setCurrent(&host);
    engine::AudioEngine::getInstance().setBackend(std::make_unique<engine::NullAudioBackend>());
    auto* director = engine::Director::getInstance();
    // The director, texture cache and game globals are shared by the benchmarks of this process,
    // so each one starts by clearing what an earlier run or the game's start left in them.
    director->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    resetGameGlobals();
    engine::FileUtils::instance().setSearchPaths({VELLOMAR_SOURCE_DIR "/assets"});
    director->replaceScene(MainScreen::createScene());
    // 240 steps of 1/60 s are 4 seconds of play, which take the scene past its intro. They run
    // before the caller attaches a backend.
    for (int i = 0; i < 4 * 60; ++i)
        director->mainLoop(1.0f / 60);
}

void tearDown() {
    auto* director = engine::Director::getInstance();
    // The backends belong to the benchmark functions, so the renderer has to let go of its pointer
    // before they return.
    director->getRenderer().setBackend(nullptr);
    director->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    HostBridge::setCurrent(nullptr);
    engine::setLogSink({});
}

void BM_MainScreenEngineFrame(benchmark::State& state) {
    setUpMainScreen();
    DiscardBackend discard;
    auto* director = engine::Director::getInstance();
    director->getRenderer().setBackend(&discard);
    for (auto _ : state)
        director->mainLoop(1.0f / 60);
    // Read before tearDown, which detaches the backend and resets the director.
    state.counters["triangles"] = director->getRenderer().trianglesSubmitted();
    state.counters["drawCalls"] = director->getRenderer().drawCalls();
    tearDown();
}
BENCHMARK(BM_MainScreenEngineFrame)->Unit(benchmark::kMicrosecond);

// The same loop as BM_MainScreenEngineFrame with no backend attached, so the gap between the two
// figures is what attaching one costs.
void BM_MainScreenUpdateOnly(benchmark::State& state) {
    setUpMainScreen();
    auto* director = engine::Director::getInstance();
    for (auto _ : state)
        director->mainLoop(1.0f / 60);
    tearDown();
}
BENCHMARK(BM_MainScreenUpdateOnly)->Unit(benchmark::kMicrosecond);

// The whole drawing of a frame into a backend (preparation plus rasterising).
void drawWith(benchmark::State& state, engine::RenderBackend* backend) {
    auto* director = engine::Director::getInstance();
    director->getRenderer().setBackend(backend);
    director->drawScene(); // uploads the textures once
    // Only drawing is timed. Without mainLoop the scene does not move on, so the iterations draw
    // the same picture.
    for (auto _ : state)
        director->drawScene();
}

void BM_MainScreenDrawOffscreenSoftware(benchmark::State& state) {
    setUpMainScreen();
    auto offscreen = engine::SdlRenderBackend::createOffscreen(1024, 768);
    if (!offscreen) {
        state.SkipWithError("no offscreen renderer");
        tearDown();
        return;
    }
    drawWith(state, offscreen.get());
    state.SetLabel(offscreen->rendererName());
    tearDown();
}
BENCHMARK(BM_MainScreenDrawOffscreenSoftware)->Unit(benchmark::kMillisecond);

void BM_MainScreenDrawWindow(benchmark::State& state) {
    // SDL counts these calls, so each later way out pairs this one with SDL_QuitSubSystem. A
    // failure here comes before setUpMainScreen and needs no tearDown.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video device (run under xvfb-run)");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("Vellomar bench", 0, 0, 1024, 768, SDL_WINDOW_HIDDEN);
    if (!window) {
        state.SkipWithError("no window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    setUpMainScreen();
    {
        // The inner block fixes the order of release: tearDown detaches the backend, the closing
        // brace destroys it, and only then does the window it draws to go.
        auto backend = engine::SdlRenderBackend::createForWindow(window, false);
        if (backend) {
            drawWith(state, backend.get());
            state.SetLabel(backend->rendererName());
        } else {
            state.SkipWithError("no window renderer");
        }
        tearDown();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_MainScreenDrawWindow)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

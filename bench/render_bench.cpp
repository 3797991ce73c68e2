// One 1024 x 768 frame of 100 sprites (a full-window background and 99 blended sprites of 100 x 100)
// drawn through the engine (scene walk, transforms, batching, SDL backend), against a bare loop
// that issues the same triangles to the same SDL renderer directly. Also the engine's own work
// alone (a backend that only takes the batches). The offscreen (software) path always runs; the
// window player's accelerated path runs too when an X display is there (xvfb-run).
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

// With the background this makes the 100 sprites of the frame, and it fills the grid of 11 columns
// and 9 rows in buildScene exactly.
constexpr int kSprites = 99;

// Returns the folder with a trailing slash, so that callers can append a file name, or an empty
// string when no folder could be made, which main checks for.
std::string writePictures() {
    const std::string dir = engine::FileUtils::createTemporaryDirectory("vellomar_render_bench_");
    if (dir.empty()) return "";
    const std::string base = dir + "/";
    SDL_Surface* bg = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* sp = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            auto* p = static_cast<uint8_t*>(bg->pixels) + bg->pitch * y + 4 * x;
            // The divisors keep the ramps within a byte: 1023 / 4 and 767 / 3 both give 255.
            p[0] = static_cast<uint8_t>(x / 4), p[1] = static_cast<uint8_t>(y / 3), p[2] = 120, p[3] = 255;
        }
    // A soft disc: blended edges, opaque middle.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            auto* p = static_cast<uint8_t*>(sp->pixels) + sp->pitch * y + 4 * x;
            // Distance from the disc's centre in units of 50 pixels. Alpha is full up to d = 0.3
            // and falls to zero at 1.3: the middle of a side (d about 0.99) gets 0.31 * 255 = 79,
            // a corner (d about 1.4) gets 0.
            const float d = std::hypot(x - 49.5f, y - 49.5f) / 50;
            p[0] = 250, p[1] = static_cast<uint8_t>(2 * x), p[2] = static_cast<uint8_t>(2 * y);
            p[3] = static_cast<uint8_t>(std::clamp(1.3f - d, 0.f, 1.f) * 255);
        }
    IMG_SavePNG(bg, (base + "background.png").c_str());
    IMG_SavePNG(sp, (base + "ball.png").c_str());
    SDL_FreeSurface(bg);
    SDL_FreeSurface(sp);
    return base;
}

// The static is filled on the first call, so the pictures are written once and later scenes load
// the same files.
const std::string& pictures() {
    static const std::string dir = writePictures();
    return dir;
}

// The scene: background, then 99 sprites on a grid, a few turned, scaled and faded.
Scene* buildScene() {
    Scene* scene = Scene::create();
    Sprite* bg = Sprite::create(pictures() + "background.png");
    bg->setPosition(512, 384);
    scene->addChild(bg);
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = Sprite::create(pictures() + "ball.png");
        // Sprite 98 lands in column 10, row 8, at (960, 700). The steps of 90 and 80 are less than
        // the picture's 100 pixels, so neighbours overlap and blend over each other.
        s->setPosition(60.f + static_cast<float>(i % 11) * 90.f, 60.f + static_cast<float>(i / 11) * 80.f);
        // 37 shares no factor with 360, so the 99 angles all differ; sprite 10, for one, gets 370
        // % 360 = 10 degrees.
        s->setRotation(static_cast<float>((i * 37) % 360));
        s->setScale(1.f, 0.9f + 0.02f * static_cast<float>(i % 5));
        // The remainder is at most 95, so opacity runs from 160 to 255 and cannot overflow the
        // byte.
        s->setOpacity(static_cast<uint8_t>(160 + (i * 13) % 96));
        scene->addChild(s);
    }
    return scene;
}

// Keeps the batches the engine hands over, so the bare loop can send the very same triangles.
class RecordingBackend : public RenderBackend {
public:
    // Vertices and indices are copied, so they stay valid after drawTriangles returns. The texture
    // is only a borrowed pointer, so the scene that uses it must outlive the batch.
    struct Batch {
        Texture2D* texture;
        BlendMode blend;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    void beginFrame(Color4B) override { batches.clear(); }
    void drawTriangles(Texture2D* t, BlendMode b, const Vertex* v, int n, const int* idx, int m) override {
        batches.push_back({t, b, std::vector<Vertex>(v, v + n), std::vector<int>(idx, idx + m)});
    }
    void endFrame() override {}
    void releaseTexture(Texture2D&) override {}
    std::vector<Batch> batches;
};

// Takes the batches and does nothing: the engine's own work alone.
class NullBackend : public RenderBackend {
public:
    void beginFrame(Color4B) override {}
    void drawTriangles(Texture2D*, BlendMode, const Vertex* v, int, const int*, int) override {
        // Marks the vertices as used, so that the compiler cannot drop the work that produced
        // them.
        benchmark::DoNotOptimize(v);
    }
    void endFrame() override {}
    void releaseTexture(Texture2D&) override {}
};

// Sets up the scene and a backend for one benchmark. It works through the shared Director, so only
// one may exist at a time. The backend can be null after construction, and callers must check it
// before drawing.
struct Fixture {
    Scene* scene = nullptr;
    std::unique_ptr<SdlRenderBackend> backend;
    SDL_Window* window = nullptr;

    explicit Fixture(bool windowed) {
        Director::getInstance()->reset();
        scene = buildScene();
        Director::getInstance()->runWithScene(scene);
        // The only mainLoop call, with a step of no time. Later frames use drawScene or visit
        // alone, so the scene stays the same for both sides of the comparison.
        Director::getInstance()->mainLoop(0);
        if (windowed) {
            window = SDL_CreateWindow("render bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024,
                                      768, 0);
            if (window) backend = SdlRenderBackend::createForWindow(window, false);
        } else {
            backend = SdlRenderBackend::createOffscreen(1024, 768);
        }
    }
    // The order matters: the renderer drops its pointer, the director is reset while the backend
    // still exists, then the backend goes, then its window. The explicit backend.reset() is needed
    // because members are destroyed after this body, which would be after SDL_DestroyWindow.
    ~Fixture() {
        Director::getInstance()->getRenderer().setBackend(nullptr);
        Director::getInstance()->reset();
        backend.reset();
        if (window) SDL_DestroyWindow(window);
    }
    void engineFrame() {
        // Attached on each call, so a frame can follow one that used another backend or none.
        Director::getInstance()->getRenderer().setBackend(backend.get());
        Director::getInstance()->drawScene();
    }
};

// Needs a fixture with a backend, and has to run before the fixture is destroyed.
void report(benchmark::State& state, Fixture& f) {
    state.counters["draw_calls"] = Director::getInstance()->getRenderer().drawCalls();
    state.counters["triangles"] = Director::getInstance()->getRenderer().trianglesSubmitted();
    state.SetLabel(f.backend->rendererName());
}

void engineFrame(benchmark::State& state, bool windowed) {
    Fixture f(windowed);
    if (!f.backend) {
        state.SkipWithError("no backend");
        return;
    }
    for (int i = 0; i < 30; ++i)
        f.engineFrame(); // uploads the textures, wakes the driver
    for (auto _ : state)
        f.engineFrame();
    report(state, f);
    Director::getInstance()->getRenderer().setBackend(nullptr);
}

// Warms up through the engine, records one frame's batches, converts them to SDL's form, and times
// only the SDL calls that draw them. What the engine adds is then the difference from engineFrame.
void bareFrame(benchmark::State& state, bool windowed) {
    Fixture f(windowed);
    if (!f.backend) {
        state.SkipWithError("no backend");
        return;
    }
    // These go through the SDL backend, so the textures are uploaded there before handleFor asks
    // for their SDL handles below.
    for (int i = 0; i < 30; ++i)
        f.engineFrame();
    // The engine's batches of one frame, turned into SDL vertices once, outside the timing.
    RecordingBackend rec;
    Renderer& r = Director::getInstance()->getRenderer();
    r.setBackend(&rec);
    rec.beginFrame({});
    // Stands in for drawScene: the walk starts with no transform and full opacity, and the flush
    // after it hands over whatever is still waiting in the last batch.
    f.scene->visit(r, AffineTransform::identity(), 255);
    r.flush();
    r.setBackend(nullptr);
    SDL_Renderer* sdl = f.backend->sdlRenderer();
    // The engine's coordinates span 1024 x 768 while SDL's are output pixels: an output 2048 wide
    // gives sx = 2.
    const float sx = static_cast<float>(f.backend->outputWidth()) / 1024.f;
    const float sy = static_cast<float>(f.backend->outputHeight()) / 768.f;
    struct Call {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Call> calls;
    for (const auto& b : rec.batches) {
        // The handle belongs to the fixture's backend, so the calls must not outlive it. The
        // indices can be copied unchanged, since each call keeps its own batch's vertices in the
        // same order.
        Call c{static_cast<SDL_Texture*>(b.texture->handleFor(f.backend.get())), {}, b.indices};
        // Flips y, which counts up from the bottom in the engine and down from the top in SDL: at
        // a scale of 1, y = 700 becomes 68.
        for (const Vertex& v : b.vertices)
            c.vertices.push_back({{v.x * sx, (768 - v.y) * sy}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
        // SDL keeps the blend mode with the texture, so setting it once here leaves it out of the
        // timed loop.
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        calls.push_back(std::move(c));
    }
    const bool present = windowed;
    for (auto _ : state) {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Call& c : calls)
            SDL_RenderGeometry(sdl, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                               c.indices.data(), static_cast<int>(c.indices.size()));
        // SDL queues its drawing commands. Presenting or flushing carries them out inside the
        // iteration; without that the loop would time little more than the queueing.
        if (present)
            SDL_RenderPresent(sdl);
        else
            SDL_RenderFlush(sdl);
    }
    state.counters["draw_calls"] = static_cast<double>(calls.size());
    state.SetLabel(f.backend->rendererName());
}

// Walking the tree, transforming and batching, with nothing rasterised.
void BM_EngineOnly(benchmark::State& state) {
    // Wanted for its scene only: its own backend is never attached, as Fixture::engineFrame is not
    // called here.
    Fixture f(false);
    NullBackend null;
    Renderer& r = Director::getInstance()->getRenderer();
    r.setBackend(&null);
    for (auto _ : state)
        Director::getInstance()->drawScene();
    state.counters["draw_calls"] = r.drawCalls();
    r.setBackend(nullptr);
}

void BM_EngineFrame_Offscreen(benchmark::State& state) { engineFrame(state, false); }
void BM_BareFrame_Offscreen(benchmark::State& state) { bareFrame(state, false); }
void BM_EngineFrame_Window(benchmark::State& state) { engineFrame(state, true); }
void BM_BareFrame_Window(benchmark::State& state) { bareFrame(state, true); }

// Console output plus the engine / bare ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours are used only when standard output is a terminal, so piped output stays a plain
    // table.
    RatioReporter() : ConsoleReporter(::isatty(1) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        // Failed runs are left out. With repetitions, each plain run overwrites the one before it
        // and the median is kept apart; other aggregates, such as the mean, match no branch and
        // are only printed.
        for (const Run& run : runs)
            if (run.error_occurred || run.iterations <= 0)
                continue;
            else if (run.aggregate_name == "median")
                medians[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            else if (run.aggregate_name.empty())
                times[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() {
        // Where there is a median it replaces the single run's time, so the ratios rest on the
        // steadier figure.
        for (const auto& [name, t] : medians)
            times[name] = t;
        for (const char* path : {"Offscreen", "Window"}) {
            auto e = times.find(std::string("BM_EngineFrame_") + path);
            auto b = times.find(std::string("BM_BareFrame_") + path);
            // Either side may be absent, through a filter, a skipped run or no display. The last
            // test also guards the division.
            if (e == times.end() || b == times.end() || b->second <= 0) continue;
            std::printf("%s: engine %.3f ms, bare %.3f ms, ratio engine/bare %.3f (target <= 1.15)\n", path,
                        e->second * 1e3, b->second * 1e3, e->second / b->second);
        }
        if (auto o = times.find("BM_EngineOnly"); o != times.end())
            std::printf("engine's own work (walk, transform, batch): %.3f us per frame\n", o->second * 1e6);
    }
    std::map<std::string, double> times, medians; // seconds per iteration
};

} // namespace

int main(int argc, char** argv) {
    // The window path needs a real display (xvfb-run); the dummy driver has no renderer worth timing.
    const char* display = std::getenv("DISPLAY");
    // The order of the tests matters: SDL is started only when DISPLAY is set, and the driver's
    // name is null until the video system is up, which std::string could not take.
    const bool windowed = display && *display && SDL_Init(SDL_INIT_VIDEO) == 0 &&
                          std::string(SDL_GetCurrentVideoDriver()) != "dummy";
    // Writes the pictures before any benchmark runs, so a failure ends the program here and their
    // cost stays out of the timings.
    if (pictures().empty()) {
        std::fprintf(stderr, "cannot write the benchmark's pictures\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_EngineOnly", BM_EngineOnly)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_EngineFrame_Offscreen", BM_EngineFrame_Offscreen)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BareFrame_Offscreen", BM_BareFrame_Offscreen)
        ->Unit(benchmark::kMillisecond);
    // Without a display these are not registered at all, so they are missing from the report and
    // printRatios passes over "Window".
    if (windowed) {
        benchmark::RegisterBenchmark("BM_EngineFrame_Window", BM_EngineFrame_Window)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_BareFrame_Window", BM_BareFrame_Window)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    if (windowed) SDL_Quit();
    return 0;
}

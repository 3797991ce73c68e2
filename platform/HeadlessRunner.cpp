#include "HeadlessRunner.h"

#include "DesktopHost.h"
#include "Drivers.h"
#include "GameApplication.h"
#include "Replay.h"
#include "ReplayInput.h"
#include "SceneTable.h"
#include "SdlServices.h"
#include "SplashScreen.h"
#include "Trace.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

#include <bit>
#include <cstdio>
#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60;

// Draws nothing: the pictures of the frame it is asked to prepare go to the texture cache's workers,
// which decode them while the program waits for SDL to load.
class DecodeAhead : public engine::RenderBackend {
public:
    void beginFrame(engine::Color4B) override {}
    void drawTriangles(engine::Texture2D*, engine::BlendMode, const engine::Vertex*, int, const int*,
                       int) override {}
    void endFrame() override {}
    void releaseTexture(engine::Texture2D&) override {}
    void prepareTextures(const std::vector<engine::Texture2D*>& textures) override {
        std::vector<std::string> files;
        for (engine::Texture2D* t : textures)
            if (t && !t->hasPixels()) files.push_back(t->getPath());
        engine::TextureCache::getInstance()->decodeAhead(files);
    }
};

} // namespace

int runHeadless(const RunnerOptions& options) {
    std::vector<ReplayEvent> events;
    ReplayError error;
    if (!loadReplay(options.replay, events, error)) {
        if (error.line > 0)
            std::fprintf(stderr, "vellomar: %s:%d: %s\n", printableText(options.replay).c_str(), error.line,
                         error.reason.c_str());
        else
            std::fprintf(stderr, "vellomar: %s\n", error.reason.c_str());
        return 2;
    }
    if (!options.launch.start.empty() && !findSceneRow(options.launch.start)) {
        std::fprintf(stderr, "vellomar: unknown start screen \"%s\"\n",
                     printableText(options.launch.start).c_str());
        return 2;
    }
    std::string reason;
    if (!prepareFiles(options.launch, reason)) {
        std::fprintf(stderr, "vellomar: %s\n", reason.c_str());
        return 2;
    }

    TraceWriter trace;
    if (!trace.open(options.trace)) {
        std::fprintf(stderr, "vellomar: cannot write the trace %s\n", options.trace.c_str());
        return 2;
    }
    trace.attach();
    DesktopHost host([&trace](const std::string& method, const HostBridge::Arguments& args) {
        std::string detail = method;
        for (const std::string& a : args)
            detail += " " + a;
        trace.write("host", detail);
    });
    HostBridge::setCurrent(&host);
    engine::AudioEngine::getInstance().setBackend(openAudio("null"));
    engine::random::seed(options.seed);
    auto* director = engine::Director::getInstance();
    director->setFrameSize(1024, 768);
    // Shots are drawn by SDL's software renderer into an ARGB8888 target (B, G, R, A in memory on a
    // little-endian machine), which draws opaque pictures from its own format.
    if constexpr (std::endian::native == std::endian::little)
        engine::TextureCache::getInstance()->setDecodeOrder(engine::PixelOrder::Bgra);

    // A run whose first frame takes a shot draws at once: the splash's pictures decode and SDL loads
    // beside the launch (which mostly waits for the store's save to reach the disk).
    bool drawsAtOnce = false;
    for (const ReplayEvent& e : events) {
        if (frameAtOrAfter(e.time) > 0) break;
        drawsAtOnce = drawsAtOnce || e.kind == ReplayEvent::Kind::Shot;
    }
    if (drawsAtOnce) {
        if (options.launch.start.empty()) {
            std::vector<std::string> files;
            for (const char* name : {SplashScreen::kSplashPicture, SplashScreen::kPlayPicture})
                if (std::string path = engine::FileUtils::instance().fullPathForFilename(name); !path.empty())
                    files.push_back(std::move(path));
            engine::TextureCache::getInstance()->decodeAhead(files);
        }
        preloadSdlVideo();
    }
    int status = 0;
    GameApplication* app = launchGame(options.launch, reason);
    std::unique_ptr<engine::OffscreenBackend> offscreen;
    const SdlVideo* sdl = nullptr;
    if (!app) {
        std::fprintf(stderr, "vellomar: %s\n", reason.c_str());
        status = 1;
    } else {
        // Without a quit the run ends 1 s after the last event.
        long long endFrame = frameAtOrAfter((events.empty() ? 0.0 : events.back().time) + 1.0);
        size_t next = 0;
        for (long long frame = 0; frame < endFrame; ++frame) {
            std::vector<std::string> shots;
            bool quit = false;
            // What one frame's events write to the store is saved once.
            engine::UserDefault::getInstance().beginBatch();
            while (next < events.size() && frameAtOrAfter(events[next].time) <= frame) {
                const ReplayEvent& e = events[next++];
                if (e.kind == ReplayEvent::Kind::Quit) {
                    quit = true;
                    break;
                }
                if (e.kind == ReplayEvent::Kind::Shot)
                    shots.push_back(e.file);
                else
                    deliverReplayEvent(e, *app);
            }
            engine::UserDefault::getInstance().endBatch();
            // Shots due with the quit are still taken, of the scene as it stands: nothing more runs.
            if (quit && shots.empty()) break;
            bool drawnAhead = false;
            if (!shots.empty() && !offscreen) {
                // The first frame drawn runs on a backend that only sends its pictures to the
                // decoders, which work while SDL finishes loading; then it is drawn as it stands.
                if (!quit) {
                    DecodeAhead ahead;
                    director->getRenderer().setBackend(&ahead);
                    director->mainLoop(kFrame);
                    director->getRenderer().setBackend(nullptr);
                    preloadSdlVideo();
                    drawnAhead = true;
                }
                sdl = sdlVideo(); // a module that does not load has said why on stderr
                if (sdl) offscreen = sdl->makeOffscreen(1024, 768);
                if (!offscreen) {
                    std::fprintf(stderr, "vellomar: no offscreen renderer for shots\n");
                    status = 1;
                    shots.clear();
                }
            }
            if (!shots.empty()) director->getRenderer().setBackend(offscreen.get());
            if (quit || drawnAhead) {
                if (!shots.empty()) director->drawScene();
            } else {
                director->mainLoop(kFrame);
            }
            if (!shots.empty()) {
                director->getRenderer().setBackend(nullptr);
                const std::string store = engine::UserDefault::getInstance().getFilePath();
                for (const std::string& file : shots) {
                    if (const std::string problem = shotTargetProblem(file, store); !problem.empty()) {
                        std::fprintf(stderr, "vellomar: the shot is not saved: %s\n",
                                     printableText(problem).c_str());
                        status = 1;
                        continue;
                    }
                    // A shot is the run's output, not the player's: a power cut may lose it.
                    const engine::FileUtils::UnsyncedWrites unsynced;
                    if (!sdl->savePng(*offscreen, file, false)) {
                        std::fprintf(stderr, "vellomar: cannot save the shot %s\n", file.c_str());
                        status = 1;
                    }
                    trace.write("shot", file);
                }
            }
            if (quit) break;
        }
    }

    // Textures go before the renderer that holds their pictures.
    director->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::instance().drain();
    offscreen.reset();
    HostBridge::setCurrent(nullptr);
    trace.detach();
    if (!trace.close()) {
        std::fprintf(stderr, "vellomar: cannot write the trace %s\n", options.trace.c_str());
        status = 2;
    }
    delete app;
    return status;
}

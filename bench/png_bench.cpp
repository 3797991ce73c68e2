// PNG encoding of one full 1024 x 768 frame (the bedroom in play, read back from the software
// renderer) by our encoder, against SDL_image's IMG_SavePNG_RW (libpng) as the old figure, timed in
// turn in the same process. Both write to memory.
#include "BenchSupport.h"

#include "engine/render/PngEncoder.h"

#include <SDL2/SDL_image.h>

using namespace bench;

namespace {

std::vector<uint8_t> bedroomFrame(int& w, int& h, std::string& error) {
    std::vector<uint8_t> rgba;
    GameWorld world;
    if (!world.launch() ||
        !world.playReplay(VELLOMAR_SOURCE_DIR "/tests/replays/bedroom_full.replay", 34.08)) {
        error = world.error();
        return rgba;
    }
    auto backend = engine::SdlRenderBackend::createOffscreen(1024, 768);
    if (!backend) return rgba;
    auto* director = engine::Director::getInstance();
    director->getRenderer().setBackend(backend.get());
    director->drawScene();
    director->getRenderer().setBackend(nullptr);
    backend->readPixels(rgba, w, h);
    return rgba;
}

void pngEncodeFrame(benchmark::State& state) {
    int w = 0, h = 0;
    std::string error;
    std::vector<uint8_t> rgba = bedroomFrame(w, h, error);
    if (rgba.empty()) {
        state.SkipWithError(("no frame: " + error).c_str());
        return;
    }
    // The old path: an RGB surface of the frame saved by libpng, as shots were written before.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(static_cast<uint8_t*>(rgb->pixels) + rgb->pitch * y + 3 * x, &rgba[(y * w + x) * 4], 3);
    std::vector<uint8_t> oldPng(16u << 20);
    size_t ourSize = 0, oldSize = 0;
    measureAlternating(
        state,
        [&] {
            const std::vector<uint8_t> png = engine::encodePng(rgba.data(), w, h, false);
            ourSize = png.size();
        },
        [&] {
            SDL_RWops* out = SDL_RWFromMem(oldPng.data(), static_cast<int>(oldPng.size()));
            IMG_SavePNG_RW(rgb, out, 0);
            oldSize = static_cast<size_t>(SDL_RWtell(out));
            SDL_RWclose(out);
        },
        "ms", 0.3);
    SDL_FreeSurface(rgb);
    state.counters["ourKB"] = static_cast<double>(ourSize) / 1024;
    state.counters["oldKB"] = static_cast<double>(oldSize) / 1024;
}
BENCHMARK(pngEncodeFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

VELLOMAR_BENCH_MAIN();

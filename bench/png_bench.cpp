// PNG encoding of one full 1024 x 768 frame (the bedroom in play, read back from the software
// renderer) by our encoder, timed in turn in the same process against:
//   pngEncodeFrame: SDL_image's IMG_SavePNG_RW (libpng), the old figure;
//   pngEncodeVsSpng: libspng at its fastest (compression level 1, no filtering);
//   pngEncodeVsLibdeflate: the same PNG as ours (Sub filter) packed by libdeflate at level 1.
// All write to memory. Ours is kept only while it takes at most 1 / 1.3 of the time of each of the
// last two (ratio target 0.77).
//   pngDecodePlain: the splash picture (1024 x 768 RGB) decoded by the plain path (libdeflate and our
//   unfiltering) against libspng alone, the same way kept only while at most 0.77 of libspng's time.
#include "BenchSupport.h"

#include "engine/render/PngEncoder.h"
#include "engine/render/spng/PlainPng.h"
#include "engine/render/spng/SpngPictureDecoder.h"

#include <SDL2/SDL_image.h>
#include <libdeflate.h>
#include <spng.h>

#include <fstream>
#include <iterator>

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
            std::memcpy(static_cast<uint8_t*>(rgb->pixels) + rgb->pitch * y + 3 * x, &rgba[(y * w + x) * 4],
                        3);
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

constexpr double kKeepOursRatio = 1 / 1.3;

// The frame without its alpha, rows packed: what both libraries take for a picture without alpha.
std::vector<uint8_t> rgbOf(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rgb(rgba.size() / 4 * 3);
    for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3)
        std::memcpy(&rgb[j], &rgba[i], 3);
    return rgb;
}

std::vector<uint8_t> spngEncode(const std::vector<uint8_t>& rgb, int w, int h) {
    std::vector<uint8_t> png;
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    if (!ctx) return png;
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 1);
    spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(w);
    ihdr.height = static_cast<uint32_t>(h);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    spng_set_ihdr(ctx, &ihdr);
    if (spng_encode_image(ctx, rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
        size_t size = 0;
        int error = 0;
        if (void* buffer = spng_get_png_buffer(ctx, &size, &error)) {
            png.assign(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + size);
            std::free(buffer);
        }
    }
    spng_ctx_free(ctx);
    return png;
}

void putChunk(std::vector<uint8_t>& png, const char* type, const uint8_t* data, size_t size) {
    const auto be32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<uint8_t>(v >> shift));
    };
    be32(static_cast<uint32_t>(size));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data, data + size);
    be32(libdeflate_crc32(0, png.data() + start, png.size() - start));
}

// Our filtering (Sub on every row) with libdeflate doing the packing.
std::vector<uint8_t> libdeflateEncode(libdeflate_compressor* packer, const std::vector<uint8_t>& rgb, int w,
                                      int h, std::vector<uint8_t>& filtered, std::vector<uint8_t>& packed) {
    const size_t row = static_cast<size_t>(w) * 3;
    filtered.resize((row + 1) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = rgb.data() + row * static_cast<size_t>(y);
        uint8_t* out = filtered.data() + (row + 1) * static_cast<size_t>(y);
        out[0] = 1; // Sub
        std::memcpy(out + 1, in, 3);
        for (size_t i = 3; i < row; ++i)
            out[1 + i] = static_cast<uint8_t>(in[i] - in[i - 3]);
    }
    packed.resize(libdeflate_zlib_compress_bound(packer, filtered.size()));
    const size_t n =
        libdeflate_zlib_compress(packer, filtered.data(), filtered.size(), packed.data(), packed.size());
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const uint8_t ihdr[13] = {static_cast<uint8_t>(w >> 24),
                              static_cast<uint8_t>(w >> 16),
                              static_cast<uint8_t>(w >> 8),
                              static_cast<uint8_t>(w),
                              static_cast<uint8_t>(h >> 24),
                              static_cast<uint8_t>(h >> 16),
                              static_cast<uint8_t>(h >> 8),
                              static_cast<uint8_t>(h),
                              8,
                              2,
                              0,
                              0,
                              0};
    putChunk(png, "IHDR", ihdr, sizeof ihdr);
    putChunk(png, "IDAT", packed.data(), n);
    putChunk(png, "IEND", nullptr, 0);
    return png;
}

// Ours against another encoder of the same frame; the ratio is our time over theirs.
void measureAgainst(benchmark::State& state,
                    const std::function<size_t(const std::vector<uint8_t>& rgb, int w, int h)>& other) {
    int w = 0, h = 0;
    std::string error;
    const std::vector<uint8_t> rgba = bedroomFrame(w, h, error);
    if (rgba.empty()) {
        state.SkipWithError(("no frame: " + error).c_str());
        return;
    }
    const std::vector<uint8_t> rgb = rgbOf(rgba);
    size_t ourSize = 0, theirSize = 0;
    measureAlternating(
        state, [&] { ourSize = engine::encodePng(rgba.data(), w, h, false).size(); },
        [&] { theirSize = other(rgb, w, h); }, "ms", kKeepOursRatio);
    state.counters["ourKB"] = static_cast<double>(ourSize) / 1024;
    state.counters["theirKB"] = static_cast<double>(theirSize) / 1024;
    if (theirSize == 0) state.SkipWithError("the other encoder wrote nothing");
}

void pngEncodeVsSpng(benchmark::State& state) {
    measureAgainst(
        state, [](const std::vector<uint8_t>& rgb, int w, int h) { return spngEncode(rgb, w, h).size(); });
}
BENCHMARK(pngEncodeVsSpng)->UseManualTime()->Unit(benchmark::kMillisecond);

void pngEncodeVsLibdeflate(benchmark::State& state) {
    libdeflate_compressor* packer = libdeflate_alloc_compressor(1);
    std::vector<uint8_t> filtered, packed;
    measureAgainst(state, [&](const std::vector<uint8_t>& rgb, int w, int h) {
        return libdeflateEncode(packer, rgb, w, h, filtered, packed).size();
    });
    libdeflate_free_compressor(packer);
}
BENCHMARK(pngEncodeVsLibdeflate)->UseManualTime()->Unit(benchmark::kMillisecond);

void pngDecodePlain(benchmark::State& state) {
    std::ifstream in(VELLOMAR_SOURCE_DIR "/assets/splash_orvendi_landscape.png", std::ios::binary);
    const std::vector<uint8_t> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    engine::DecodedPicture plain, spng;
    std::string error;
    if (!engine::readPngSize(png.data(), png.size(), plain.width, plain.height, error)) {
        state.SkipWithError(("no splash picture: " + error).c_str());
        return;
    }
    spng.width = plain.width;
    spng.height = plain.height;
    const engine::SpngPictureDecoder libspng(true);
    bool ok = true;
    measureAlternating(
        state,
        [&] { ok = engine::decodePlainPng(png.data(), png.size(), engine::PixelOrder::Rgba, plain) && ok; },
        [&] { ok = libspng.decodePng(png.data(), png.size(), engine::PixelOrder::Rgba, spng, error) && ok; },
        "ms", kKeepOursRatio);
    if (!ok || plain.pixels != spng.pixels) state.SkipWithError("the two decoders disagree");
}
BENCHMARK(pngDecodePlain)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

VELLOMAR_BENCH_MAIN();

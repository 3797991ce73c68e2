/*
 * Encodes pictures made from small colour functions and reads the results back with code outside
 * the encoder. Whole PNG files go through SDL_image, and the bare zlib stream goes through the
 * engine's own inflateWrapped. BGRA input is held against the file that encodePng gives for the
 * same picture, so its correctness rests on the round-trip test. Input that cannot be encoded has
 * to give an empty vector.
 */
#include "engine/render/PngEncoder.h"
#include "engine/core/Random.h"
#include "engine/particles/Inflate.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<uint8_t>;

// Colours are packed as 0xRRGGBBAA. The narrowing to uint8_t keeps the low eight bits after each
// shift, so 0x12345678 becomes the bytes 12 34 56 78 (hex).
Pixels makePixels(int w, int h, const std::function<uint32_t(int, int)>& rgbaAt) {
    Pixels p(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = rgbaAt(x, y);
            uint8_t* q = p.data() + (static_cast<size_t>(y) * w + x) * 4;
            q[0] = c >> 24, q[1] = c >> 16, q[2] = c >> 8, q[3] = c;
        }
    return p;
}

// Decodes with SDL_image, which knows nothing of our encoder; RGBA rows from the top.
bool decode(const std::vector<uint8_t>& png, Pixels& out, int& w, int& h) {
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    // The 1 hands the stream to SDL_image, which closes it whether or not the load succeeds. The
    // stream reads straight from `png` without a copy.
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) return false;
    // RGBA32 means the bytes R, G, B, A in memory on either endianness. A file without alpha comes
    // out with alpha 255.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return false;
    w = rgba->w, h = rgba->h;
    out.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * w * 4,
                    static_cast<uint8_t*>(rgba->pixels) + rgba->pitch * y, static_cast<size_t>(w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

TEST(PngEncoderTest, DecodesToTheSamePixelsWithAndWithoutAlpha) {
    // The "noise" and "frame" pictures draw from this generator, so the seed makes them the same
    // in each run.
    engine::random::seed(7);
    struct Case {
        const char* what;
        int w, h;
        std::function<uint32_t(int, int)> at;
    };
    const Case cases[] = {
        {"one pixel", 1, 1, [](int, int) { return 0x12345678u; }},
        {"flat", 64, 48, [](int, int) { return 0x336699FFu; }},
        {"odd-width gradient", 333, 7,
         [](int x, int y) { return uint32_t(x * 3) << 24 | uint32_t(y * 30) << 16 | 0x80FFu; }},
        {"noise", 97, 61, [](int, int) { return engine::random::next(); }},
        // Runs longer than one match and repeats further back than the window.
        {"stripes", 1024, 40,
         [](int x, int y) { return (x / 300 + y / 13) % 2 ? 0xFFFFFFFFu : 0x000000FFu; }},
        // A frame is packed in bands side by side: rows on both sides of each join.
        {"frame", 1024, 768,
         [](int x, int y) {
             // Bands of 16 rows: one of noise, then two of a smooth gradient, so data that packs
             // badly and data that packs well meet many times down the frame. Past row 255 the row
             // number spills from blue into green: y = 300 is 0x12C, giving green 0x01 and blue
             // 0x2C. The final 0xFF keeps alpha full.
             return (y / 16) % 3 == 0 ? engine::random::next() | 0xFFu
                                      : uint32_t(x / 8) << 24 | uint32_t(y) << 8 | 0xFFu;
         }},
    };
    for (const Case& c : cases) {
        const Pixels pixels = makePixels(c.w, c.h, c.at);
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (alpha ? " rgba" : " rgb"));
            const std::vector<uint8_t> png = engine::encodePng(pixels.data(), c.w, c.h, alpha);
            Pixels back;
            int w = 0, h = 0;
            ASSERT_TRUE(decode(png, back, w, h)) << IMG_GetError();
            ASSERT_EQ(w, c.w);
            ASSERT_EQ(h, c.h);
            // Without alpha the file holds only RGB, so the decoder gives 255 back whatever the
            // source had; "one pixel" has alpha 0x78 there.
            Pixels expected = pixels;
            if (!alpha)
                for (size_t i = 3; i < expected.size(); i += 4)
                    expected[i] = 255;
            EXPECT_TRUE(back == expected);
        }
    }
}

TEST(PngEncoderTest, TheZlibStreamInflatesBackAndFlatPicturesShrink) {
    std::vector<uint8_t> data(300000);
    // Sixty blocks of 5000 bytes, each with a pattern that repeats every three bytes: 1, 0, 0, 1,
    // 0, 0 in the first block and values 7 and 8 in the second. Later blocks wrap past 255.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>((i / 5000) * 7 + (i % 3 == 0));
    const std::vector<uint8_t> z = engine::deflateFast(data.data(), data.size());
    std::vector<uint8_t> back;
    ASSERT_TRUE(engine::inflateWrapped(z.data(), z.size(), back));
    EXPECT_TRUE(back == data);
    // Under 30000 bytes, which is possible only if the repeats are really packed and not just
    // stored.
    EXPECT_LT(z.size(), data.size() / 10);

    const std::vector<uint8_t> empty = engine::deflateFast(nullptr, 0);
    // No input still gives a stream that inflates. `back` holds 300000 bytes from above, so
    // inflating has to replace its contents rather than append.
    ASSERT_TRUE(engine::inflateWrapped(empty.data(), empty.size(), back));
    EXPECT_TRUE(back.empty());
}

// A software renderer's surface (bytes B, G, R, A, rows padded) encodes to the very file of the same
// picture given as RGBA, with and without alpha.
TEST(PngEncoderTest, BgraRowsWithPaddingGiveTheSameFileAsRgba) {
    const int w = 37, h = 11;
    // 37 * 4 + 12 = 160 bytes a row. The 12 spare bytes hold 0xEE, so an encoder that took them
    // for pixels would give another file.
    const size_t pitch = w * 4 + 12;
    const Pixels rgba = makePixels(w, h, [](int x, int y) {
        return static_cast<uint32_t>((x * 7) << 24 | (y * 23) << 16 | (x * y) << 8 | (200 - x));
    });
    Pixels bgra(pitch * h, 0xEE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* from = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
            uint8_t* to = bgra.data() + y * pitch + x * 4;
            to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = from[3];
        }
    for (bool alpha : {false, true})
        EXPECT_TRUE(engine::encodePngBgra(bgra.data(), w, h, pitch, alpha) ==
                    engine::encodePng(rgba.data(), w, h, alpha))
            << "alpha " << alpha;
    // A row needs 148 bytes; a pitch of 147 is refused with an empty result.
    EXPECT_TRUE(engine::encodePngBgra(bgra.data(), w, h, w * 4 - 1, false).empty()); // rows overlap
}

TEST(PngEncoderTest, NothingToEncodeGivesNothing) {
    // The pixel is a good one, so in the last two calls only the size can be the reason for the
    // refusal.
    const uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_TRUE(engine::encodePng(nullptr, 1, 1, false).empty());
    EXPECT_TRUE(engine::encodePng(pixel, 0, 1, false).empty());
    EXPECT_TRUE(engine::encodePng(pixel, 1, -1, true).empty());
}

} // namespace

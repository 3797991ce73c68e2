// A window of a stretched picture must be byte for byte that part of SDL's own linear stretch of
// the whole picture.
#include "engine/render/sdl/LinearStretch.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using engine::stretchLinearWindow;

namespace {

struct Size2 {
    int w, h;
};

} // namespace

TEST(LinearStretch, EveryWindowIsThatPartOfSdlsStretchOfTheWholePicture) {
    // Up, down, barely and a lot; odd sizes; the smallest picture it takes; one row or column out.
    const struct {
        Size2 src, dst;
    } cases[] = {
        {{1000, 768}, {2080, 1536}}, {{1000, 340}, {1040, 340}}, {{260, 400}, {131, 197}},
        {{97, 53}, {97, 211}},       {{2, 2}, {37, 19}},         {{5, 3}, {1, 1}},
        {{640, 11}, {3, 1}},         {{300, 200}, {301, 199}},
    };
    // The fixed seed gives the same noise in each run, so a window that fails once fails again.
    std::mt19937 random(7);
    for (const auto& c : cases) {
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, c.src.w, c.src.h, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_Surface* whole =
            SDL_CreateRGBSurfaceWithFormat(0, c.dst.w, c.dst.h, 32, SDL_PIXELFORMAT_ABGR8888);
        ASSERT_TRUE(src && whole);
        // Noise in all four channels leaves hardly two neighbours alike, so a sample taken one
        // column or row off shows up in the bytes. Rows start at multiples of the pitch, which may
        // exceed w * 4.
        for (int y = 0; y < src->h; ++y)
            for (int x = 0; x < src->w * 4; ++x)
                static_cast<uint8_t*>(src->pixels)[y * src->pitch + x] = static_cast<uint8_t>(random());
        ASSERT_EQ(SDL_SoftStretchLinear(src, nullptr, whole, nullptr), 0);
        // The windows are the whole picture, a part that starts inside and runs to the right edge,
        // the last pixel alone, and one full row. For 2080 x 1536 the second is 693,384 with size
        // 1387 x 769, and 693 + 1387 = 2080. The divisions also fit a 1 x 1 result: 1 / 3 = 0 and
        // 1 / 2 + 1 = 1.
        const SDL_Rect windows[] = {
            {0, 0, c.dst.w, c.dst.h},
            {c.dst.w / 3, c.dst.h / 4, c.dst.w - c.dst.w / 3, c.dst.h / 2 + 1},
            {c.dst.w - 1, c.dst.h - 1, 1, 1},
            {0, c.dst.h / 2, c.dst.w, 1},
        };
        for (const SDL_Rect& win : windows) {
            std::vector<uint8_t> part(static_cast<size_t>(win.w) * win.h * 4);
            ASSERT_TRUE(stretchLinearWindow(static_cast<const uint8_t*>(src->pixels), src->w, src->h,
                                            src->pitch, c.dst.w, c.dst.h, win.x, win.y, win.w, win.h,
                                            part.data(), win.w * 4));
            // Rows are compared one at a time because the window is tightly packed while SDL's
            // surface keeps its own pitch. The loop ends at the first row that differs, so a bad
            // window gives one message.
            bool same = true;
            for (int y = 0; y < win.h && same; ++y)
                same = std::memcmp(part.data() + static_cast<size_t>(y) * win.w * 4,
                                   static_cast<const uint8_t*>(whole->pixels) + (win.y + y) * whole->pitch +
                                       win.x * 4,
                                   static_cast<size_t>(win.w) * 4) == 0;
            EXPECT_TRUE(same) << c.src.w << "x" << c.src.h << " to " << c.dst.w << "x" << c.dst.h
                              << ", window " << win.x << "," << win.y << " " << win.w << "x" << win.h;
        }
        SDL_FreeSurface(src);
        SDL_FreeSurface(whole);
    }
}

TEST(LinearStretch, RefusesWhatItCannotDo) {
    std::vector<uint8_t> src(4 * 4 * 4), out(16 * 16 * 4);
    EXPECT_FALSE(stretchLinearWindow(src.data(), 1, 4, 4, 8, 8, 0, 0, 8, 8, out.data(), 32)); // one column
    // Columns 4 to 8 are asked for, but a stretch 8 wide ends at column 7: 4 + 5 = 9.
    EXPECT_FALSE(
        stretchLinearWindow(src.data(), 4, 4, 16, 8, 8, 4, 4, 5, 4, out.data(), 32)); // past the right
    EXPECT_FALSE(stretchLinearWindow(src.data(), 4, 4, 16, 8, 8, 0, 0, 0, 4, out.data(), 32)); // empty window
}

#pragma once
#include "../EngineTestSupport.h"
#include "engine/core/Math.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/runtime/Director.h"
#include "engine/storage/FileUtils.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace enginetest {

// A fresh folder for the pictures a test writes.
inline std::string makeTempDir() {
    const std::string dir = engine::FileUtils::createTemporaryDirectory("vellomar_render_");
    return dir.empty() ? dir : dir + "/";
}

// Writes a w x h PNG; colourAt(x, y) gives each pixel (y from the top).
template <typename F> bool writePng(const std::string& path, int w, int h, F colourAt) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const engine::Color4B c = colourAt(x, y);
            auto* p = static_cast<uint8_t*>(s->pixels) + s->pitch * y + 4 * x;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

inline bool writeSolidPng(const std::string& path, int w, int h, engine::Color4B c) {
    return writePng(path, w, h, [c](int, int) { return c; });
}

// An RGBA picture, rows from the top, read at design points (origin bottom-left).
struct Picture {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    engine::Color4B at(float x, float y) const {
        const int px = static_cast<int>(x), py = h - 1 - static_cast<int>(y);
        if (px < 0 || py < 0 || px >= w || py >= h) return {0, 0, 0, 0};
        const uint8_t* p = rgba.data() + (static_cast<size_t>(py) * w + px) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels in a design rectangle whose colour is not the background's.
    int inkIn(float x0, float y0, float x1, float y1, engine::Color4B background = {0, 0, 0, 255}) const {
        int n = 0;
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x)
                if (!(at(static_cast<float>(x), static_cast<float>(y)) == background)) ++n;
        return n;
    }
};

inline bool near(engine::Color4B a, engine::Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string describe(engine::Color4B c) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "(" + std::string.
    std::string s = "(";
    for (int v : {c.r, c.g, c.b, c.a})
        s.append(std::to_string(v)).append(",");
    s.back() = ')';
    return s;
}

// EngineTest with an offscreen backend attached to the director.
class ScreenshotTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
        backend = engine::SdlRenderBackend::createOffscreen(1024, 768);
        ASSERT_TRUE(backend);
    }
    void TearDown() override {
        engine::Director::getInstance()->getRenderer().setBackend(nullptr);
        EngineTest::TearDown();
        backend.reset();
    }
    // Frames step with no backend (logic only); a shot draws one frame through the offscreen one.
    Picture shoot() {
        engine::Renderer& renderer = engine::Director::getInstance()->getRenderer();
        renderer.setBackend(backend.get());
        engine::Director::getInstance()->drawScene();
        renderer.setBackend(nullptr);
        Picture p;
        EXPECT_TRUE(backend->readPixels(p.rgba, p.w, p.h));
        return p;
    }

    std::string dir;
    std::unique_ptr<engine::SdlRenderBackend> backend;
};

} // namespace enginetest

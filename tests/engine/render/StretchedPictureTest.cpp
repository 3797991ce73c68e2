// Scaled pictures on the offscreen (software) backend are stretched once and kept while frames draw
// them at that size. Every frame must be byte for byte what SDL's software renderer draws of the
// same triangles with a texture of its own.
#include "RenderTestSupport.h"

#include "engine/render/PictureDecoder.h"
#include "engine/render/Texture2D.h"

#include <SDL2/SDL.h>

using namespace engine;
using namespace enginetest;

namespace {

struct Quad {
    float x, y, w, h; // design points, origin bottom-left
    Color4B colour;
};

// Bottom-left, bottom-right, top-left, top-right, as the engine's renderer hands over a sprite.
void quadVertices(const Quad& q, Vertex out[4]) {
    const float xs[2] = {q.x, q.x + q.w}, ys[2] = {q.y, q.y + q.h};
    for (int i = 0; i < 4; ++i)
        out[i] = {xs[i % 2],
                  ys[i / 2],
                  static_cast<float>(i % 2),
                  static_cast<float>(1 - i / 2),
                  q.colour.r,
                  q.colour.g,
                  q.colour.b,
                  q.colour.a};
}
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// SDL's software renderer alone, with the picture in the format and blend mode the backend gives it.
class Reference {
public:
    Reference() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    }
    ~Reference() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool load(const std::string& path, bool opaque) {
        DecodedPicture picture;
        std::string error;
        if (!renderer_ || !decodePictureFile(path, picture, error)) return false;
        SDL_Surface* rgba =
            SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height, 32,
                                               picture.width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* s = opaque ? SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0) : rgba;
        texture_ = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
        if (s != rgba) SDL_FreeSurface(s);
        SDL_FreeSurface(rgba);
        if (!texture_) return false;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
        opaque_ = opaque;
        return true;
    }
    void clear() {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 10, 20, 30, 255);
        SDL_RenderClear(renderer_);
    }
    void draw(const Quad& q) {
        Vertex v[4];
        quadVertices(q, v);
        SDL_Vertex s[4];
        for (int i = 0; i < 4; ++i)
            s[i] = {{v[i].x, 768 - v[i].y}, {v[i].r, v[i].g, v[i].b, v[i].a}, {v[i].u, v[i].v}};
        // An opaque picture under opaque vertices is copied, anything else blended.
        SDL_SetTextureBlendMode(texture_,
                                opaque_ && q.colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, texture_, s, 4, kQuadIndices, 6);
    }
    std::vector<uint8_t> pixels() {
        std::vector<uint8_t> out(1024 * 768 * 4);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), 1024 * 4);
        return out;
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool opaque_ = false;
};

class StretchedPictureTest : public ScreenshotTest {
protected:
    // Draws each frame's quads on both and compares the frames.
    void compareFrames(const std::string& file, bool opaque, const std::vector<std::vector<Quad>>& frames) {
        Reference reference;
        ASSERT_TRUE(reference.load(dir + file, opaque));
        Texture2D* texture = Texture2D::createWithFile(dir + file);
        ASSERT_NE(texture, nullptr);
        texture->retain();
        for (size_t f = 0; f < frames.size(); ++f) {
            backend->beginFrame({10, 20, 30, 255});
            reference.clear();
            for (const Quad& q : frames[f]) {
                Vertex v[4];
                quadVertices(q, v);
                backend->drawTriangles(texture, BlendMode::Alpha, v, 4, kQuadIndices, 6);
                reference.draw(q);
            }
            std::vector<uint8_t> drawn;
            int w = 0, h = 0;
            ASSERT_TRUE(backend->readPixels(drawn, w, h));
            backend->endFrame();
            EXPECT_TRUE(drawn == reference.pixels()) << file << ", frame " << f;
        }
        backend->releaseTexture(*texture);
        texture->release();
    }
};

} // namespace

TEST_F(StretchedPictureTest, ScaledPicturesDrawWhatTheSoftwareRendererDrawsFrameAfterFrame) {
    ASSERT_TRUE(writePng(dir + "soft.png", 200, 120, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x), static_cast<uint8_t>(y * 2), 90,
                       static_cast<uint8_t>(x < 20 ? 0 : 60 + (x + y) % 190)};
    }));
    ASSERT_TRUE(writePng(dir + "opaque.png", 100, 77, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x * 2), 40, static_cast<uint8_t>(y * 3), 255};
    }));
    const Color4B plain{255, 255, 255, 255}, tinted{200, 120, 60, 140};
    // Inside the window and over its edges, tinted and faded, the same size again (kept), a new
    // size (stretched anew), a size under a pixel (nothing), unscaled (SDL's own copy), and two
    // pictures of one texture in a frame.
    const std::vector<std::vector<Quad>> frames = {
        {{100, 100, 260, 156, plain}},
        {{100, 100, 260, 156, plain}, {-40.6f, 600.3f, 208.4f, 124.8f, tinted}},
        {{100, 100, 260, 156, plain}, {-40.6f, 600.3f, 208.4f, 124.8f, tinted}},
        {{100.5f, 99.5f, 261.7f, 157.2f, plain}, {900, -30, 250, 160, tinted}},
        {{300, 300, 0.6f, 40, plain}, {400, 400, 200, 120, plain}},
        {{-748, -184, 2080, 1536, tinted}},
    };
    compareFrames("soft.png", false, frames);
    compareFrames("opaque.png", true, frames);
}

// A picture stretched ahead for a coming frame (the fade's first half) is kept over the frames
// between the last pass ahead and the first that shows it, then let go if none does.
TEST_F(StretchedPictureTest, APictureStretchedAheadWaitsAFewFramesForTheFrameThatShowsIt) {
    ASSERT_TRUE(writeSolidPng(dir + "red.png", 100, 80, {255, 0, 0, 255}));
    Texture2D* texture = Texture2D::createWithFile(dir + "red.png");
    ASSERT_NE(texture, nullptr);
    texture->retain();
    Vertex plain[4], scaled[4];
    quadVertices({10, 10, 100, 80, {255, 255, 255, 255}}, plain);
    quadVertices({10, 10, 130, 104, {255, 255, 255, 255}}, scaled);
    auto emptyFrames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            backend->beginFrame({0, 0, 0, 255});
            backend->endFrame();
        }
    };
    for (int round = 0; round < 2; ++round) {
        backend->beginFrame({0, 0, 0, 255});
        backend->drawTriangles(texture, BlendMode::Alpha, plain, 4, kQuadIndices, 6); // uploads it
        backend->endFrame();
        ASSERT_TRUE(backend->beginAhead(1.0));
        backend->drawTriangles(texture, BlendMode::Alpha, scaled, 4, kQuadIndices, 6);
        backend->endAhead();
        EXPECT_EQ(backend->stretchedPictureCount(), 1u);
        emptyFrames(2); // no pass ahead, the coming scene not shown yet
        ASSERT_EQ(backend->stretchedPictureCount(), 1u) << "round " << round;
        if (round == 0) {
            backend->beginFrame({0, 0, 0, 255});
            backend->drawTriangles(texture, BlendMode::Alpha, scaled, 4, kQuadIndices, 6);
            backend->endFrame();
            emptyFrames(1); // drawn: kept while frames draw it, like any other
            EXPECT_EQ(backend->stretchedPictureCount(), 1u);
            emptyFrames(1);
            EXPECT_EQ(backend->stretchedPictureCount(), 0u);
        } else {
            emptyFrames(2); // never shown
            EXPECT_EQ(backend->stretchedPictureCount(), 0u);
        }
    }
    backend->releaseTexture(*texture);
    texture->release();
}

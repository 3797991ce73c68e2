#pragma once
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

class Texture2D;

enum class BlendMode : uint8_t { Alpha, Premultiplied, Additive, Multiply, Screen };

// Position in design points (1024 x 768, origin bottom-left), texture coordinates 0..1 from the
// picture's top-left, colour multiplied with the texel.
struct Vertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

// Rasterises batches of triangles. Implemented by the SDL renderer backend (window or offscreen)
// and by test backends.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void beginFrame(Color4B clear) = 0;
    // texture may be null: solid colour triangles.
    virtual void drawTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount) = 0;
    virtual void endFrame() = 0;
    // Forget the backend data of a texture that is going away.
    virtual void releaseTexture(Texture2D& texture) = 0;
    // The textures a frame is about to draw (a new scene's first frame), so a backend can decode
    // them together instead of one by one as they come. Optional.
    virtual void prepareTextures(const std::vector<Texture2D*>& textures) { (void)textures; }
    // Textures a coming frame will draw (a new scene behind the fade): uploads, within `seconds`, those
    // it can without waiting, and takes them off the list. Optional.
    virtual void uploadAhead(std::vector<Texture2D*>& textures, double seconds) {
        (void)textures;
        (void)seconds;
    }
    // Between beginAhead and endAhead nothing is drawn: the triangles are those of a coming frame (a
    // new scene behind the fade), and the backend makes ready for them what it can, without waiting
    // and for at most `seconds`. False: nothing to make ready here, the pass is skipped. Optional.
    virtual bool beginAhead(double seconds) {
        (void)seconds;
        return false;
    }
    virtual void endAhead() {}
    // Solid rectangles in design space, blended as BlendMode::Alpha; one without area draws nothing.
    // The default draws two triangles each.
    virtual void fillRects(const Rect* rects, int count, Color4B colour);
};

// Collects the frame's triangles; consecutive triangles of one texture and blend mode are handed to
// the backend in one call. Without a backend, flush() just drops the batch (logic runs, benchmarks).
class Renderer {
public:
    void setBackend(RenderBackend* backend) { backend_ = backend; }
    RenderBackend* getBackend() const { return backend_; }

    void addTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount);
    // Corners in order bottom-left, bottom-right, top-left, top-right.
    void addQuad(Texture2D* texture, BlendMode blend, const Vertex quad[4]);
    // The whole texture over the rectangle (0, 0, size) under `transform`, tinted and faded.
    void addTexturedRect(Texture2D* texture, BlendMode blend, const AffineTransform& transform, Size size,
                         Color3B colour, uint8_t alpha, bool flipX = false, bool flipY = false);
    // Solid rectangles, a draw call of their own (see RenderBackend::fillRects).
    void addFilledRects(const Rect* rects, int count, Color4B colour);
    void flush();

    // Counters of the last frame, for tests and benchmarks.
    int drawCalls() const { return drawCalls_; }
    int trianglesSubmitted() const { return triangles_; }
    void resetCounters() {
        drawCalls_ = 0;
        triangles_ = 0;
    }

private:
    RenderBackend* backend_ = nullptr;
    Texture2D* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
    int triangles_ = 0;
};

} // namespace engine

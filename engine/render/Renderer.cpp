/*
 * Gathers triangles, quads and tinted pictures into one growing batch, so that the backend gets as
 * few draw calls as the order of submission allows. A change of texture or blend mode sends the
 * pending batch off first, and so do filled rectangles, which bypass it. Whatever was added last
 * stays pending until flush() is called, so a frame has to end with one.
 */
#include "engine/render/Renderer.h"

namespace engine {

void Renderer::addTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0 || !vertices || !indices) return;
    if (texture != texture_ || blend != blend_) {
        // The pending triangles belong to the old texture and blend mode, so they must go out
        // before either field changes.
        flush();
        texture_ = texture;
        blend_ = blend;
    }
    // The caller's indices count from its own first vertex: with 8 vertices already batched, its
    // index 2 becomes 10.
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    indices_.reserve(indices_.size() + static_cast<size_t>(indexCount));
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) continue;
        indices_.push_back(base + indices[i]);
    }
}

void Renderer::addQuad(Texture2D* texture, BlendMode blend, const Vertex quad[4]) {
    static constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    addTriangles(texture, blend, quad, 4, kQuadIndices, 6);
}

void Renderer::addTexturedRect(Texture2D* texture, BlendMode blend, const AffineTransform& t, Size s,
                               Color3B c, uint8_t alpha, bool flipX, bool flipY) {
    // Flipping swaps texture coordinates, not corners: with flipX the left edge samples u 1 and
    // the right edge u 0.
    const float u0 = flipX ? 1.f : 0.f, u1 = 1.f - u0;
    // Texture v runs from the top of the picture.
    const float vTop = flipY ? 1.f : 0.f, vBottom = 1.f - vTop;
    const Vec2 bl = t.apply({0, 0}), br = t.apply({s.width, 0}), tl = t.apply({0, s.height}),
               tr = t.apply({s.width, s.height});
    const Vertex quad[4] = {{bl.x, bl.y, u0, vBottom, c.r, c.g, c.b, alpha},
                            {br.x, br.y, u1, vBottom, c.r, c.g, c.b, alpha},
                            {tl.x, tl.y, u0, vTop, c.r, c.g, c.b, alpha},
                            {tr.x, tr.y, u1, vTop, c.r, c.g, c.b, alpha}};
    addQuad(texture, blend, quad);
}

void RenderBackend::fillRects(const Rect* rects, int count, Color4B colour) {
    static constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < count; ++i) {
        const Rect& r = rects[i];
        // Written as a negation so that a NaN width or height is skipped too.
        if (!(r.size.width > 0 && r.size.height > 0)) continue;
        const Vertex quad[4] = {{r.getMinX(), r.getMinY(), 0, 0, colour.r, colour.g, colour.b, colour.a},
                                {r.getMaxX(), r.getMinY(), 0, 0, colour.r, colour.g, colour.b, colour.a},
                                {r.getMinX(), r.getMaxY(), 0, 0, colour.r, colour.g, colour.b, colour.a},
                                {r.getMaxX(), r.getMaxY(), 0, 0, colour.r, colour.g, colour.b, colour.a}};
        drawTriangles(nullptr, BlendMode::Alpha, quad, 4, kQuadIndices, 6);
    }
}

void Renderer::addFilledRects(const Rect* rects, int count, Color4B colour) {
    if (!rects || count <= 0) return;
    // Triangles added earlier must land beneath the rectangles.
    flush();
    ++drawCalls_;
    triangles_ += 2 * count;
    if (backend_) backend_->fillRects(rects, count, colour);
}

void Renderer::flush() {
    if (indices_.empty()) {
        // Vertices can be waiting without any index when addTriangles() rejected all of theirs.
        vertices_.clear();
        return;
    }
    ++drawCalls_;
    triangles_ += static_cast<int>(indices_.size() / 3);
    if (backend_)
        backend_->drawTriangles(texture_, blend_, vertices_.data(), static_cast<int>(vertices_.size()),
                                indices_.data(), static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

} // namespace engine

/*
 * Draws node trees into an offscreen backend through a renderer of its own and keeps the result as
 * a texture that the node itself can draw. A picture runs from begin or beginWithClear through
 * renderNode calls to end, with drawing_ marking that one is open. Only end replaces the texture,
 * while readPixels and saveToFile read the backend directly.
 */
#include "engine/scene/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/render/PngEncoder.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/FileUtils.h"

#include <cmath>

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    return createObject<RenderTexture>(width, height);
}

bool RenderTexture::init(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log("render texture: bad size %dx%d", width, height);
        return false;
    }
    backend_ = createOffscreenBackend(width, height);
    if (!backend_) return false;
    width_ = width;
    height_ = height;
    renderer_.setBackend(backend_.get());
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    // An empty frame makes the target transparent, so a first begin(), which keeps the old pixels,
    // has a known start.
    backend_->beginFrame({0, 0, 0, 0});
    backend_->endFrame();
    return true;
}

RenderTexture::~RenderTexture() {
    safeRelease(texture_);
    // The renderer was given only a bare pointer to the backend, which backend_ owns.
    renderer_.setBackend(nullptr);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    backend_->beginFrame(Color4F(r, g, b, a).toColor4B());
    drawing_ = true;
}

void RenderTexture::begin() {
    backend_->beginFrameKeep();
    drawing_ = true;
}

void RenderTexture::renderNode(Node* node) {
    if (!node) return;
    // Without an open picture, this starts one that keeps the earlier pixels; the caller still has
    // to call end().
    if (!drawing_) begin();
    // visit applies the node's own matrix, so only the parent's world matrix is passed. The 255
    // means that the ancestors' opacity does not count here.
    const AffineTransform parent =
        node->getParent() ? node->getParent()->getNodeToWorldTransform() : AffineTransform::identity();
    node->visit(renderer_, parent, 255);
    renderer_.flush();
}

void RenderTexture::end() {
    if (!drawing_) return;
    renderer_.flush();
    backend_->endFrame();
    drawing_ = false;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // If the read or the texture creation fails, the previous texture stays in place.
    if (!backend_->readPixels(rgba, w, h)) return;
    Texture2D* t = Texture2D::createWithPixels(w, h, std::move(rgba), "render texture");
    if (!t) return;
    // Drawn over transparent pixels, the colours are already multiplied by coverage.
    t->premultipliedAlpha = true;
    // The node holds its own reference to the texture until the next picture or its destruction.
    t->retain();
    safeRelease(texture_);
    texture_ = t;
}

bool RenderTexture::render(Node* root) {
    if (!root) {
        log("render texture: nothing to render");
        return false;
    }
    beginWithClear(0, 0, 0, 0);
    renderNode(root);
    end();
    return true;
}

bool RenderTexture::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    // In an open picture, quads may still wait in the renderer; flushing puts them into the pixels
    // that are read.
    if (drawing_) renderer_.flush();
    return backend_->readPixels(rgba, width, height);
}

bool RenderTexture::saveToFile(const std::string& file, bool withAlpha) {
    if (file.empty()) {
        log("render texture: no file name");
        return false;
    }
    const std::string path = file.front() == '/' ? file : FileUtils::instance().getWritablePath() + file;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) return false;
    return savePngFile(path, rgba.data(), w, h, withAlpha);
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& t, uint8_t opacity) {
    // Nothing shows before the first finished picture.
    if (!texture_ || opacity == 0) return;
    renderer.addTexturedRect(texture_, BlendMode::Premultiplied, t, getContentSize(), getColor(), opacity);
}

} // namespace engine

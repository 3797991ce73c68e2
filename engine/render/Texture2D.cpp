/*
 * Builds textures from a file path, raw pixels, encoded image data or a backend's own handle, and
 * records which backends hold data for each. The first backend sits in the public backendOwner and
 * backendHandle pair and later ones in moreBindings_, with one binding per backend. The factories
 * return autoreleased objects, so a caller that keeps one must retain it.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/Renderer.h"

namespace engine {

Texture2D::~Texture2D() {
    // Releasing may clear bindings: take them first.
    std::vector<Binding> bindings;
    // With the member list empty, an owner that calls clearHandle during the loop finds nothing
    // here to promote.
    bindings.swap(moreBindings_);
    if (backendOwner) bindings.insert(bindings.begin(), Binding{backendOwner, backendHandle});
    for (const Binding& b : bindings)
        b.owner->releaseTexture(*this);
}

void* Texture2D::handleFor(const RenderBackend* owner) const {
    if (owner == backendOwner) return backendHandle;
    for (const Binding& b : moreBindings_)
        if (b.owner == owner) return b.handle;
    return nullptr;
}

void Texture2D::setHandle(RenderBackend* owner, void* handle) {
    if (!owner) return;
    // Setting a handle again replaces the old one without releasing it; that is left to the owner.
    if (!backendOwner || backendOwner == owner) {
        backendOwner = owner;
        backendHandle = handle;
        return;
    }
    for (Binding& b : moreBindings_)
        if (b.owner == owner) {
            b.handle = handle;
            return;
        }
    moreBindings_.push_back({owner, handle});
}

void Texture2D::clearHandle(const RenderBackend* owner) {
    if (owner == backendOwner) {
        backendOwner = nullptr;
        backendHandle = nullptr;
        // Promote another binding so the destructor still reaches every owner.
        if (!moreBindings_.empty()) {
            // With A in the pair and B, C in the list, clearing A leaves C in the pair and B in
            // the list.
            backendOwner = moreBindings_.back().owner;
            backendHandle = moreBindings_.back().handle;
            moreBindings_.pop_back();
        }
        return;
    }
    for (size_t i = 0; i < moreBindings_.size(); ++i)
        if (moreBindings_[i].owner == owner) {
            moreBindings_.erase(moreBindings_.begin() + static_cast<long>(i));
            return;
        }
}

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba,
                                       const std::string& name) {
    // Each factor is widened before multiplying, so the product is not computed in int. A 2 x 3
    // picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return nullptr;
    auto* t = new Texture2D();
    t->path_ = name;
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithImageData(const uint8_t* data, size_t size, const std::string& name) {
    if (!data || size == 0) {
        log("image data %s: empty", name.c_str());
        return nullptr;
    }
    DecodedPicture picture;
    std::string error;
    if (!decodePicture(data, size, picture, error)) {
        log("image data %s: does not decode (%s)", name.c_str(), error.c_str());
        return nullptr;
    }
    return createWithPixels(picture.width, picture.height, std::move(picture.pixels), name);
}

Texture2D* Texture2D::createWithFile(const std::string& path, std::string* whyNot) {
    int w = 0, h = 0;
    std::string error;
    // Only the size is read here. pixels_ stays empty, which tells a backend to decode from the
    // path.
    if (!readPngFileSize(path, w, h, error)) {
        if (whyNot)
            *whyNot = error;
        else
            log("picture %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    auto* t = new Texture2D();
    t->path_ = path;
    t->width_ = w;
    t->height_ = h;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createFromBackend(RenderBackend* owner, void* handle, int width, int height,
                                        const std::string& name) {
    auto* t = new Texture2D();
    t->path_ = name;
    t->width_ = width;
    t->height_ = height;
    t->backendHandle = handle;
    // The destructor calls this owner's releaseTexture, so the owner must outlive the texture or
    // clear its handle first.
    t->backendOwner = owner;
    t->autorelease();
    return t;
}

} // namespace engine

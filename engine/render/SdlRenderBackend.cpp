/*
 * Draws the engine's triangle batches through an SDL renderer, for a window or onto a surface in
 * memory, and writes pictures out as PNG. Both factories go through init(), which finds out
 * whether the renderer accepts composed blend modes; that answer later decides how premultiplied
 * pictures are uploaded and which mode a batch gets. A texture is uploaded when a batch first uses
 * it, and its handle is kept until releaseTexture() or the destructor drops it.
 */
#include "engine/render/SdlRenderBackend.h"

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/FileUtils.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

namespace engine {

namespace {
// Handle of a texture whose picture could not be decoded: drawn as nothing, not retried each frame.
char failedMarker;
// The address only has to differ from null and from real textures. It must not reach SDL, so
// handles are compared with it first.
SDL_Texture* const kFailed = reinterpret_cast<SDL_Texture*>(&failedMarker);

// Source colour is added whole, since it already carries its alpha, and the destination is scaled
// by one minus source alpha.
SDL_BlendMode premultipliedMode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Gives s + d * (1 - s) for each colour channel: two halves make 0.75, so the result brightens
// without passing 1.
SDL_BlendMode screenMode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Divides colour by alpha in place, rounding to nearest: 64 at alpha 128 becomes (16320 + 64) /
// 128 = 128.
void unpremultiply(SDL_Surface* s) {
    // Only called on RGBA32 surfaces.
    for (int y = 0; y < s->h; ++y) {
        auto* p = static_cast<uint8_t*>(s->pixels) + s->pitch * y;
        for (int x = 0; x < s->w; ++x, p += 4) {
            const unsigned a = p[3];
            // Alpha 0 would divide by zero, and alpha 255 changes nothing.
            if (a == 0 || a == 255) continue;
            // The cap matters where a colour exceeds its alpha: 200 at alpha 100 works out as 510
            // and is stored as 255.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::min(255u, (p[c] * 255u + a / 2) / a));
        }
    }
}

// A growable in-memory SDL_RWops for encoding PNGs before they are written in one go.
struct MemoryOut {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
};

Sint64 memSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<MemoryOut*>(rw->hidden.unknown.data1)->bytes.size());
}

// A target past the end is accepted without growing the buffer; the next memWrite() fills the gap
// with zeros.
Sint64 memSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* m = static_cast<MemoryOut*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(m->pos)
                                          : static_cast<Sint64>(m->bytes.size());
    const Sint64 target = base + offset;
    if (target < 0) return SDL_SetError("seek before start");
    m->pos = static_cast<size_t>(target);
    return target;
}

size_t memRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

// Overwrites from pos and grows the buffer only for what passes its end: 8 bytes at pos 4 of 10
// leave 12. Returns objects, not bytes, as SDL_RWops expects.
size_t memWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* m = static_cast<MemoryOut*>(rw->hidden.unknown.data1);
    const size_t n = size * count;
    if (m->bytes.size() < m->pos + n) m->bytes.resize(m->pos + n);
    std::memcpy(m->bytes.data() + m->pos, data, n);
    m->pos += n;
    return count;
}

// Frees just the SDL_RWops; the MemoryOut belongs to savePngFile(), which reads its bytes after
// the close.
int memClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}
} // namespace

// Copies the pixels into a surface, encodes that into memory and only then writes the finished
// bytes, so a failed encoding leaves the path untouched.
bool savePngFile(const std::string& path, const uint8_t* rgba, int width, int height, bool withAlpha) {
    if (!rgba || width <= 0 || height <= 0 || path.empty()) {
        log("save png %s: nothing to save", path.c_str());
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
        0, width, height, withAlpha ? 32 : 24, withAlpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!s) {
        log("save png %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    // Goes row by row because the surface's pitch may exceed the row's bytes. Without alpha, pixel
    // 2 is read from bytes 8 to 10 and stored in bytes 6 to 8.
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        auto* dst = static_cast<uint8_t*>(s->pixels) + s->pitch * y;
        if (withAlpha) {
            std::memcpy(dst, src, static_cast<size_t>(width) * 4);
        } else {
            for (int x = 0; x < width; ++x) {
                dst[3 * x] = src[4 * x];
                dst[3 * x + 1] = src[4 * x + 1];
                dst[3 * x + 2] = src[4 * x + 2];
            }
        }
    }
    MemoryOut out;
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = rw != nullptr;
    if (rw) {
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &out;
        rw->size = memSize;
        rw->seek = memSeek;
        rw->read = memRead;
        rw->write = memWrite;
        rw->close = memClose;
        // The 1 makes SDL_image close rw, so it is not freed here.
        ok = IMG_SavePNG_RW(s, rw, 1) == 0 && !out.bytes.empty();
    }
    SDL_FreeSurface(s);
    if (!ok) {
        log("save png %s: cannot encode (%s)", path.c_str(), IMG_GetError());
        return false;
    }
    if (!FileUtils::writeFileAtomically(path, out.bytes.data(), out.bytes.size())) {
        log("save png %s: cannot write the file", path.c_str());
        return false;
    }
    return true;
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("offscreen backend: bad size %dx%d", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log("offscreen backend: no surface (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        log("offscreen backend: no software renderer (%s)", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<SdlRenderBackend> b(new SdlRenderBackend());
    // From here the backend owns the renderer and the surface, and its destructor frees both.
    b->init(renderer, surface);
    b->setDesignSize(static_cast<float>(width), static_cast<float>(height));
    return b;
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) {
        log("window backend: no window");
        return nullptr;
    }
    const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync);
    if (!renderer) {
        log("window backend: no accelerated renderer (%s), using software", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        log("window backend: no renderer (%s)", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlRenderBackend> b(new SdlRenderBackend());
    // A null surface marks a window backend: updateOutputSize() then asks the renderer for its
    // size, and endFrame() presents.
    b->init(renderer, nullptr);
    return b;
}

bool SdlRenderBackend::init(SDL_Renderer* renderer, SDL_Surface* surface) {
    renderer_ = renderer;
    surface_ = surface;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    software_ =
        (info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.name && std::strcmp(info.name, "software") == 0);
    // The software renderer blends only with SDL's fixed modes.
    customBlend_ = !software_ && SDL_SetRenderDrawBlendMode(renderer_, premultipliedMode()) == 0;
    // Puts plain alpha blending back after the probe above, which may have left the custom mode
    // set.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    updateOutputSize();
    return true;
}

// Textures go before the renderer, because SDL_DestroyRenderer frees those it still has, and the
// surface goes last, because the software renderer draws into it. Each Texture2D still in
// uploaded_ must be alive here, as its handle is cleared.
SdlRenderBackend::~SdlRenderBackend() {
    for (auto& [texture, handle] : uploaded_) {
        texture->clearHandle(this);
        if (handle != kFailed) SDL_DestroyTexture(handle);
    }
    uploaded_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::string SdlRenderBackend::rendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
    return info.name;
}

void SdlRenderBackend::setDesignSize(float width, float height) {
    // Guards the divisions in updateOutputSize(); a zero or negative size leaves the old one in
    // place.
    if (width <= 0 || height <= 0) return;
    designW_ = width;
    designH_ = height;
    updateOutputSize();
}

// Each axis has its own factor, so another aspect ratio stretches the picture: a 1024 x 768 design
// on 1280 x 768 pixels gives 1.25 and 1. If the size cannot be read, the design size stands in.
void SdlRenderBackend::updateOutputSize() {
    int w = 0, h = 0;
    if (surface_) {
        w = surface_->w;
        h = surface_->h;
    } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        w = static_cast<int>(designW_);
        h = static_cast<int>(designH_);
    }
    outW_ = w;
    outH_ = h;
    scaleX_ = static_cast<float>(w) / designW_;
    scaleY_ = static_cast<float>(h) / designH_;
}

void SdlRenderBackend::beginFrame(Color4B clear) {
    updateOutputSize();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderBackend::beginFrameKeep() { updateOutputSize(); }

// A surface has nothing to present, but SDL may still hold queued draw commands; the flush carries
// them out on its pixels.
void SdlRenderBackend::endFrame() {
    if (surface_)
        SDL_RenderFlush(renderer_);
    else
        SDL_RenderPresent(renderer_);
}

// Builds the SDL texture from the pixels the Texture2D carries, or else from its file. Never
// returns null: a failure is logged and gives kFailed. Carried pixels must be RGBA with rows
// packed at width * 4 bytes.
SDL_Texture* SdlRenderBackend::upload(Texture2D& texture) {
    SDL_Surface* loaded = nullptr;
    if (texture.hasPixels()) {
        const std::vector<uint8_t>& px = texture.getPixels();
        loaded = SDL_CreateRGBSurfaceWithFormat(0, texture.getPixelsWide(), texture.getPixelsHigh(), 32,
                                                SDL_PIXELFORMAT_RGBA32);
        if (loaded) {
            const size_t row = static_cast<size_t>(texture.getPixelsWide()) * 4;
            for (int y = 0; y < loaded->h; ++y)
                std::memcpy(static_cast<uint8_t*>(loaded->pixels) + loaded->pitch * y, px.data() + row * y,
                            row);
        }
    } else {
        loaded = IMG_Load(texture.getPath().c_str());
    }
    if (!loaded) {
        log("texture %s: cannot decode (%s)", texture.getPath().c_str(), IMG_GetError());
        return kFailed;
    }
    if (texture.premultipliedAlpha && !customBlend_) {
        // No premultiplied blending here: draw the picture as straight alpha instead.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        loaded = rgba;
        if (loaded) unpremultiply(loaded);
    }
    SDL_Texture* t = loaded ? SDL_CreateTextureFromSurface(renderer_, loaded) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!t) {
        log("texture %s: cannot upload (%s)", texture.getPath().c_str(), SDL_GetError());
        return kFailed;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// kFailed is not null, so the handle lookup finds a failed picture too and does not decode it
// again.
SDL_Texture* SdlRenderBackend::textureFor(Texture2D& texture) {
    if (void* h = texture.handleFor(this)) return static_cast<SDL_Texture*>(h);
    SDL_Texture* t = upload(texture);
    texture.setHandle(this, t);
    uploaded_[&texture] = t;
    return t;
}

void SdlRenderBackend::releaseTexture(Texture2D& texture) {
    auto it = uploaded_.find(&texture);
    if (it == uploaded_.end()) return;
    if (it->second != kFailed) SDL_DestroyTexture(it->second);
    uploaded_.erase(it);
    texture.clearHandle(this);
}

// The mode goes on the texture if there is one, otherwise on the renderer's draw state, which
// governs untextured triangles. Plain alpha blending is the fallback if SDL refuses the mode.
void SdlRenderBackend::applyBlend(SDL_Texture* texture, BlendMode blend) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    switch (blend) {
    case BlendMode::Alpha:
        mode = SDL_BLENDMODE_BLEND;
        break;
    case BlendMode::Premultiplied:
        // Without custom modes, upload() has already turned pictures marked premultipliedAlpha
        // into straight alpha, so normal blending fits them.
        mode = customBlend_ ? premultipliedMode() : SDL_BLENDMODE_BLEND;
        break;
    case BlendMode::Additive:
        mode = SDL_BLENDMODE_ADD;
        break;
    case BlendMode::Multiply:
        mode = SDL_BLENDMODE_MUL;
        break;
    case BlendMode::Screen:
        // Adding stands in for screen and comes out brighter: two opaque halves give 1 instead of
        // 0.75.
        mode = customBlend_ ? screenMode() : SDL_BLENDMODE_ADD;
        break;
    }
    if (texture) {
        if (SDL_SetTextureBlendMode(texture, mode) != 0)
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else if (SDL_SetRenderDrawBlendMode(renderer_, mode) != 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
}

void SdlRenderBackend::drawTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices,
                                     int vertexCount, const int* indices, int indexCount) {
    if (!vertices || vertexCount <= 0 || !indices || indexCount <= 0) return;
    SDL_Texture* t = nullptr;
    if (texture) {
        t = textureFor(*texture);
        if (t == kFailed) return;
    }
    applyBlend(t, blend);
    scratch_.resize(static_cast<size_t>(vertexCount));
    const float sx = scaleX_, sy = scaleY_, h = designH_;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex& o = scratch_[static_cast<size_t>(i)];
        // Design y runs up, pixel y down.
        o.position.x = v.x * sx;
        // With h 768 and sy 2, y 100 lands at (768 - 100) * 2 = 1336.
        o.position.y = (h - v.y) * sy;
        o.color = {v.r, v.g, v.b, v.a};
        o.tex_coord.x = v.u;
        o.tex_coord.y = v.v;
    }
    SDL_RenderGeometry(renderer_, t, scratch_.data(), vertexCount, indices, indexCount);
}

// Fills rgba with packed rows from the top, outW_ * 4 bytes each, and sets width and height only
// on success. For a window, read before endFrame(), because SDL leaves the back buffer undefined
// after presenting.
bool SdlRenderBackend::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (outW_ <= 0 || outH_ <= 0) return false;
    rgba.resize(static_cast<size_t>(outW_) * static_cast<size_t>(outH_) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), outW_ * 4) != 0) {
        log("read pixels: %s", SDL_GetError());
        rgba.clear();
        return false;
    }
    width = outW_;
    height = outH_;
    return true;
}

bool SdlRenderBackend::savePng(const std::string& path, bool withAlpha) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) {
        log("save png %s: cannot read the picture", path.c_str());
        return false;
    }
    return savePngFile(path, rgba.data(), w, h, withAlpha);
}

} // namespace engine

#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstring>

namespace engine {

Texture2D::~Texture2D() {
    // Releasing may clear bindings: take them first.
    std::vector<Binding> bindings;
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
    if (!data || size == 0 || size > 0x7fffffff) {
        log("image data %s: empty", name.c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) {
        log("image data %s: does not decode (%s)", name.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        log("image data %s: cannot convert (%s)", name.c_str(), SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + row * static_cast<size_t>(y), src + rgba->pitch * y, row);
    Texture2D* t = createWithPixels(rgba->w, rgba->h, std::move(pixels), name);
    SDL_FreeSurface(rgba);
    return t;
}

Texture2D* Texture2D::createWithFile(const std::string& path) {
    int w = 0, h = 0;
    if (!readImageSize(path, w, h)) return nullptr;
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
    t->backendOwner = owner;
    t->autorelease();
    return t;
}

namespace {
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool jpegSize(FILE* f, int& width, int& height) {
    unsigned char b[9];
    for (;;) {
        int c = std::fgetc(f);
        if (c == EOF) return false;
        if (c != 0xFF) continue;
        int marker;
        do
            marker = std::fgetc(f);
        while (marker == 0xFF);
        if (marker == EOF) return false;
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        if (std::fread(b, 1, 2, f) != 2) return false;
        const int len = (b[0] << 8) | b[1];
        if (len < 2) return false;
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (std::fread(b, 1, 5, f) != 5) return false;
            height = (b[1] << 8) | b[2];
            width = (b[3] << 8) | b[4];
            return width > 0 && height > 0;
        }
        if (std::fseek(f, len - 2, SEEK_CUR) != 0) return false;
    }
}
} // namespace

bool readImageSize(const std::string& path, int& width, int& height) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[24];
    bool ok = false;
    if (std::fread(head, 1, sizeof head, f) == sizeof head) {
        static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (std::memcmp(head, kPng, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0) {
            const uint32_t w = be32(head + 16), h = be32(head + 20);
            if (w > 0 && h > 0 && w < 65536 && h < 65536) {
                width = static_cast<int>(w);
                height = static_cast<int>(h);
                ok = true;
            }
        } else if (head[0] == 0xFF && head[1] == 0xD8) {
            std::fseek(f, 2, SEEK_SET);
            ok = jpegSize(f, width, height);
        }
    }
    std::fclose(f);
    return ok;
}

} // namespace engine

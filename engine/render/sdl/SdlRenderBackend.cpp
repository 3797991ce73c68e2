#include "engine/render/sdl/SdlRenderBackend.h"

#include "engine/render/sdl/LinearStretch.h"

#include "engine/core/Log.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/PngEncoder.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// Handle of a texture whose picture could not be decoded: drawn as nothing, not retried each frame.
char failedMarker;
SDL_Texture* const kFailed = reinterpret_cast<SDL_Texture*>(&failedMarker);

SDL_BlendMode premultipliedMode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode screenMode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

bool everyPixelOpaque(SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    uint32_t key = 0;
    if (SDL_GetColorKey(s, &key) == 0) return false;
    if (!SDL_ISPIXELFORMAT_ALPHA(f->format) && !f->palette) return true;
    SDL_Surface* rgba =
        f->format == SDL_PIXELFORMAT_RGBA32 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool opaque = true;
    for (int y = 0; y < rgba->h && opaque; ++y)
        opaque = pixelsOpaque(static_cast<const uint8_t*>(rgba->pixels) + rgba->pitch * y,
                              static_cast<size_t>(rgba->w));
    if (rgba != s) SDL_FreeSurface(rgba);
    return opaque;
}

// RGBA32 bytes to BGRA32 (ARGB8888) in place or back, on a little-endian machine the same bytes with
// red and blue swapped: what SDL_ConvertSurfaceFormat gives, without its fresh surface and per-pixel
// blitter.
void swapRedBlue(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y)
        swapRedAndBlue(static_cast<uint8_t*>(s->pixels) + s->pitch * y, static_cast<size_t>(s->w));
}

void unpremultiply(SDL_Surface* s) {
    // Only called on RGBA32 surfaces.
    for (int y = 0; y < s->h; ++y) {
        auto* p = static_cast<uint8_t*>(s->pixels) + s->pitch * y;
        for (int x = 0; x < s->w; ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 0 || a == 255) continue;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::min(255u, (p[c] * 255u + a / 2) / a));
        }
    }
}

// Two triangles the software renderer draws as one copy of a rectangle of the picture: its own test
// of the triangles (an axis-aligned, one-coloured quad whose texture rectangle is not mirrored) and
// its own rounding of both rectangles, so that what is drawn here is what it draws.
struct QuadCopy {
    SDL_Rect src; // in the picture, within it
    SDL_Rect dst; // in the output
    SDL_Color colour;
};

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool asQuadCopy(const SDL_Vertex* v, const int* idx, int texW, int texH, int outW, int outH, QuadCopy& q) {
    const int prev[3] = {idx[0], idx[1], idx[2]};
    const int k0 = idx[3], k1 = idx[4], k2 = idx[5];
    int shared = 0;
    for (int p : prev)
        shared += p == k0 || p == k1 || p == k2;
    if (shared != 2) return false;
    auto x = [&](int i) { return v[i].position.x; };
    auto y = [&](int i) { return v[i].position.y; };
    int a, b;
    if (x(k0) <= x(k1) && y(k0) <= y(k1))
        a = x(k0) <= x(k2) && y(k0) <= y(k2) ? k0 : k2;
    else
        a = x(k1) <= x(k2) && y(k1) <= y(k2) ? k1 : k2;
    if (x(k0) >= x(k1) && y(k0) >= y(k1))
        b = x(k0) >= x(k2) && y(k0) >= y(k2) ? k0 : k2;
    else
        b = x(k1) >= x(k2) && y(k1) >= y(k2) ? k1 : k2;
    const int c = k0 != a && k0 != b ? k0 : (k1 != a && k1 != b ? k1 : k2);
    const int c2 =
        prev[0] != a && prev[0] != b ? prev[0] : (prev[1] != a && prev[1] != b ? prev[1] : prev[2]);
    for (int corner : {c, c2})
        if (!((x(a) == x(corner) && y(b) == y(corner)) || (y(a) == y(corner) && x(b) == x(corner))))
            return false;
    auto same = [](SDL_Color l, SDL_Color r) { return l.r == r.r && l.g == r.g && l.b == r.b && l.a == r.a; };
    if (!same(v[a].color, v[b].color) || !same(v[a].color, v[c].color) || !same(v[a].color, v[c2].color))
        return false;
    const float fw = static_cast<float>(texW), fh = static_cast<float>(texH);
    SDL_Rect s;
    s.x = static_cast<int>(v[a].tex_coord.x * fw);
    s.y = static_cast<int>(v[a].tex_coord.y * fh);
    s.w = static_cast<int>(v[b].tex_coord.x * fw - static_cast<float>(s.x));
    s.h = static_cast<int>(v[b].tex_coord.y * fh - static_cast<float>(s.y));
    if (s.w <= 0 || s.h <= 0) return false; // mirrored, or the renderer's odd empty case
    const SDL_Rect whole{0, 0, texW, texH};
    if (!SDL_IntersectRect(&s, &whole, &q.src)) return false;
    const SDL_FRect d{x(a), y(a), x(b) - x(a), y(b) - y(a)};
    const SDL_FRect view{0, 0, static_cast<float>(outW), static_cast<float>(outH)};
    if (!SDL_HasIntersectionF(&d, &view)) return false;
    q.dst = {static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w), static_cast<int>(d.h)};
    q.colour = v[k0].color;
    return true;
}

// Whether stretchLinearWindow gives SDL's own pixels on this machine (SDL's stretch rounds
// differently without SSE2 or NEON): a small picture stretched both ways, compared.
bool stretchMatchesSdl() {
    static const bool matches = [] {
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, 23, 13, 32, SDL_PIXELFORMAT_ABGR8888);
        bool same = false;
        if (src && whole) {
            auto* p = static_cast<uint8_t*>(src->pixels);
            for (int i = 0; i < src->pitch * src->h; ++i)
                p[i] = static_cast<uint8_t>(i * 97 + 31);
            std::vector<uint8_t> part(static_cast<size_t>(whole->w) * whole->h * 4);
            same = SDL_SoftStretchLinear(src, nullptr, whole, nullptr) == 0 &&
                   stretchLinearWindow(p, src->w, src->h, src->pitch, whole->w, whole->h, 0, 0, whole->w,
                                       whole->h, part.data(), whole->w * 4);
            for (int y = 0; y < whole->h && same; ++y)
                same = std::memcmp(part.data() + static_cast<size_t>(y) * whole->w * 4,
                                   static_cast<const uint8_t*>(whole->pixels) + y * whole->pitch,
                                   static_cast<size_t>(whole->w) * 4) == 0;
        }
        if (src) SDL_FreeSurface(src);
        if (whole) SDL_FreeSurface(whole);
        return same;
    }();
    return matches;
}

} // namespace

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
    textureFormats_.assign(info.texture_formats, info.texture_formats + info.num_texture_formats);
    // The software renderer blends only with SDL's fixed modes.
    customBlend_ = !software_ && SDL_SetRenderDrawBlendMode(renderer_, premultipliedMode()) == 0;
    windowStretch_ = software_ && surface && stretchMatchesSdl();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    updateOutputSize();
    return true;
}

SdlRenderBackend::~SdlRenderBackend() {
    forgetStretched(nullptr);
    for (auto& [texture, up] : uploaded_) {
        texture->clearHandle(this);
        if (up.handle != kFailed) SDL_DestroyTexture(up.handle);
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
    if (width <= 0 || height <= 0) return;
    designW_ = width;
    designH_ = height;
    updateOutputSize();
}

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
    ++frame_;
    dropUnusedStretched();
    dropOldTextures();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderBackend::beginFrameKeep() { updateOutputSize(); }

void SdlRenderBackend::endFrame() {
    if (surface_)
        SDL_RenderFlush(renderer_);
    else
        SDL_RenderPresent(renderer_);
}

uint32_t SdlRenderBackend::textureFormatFor(const SDL_Surface* s, uint32_t own) const {
    // SDL_CreateTextureFromSurface's choice for a surface in format `own` without palette or colour
    // key (those are left to SDL): its own format when the renderer takes it, else the renderer's
    // first format with an alpha channel if the surface has one, without if not.
    uint32_t key = 0;
    if (s->format->palette || SDL_GetColorKey(const_cast<SDL_Surface*>(s), &key) == 0) return 0;
    for (Uint32 f : textureFormats_)
        if (f == own) return own;
    const bool alpha = SDL_ISPIXELFORMAT_ALPHA(own);
    for (Uint32 f : textureFormats_)
        if (!SDL_ISPIXELFORMAT_FOURCC(f) && SDL_ISPIXELFORMAT_ALPHA(f) == alpha) return f;
    return 0;
}

SdlRenderBackend::Decoded SdlRenderBackend::decode(const Texture2D& texture) const {
    if (texture.hasPixels()) return prepare(texture, DecodedPicture{}, false);
    // Decoded ahead (waited for if it is being decoded), else here.
    if (auto ahead = TextureCache::getInstance()->takeDecoded(texture.getPath(), true))
        return prepare(texture, std::move(*ahead), true);
    DecodedPicture picture;
    Decoded d;
    if (!decodePictureFile(texture.getPath(), picture, d.error, TextureCache::getInstance()->decodeOrder()))
        return d;
    return prepare(texture, std::move(picture), true);
}

SdlRenderBackend::Decoded SdlRenderBackend::prepare(const Texture2D& texture, DecodedPicture picture,
                                                    bool fromFile) const {
    Decoded d;
    SDL_Surface* loaded = nullptr;
    int knownOpaque = -1; // unknown until the pixels are looked at
    if (!fromFile) {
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
        // The surface borrows the pixels, which stay with the result until the upload.
        d.pixels = std::move(picture.pixels);
        loaded = SDL_CreateRGBSurfaceWithFormatFrom(
            d.pixels.data(), picture.width, picture.height, 32, picture.width * 4,
            picture.order == PixelOrder::Bgra ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32);
        knownOpaque = picture.opaque ? 1 : 0;
    }
    if (!loaded) {
        d.error = SDL_GetError();
        return d;
    }
    if (texture.premultipliedAlpha && !customBlend_) {
        // No premultiplied blending here: draw the picture as straight alpha instead.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        loaded = rgba;
        if (loaded) unpremultiply(loaded);
        knownOpaque = -1;
    }
    d.opaque = loaded && (knownOpaque >= 0 ? knownOpaque == 1 : everyPixelOpaque(loaded));
    // Converted here to the format SDL would pick for the texture, so that the upload is a copy; the
    // same format as SDL's own choice keeps the drawn pixels exactly as they were. Every picture
    // starts as RGBA: the choice is SDL's for that, whatever order the picture was decoded in.
    Uint32 format = loaded ? textureFormatFor(loaded, SDL_PIXELFORMAT_RGBA32) : 0;
    // An opaque picture in the offscreen target's own format is drawn by a plain copy of its texels.
    if (format && d.opaque && surface_ &&
        std::find(textureFormats_.begin(), textureFormats_.end(), surface_->format->format) !=
            textureFormats_.end())
        format = surface_->format->format;
    const Uint32 own = loaded ? loaded->format->format : 0;
    if (((format == SDL_PIXELFORMAT_BGRA32 && own == SDL_PIXELFORMAT_RGBA32) ||
         (format == SDL_PIXELFORMAT_RGBA32 && own == SDL_PIXELFORMAT_BGRA32)) &&
        SDL_BYTEORDER == SDL_LIL_ENDIAN && loaded->pixels == d.pixels.data()) {
        // The decoded pixels are ours: converted where they lie.
        if (SDL_Surface* same = SDL_CreateRGBSurfaceWithFormatFrom(loaded->pixels, loaded->w, loaded->h, 32,
                                                                   loaded->pitch, format)) {
            swapRedBlue(same);
            SDL_FreeSurface(loaded);
            loaded = same;
        }
    }
    if (format && loaded->format->format != format) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, format, 0);
        if (converted) {
            SDL_FreeSurface(loaded);
            loaded = converted;
        }
    }
    d.surface = loaded;
    return d;
}

SDL_Texture* SdlRenderBackend::upload(Texture2D& texture, Decoded& d, SDL_Texture* early) {
    SDL_Texture* t = nullptr;
    if (early) {
        Uint32 format = 0;
        int w = 0, h = 0;
        if (d.surface && d.opaque && readableAsIs(d.surface) &&
            SDL_QueryTexture(early, &format, nullptr, &w, &h) == 0 && format == d.surface->format->format &&
            w == d.surface->w && h == d.surface->h && fillTexture(early, d.surface))
            t = early;
        else
            SDL_DestroyTexture(early);
    }
    if (!d.surface && !d.error.empty()) {
        log("texture %s: cannot decode (%s)", texture.getPath().c_str(), d.error.c_str());
        return kFailed;
    }
    if (!t && d.surface && software_ && surface_) t = createReadableTexture(d.surface);
    if (!t && d.surface) t = SDL_CreateTextureFromSurface(renderer_, d.surface);
    if (t && d.opaque) opaque_.insert(t);
    if (d.surface) SDL_FreeSurface(d.surface);
    d.surface = nullptr;
    if (!t) {
        log("texture %s: cannot upload (%s)", texture.getPath().c_str(), SDL_GetError());
        return kFailed;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

void SdlRenderBackend::bind(Texture2D& texture, SDL_Texture* handle) {
    texture.setHandle(this, handle);
    const size_t bytes = handle == kFailed ? 0
                                           : size_t(4) * static_cast<size_t>(texture.getPixelsWide()) *
                                                 texture.getPixelsHigh();
    auto [it, added] = uploaded_.try_emplace(&texture, Uploaded{handle, bytes, frame_});
    if (!added) {
        uploadedBytes_ -= it->second.bytes;
        it->second = {handle, bytes, frame_};
    }
    uploadedBytes_ += bytes;
}

SDL_Texture* SdlRenderBackend::textureFor(Texture2D& texture) {
    if (void* h = texture.handleFor(this)) {
        if (auto it = uploaded_.find(&texture); it != uploaded_.end()) it->second.lastFrame = frame_;
        return static_cast<SDL_Texture*>(h);
    }
    Decoded d = decode(texture);
    SDL_Texture* t = upload(texture, d);
    bind(texture, t);
    return t;
}

void SdlRenderBackend::prepareTextures(const std::vector<Texture2D*>& textures) {
    std::vector<Texture2D*> pending;
    for (Texture2D* t : textures)
        if (t && !t->handleFor(this) && std::find(pending.begin(), pending.end(), t) == pending.end())
            pending.push_back(t);
    if (pending.size() < 2) return; // drawn as they come
    // The files are decoded side by side on the texture cache's workers, which call no SDL (SDL's
    // surfaces and pixel formats are not made to be shared between threads); each is made ready and
    // uploaded here as its turn comes, waiting for its picture if need be.
    std::vector<std::string> files;
    for (Texture2D* t : pending)
        if (!t->hasPixels()) files.push_back(t->getPath());
    TextureCache::getInstance()->decodeAhead(files);
    // What would be waited for is spent making the textures known before their pixels.
    const std::vector<SDL_Texture*> early = texturesBeforePixels(pending);
    for (size_t i = 0; i < pending.size(); ++i) {
        Decoded d = decode(*pending[i]);
        bind(*pending[i], upload(*pending[i], d, early[i]));
    }
}

std::vector<SDL_Texture*> SdlRenderBackend::texturesBeforePixels(const std::vector<Texture2D*>& textures) {
    // On the offscreen target an opaque picture goes up in the target's format (see prepare). A PNG
    // without an alpha channel is opaque unless a tRNS chunk makes a colour see-through, which only
    // its pixels tell: its texture is made from the header, and dropped in the rare case.
    std::vector<SDL_Texture*> early(textures.size(), nullptr);
    if (!software_ || !surface_) return early;
    const Uint32 format = surface_->format->format;
    if (std::find(textureFormats_.begin(), textureFormats_.end(), format) == textureFormats_.end())
        return early;
    for (size_t i = 0; i < textures.size(); ++i) {
        const Texture2D& t = *textures[i];
        int w = 0, h = 0;
        bool alphaChannel = true;
        std::string error;
        if (t.hasPixels() || !readPngFileSize(t.getPath(), w, h, error, &alphaChannel) || alphaChannel)
            continue;
        early[i] = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    }
    return early;
}

void SdlRenderBackend::uploadAhead(std::vector<Texture2D*>& textures, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    for (auto it = textures.begin(); it != textures.end();) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
            return;
        Texture2D* t = *it;
        if (t->handleFor(this)) {
            it = textures.erase(it);
            continue;
        }
        if (!t->hasPixels()) {
            // Only what is decoded already: the rest waits for a later frame, or is left to its
            // first draw when nothing decodes it (pushed out of the budget, or unreadable).
            auto ahead = TextureCache::getInstance()->takeDecoded(t->getPath(), false);
            if (!ahead) {
                if (TextureCache::getInstance()->isAhead(t->getPath()))
                    ++it;
                else
                    it = textures.erase(it);
                continue;
            }
            Decoded d = prepare(*t, std::move(*ahead), true);
            bind(*t, upload(*t, d));
        } else {
            Decoded d = decode(*t);
            bind(*t, upload(*t, d));
        }
        it = textures.erase(it);
    }
}

bool SdlRenderBackend::readableAsIs(SDL_Surface* surface) const {
    const Uint32 format = surface->format->format;
    return std::find(textureFormats_.begin(), textureFormats_.end(), format) != textureFormats_.end() &&
           !SDL_HasColorKey(surface) && !SDL_MUSTLOCK(surface);
}

SDL_Texture* SdlRenderBackend::createReadableTexture(SDL_Surface* surface) {
    // What SDL_CreateTextureFromSurface makes of a surface already in a texture format, but
    // streaming, so that its pixels can be read back (lockable) for stretching.
    if (!readableAsIs(surface)) return nullptr;
    const Uint32 format = surface->format->format;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (t && !fillTexture(t, surface)) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

bool SdlRenderBackend::fillTexture(SDL_Texture* t, SDL_Surface* surface) {
    if (SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) != 0) return false;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceColorMod(surface, &r, &g, &b);
    SDL_SetTextureColorMod(t, r, g, b);
    SDL_GetSurfaceAlphaMod(surface, &a);
    SDL_SetTextureAlphaMod(t, a);
    SDL_GetSurfaceBlendMode(surface, &mode);
    SDL_SetTextureBlendMode(t, mode);
    return true;
}

bool SdlRenderBackend::drawStretchedQuad(SDL_Texture* t, const int* indices) {
    Uint32 format = 0;
    int access = 0, texW = 0, texH = 0;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    if (SDL_QueryTexture(t, &format, &access, &texW, &texH) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        SDL_GetTextureScaleMode(t, &scale) != 0 || scale != SDL_ScaleModeLinear)
        return false;
    for (const SDL_Vertex& v : scratch_)
        if (v.tex_coord.x < 0 || v.tex_coord.y < 0 || v.tex_coord.x > 1 || v.tex_coord.y > 1) return false;
    QuadCopy q;
    if (!asQuadCopy(scratch_.data(), indices, texW, texH, outW_, outH_, q)) return false;
    if (q.src.w == q.dst.w && q.src.h == q.dst.h) return false; // a plain copy: SDL's own is as quick
    if (!warming_) {
        SDL_RenderFlush(renderer_); // what is queued goes first
        // The state SDL leaves behind for the quad: the texture takes the vertices' colour.
        SDL_SetTextureColorMod(t, q.colour.r, q.colour.g, q.colour.b);
        SDL_SetTextureAlphaMod(t, q.colour.a);
    }
    if (q.dst.w <= 0 || q.dst.h <= 0) return true; // nothing to draw
    // A picture mostly out of the output: only the part that shows is made, where this machine's
    // stretch is known to be SDL's.
    const SDL_Rect output{0, 0, outW_, outH_};
    SDL_Rect shown{};
    if (!SDL_IntersectRect(&q.dst, &output, &shown)) return true;
    // Ours is some 2.7 times slower a pixel than SDL's: worth it when less than 40 % shows.
    const bool part = windowStretch_ && q.src.w >= 2 && q.src.h >= 2 &&
                      int64_t{shown.w} * shown.h * 5 < int64_t{q.dst.w} * q.dst.h * 2;
    const SDL_Rect window = part ? SDL_Rect{shown.x - q.dst.x, shown.y - q.dst.y, shown.w, shown.h}
                                 : SDL_Rect{0, 0, q.dst.w, q.dst.h};
    auto it = std::find_if(stretched_.begin(), stretched_.end(), [&](const Stretched& e) {
        return e.texture == t && e.srcX == q.src.x && e.srcY == q.src.y && e.srcW == q.src.w &&
               e.srcH == q.src.h && e.w == q.dst.w && e.h == q.dst.h && e.winX == window.x &&
               e.winY == window.y && e.winW == window.w && e.winH == window.h;
    });
    SDL_Surface* picture = it != stretched_.end() ? it->surface : nullptr;
    if (warming_ && picture) {
        it->lastFrame = frame_;
        it->ahead = true;
        return true;
    }
    // A kept picture is drawn as it is.
    if (warming_ && secondsNow() >= warmUntil_) return true;
    if (!picture) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return false;
        picture = SDL_CreateRGBSurfaceWithFormat(0, window.w, window.h, 32, format);
        bool ok = false;
        if (picture && part) {
            const auto* from =
                static_cast<const uint8_t*>(pixels) + static_cast<size_t>(q.src.y) * pitch + 4 * q.src.x;
            ok = stretchLinearWindow(from, q.src.w, q.src.h, pitch, q.dst.w, q.dst.h, window.x, window.y,
                                     window.w, window.h, static_cast<uint8_t*>(picture->pixels),
                                     picture->pitch);
        } else if (picture) {
            SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(pixels, texW, texH, 32, pitch, format);
            ok = view && SDL_SoftStretchLinear(view, &q.src, picture, nullptr) == 0;
            if (view) SDL_FreeSurface(view);
        }
        SDL_UnlockTexture(t);
        if (!ok) {
            if (picture) SDL_FreeSurface(picture);
            return false;
        }
        // Kept from the second frame in a row that draws it (a lone frame, such as a shot, keeps
        // nothing), or when made ahead for a coming frame.
        const bool wanted = warming_ || it != stretched_.end();
        const size_t bytes = static_cast<size_t>(picture->pitch) * static_cast<size_t>(picture->h);
        if (it == stretched_.end()) {
            stretched_.push_back({t, q.src.x, q.src.y, q.src.w, q.src.h, q.dst.w, q.dst.h, window.x, window.y,
                                  window.w, window.h, nullptr, frame_});
            it = stretched_.end() - 1;
        }
        if (wanted && stretchedBytes_ + bytes <= kStretchedBudgetBytes) {
            it->surface = picture;
            stretchedBytes_ += bytes;
        }
    }
    it->lastFrame = frame_;
    it->ahead = warming_;
    if (warming_) {
        if (it->surface != picture) SDL_FreeSurface(picture);
        return true;
    }
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t, &mode);
    SDL_SetSurfaceColorMod(picture, q.colour.r, q.colour.g, q.colour.b);
    SDL_SetSurfaceAlphaMod(picture, q.colour.a);
    SDL_SetSurfaceBlendMode(picture, mode);
    SDL_Rect dst{q.dst.x + window.x, q.dst.y + window.y, window.w, window.h};
    SDL_BlitSurface(picture, nullptr, surface_, &dst);
    if (it->surface != picture) SDL_FreeSurface(picture); // not kept: this draw only
    return true;
}

bool SdlRenderBackend::beginAhead(double seconds) {
    if (!software_ || !surface_ || seconds <= 0) return false;
    warming_ = true;
    warmUntil_ = secondsNow() + seconds;
    return true;
}

void SdlRenderBackend::warmQuad(Texture2D& texture, const Vertex* vertices, const int* indices) {
    auto* t = static_cast<SDL_Texture*>(texture.handleFor(this));
    if (!t || t == kFailed) return; // only uploaded pictures: nothing here waits or decodes
    toOutput(vertices, 4);
    drawStretchedQuad(t, indices);
}

template <class Pred> void SdlRenderBackend::dropStretchedIf(Pred drop) {
    for (auto it = stretched_.begin(); it != stretched_.end();) {
        if (!drop(*it)) {
            ++it;
            continue;
        }
        if (it->surface) {
            stretchedBytes_ -= static_cast<size_t>(it->surface->pitch) * static_cast<size_t>(it->surface->h);
            SDL_FreeSurface(it->surface);
        }
        it = stretched_.erase(it);
    }
}

void SdlRenderBackend::forgetStretched(SDL_Texture* texture) {
    dropStretchedIf([texture](const Stretched& e) { return !texture || e.texture == texture; });
}

void SdlRenderBackend::dropUnusedStretched() {
    // Kept while the last frame drew it; a picture scaled anew each frame lives one frame.
    dropStretchedIf(
        [this](const Stretched& e) { return e.lastFrame + (e.ahead ? kAheadKeptFrames : 1) < frame_; });
}

void SdlRenderBackend::releaseTexture(Texture2D& texture) {
    auto it = uploaded_.find(&texture);
    if (it != uploaded_.end()) forget(it);
}

void SdlRenderBackend::forget(std::unordered_map<Texture2D*, Uploaded>::iterator it) {
    SDL_Texture* handle = it->second.handle;
    if (handle != kFailed) {
        opaque_.erase(handle);
        forgetStretched(handle);
        SDL_DestroyTexture(handle);
    }
    uploadedBytes_ -= it->second.bytes;
    it->first->clearHandle(this);
    uploaded_.erase(it);
}

void SdlRenderBackend::dropOldTextures() {
    if (uploadedBytes_ <= kUploadedBudgetBytes) return;
    std::vector<std::pair<uint64_t, Texture2D*>> old;
    for (const auto& [texture, up] : uploaded_)
        if (up.lastFrame + 1 < frame_ && up.bytes > 0) old.emplace_back(up.lastFrame, texture);
    std::sort(old.begin(), old.end());
    for (const auto& [frame, texture] : old) {
        if (uploadedBytes_ <= kUploadedBudgetBytes) break;
        forget(uploaded_.find(texture));
    }
}

void SdlRenderBackend::applyBlend(SDL_Texture* texture, BlendMode blend) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    switch (blend) {
    case BlendMode::Alpha:
        mode = SDL_BLENDMODE_BLEND;
        break;
    case BlendMode::Premultiplied:
        mode = customBlend_ ? premultipliedMode() : SDL_BLENDMODE_BLEND;
        break;
    case BlendMode::Additive:
        mode = SDL_BLENDMODE_ADD;
        break;
    case BlendMode::Multiply:
        mode = SDL_BLENDMODE_MUL;
        break;
    case BlendMode::Screen:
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

void SdlRenderBackend::fillRects(const Rect* rects, int count, Color4B colour) {
    if (warming_) return;
    if (!software_ || colour.a != 255) {
        RenderBackend::fillRects(rects, count, colour);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    for (int i = 0; i < count; ++i) {
        const Rect& r = rects[i];
        if (!(r.size.width > 0 && r.size.height > 0)) continue;
        // Design y runs up, pixel y down. Rounded as SDL rounds the rectangle it makes of such a
        // pair of triangles: the corner and the size cut to whole pixels, at least one each way.
        const float x0 = r.getMinX() * scaleX_, x1 = r.getMaxX() * scaleX_;
        const float y0 = (designH_ - r.getMaxY()) * scaleY_, y1 = (designH_ - r.getMinY()) * scaleY_;
        const SDL_Rect pixels{static_cast<int>(x0), static_cast<int>(y0),
                              std::max(static_cast<int>(x1 - x0), 1), std::max(static_cast<int>(y1 - y0), 1)};
        SDL_RenderFillRect(renderer_, &pixels);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderBackend::drawTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices,
                                     int vertexCount, const int* indices, int indexCount) {
    if (!vertices || vertexCount <= 0 || !indices || indexCount <= 0) return;
    if (warming_) {
        if (texture && software_ && vertexCount == 4 && indexCount == 6)
            warmQuad(*texture, vertices, indices);
        return;
    }
    SDL_Texture* t = nullptr;
    if (texture) {
        t = textureFor(*texture);
        if (t == kFailed) return;
    }
    // Opaque colour triangles (a fade's iris) are drawn without blending too: the same pixels, and
    // the software renderer fills them many times faster.
    bool opaque = blend == BlendMode::Alpha && (!t || opaque_.count(t) != 0);
    for (int i = 0; i < vertexCount && opaque; ++i)
        opaque = vertices[i].a == 255;
    if (opaque && t)
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    else if (opaque)
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    else
        applyBlend(t, blend);
    toOutput(vertices, vertexCount);
    if (t && software_ && surface_ && vertexCount == 4 && indexCount == 6 && drawStretchedQuad(t, indices))
        return;
    SDL_RenderGeometry(renderer_, t, scratch_.data(), vertexCount, indices, indexCount);
}

void SdlRenderBackend::toOutput(const Vertex* vertices, int count) {
    scratch_.resize(static_cast<size_t>(count));
    const float sx = scaleX_, sy = scaleY_, h = designH_;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex& o = scratch_[static_cast<size_t>(i)];
        // Design y runs up, pixel y down.
        o.position.x = v.x * sx;
        o.position.y = (h - v.y) * sy;
        o.color = {v.r, v.g, v.b, v.a};
        o.tex_coord.x = v.u;
        o.tex_coord.y = v.v;
    }
}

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
    if (surface_ && surface_->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_BYTEORDER == SDL_LIL_ENDIAN &&
        !SDL_MUSTLOCK(surface_)) {
        // Encoded straight from the offscreen surface: a copy of the frame first cost as much again
        // in fresh memory as the encoding itself.
        SDL_RenderFlush(renderer_);
        const std::vector<uint8_t> png =
            encodePngBgra(static_cast<const uint8_t*>(surface_->pixels), surface_->w, surface_->h,
                          static_cast<size_t>(surface_->pitch), withAlpha);
        if (png.empty()) {
            log("save png %s: cannot encode a %d x %d picture", path.c_str(), surface_->w, surface_->h);
            return false;
        }
        if (!FileUtils::writeFileAtomically(path, png.data(), png.size())) {
            log("save png %s: cannot write the file", path.c_str());
            return false;
        }
        return true;
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) {
        log("save png %s: cannot read the picture", path.c_str());
        return false;
    }
    return savePngFile(path, rgba.data(), w, h, withAlpha);
}

} // namespace engine

/*
 * Turns UTF-8 text into a tightly packed RGBA picture with SDL_ttf. rasterize takes a font from
 * openFont's cache, lays the text out into a surface, converts that and copies its rows out.
 * Calling start first is optional, since openFont also starts SDL_ttf when needed.
 */
#include "engine/render/sdl/SdlTextBackend.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace engine {

namespace {
TTF_Font* openFont(const std::string& file, int points) {
    // Open for the life of the program (never destroyed, so still reachable at exit).
    static auto& fonts = *new std::map<std::pair<std::string, int>, TTF_Font*>();
    // Failures are logged once for each file, whatever the size, but not cached as fonts: a later
    // call tries to open the file again.
    static std::set<std::string> failed;
    if (file.empty()) return nullptr;
    const auto key = std::make_pair(file, points);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (failed.insert("").second) log("label: font engine does not start (%s)", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), points);
    if (!font) {
        if (failed.insert(file).second) log("label: cannot open font %s (%s)", file.c_str(), TTF_GetError());
        return nullptr;
    }
    fonts.emplace(key, font);
    return font;
}
} // namespace

bool SdlTextBackend::start(std::string* reason) {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    if (reason) *reason = TTF_GetError();
    return false;
}

bool SdlTextBackend::rasterize(const std::string& fontFile, int points, const std::string& text,
                               int wrapWidth, TextLineAlign align, TextPicture& out) {
    TTF_Font* font = openFont(fontFile, points);
    if (!font) return false;
    // Alignment is stored in the font, which the cache shares between calls, so it has to be set
    // before each layout.
    TTF_SetFontWrappedAlign(font, align == TextLineAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : align == TextLineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                           static_cast<Uint32>(wrapWidth));
    if (!rendered) {
        log("label: cannot lay out \"%s\" (%s)", text.c_str(), TTF_GetError());
        return false;
    }
    // RGBA32 means the bytes R, G, B, A in memory on either endianness, which is the order the
    // picture needs.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    // Rows are copied one by one because the surface's pitch may exceed width * 4, while the
    // picture has no padding.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * out.width * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * y,
                    static_cast<size_t>(out.width) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace engine

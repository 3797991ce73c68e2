#include "engine/scene/Label.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/FileUtils.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace engine {

namespace {
constexpr const char* kFallbackFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
};

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file for a font name: the name itself when it is a font file (directly or as an asset),
// otherwise the first installed fallback; "" when there is none.
std::string resolveFont(const std::string& name) {
    static std::map<std::string, std::string> resolved;
    if (auto it = resolved.find(name); it != resolved.end()) return it->second;
    std::string file;
    if (name.find('.') != std::string::npos) {
        if (isRegularFile(name))
            file = name;
        else if (std::string asset = FileUtils::instance().fullPathForFilename(name); isRegularFile(asset))
            file = asset;
    }
    if (file.empty())
        for (const char* candidate : kFallbackFonts)
            if (isRegularFile(candidate)) {
                file = candidate;
                break;
            }
    if (file.empty())
        log("label: no font for \"%s\" and no installed sans font; text stays empty", name.c_str());
    resolved.emplace(name, file);
    return file;
}

TTF_Font* openFont(const std::string& file, int points) {
    // Open for the life of the program (never destroyed, so still reachable at exit).
    static auto& fonts = *new std::map<std::pair<std::string, int>, TTF_Font*>();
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

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float size,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    return createObject<Label>(text, font, size, dimensions, hAlignment, vAlignment);
}

bool Label::init(const std::string& text, const std::string& font, float size, const Size& dimensions,
                 TextHAlignment hAlignment, TextVAlignment vAlignment) {
    setAnchorPoint({0.5f, 0.5f});
    text_ = text;
    fontName_ = font;
    fontSize_ = size;
    dimensions_ = Size(std::max(0.f, dimensions.width), std::max(0.f, dimensions.height));
    hAlign_ = hAlignment;
    vAlign_ = vAlignment;
    layout();
    return true;
}

Label::~Label() { safeRelease(texture_); }

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void Label::setSystemFontName(const std::string& font) {
    fontName_ = font;
    layout();
}

void Label::setSystemFontSize(float size) {
    fontSize_ = size;
    layout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.f, width), std::max(0.f, height));
    layout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) { setAlignment(alignment, vAlign_); }

void Label::setVerticalAlignment(TextVAlignment alignment) { setAlignment(hAlign_, alignment); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    layout();
}

void Label::setTextColor(const Color4B& color) {
    setColor({color.r, color.g, color.b});
    textAlpha_ = color.a;
}

Color4B Label::getTextColor() const {
    const Color3B c = getColor();
    return {c.r, c.g, c.b, textAlpha_};
}

void Label::layout() {
    safeRelease(texture_);
    fontFile_ = resolveFont(fontName_);
    const int points = std::max(1, static_cast<int>(std::lround(fontSize_)));
    TTF_Font* font = text_.empty() ? nullptr : openFont(fontFile_, points);
    SDL_Surface* rendered = nullptr;
    if (font) {
        TTF_SetFontWrappedAlign(font, hAlign_ == TextHAlignment::CENTER  ? TTF_WRAPPED_ALIGN_CENTER
                                      : hAlign_ == TextHAlignment::RIGHT ? TTF_WRAPPED_ALIGN_RIGHT
                                                                         : TTF_WRAPPED_ALIGN_LEFT);
        const Uint32 wrap = static_cast<Uint32>(std::lround(dimensions_.width));
        rendered = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
        if (!rendered) log("label: cannot lay out \"%s\" (%s)", text_.c_str(), TTF_GetError());
    }
    SDL_Surface* text = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    const int textW = text ? text->w : 0, textH = text ? text->h : 0;
    const int boxW = dimensions_.width > 0 ? static_cast<int>(std::lround(dimensions_.width)) : textW;
    const int boxH = dimensions_.height > 0 ? static_cast<int>(std::lround(dimensions_.height)) : textH;
    setContentSize(Size(static_cast<float>(boxW), static_cast<float>(boxH)));
    if (!text) return;
    if (boxW > 0 && boxH > 0) {
        // The text placed in its box by the alignments; what falls outside the box is cut.
        const int offX = hAlign_ == TextHAlignment::LEFT     ? 0
                         : hAlign_ == TextHAlignment::CENTER ? (boxW - textW) / 2
                                                             : boxW - textW;
        const int offY = vAlign_ == TextVAlignment::TOP      ? 0
                         : vAlign_ == TextVAlignment::CENTER ? (boxH - textH) / 2
                                                             : boxH - textH;
        std::vector<uint8_t> pixels(static_cast<size_t>(boxW) * static_cast<size_t>(boxH) * 4, 0);
        for (int y = 0; y < textH; ++y) {
            const int by = y + offY;
            if (by < 0 || by >= boxH) continue;
            const int x0 = std::max(0, -offX), x1 = std::min(textW, boxW - offX);
            if (x1 <= x0) continue;
            const auto* src = static_cast<const uint8_t*>(text->pixels) + text->pitch * y + x0 * 4;
            std::memcpy(pixels.data() + (static_cast<size_t>(by) * boxW + (x0 + offX)) * 4, src,
                        static_cast<size_t>(x1 - x0) * 4);
        }
        texture_ = Texture2D::createWithPixels(boxW, boxH, std::move(pixels), "label: " + text_);
        if (texture_) texture_->retain();
    }
    SDL_FreeSurface(text);
}

void Label::draw(Renderer& renderer, const AffineTransform& t, uint8_t opacity) {
    const uint8_t alpha = static_cast<uint8_t>((static_cast<unsigned>(opacity) * textAlpha_) / 255u);
    if (!texture_ || alpha == 0) return;
    renderer.addTexturedRect(texture_, BlendMode::Alpha, t, getContentSize(), getColor(), alpha);
}

} // namespace engine

/*
 * Turns a string into a texture for a scene node and draws it as one tinted rectangle. Setters
 * that affect the picture store their value and run layout(), which resolves the font file, has
 * the text backend rasterize the string, sets the content size and copies the pixels into a
 * box-sized texture. Colour and alpha stay out of that path: they are applied in draw(), so
 * changing them costs no new texture.
 */
#include "engine/scene/Label.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextBackend.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <utility>

namespace engine {

namespace {
// The game's own font, looked up among its files like any asset (the platform puts the folder that
// holds fonts/ on the search path).
constexpr const char* kGameFont = "fonts/DejaVuSans.ttf";

// stat() follows symbolic links, so a link to a font file passes, while a directory or a missing
// path does not.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file for a font name: the name itself when it is a font file (directly or as an asset),
// otherwise the game's font; "" when there is none.
std::string resolveFont(const std::string& name) {
    // Results are kept by name for the life of the process, "" included, so a failed name is
    // searched for and logged only once.
    static std::map<std::string, std::string> resolved;
    if (auto it = resolved.find(name); it != resolved.end()) return it->second;
    std::string file;
    // Only a name containing a dot is tried as a file, first as a path and then as an asset;
    // "Arial" goes straight to the game's font.
    if (name.find('.') != std::string::npos) {
        if (isRegularFile(name))
            file = name;
        else if (std::string asset = FileUtils::instance().fullPathForFilename(name); isRegularFile(asset))
            file = asset;
    }
    if (file.empty())
        if (std::string game = FileUtils::instance().fullPathForFilename(kGameFont); isRegularFile(game))
            file = game;
    if (file.empty())
        log("label: no font for \"%s\" and %s is not among the game's files; text stays empty", name.c_str(),
            kGameFont);
    resolved.emplace(name, file);
    return file;
}
} // namespace

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float size,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    return createObject<Label>(text, font, size, dimensions, hAlignment, vAlignment);
}

// Assigns the fields directly rather than through the setters, so the text is laid out once, after
// all of them are in place.
bool Label::init(const std::string& text, const std::string& font, float size, const Size& dimensions,
                 TextHAlignment hAlignment, TextVAlignment vAlignment) {
    setAnchorPoint({0.5f, 0.5f});
    text_ = text;
    fontName_ = font;
    fontSize_ = size;
    // Negative dimensions become 0, which layout() reads as "use the text's own size".
    dimensions_ = Size(std::max(0.f, dimensions.width), std::max(0.f, dimensions.height));
    hAlign_ = hAlignment;
    vAlign_ = vAlignment;
    layout();
    return true;
}

Label::~Label() { safeRelease(texture_); }

// Setting the same text again returns early and keeps the current texture.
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

// The colour goes to the node and the alpha stays here, since Color3B has no room for it;
// getTextColor() joins them again.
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
    // Rounded to whole points and at least 1: 12.5 gives 13, and 0.2 gives 1.
    const int points = std::max(1, static_cast<int>(std::lround(fontSize_)));
    TextPicture picture;
    const TextLineAlign align = hAlign_ == TextHAlignment::CENTER  ? TextLineAlign::Center
                                : hAlign_ == TextHAlignment::RIGHT ? TextLineAlign::Right
                                                                   : TextLineAlign::Left;
    // The backend is called only when there is both text and a font file.
    const bool laidOut =
        !text_.empty() && !fontFile_.empty() &&
        textBackend().rasterize(fontFile_, points, text_, static_cast<int>(std::lround(dimensions_.width)),
                                align, picture);
    const TextPicture* text = laidOut ? &picture : nullptr;
    const int textW = text ? text->width : 0, textH = text ? text->height : 0;
    const int boxW = dimensions_.width > 0 ? static_cast<int>(std::lround(dimensions_.width)) : textW;
    const int boxH = dimensions_.height > 0 ? static_cast<int>(std::lround(dimensions_.height)) : textH;
    // Set before the early return, so a label with no picture still reports its dimensions.
    setContentSize(Size(static_cast<float>(boxW), static_cast<float>(boxH)));
    if (!text) return;
    // A dimension of 0.3 counts as set but rounds to 0, leaving an empty box and nothing to copy.
    if (boxW > 0 && boxH > 0) {
        // The text placed in its box by the alignments; what falls outside the box is cut.
        const int offX = hAlign_ == TextHAlignment::LEFT     ? 0
                         : hAlign_ == TextHAlignment::CENTER ? (boxW - textW) / 2
                                                             : boxW - textW;
        const int offY = vAlign_ == TextVAlignment::TOP      ? 0
                         : vAlign_ == TextVAlignment::CENTER ? (boxH - textH) / 2
                                                             : boxH - textH;
        // Starts as all zeros, so box pixels the text does not cover stay transparent.
        std::vector<uint8_t> pixels(static_cast<size_t>(boxW) * static_cast<size_t>(boxH) * 4, 0);
        for (int y = 0; y < textH; ++y) {
            const int by = y + offY;
            if (by < 0 || by >= boxH) continue;
            // Clips the row to the box. Centred text 140 wide in a box of 100 has offX -20, so
            // columns 20 to 119 are copied to box column 0 onwards.
            const int x0 = std::max(0, -offX), x1 = std::min(textW, boxW - offX);
            if (x1 <= x0) continue;
            const uint8_t* src = text->rgba.data() + (static_cast<size_t>(y) * textW + x0) * 4;
            std::memcpy(pixels.data() + (static_cast<size_t>(by) * boxW + (x0 + offX)) * 4, src,
                        static_cast<size_t>(x1 - x0) * 4);
        }
        texture_ = Texture2D::createWithPixels(boxW, boxH, std::move(pixels), "label: " + text_);
        // This reference is the label's own; the next layout() or the destructor releases it.
        if (texture_) texture_->retain();
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& t, uint8_t opacity) {
    // Widened before multiplying so the product fits; 255 on either side leaves the other
    // unchanged, and 128 with 128 gives 64.
    const uint8_t alpha = static_cast<uint8_t>((static_cast<unsigned>(opacity) * textAlpha_) / 255u);
    if (!texture_ || alpha == 0) return;
    renderer.addTexturedRect(texture_, BlendMode::Alpha, t, getContentSize(), getColor(), alpha);
}

} // namespace engine

#pragma once
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// One or more lines of text, laid out by the platform's text backend. A font name that is not a font
// file falls back to the game's font, "fonts/DejaVuSans.ttf" among the game's files. The text is laid out at
// once, so the content size is known with no render backend: the dimensions, or the text's own size where a
// dimension is 0. Lines wrap at a non-zero width; the alignments place the text inside the dimensions. The
// glyphs are white, tinted by the text colour (setTextColor or setColor) and the opacity. Anchor at the
// centre.
class Label : public Node {
public:
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float size,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    using Node::init;
    bool init(const std::string& text, const std::string& font, float size, const Size& dimensions,
              TextHAlignment hAlignment, TextVAlignment vAlignment);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return fontName_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    void setVerticalAlignment(TextVAlignment alignment);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    // Colour and alpha of the glyphs (the alpha multiplies the opacity).
    void setTextColor(const Color4B& color);
    Color4B getTextColor() const;

    // The laid-out picture (null for empty text or when no font could be opened).
    Texture2D* getTexture() const { return texture_; }
    // The font file used: the named one, or the game's font ("" when none was found).
    const std::string& getFontFile() const { return fontFile_; }

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t displayedOpacity) override;

private:
    void layout();

    std::string text_;
    std::string fontName_;
    std::string fontFile_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    uint8_t textAlpha_ = 255;
    Texture2D* texture_ = nullptr;
};

} // namespace engine

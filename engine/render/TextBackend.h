#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class TextLineAlign { Left, Center, Right };

// White glyphs whose alpha is their coverage: RGBA, rows from the top.
struct TextPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Text rasterising: a font file and lines of UTF-8 text in, a picture out. The platform installs
// one (SDL_ttf on the desktop, the null one where nothing may be drawn); labels only see this.
class TextBackend {
public:
    virtual ~TextBackend() = default;
    // Lays out `text` in the font file at `points`, wrapped at `wrapWidth` pixels (0: only at line
    // breaks), each line aligned in the text's width. False (and a log line the first time a font
    // fails) when the font does not open or the text cannot be laid out.
    virtual bool rasterize(const std::string& fontFile, int points, const std::string& text, int wrapWidth,
                           TextLineAlign align, TextPicture& out) = 0;
};

// Lays out nothing: every label stays empty (and sizes itself by its dimensions only).
class NullTextBackend : public TextBackend {
public:
    bool rasterize(const std::string&, int, const std::string&, int, TextLineAlign, TextPicture&) override {
        return false;
    }
};

// The backend labels use; null (not installed) means the null backend.
void setTextBackend(TextBackend* backend);
TextBackend& textBackend();

} // namespace engine

#pragma once
#include "engine/render/TextBackend.h"

namespace engine {

// Text rasterising on SDL2_ttf. Fonts are opened once per file and size and kept for the program.
class SdlTextBackend : public TextBackend {
public:
    // Starts SDL_ttf; false with the reason when it cannot.
    static bool start(std::string* reason);
    bool rasterize(const std::string& fontFile, int points, const std::string& text, int wrapWidth,
                   TextLineAlign align, TextPicture& out) override;
};

} // namespace engine

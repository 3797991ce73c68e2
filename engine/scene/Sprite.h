#pragma once
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class Texture2D;

// A picture. A missing file gives an empty sprite (no texture, zero size) and a log line.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* texture);
    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture);
    ~Sprite() override;

    // Swaps the picture; the content size follows the new picture.
    void setTexture(const std::string& file);
    void setTexture(Texture2D* texture);
    // A texture known to have come from `fileName` (a picture put back as it was).
    void setTexture(Texture2D* texture, const std::string& fileName);
    Texture2D* getTexture() const { return texture_; }
    // The file name the picture was last set from ("" for none or a texture set directly).
    const std::string& getFileName() const { return fileName_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t displayedOpacity) override;

private:
    Texture2D* texture_ = nullptr;
    std::string fileName_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

} // namespace engine

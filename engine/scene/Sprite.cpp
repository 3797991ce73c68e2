/*
 * Shows a texture as a node sized to the image. The creation and init paths end in
 * setTexture(Texture2D*), which swaps the reference the sprite holds, sets the content size and
 * forgets the file name; the overloads that know a name store it afterwards.
 */
#include "engine/scene/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite* Sprite::create() { return createObject<Sprite>(); }

// The result of initWithFile is not passed on: if no texture was loaded, the caller still gets a
// sprite, of zero size, that draws nothing.
Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new Sprite();
    sprite->initWithFile(file);
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new Sprite();
    sprite->initWithTexture(texture);
    sprite->autorelease();
    return sprite;
}

Sprite::~Sprite() { safeRelease(texture_); }

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    init();
    setTexture(file);
    return texture_ != nullptr;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    init();
    setTexture(texture);
    return texture_ != nullptr;
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    setTexture(texture);
    // Has to follow the call above, which clears the name.
    fileName_ = file;
}

void Sprite::setTexture(Texture2D* texture) {
    // Retaining first keeps the texture alive when the same one is set again and the sprite held
    // its last reference.
    if (texture) texture->retain();
    safeRelease(texture_);
    texture_ = texture;
    fileName_.clear();
    if (texture_)
        setContentSize(Size(static_cast<float>(texture_->getPixelsWide()),
                            static_cast<float>(texture_->getPixelsHigh())));
    else
        setContentSize(Size::ZERO);
}

void Sprite::setTexture(Texture2D* texture, const std::string& fileName) {
    setTexture(texture);
    fileName_ = fileName;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& t, uint8_t opacity) {
    if (!texture_ || opacity == 0) return;
    // The blend mode must match how the texture stores its colours, or alpha would be applied
    // twice or not at all. The image fills the content size, so changing that after setTexture
    // stretches it.
    renderer.addTexturedRect(texture_,
                             texture_->premultipliedAlpha ? BlendMode::Premultiplied : BlendMode::Alpha, t,
                             getContentSize(), getColor(), opacity, flippedX_, flippedY_);
}

} // namespace engine

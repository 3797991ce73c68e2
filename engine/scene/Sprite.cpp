#include "engine/scene/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite* Sprite::create() { return createObject<Sprite>(); }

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
    fileName_ = file;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture) texture->retain();
    safeRelease(texture_);
    texture_ = texture;
    fileName_.clear();
    if (texture_)
        setContentSize(Size(static_cast<float>(texture_->getPixelsWide()), static_cast<float>(texture_->getPixelsHigh())));
    else
        setContentSize(Size::ZERO);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& t, uint8_t opacity) {
    if (!texture_ || opacity == 0) return;
    const Size s = getContentSize();
    const Color3B c = getColor();
    const float u0 = flippedX_ ? 1.f : 0.f, u1 = 1.f - u0;
    // Texture v runs from the top of the picture.
    const float vTop = flippedY_ ? 1.f : 0.f, vBottom = 1.f - vTop;
    const Vec2 bl = t.apply({0, 0}), br = t.apply({s.width, 0}), tl = t.apply({0, s.height}),
               tr = t.apply({s.width, s.height});
    const Vertex quad[4] = {{bl.x, bl.y, u0, vBottom, c.r, c.g, c.b, opacity},
                            {br.x, br.y, u1, vBottom, c.r, c.g, c.b, opacity},
                            {tl.x, tl.y, u0, vTop, c.r, c.g, c.b, opacity},
                            {tr.x, tr.y, u1, vTop, c.r, c.g, c.b, opacity}};
    renderer.addQuad(texture_, texture_->premultipliedAlpha ? BlendMode::Premultiplied : BlendMode::Alpha, quad);
}

} // namespace engine

#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

#include <filesystem>

namespace engine {

using namespace skeleton;

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile,
                                                         const std::string& atlasFile, float scale) {
    auto data = SkeletonData::createFromFiles(jsonFile, atlasFile, scale);
    return data ? createWithData(std::move(data)) : nullptr;
}

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<const SkeletonData> data) {
    if (!data) return nullptr;
    return createObject<SkeletonAnimation>(std::move(data));
}

bool SkeletonAnimation::init(std::shared_ptr<const SkeletonData> data) {
    if (!data || !Node::init()) return false;
    data_ = std::move(data);
    skeleton_ = std::make_unique<Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
    setupBounds_ = skeleton_->getBounds();

    // Page pictures live beside the atlas file; a bare name falls back to the search paths.
    const Atlas& atlas = *data_->getAtlas();
    const std::filesystem::path dir = std::filesystem::path(atlas.getPath()).parent_path();
    for (const AtlasPage& page : atlas.getPages()) {
        std::string file = page.name;
        std::error_code ec;
        if (!atlas.getPath().empty() && std::filesystem::is_regular_file(dir / page.name, ec))
            file = (dir / page.name).string();
        Texture2D* texture = TextureCache::getInstance()->addImage(file);
        if (texture) {
            texture->retain(); // the cache may be emptied while the skeleton lives
            if (page.premultipliedAlpha) texture->premultipliedAlpha = true;
        }
        pages_.push_back(texture);
    }
    scheduleUpdate();
    return true;
}

SkeletonAnimation::~SkeletonAnimation() {
    for (Texture2D*& t : pages_)
        safeRelease(t);
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    return state_->setAnimation(track, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return state_->addAnimation(track, name, loop, delay);
}

void SkeletonAnimation::clearTracks() { state_->clearTracks(); }
void SkeletonAnimation::clearTrack(int track) { state_->clearTrack(track); }
TrackEntry* SkeletonAnimation::getCurrent(int track) const { return state_->getCurrent(track); }
void SkeletonAnimation::setTimeScale(float scale) { state_->setTimeScale(scale); }
float SkeletonAnimation::getTimeScale() const { return state_->getTimeScale(); }
Slot* SkeletonAnimation::findSlot(const std::string& name) { return skeleton_->findSlot(name); }
Bone* SkeletonAnimation::findBone(const std::string& name) { return skeleton_->findBone(name); }
bool SkeletonAnimation::setSkin(const std::string& name) { return skeleton_->setSkin(name); }

bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return skeleton_->setAttachment(slotName, attachmentName);
}

Rect SkeletonAnimation::getBoundingBox() const { return getNodeToParentTransform().applyRect(setupBounds_); }

void SkeletonAnimation::update(float dt) {
    state_->update(dt);
    state_->apply(*skeleton_);
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& transform, uint8_t displayedOpacity) {
    if (displayedOpacity == 0) return;
    const Color3B tint = getColor();
    const float nodeR = tint.r / 255.0f, nodeG = tint.g / 255.0f, nodeB = tint.b / 255.0f;
    const float nodeA = displayedOpacity / 255.0f;
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (const Slot& slot : skeleton_->getSlots()) {
        const RegionAttachment* att = slot.attachment;
        if (!att || !att->region) continue;
        Texture2D* texture = pages_[size_t(att->region->page)];
        if (!texture) continue;
        const float a = nodeA * slot.color.a * att->color.a;
        if (a <= 0) continue;
        float r = nodeR * slot.color.r * att->color.r, g = nodeG * slot.color.g * att->color.g,
              b = nodeB * slot.color.b * att->color.b;
        const bool pma = texture->premultipliedAlpha;
        if (pma) r *= a, g *= a, b *= a;
        BlendMode blend = slot.data->blend;
        if (blend == BlendMode::Alpha && pma) blend = BlendMode::Premultiplied;
        const AffineTransform m = transform * slot.bone->world;
        const float* uv = att->region->uvs;
        Vertex quad[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = m.apply(att->corners[i]);
            quad[i] = {p.x, p.y, uv[i * 2], uv[i * 2 + 1], byte(r), byte(g), byte(b), byte(a)};
        }
        renderer.addQuad(texture, blend, quad);
    }
}

} // namespace engine

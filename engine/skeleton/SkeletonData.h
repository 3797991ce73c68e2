#pragma once
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/Atlas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::skeleton {

class Skeleton;

// How a bone takes its parent's world transform.
enum class Inherit : uint8_t {
    Normal,
    OnlyTranslation,
    NoRotationOrReflection,
    NoScale,
    NoScaleOrReflection
};

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1; // always a lower index
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    Inherit inherit = Inherit::Normal;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    Color4F color;
    int attachmentName = -1; // setup attachment, an id of SkeletonData::getAttachmentName; -1: none
    BlendMode blend = BlendMode::Alpha;
};

// A picture placed in a bone's space. Attachments of types other than region are kept by name (so
// keys may name them) with no region and are not drawn.
struct RegionAttachment {
    std::string name;
    std::string path;
    const AtlasRegion* region = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color4F color;
    // The packed picture's corners in the bone's space: bottom-left, bottom-right, top-left, top-right.
    Vec2 corners[4];
};

struct Skin {
    std::string name;
    // (slot index << 32 | attachment name id) -> index into SkeletonData::getAttachments().
    std::unordered_map<uint64_t, int> attachments;
    static uint64_t key(int slot, int nameId) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(slot)) << 32) | static_cast<uint32_t>(nameId);
    }
};

enum class TimelineProperty : uint8_t {
    Rotate,
    TranslateX,
    TranslateY,
    ScaleX,
    ScaleY,
    ShearX,
    ShearY,
    ColorR,
    ColorG,
    ColorB,
    ColorA
};
enum class CurveType : uint8_t { Linear, Stepped, Bezier };

// One keyed value of one bone or slot. Key k's curve shapes the change from key k to key k+1.
struct CurveTimeline {
    TimelineProperty property = TimelineProperty::Rotate;
    int target = 0; // bone index, or slot index for colour channels
    std::vector<float> times;
    std::vector<float> values;
    std::vector<CurveType> curves;
    std::vector<int> bezierStart;     // per key: first sample in bezierSamples, or -1
    std::vector<float> bezierSamples; // kBezierSegments + 1 (time, value) points per bezier key

    static constexpr int kBezierSegments = 32;
    // Value at `time`; false before the first key (the timeline keys nothing yet).
    bool sample(float time, float& value) const;
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<int> names; // attachment name ids, -1 hides the slot
};

class Animation {
public:
    const std::string& getName() const { return name_; }
    // Seconds: the time of the last key over all timelines.
    float getDuration() const { return duration_; }
    const std::vector<CurveTimeline>& getCurveTimelines() const { return curves_; }
    const std::vector<AttachmentTimeline>& getAttachmentTimelines() const { return attachments_; }
    // Writes the keyed values at `time` over the skeleton's current pose.
    void apply(Skeleton& skeleton, float time) const;

private:
    friend class SkeletonJsonReader;
    std::string name_;
    float duration_ = 0;
    std::vector<CurveTimeline> curves_;
    std::vector<AttachmentTimeline> attachments_;
};

// Everything read from a skeleton file: shared by every skeleton made from it, never changed.
class SkeletonData {
public:
    // Reads skeleton JSON; region attachments find their pictures in `atlas`, lengths and positions
    // are multiplied by `scale`. Null on any fault, with the reason in *error.
    static std::shared_ptr<SkeletonData>
    parseJson(const std::string& text, std::shared_ptr<const Atlas> atlas, float scale, std::string* error);
    // Reads both files through FileUtils; null and one log line naming the file on any fault.
    static std::shared_ptr<SkeletonData> createFromFiles(const std::string& jsonFile,
                                                         const std::string& atlasFile, float scale);

    const std::string& getVersion() const { return version_; }
    const std::string& getHash() const { return hash_; }
    float getX() const { return x_; }
    float getY() const { return y_; }
    float getWidth() const { return width_; }
    float getHeight() const { return height_; }

    const std::vector<BoneData>& getBones() const { return bones_; }
    const std::vector<SlotData>& getSlots() const { return slots_; }
    const std::vector<Skin>& getSkins() const { return skins_; }
    const std::vector<RegionAttachment>& getAttachments() const { return attachments_; }
    // In file order.
    const std::vector<Animation>& getAnimations() const { return animations_; }
    const std::shared_ptr<const Atlas>& getAtlas() const { return atlas_; }

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    // The skin named "default", else the first skin; null when the file has none.
    const Skin* getDefaultSkin() const { return defaultSkin_ < 0 ? nullptr : &skins_[size_t(defaultSkin_)]; }
    const Animation* findAnimation(const std::string& name) const;
    // Attachment names are interned: keys and slots refer to them by id.
    int findAttachmentName(const std::string& name) const;
    const std::string& getAttachmentName(int id) const;

private:
    friend class SkeletonJsonReader;
    std::string version_, hash_;
    float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<Skin> skins_;
    int defaultSkin_ = -1;
    std::vector<RegionAttachment> attachments_;
    std::vector<Animation> animations_;
    std::unordered_map<std::string, int> boneIds_, slotIds_;
    std::vector<std::string> attachmentNames_;
    std::unordered_map<std::string, int> attachmentNameIds_;
    std::shared_ptr<const Atlas> atlas_;
};

} // namespace engine::skeleton

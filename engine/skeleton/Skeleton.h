#pragma once
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

struct Bone {
    const BoneData* data = nullptr;
    Bone* parent = nullptr;
    // Local pose.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // Bone space to skeleton space, set by Skeleton::updateWorldTransform.
    AffineTransform world;
    const std::string& getName() const { return data->name; }
    void setToSetupPose();
};

struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    // Free to change; an animation that keys the colour overwrites it on its next apply.
    Color4F color;
    const RegionAttachment* attachment = nullptr;
    int attachmentName = -1;
    const std::string& getName() const { return data->name; }

private:
    friend class Skeleton;
    friend class Animation;
    uint8_t colorKeyed_ = 0; // channels an animation wrote: bits r, g, b, a
};

// The pose of one instance of a skeleton: bone transforms, slot colours and attachments.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const std::shared_ptr<const SkeletonData>& getData() const { return data_; }
    std::vector<Bone>& getBones() { return bones_; }
    const std::vector<Bone>& getBones() const { return bones_; }
    // In draw order, first drawn first.
    std::vector<Slot>& getSlots() { return slots_; }
    const std::vector<Slot>& getSlots() const { return slots_; }
    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Start of an animated pose: bones and attachments back to setup; colours that an animation keyed
    // last time go back to setup, colours set from outside are kept.
    void beginPose();

    // Attachments are looked up in the current skin, then in the default skin.
    bool setSkin(const std::string& name);
    const Skin* getSkin() const { return skin_; }
    const RegionAttachment* getAttachment(int slot, int nameId) const;
    void setSlotAttachment(Slot& slot, int nameId);
    // False when the slot or the attachment is unknown; an empty name clears the slot.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    void updateWorldTransform();
    // Corners of a slot's region in skeleton space (bottom-left, bottom-right, top-left, top-right).
    static void computeQuad(const Slot& slot, Vec2 out[4]);
    // Box around the drawn regions of the current pose (after updateWorldTransform); empty when none.
    Rect getBounds() const;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    const Skin* skin_ = nullptr;
};

} // namespace engine::skeleton

#pragma once
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

struct Bone {
    const BoneData* data = nullptr;
    Bone* parent = nullptr;
    std::vector<Bone*> children;
    // Local pose, as animations leave it.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // The local pose the world transform was made from (constraints change it).
    float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
    // Bone space to skeleton space, set by Skeleton::updateWorldTransform.
    AffineTransform world;
    // False for a skin bone the current skin does not list: not updated, its slots not drawn.
    bool active = true;

    const std::string& getName() const { return data->name; }
    void setToSetupPose();
    // World transform from the given local pose, under the bone's inheritance.
    void updateWorldTransform(float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                              float shearY);
    // Local pose that gives the current world transform (after a constraint changed the world).
    void updateAppliedTransform();
};

struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    // Free to change; an animation that keys the colour overwrites it on its next apply.
    Color4F color;
    // Two-colour tint (alpha unused), kept in the pose like the colour; the renderer does not draw it.
    Color4F dark{0, 0, 0, 1};
    bool hasDark() const { return data->hasDark; }
    // Set from the setup pose and the keys each frame; once the game sets it (Skeleton::setAttachment)
    // it stays until an attachment key of this slot is passed or the pose is reset.
    const Attachment* attachment = nullptr;
    int attachmentName = -1;
    // Deformed mesh vertices (bone-space positions, or bind positions of a weighted mesh); empty: setup.
    std::vector<float> deform;
    int sequenceIndex = -1; // frame of a sequence attachment; -1: its setup frame
    const std::string& getName() const { return data->name; }

private:
    friend class Skeleton;
    friend class Animation;
    uint8_t colorKeyed_ = 0;      // channels an animation wrote: bits r, g, b, a, then dark r, g, b
    bool attachmentHeld_ = false; // the game chose the attachment
};

struct IkConstraint {
    const IkConstraintData* data = nullptr;
    std::vector<Bone*> bones;
    Bone* target = nullptr;
    float mix = 1, softness = 0;
    int bendDirection = 1;
    bool compress = false, stretch = false;
    bool active = true;
    void setToSetupPose();
    void apply();
};

struct TransformConstraint {
    const TransformConstraintData* data = nullptr;
    std::vector<Bone*> bones;
    Bone* target = nullptr;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
    bool active = true;
    void setToSetupPose();
    void apply();
};

struct PathConstraint {
    const PathConstraintData* data = nullptr;
    std::vector<Bone*> bones;
    Slot* target = nullptr;
    float position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
    bool active = true;
    void setToSetupPose();
    void apply(const Skeleton& skeleton);

private:
    // Positions (x, y, direction) along the path for each space; empty when the path is degenerate.
    const float* computeWorldPositions(const Skeleton& skeleton, const Attachment& path, int spacesCount,
                                       bool tangents);
    std::vector<float> spaces_, lengths_, positions_, vertices_, world_, curves_;
    float segments_[10] = {};
};

// What updateWorldTransform does with physics: nothing, start afresh from the pose, step it by the
// skeleton's clock, or keep the offsets it had and only place them on the pose.
enum class Physics : uint8_t { None, Reset, Update, Pose };

struct PhysicsConstraint {
    const PhysicsConstraintData* data = nullptr;
    Bone* bone = nullptr;
    float inertia = 1, strength = 100, damping = 1, mass = 1, wind = 0, gravity = 0, mix = 1;
    bool active = true;
    void setToSetupPose();
    // Back to rest: the next update only records the pose.
    void reset(const Skeleton& skeleton);
    void apply(const Skeleton& skeleton, Physics physics);

private:
    bool reset_ = true;
    float ux = 0, uy = 0, cx = 0, cy = 0, tx = 0, ty = 0;
    float xOffset = 0, xVelocity = 0, yOffset = 0, yVelocity = 0;
    float rotateOffset = 0, rotateVelocity = 0, scaleOffset = 0, scaleVelocity = 0;
    float remaining = 0, lastTime = 0;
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
    // In setup order (the file's slot order).
    std::vector<Slot>& getSlots() { return slots_; }
    const std::vector<Slot>& getSlots() const { return slots_; }
    // The slots as they are drawn now, first drawn first.
    std::vector<Slot*>& getDrawOrder() { return drawOrder_; }
    const std::vector<Slot*>& getDrawOrder() const { return drawOrder_; }
    std::vector<IkConstraint>& getIkConstraints() { return ik_; }
    std::vector<TransformConstraint>& getTransformConstraints() { return transform_; }
    std::vector<PathConstraint>& getPathConstraints() { return path_; }
    std::vector<PhysicsConstraint>& getPhysicsConstraints() { return physics_; }
    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    IkConstraint* findIkConstraint(const std::string& name);
    TransformConstraint* findTransformConstraint(const std::string& name);
    PathConstraint* findPathConstraint(const std::string& name);
    PhysicsConstraint* findPhysicsConstraint(const std::string& name);

    // The clock physics steps by, in seconds; only update() moves it.
    void update(float dt) {
        if (dt > 0 && dt < 1e6f) time_ += dt;
    }
    float getTime() const { return time_; }
    // Every physics constraint back to rest.
    void resetPhysics();

    // Everything back to the setup pose: bones, constraints, slot colours, attachments, draw order.
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Start of an animated pose: bones, constraints, draw order, deforms and attachments back to setup;
    // colours that an animation keyed last time go back to setup; colours and attachments the game set
    // are kept.
    void beginPose();

    // Attachments are looked up in the current skin, then in the default skin.
    bool setSkin(const std::string& name);
    const Skin* getSkin() const { return skin_; }
    const Attachment* getAttachment(int slot, int nameId) const;
    void setSlotAttachment(Slot& slot, int nameId);
    // The game's choice: kept over frames until a key of that slot is passed or the pose is reset.
    // False when the slot or the attachment is unknown; an empty name clears the slot.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    // Bones and constraints in update order.
    void updateWorldTransform(Physics physics = Physics::Update);
    // Corners of a slot's region in skeleton space (bottom-left, bottom-right, top-left, top-right).
    static void computeQuad(const Slot& slot, Vec2 out[4]);
    // Skeleton-space positions of a mesh, clipping or bounding-box attachment's vertices on the slot
    // (x, y pairs, attachment->vertexCount of them), deformed when the slot has deform keys for it.
    void computeWorldVertices(const Slot& slot, const Attachment& attachment, float* out) const;
    // Box around the drawn regions and meshes of the current pose (after updateWorldTransform).
    Rect getBounds() const;
    // The frame of a region or mesh attachment the slot shows.
    static const AtlasRegion* currentRegion(const Slot& slot, int* frame = nullptr);

private:
    void updateCache();
    void sortBone(Bone* bone);
    void sortReset(std::vector<Bone*>& bones);
    void sortPathAttachment(const Attachment* attachment, Bone* slotBone);
    struct CacheItem {
        uint8_t kind; // 0 bone, 1 ik, 2 transform, 3 path, 4 physics
        void* item;
    };
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<Slot*> drawOrder_;
    std::vector<IkConstraint> ik_;
    std::vector<TransformConstraint> transform_;
    std::vector<PathConstraint> path_;
    std::vector<PhysicsConstraint> physics_;
    float time_ = 0;
    std::vector<CacheItem> cache_;
    std::vector<uint8_t> sorted_;
    const Skin* skin_ = nullptr;
};

} // namespace engine::skeleton

#pragma once
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/Atlas.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::skeleton {

class Skeleton;
struct Event;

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
    bool skinRequired = false; // active only while the current skin lists it
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    Color4F color;
    // Two-colour tint: the colour the picture's dark parts take (alpha unused); hasDark when the file
    // gives one.
    Color4F dark{0, 0, 0, 1};
    bool hasDark = false;
    int attachmentName = -1; // setup attachment, an id of SkeletonData::getAttachmentName; -1: none
    BlendMode blend = BlendMode::Alpha;
};

enum class AttachmentType : uint8_t { Region, Mesh, LinkedMesh, Clipping, BoundingBox, Point, Path };

// Something a slot can show. Regions and meshes are drawn; clipping attachments clip the slots after
// them; bounding boxes, points and paths are kept by name (so keys may name them) and never drawn.
struct Attachment {
    std::string name;
    std::string path;
    AttachmentType type = AttachmentType::Region;
    Color4F color;
    // Pictures: one, or a sequence's frames in order. Empty for attachments that are not drawn.
    std::vector<const AtlasRegion*> regions;
    int sequenceSetup = 0;               // frame shown in the setup pose
    const AtlasRegion* region = nullptr; // regions[sequenceSetup], or null

    // Region: offset and size in the bone's space.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    // Per frame: the packed picture's corners in the bone's space (bottom-left, bottom-right, top-left,
    // top-right). corners is the setup frame's.
    std::vector<std::array<Vec2, 4>> frameCorners;
    Vec2 corners[4];

    // Mesh, clipping, bounding box, path: vertices in the bone's space (x, y pairs) when `bones` is empty;
    // weighted otherwise: per vertex, bones holds the count n then n bone indices, and `vertices` holds
    // (bind x, bind y, weight) for each of them.
    std::vector<float> vertices;
    std::vector<int> bones;
    int vertexCount = 0;                      // world vertices
    std::vector<float> uvs;                   // 0..1 of the region, before its turn in the page is undone
    std::vector<std::vector<float>> frameUvs; // per frame: page texture coordinates
    std::vector<int> triangles;
    int hull = 0;
    int endSlot = -1; // clipping: last slot clipped
    // Path: closed into a loop; distances measured along the curves; each curve's cumulative length.
    bool closed = false, constantSpeed = true;
    std::vector<float> lengths;
    // The mesh whose deform keys move this one: a linked mesh's parent; null: itself.
    const Attachment* timelineAttachment = nullptr;
    const Attachment* deformSource() const { return timelineAttachment ? timelineAttachment : this; }
    // The number of floats a deform key holds for this attachment.
    size_t deformLength() const { return bones.empty() ? vertices.size() : vertices.size() / 3 * 2; }
};

struct IkConstraintData {
    std::string name;
    int index = 0, order = 0;
    bool skinRequired = false;
    std::vector<int> bones; // one or two, parent first
    int target = 0;
    float mix = 1, softness = 0;
    int bendDirection = 1;
    bool compress = false, stretch = false, uniform = false;
};

struct TransformConstraintData {
    std::string name;
    int index = 0, order = 0;
    bool skinRequired = false;
    std::vector<int> bones;
    int target = 0;
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    bool local = false, relative = false;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
};

enum class PositionMode : uint8_t { Fixed, Percent };
enum class SpacingMode : uint8_t { Length, Fixed, Percent, Proportional };
enum class RotateMode : uint8_t { Tangent, Chain, ChainScale };

// Moves bones along the path attachment its target slot shows.
struct PathConstraintData {
    std::string name;
    int index = 0, order = 0;
    bool skinRequired = false;
    std::vector<int> bones;
    int target = 0; // slot
    PositionMode positionMode = PositionMode::Percent;
    SpacingMode spacingMode = SpacingMode::Length;
    RotateMode rotateMode = RotateMode::Tangent;
    float offsetRotation = 0, position = 0, spacing = 0;
    float mixRotate = 1, mixX = 1, mixY = 1;
};

// Moves one bone after its own motion, with inertia, a spring toward the animated pose, wind and gravity.
struct PhysicsConstraintData {
    std::string name;
    int index = 0, order = 0;
    bool skinRequired = false;
    int bone = 0;
    float x = 0, y = 0, rotate = 0, scaleX = 0, shearX = 0; // how much of each the motion moves, 0..1
    float limit = 5000;                                     // furthest the pose moves per second
    float step = 1.0f / 60;
    float inertia = 1, strength = 100, damping = 1, mass = 1, wind = 0, gravity = 0, mix = 1;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue, audioPath;
    float volume = 1, balance = 0;
};

// A keyed event as fired: the definition's values unless the key gives its own.
struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    float volume = 1, balance = 0;
    const std::string& getName() const { return data->name; }
};

struct Skin {
    std::string name;
    // (slot index << 32 | attachment name id) -> index into SkeletonData::getAttachments().
    std::unordered_map<uint64_t, int> attachments;
    // Skin-only bones and constraints this skin turns on.
    std::vector<int> bones, ik, transform, path, physics;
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
    ColorA,
    IkMix,
    IkSoftness,
    MixRotate,
    MixX,
    MixY,
    MixScaleX,
    MixScaleY,
    MixShearY,
    Deform,     // a deform timeline's position between its keys (see DeformTimeline)
    Attachment, // a slot's attachment keys (target: the slot)
    Sequence,   // a sequence attachment's frame keys (target: the slot)
    IkSwitch,   // an IK constraint's bend direction, compress and stretch keys
    PathPosition,
    PathSpacing,
    PathMixRotate,
    PathMixX,
    PathMixY,
    PhysicsInertia,
    PhysicsStrength,
    PhysicsDamping,
    PhysicsMass,
    PhysicsWind,
    PhysicsGravity,
    PhysicsMix,
    PhysicsReset, // keys that reset the constraint when passed
    DrawOrder,
    DarkR, // a slot's dark tint colour (target: the slot)
    DarkG,
    DarkB,
};
enum class CurveType : uint8_t { Linear, Stepped, Bezier };

// One keyed value of one bone, slot or constraint. Key k's curve shapes the change from key k to key k+1.
struct CurveTimeline {
    TimelineProperty property = TimelineProperty::Rotate;
    int target = 0; // bone index; slot index for colour channels; constraint index for mixes
    std::vector<float> times;
    std::vector<float> values;
    std::vector<CurveType> curves;
    std::vector<int> bezierStart;     // per key: first sample in bezierSamples, or -1
    std::vector<float> bezierSamples; // kBezierSamples (time, value) points per bezier key

    // The editor's polyline: nine points inside the interval, ten straight segments.
    static constexpr int kBezierSamples = 9;
    // Value at `time`; false before the first key (the timeline keys nothing yet).
    bool sample(float time, float& value) const;
    // Identifies what the timeline writes, for mixing: equal for timelines keying the same value.
    uint64_t propertyId() const { return uint64_t(property) << 32 | uint32_t(target); }
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<int> names; // attachment name ids, -1 hides the slot
};

// Vertex offsets of one mesh on one slot. `position` samples to k + f between keys k and k + 1 (f along
// the key's curve); vertices[k] holds the key's full vertex list (setup plus offsets), empty: setup.
struct DeformTimeline {
    int slot = 0;
    const Attachment* attachment = nullptr;
    CurveTimeline position;
    std::vector<std::vector<float>> vertices;
    std::vector<float> setup; // the attachment's setup vertices (bind positions), deformLength() of them
};

enum class SequenceMode : uint8_t { Hold, Once, Loop, Pingpong, OnceReverse, LoopReverse, PingpongReverse };

struct SequenceTimeline {
    int slot = 0;
    const Attachment* attachment = nullptr;
    struct Key {
        float time;
        SequenceMode mode;
        int index;
        float delay;
    };
    std::vector<Key> keys;
};

struct DrawOrderTimeline {
    std::vector<float> times;
    std::vector<std::vector<int>> orders; // per key: slot indices in draw order; empty: setup order
};

struct EventTimeline {
    std::vector<Event> events; // in time order
};

// The parts of an IK key that switch rather than blend.
struct IkSwitchTimeline {
    int constraint = 0;
    struct Key {
        float time;
        int bendDirection;
        bool compress, stretch;
    };
    std::vector<Key> keys;
};

class Animation {
public:
    const std::string& getName() const { return name_; }
    // Seconds: the time of the last key over all timelines.
    float getDuration() const { return duration_; }
    const std::vector<CurveTimeline>& getCurveTimelines() const { return curves_; }
    const std::vector<AttachmentTimeline>& getAttachmentTimelines() const { return attachments_; }
    const std::vector<DeformTimeline>& getDeformTimelines() const { return deforms_; }
    const EventTimeline& getEventTimeline() const { return events_; }
    bool hasDrawOrder() const { return !drawOrder_.times.empty(); }

    // Writes the keyed values at `time` over the skeleton's current pose, as a first play would.
    void apply(Skeleton& skeleton, float time) const;

    // How a timeline of an entry on a track is blended: from the setup pose (Setup), from the pose
    // below toward the keys (First, on track 0; Replace above it, which leaves the pose alone before
    // the first key).
    enum class Blend : uint8_t { Setup, First, Replace };
    // What an entry does with one timeline, decided from the entries around it (see AnimationState):
    // Subsequent blends over what an older entry left; First starts from the setup pose; the Hold
    // modes keep a value that the next newer entry keys at full weight while mixing out.
    enum class Mode : uint8_t { Subsequent, First, HoldSubsequent, HoldFirst, HoldMix };

    // The general form. Attachment keys set the key at `time`, except on a slot whose attachment the
    // game set: that one changes only when the entry starts (lastTime < 0) or a key lies in
    // (lastTime, time]; `wrapped` says that time has gone round a loop since lastTime. Events keyed in
    // that span are appended to *fired.
    struct Apply {
        float lastTime = -1, time = 0;
        bool wrapped = false;
        Blend blend = Blend::First; // of Subsequent timelines (and of all without modes)
        float alpha = 1;            // the entry's weight (mixing in: times its mix)
        // Per timeline (timelineCount()): its mode; null: every timeline blends by `blend`.
        const Mode* modes = nullptr;
        // Mixing out: Hold timelines weigh alphaHold (HoldMix also times holdMix[i]), the others alphaMix.
        bool out = false;
        float alphaHold = 1, alphaMix = 1;
        const float* holdMix = nullptr;
        // Two per timeline: the turn a rotation mix went last frame, so that it keeps its direction;
        // firstFrame starts them afresh. Null: each mix of a rotation takes the shorter arc.
        float* rotations = nullptr;
        bool firstFrame = false;
        bool attachments = true, drawOrder = true;
        std::vector<Event>* fired = nullptr;
    };
    void apply(Skeleton& skeleton, const Apply& how) const;
    // True when some timeline of this animation writes that property.
    bool keys(uint64_t propertyId) const;
    // What each timeline writes, in the order Apply::modes follows.
    const std::vector<uint64_t>& getTimelineIds() const { return ids_; }
    size_t timelineCount() const { return ids_.size(); }
    // Attachment and draw order timelines are never held while mixing out.
    bool holdable(size_t timeline) const;

private:
    friend class SkeletonJsonReader;
    static bool crossedAny(const std::vector<float>& times, const Apply& how);
    void finish(); // sorts the property ids, after reading
    std::string name_;
    float duration_ = 0;
    std::vector<CurveTimeline> curves_;
    std::vector<AttachmentTimeline> attachments_;
    std::vector<DeformTimeline> deforms_;
    std::vector<SequenceTimeline> sequences_;
    std::vector<IkSwitchTimeline> ikSwitches_;
    struct PhysicsResetTimeline {
        int constraint = 0; // -1: every one
        std::vector<float> times;
    };
    std::vector<PhysicsResetTimeline> physicsResets_;
    DrawOrderTimeline drawOrder_;
    EventTimeline events_;
    std::vector<uint64_t> properties_; // sorted
    std::vector<uint64_t>
        ids_; // per timeline: curves, deforms, attachments, sequences, IK switches, draw order
};

// Everything read from a skeleton file: shared by every skeleton made from it, never changed.
class SkeletonData {
public:
    // Reads skeleton JSON; attachments find their pictures in `atlas`, lengths and positions are
    // multiplied by `scale`. Null on any fault, with the reason in *error. What the runtime does not
    // support is read, left out and listed in getUnsupported().
    static std::shared_ptr<SkeletonData>
    parseJson(const std::string& text, std::shared_ptr<const Atlas> atlas, float scale, std::string* error);
    // Reads both files through FileUtils; null and one log line naming the file on any fault, and one
    // line naming what was left out.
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
    const std::vector<Attachment>& getAttachments() const { return attachments_; }
    const std::vector<IkConstraintData>& getIkConstraints() const { return ik_; }
    const std::vector<TransformConstraintData>& getTransformConstraints() const { return transform_; }
    const std::vector<PathConstraintData>& getPathConstraints() const { return path_; }
    const std::vector<PhysicsConstraintData>& getPhysicsConstraints() const { return physics_; }
    // Length units of the editor's physics (wind and gravity are per this many units).
    float getReferenceScale() const { return referenceScale_; }
    const std::vector<EventData>& getEvents() const { return events_; }
    // In file order.
    const std::vector<Animation>& getAnimations() const { return animations_; }
    const std::shared_ptr<const Atlas>& getAtlas() const { return atlas_; }
    // Features of the file that are read but not played, e.g. "drawing of dark tint colours"; empty when
    // none.
    const std::vector<std::string>& getUnsupported() const { return unsupported_; }

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    // The skin named "default", else the first skin; null when the file has none.
    const Skin* getDefaultSkin() const { return defaultSkin_ < 0 ? nullptr : &skins_[size_t(defaultSkin_)]; }
    const Animation* findAnimation(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;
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
    std::vector<Attachment> attachments_;
    std::vector<IkConstraintData> ik_;
    std::vector<TransformConstraintData> transform_;
    std::vector<PathConstraintData> path_;
    std::vector<PhysicsConstraintData> physics_;
    float referenceScale_ = 100;
    std::vector<EventData> events_;
    std::vector<Animation> animations_;
    std::unordered_map<std::string, int> boneIds_, slotIds_, animationIds_, skinIds_, eventIds_;
    std::vector<std::string> attachmentNames_;
    std::unordered_map<std::string, int> attachmentNameIds_;
    std::vector<std::string> unsupported_;
    std::shared_ptr<const Atlas> atlas_;
};

} // namespace engine::skeleton

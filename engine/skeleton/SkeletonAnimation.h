#pragma once
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

// A skeleton as a node: posed by its animation state every frame (scheduled update while in a
// running scene) and drawn in draw order: one textured quad per visible region, the triangles of each
// mesh, both cut to the polygon of a clipping attachment while one is active. The skeleton's origin
// sits at the node's position; content size stays zero, so the anchor has no effect.
//
//   auto* girl = SkeletonAnimation::createWithJsonFile("girl.json", "girl.atlas", 1.0f);
//   girl->setAnimation(1, "Idle", true);
//   girl->addAnimation(2, "Idle_EB", false, 0);
//   girl->findSlot("Cloth_1")->color.a = 0;
class SkeletonAnimation : public Node {
public:
    // Files are found through FileUtils; the atlas pages are looked up beside the atlas file. Null and
    // one log line naming the file and the fault when either file is missing or damaged. A missing
    // page picture is logged and leaves the regions of that page undrawn.
    static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                 float scale = 1.0f);
    // Several skeletons may share one data.
    static SkeletonAnimation* createWithData(std::shared_ptr<const skeleton::SkeletonData> data);
    using Node::init;
    bool init(std::shared_ptr<const skeleton::SkeletonData> data);
    ~SkeletonAnimation() override;

    // Tracks (see AnimationState): entries stay valid while current, queued or mixed out.
    skeleton::TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    skeleton::TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTracks();
    void clearTrack(int track = 0);
    skeleton::TrackEntry* getCurrent(int track = 0) const;
    void setTimeScale(float scale);
    float getTimeScale() const;
    // Cross-fade seconds for one pair of animations, and for every other pair (0 unless set).
    void setMix(const std::string& from, const std::string& to, float duration);
    void setDefaultMix(float duration);
    // Told of every track entry's start, interrupt, end, complete and keyed events.
    void setListener(skeleton::TrackListener listener);

    // Slot colours and attachments may be changed freely: they stay until an animation key of that
    // slot changes them (a colour key on every update, an attachment key when it is passed) or the
    // pose is reset.
    skeleton::Slot* findSlot(const std::string& name);
    skeleton::Bone* findBone(const std::string& name);
    bool setSkin(const std::string& name);
    // An empty attachment name clears the slot; false when the slot or attachment is unknown.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    const skeleton::SkeletonData* getSkeletonData() const { return data_.get(); }
    skeleton::Skeleton& getSkeleton() { return *skeleton_; }
    skeleton::AnimationState& getState() { return *state_; }
    // Box around the setup pose's attachments in the node's own space.
    const Rect& getSetupBounds() const { return setupBounds_; }

    // The setup pose's box transformed into the parent's space.
    Rect getBoundingBox() const override;
    // Advances the tracks by dt and poses the skeleton.
    void update(float dt) override;
    // Draws the current pose (as visit does when the node is visible).
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t displayedOpacity) override;

private:
    void drawSlot(Renderer& renderer, const AffineTransform& transform, const skeleton::Slot& slot, float r,
                  float g, float b, float a);
    std::shared_ptr<const skeleton::SkeletonData> data_;
    std::unique_ptr<skeleton::Skeleton> skeleton_;
    std::unique_ptr<skeleton::AnimationState> state_;
    std::vector<Texture2D*> pages_; // per atlas page, retained; null when the picture is missing
    Rect setupBounds_;
    // Scratch buffers of draw, kept to avoid allocating every frame.
    std::vector<float> world_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Vertex> clipped_;
    std::vector<int> clippedIndices_;
    std::vector<Vec2> clipTriangles_; // the active clipping polygon cut into triangles (3 points each)
    int clipEnd_ = -1;                // slot index that ends the clipping; -1: not clipping
};

} // namespace engine

#pragma once
#include "engine/skeleton/Skeleton.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::skeleton {

// One animation playing, or waiting to play, on a track.
// Lifetime: the pointer stays valid while the entry is current or queued on its track. Once it is
// replaced, cleared or followed by the next entry, the state takes it back and may reuse it for a
// later setAnimation or addAnimation; do not keep it past that.
class TrackEntry {
public:
    const Animation* getAnimation() const { return animation_; }
    int getTrackIndex() const { return track_; }
    bool getLoop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    // Seconds still to wait before the entry plays (current entries), or, for a queued entry,
    // seconds after the previous entry's first full play at which it starts.
    float getDelay() const { return delay_; }
    // Seconds played since the entry started (after its delay).
    float getTrackTime() const { return trackTime_; }
    void setTrackTime(float t) { trackTime_ = t; }
    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }
    // The time sampled from the animation: wrapped when looping, held at the end otherwise.
    float getAnimationTime() const;
    // True once the animation has played through its duration at least once.
    bool isComplete() const { return trackTime_ >= animation_->getDuration(); }
    // The entry queued to play after this one, or null.
    TrackEntry* getNext() const { return next_; }

private:
    friend class AnimationState;
    const Animation* animation_ = nullptr;
    TrackEntry* next_ = nullptr;
    int track_ = 0;
    bool loop_ = false;
    float delay_ = 0;
    float trackTime_ = 0;
    float timeScale_ = 1;
    // Previous entry's track time when this one was queued: it never starts before it was asked for.
    float notBefore_ = 0;
};

// Tracks of animations for skeletons of one data. Each update advances every track; apply poses a
// skeleton: setup pose first, then track 0, 1, ... so that higher tracks override what lower ones key.
// Switching animations snaps to the new pose (no crossfade).
class AnimationState {
public:
    static constexpr int kMaxTracks = 64;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Plays the animation at once on the track, dropping what played or waited there.
    // Null and a log line for an unknown name or track.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* setAnimation(int track, const Animation* animation, bool loop);
    // Queues the animation after the track's last entry: it starts `delay` seconds after that entry
    // has played its duration once (at once if that moment has passed), or after `delay` seconds when
    // the track is empty.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    TrackEntry* addAnimation(int track, const Animation* animation, bool loop, float delay);
    void clearTracks();
    void clearTrack(int track);
    // The entry playing on the track, or null. A non-looping entry that has ended stays current,
    // holding its last pose, until an entry follows it.
    TrackEntry* getCurrent(int track) const;
    int getTrackCount() const { return static_cast<int>(tracks_.size()); }

    void update(float dt);
    void apply(Skeleton& skeleton) const;

    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }
    const std::shared_ptr<const SkeletonData>& getData() const { return data_; }

private:
    TrackEntry* newEntry(int track, const Animation* animation, bool loop, float delay);
    void freeChain(TrackEntry* entry);
    bool checkTrack(int track, const char* what) const;

    std::shared_ptr<const SkeletonData> data_;
    std::vector<TrackEntry*> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> pool_;
    std::vector<TrackEntry*> free_;
    float timeScale_ = 1;
    // Previous entry's track time when this one was queued: it never starts before it was asked for.
    float notBefore_ = 0;
};

} // namespace engine::skeleton

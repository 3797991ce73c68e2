#pragma once
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine::skeleton {

class TrackEntry;

enum class TrackEventType : uint8_t {
    Start,     // the entry became the track's current entry
    Interrupt, // another entry replaced it (it may still be mixed out)
    End,       // it is no longer applied
    Complete,  // it played through its duration (every loop when looping)
    Event,     // one of its event keys was passed; the event is given
};
// Called after the state's update or apply (never in the middle of one); may set or add animations.
using TrackListener = std::function<void(TrackEntry* entry, TrackEventType type, const Event* event)>;

// One animation playing, or waiting to play, on a track.
// Lifetime: the pointer stays valid while the entry is current, queued or being mixed out, and
// through the End callback. Once it ends, the state takes it back and may reuse it for a later
// setAnimation or addAnimation; do not keep it past that.
class TrackEntry {
public:
    const Animation* getAnimation() const { return animation_; }
    int getTrackIndex() const { return track_; }
    bool getLoop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    // Seconds still to wait before the entry plays (current entries), or, for a queued entry, the
    // previous entry's track time at which it starts.
    float getDelay() const { return delay_; }
    // Seconds played since the entry started (after its delay).
    float getTrackTime() const { return trackTime_; }
    void setTrackTime(float t) { trackTime_ = t; }
    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }
    // How much of the lower tracks' pose this entry replaces, 0..1.
    float getAlpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }
    // Seconds of cross-fade from the entry it replaces (from the state's mix table when it was made).
    float getMixDuration() const { return mixDuration_; }
    void setMixDuration(float d) { mixDuration_ = std::isfinite(d) ? std::max(d, 0.0f) : 0; }
    float getMixTime() const { return mixTime_; }
    // The entry being mixed out into this one, or null; the entry this one is mixing out into, or null.
    TrackEntry* getMixingFrom() const { return mixingFrom_; }
    TrackEntry* getMixingTo() const { return mixingTo_; }
    // True: while this entry mixes in, the entry it replaces keeps every value it keys at full weight.
    void setHoldPrevious(bool hold) { holdPrevious_ = hold; }
    // While mixing into this entry, the old entry keeps setting attachments, the draw order and firing
    // events until the mix passes these fractions (0: the new entry's from the start).
    void setAttachmentThreshold(float t) { attachmentThreshold_ = t; }
    void setDrawOrderThreshold(float t) { drawOrderThreshold_ = t; }
    void setEventThreshold(float t) { eventThreshold_ = t; }
    // Told of this entry's start, interrupt, end, complete and events.
    void setListener(TrackListener listener) { listener_ = std::move(listener); }
    // The time sampled from the animation: wrapped when looping, held at the end otherwise.
    float getAnimationTime() const;
    // True once the animation has played through its duration at least once.
    bool isComplete() const { return trackTime_ >= animation_->getDuration(); }
    // The entry queued to play after this one, or null.
    TrackEntry* getNext() const { return next_; }

private:
    friend class AnimationState;
    float mix() const { return mixDuration_ > 0 ? std::min(1.0f, mixTime_ / mixDuration_) : 1.0f; }
    const Animation* animation_ = nullptr;
    TrackEntry* next_ = nullptr;
    TrackEntry* mixingFrom_ = nullptr;
    TrackEntry* mixingTo_ = nullptr;
    bool holdPrevious_ = false;
    // The mix fraction the entry it interrupted had reached (1 when it interrupted no mix).
    float interruptAlpha_ = 1;
    // Per timeline of the animation: its mode (decided when the track's entries change), the newer
    // entry whose mix fades a HoldMix timeline, and the rotation mixes' memory.
    std::vector<Animation::Mode> modes_;
    std::vector<const TrackEntry*> holdMixEntry_;
    std::vector<float> holdMix_, rotations_;
    int track_ = 0;
    bool loop_ = false;
    float delay_ = 0;
    float trackTime_ = 0;
    float timeScale_ = 1;
    float alpha_ = 1;
    float mixTime_ = 0, mixDuration_ = 0;
    float attachmentThreshold_ = 0, drawOrderThreshold_ = 0, eventThreshold_ = 0;
    // Track time of the last apply; -1 before the first.
    float appliedTrackTime_ = -1;
    bool completed_ = false;
    TrackListener listener_;
};

// Tracks of animations for skeletons of one data. Each update advances every track; apply poses a
// skeleton: setup pose first, then track 0, 1, ... so that higher tracks override what lower ones key.
// An entry that replaces another on its track cross-fades from it over the pair's mix duration.
class AnimationState {
public:
    static constexpr int kMaxTracks = 64;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Mix durations in seconds: for one pair (from, to), and for every other pair. Unknown names are
    // logged and ignored.
    void setMix(const std::string& from, const std::string& to, float duration);
    void setDefaultMix(float duration);
    float getMix(const Animation* from, const Animation* to) const;

    // Plays the animation on the track, dropping what waited there; what played is mixed out over the
    // pair's mix duration (at once when it is 0). Null and a log line for an unknown name or track.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* setAnimation(int track, const Animation* animation, bool loop);
    // Queues the animation after the track's last entry, mixing in from it over the pair's mix
    // duration. A positive delay: it starts that many seconds into that entry. Zero or less: it starts
    // so that its mix ends when that entry completes (its duration, or the end of its current loop;
    // at once if it has played through), plus the delay. On an empty track it plays after `delay`.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    TrackEntry* addAnimation(int track, const Animation* animation, bool loop, float delay);
    void clearTracks();
    void clearTrack(int track);
    // The entry playing on the track, or null. A non-looping entry that has ended stays current,
    // holding its last pose, until an entry follows it.
    TrackEntry* getCurrent(int track) const;
    int getTrackCount() const { return static_cast<int>(tracks_.size()); }
    // Told of every entry's start, interrupt, end, complete and events, after the entry's own listener.
    void setListener(TrackListener listener) { listener_ = std::move(listener); }

    void update(float dt);
    // Poses the skeleton; fires the events keyed in the span played since the last apply.
    void apply(Skeleton& skeleton);

    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }
    const std::shared_ptr<const SkeletonData>& getData() const { return data_; }

private:
    struct Queued {
        TrackEntry* entry;
        TrackEventType type;
        Event event;
    };
    TrackEntry* newEntry(int track, const Animation* animation, bool loop, float delay);
    void retire(TrackEntry* entry);
    void disposeQueue(TrackEntry* entry); // queued entries that never started: no callbacks
    void endChain(TrackEntry* entry);     // entry and what it mixes from: End, then retired
    void setCurrent(int track, TrackEntry* entry);
    static float trackComplete(const TrackEntry& entry);
    void advance(TrackEntry* entry, float delta);
    void updateMixingFrom(TrackEntry* to, float delta);
    float applyMixingFrom(Skeleton& skeleton, TrackEntry* to, Animation::Blend blend);
    void applyEntry(Skeleton& skeleton, TrackEntry* entry, Animation::Apply& how);
    void computeModes();
    void computeHold(TrackEntry* entry);
    void queue(TrackEntry* entry, TrackEventType type, const Event* event = nullptr);
    void drain();
    bool checkTrack(int track, const char* what) const;

    std::shared_ptr<const SkeletonData> data_;
    std::vector<TrackEntry*> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> pool_;
    std::vector<TrackEntry*> free_, retired_;
    std::vector<Queued> queue_;
    std::vector<Event> fired_;
    bool draining_ = false;
    bool modesDirty_ = true;
    std::unordered_set<uint64_t> claimed_; // properties keyed by an older entry, while modes are decided
    TrackListener listener_;
    std::map<std::pair<const Animation*, const Animation*>, float> mixes_;
    float defaultMix_ = 0;
    float timeScale_ = 1;
};

} // namespace engine::skeleton

#include "engine/skeleton/AnimationState.h"

#include "engine/core/Log.h"

namespace engine::skeleton {

float TrackEntry::getAnimationTime() const {
    const float duration = animation_->getDuration();
    const float t = std::max(trackTime_, 0.0f);
    if (loop_ && duration > 0) return std::fmod(t, duration);
    return std::min(t, duration);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

bool AnimationState::checkTrack(int track, const char* what) const {
    if (track >= 0 && track < kMaxTracks) return true;
    log("skeleton: %s on track %d, which is out of range 0..%d", what, track, kMaxTracks - 1);
    return false;
}

TrackEntry* AnimationState::newEntry(int track, const Animation* animation, bool loop, float delay) {
    TrackEntry* e;
    if (!free_.empty()) {
        e = free_.back();
        free_.pop_back();
    } else {
        pool_.push_back(std::make_unique<TrackEntry>());
        e = pool_.back().get();
    }
    *e = TrackEntry();
    e->animation_ = animation;
    e->track_ = track;
    e->loop_ = loop;
    e->delay_ = std::isfinite(delay) ? delay : 0;
    if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<size_t>(track) + 1, nullptr);
    return e;
}

void AnimationState::freeChain(TrackEntry* entry) {
    while (entry) {
        TrackEntry* next = entry->next_;
        entry->next_ = nullptr;
        free_.push_back(entry);
        entry = next;
    }
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    const Animation* animation = data_->findAnimation(name);
    if (!animation) {
        log("skeleton: setAnimation: no animation named '%s'", name.c_str());
        return nullptr;
    }
    return setAnimation(track, animation, loop);
}

TrackEntry* AnimationState::setAnimation(int track, const Animation* animation, bool loop) {
    if (!animation || !checkTrack(track, "setAnimation")) return nullptr;
    TrackEntry* e = newEntry(track, animation, loop, 0);
    freeChain(tracks_[size_t(track)]);
    tracks_[size_t(track)] = e;
    return e;
}

TrackEntry* AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const Animation* animation = data_->findAnimation(name);
    if (!animation) {
        log("skeleton: addAnimation: no animation named '%s'", name.c_str());
        return nullptr;
    }
    return addAnimation(track, animation, loop, delay);
}

TrackEntry* AnimationState::addAnimation(int track, const Animation* animation, bool loop, float delay) {
    if (!animation || !checkTrack(track, "addAnimation")) return nullptr;
    TrackEntry* e = newEntry(track, animation, loop, delay);
    TrackEntry* last = tracks_[size_t(track)];
    if (!last) {
        e->delay_ = std::max(e->delay_, 0.0f);
        tracks_[size_t(track)] = e;
        return e;
    }
    if (!last->next_ && last->delay_ <= 0) e->notBefore_ = last->trackTime_;
    while (last->next_)
        last = last->next_;
    last->next_ = e;
    return e;
}

void AnimationState::clearTracks() {
    for (TrackEntry*& t : tracks_) {
        freeChain(t);
        t = nullptr;
    }
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
    freeChain(tracks_[size_t(track)]);
    tracks_[size_t(track)] = nullptr;
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[size_t(track)];
}

void AnimationState::update(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    const float scaled = dt * timeScale_;
    for (TrackEntry*& slot : tracks_) {
        TrackEntry* e = slot;
        if (!e) continue;
        float d = scaled * e->timeScale_;
        if (e->delay_ > 0) {
            e->delay_ -= d;
            if (e->delay_ > 0) continue;
            d = -e->delay_;
            e->delay_ = 0;
        }
        e->trackTime_ += d;
        // Hand over to queued entries that are due, carrying the time left over into them.
        while (TrackEntry* next = e->next_) {
            const float due = std::max(e->animation_->getDuration() + next->delay_, next->notBefore_);
            if (e->trackTime_ < due) break;
            float leftover = e->trackTime_ - due;
            if (e->timeScale_ != 0) leftover = leftover / e->timeScale_ * next->timeScale_;
            next->delay_ = 0;
            next->trackTime_ = leftover;
            e->next_ = nullptr;
            free_.push_back(e);
            slot = next;
            e = next;
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) const {
    if (skeleton.getData() != data_) return; // timelines index this data's bones and slots
    skeleton.beginPose();
    for (const TrackEntry* e : tracks_)
        if (e && e->delay_ <= 0) e->animation_->apply(skeleton, e->getAnimationTime());
}

} // namespace engine::skeleton

/*
 * Plays animations on numbered tracks, with queues, crossfades and listener events. A track points
 * at its current entry, which links forward through next_ to queued entries and back through
 * mixingFrom_ to those fading out. update() moves time on and hands over between entries; apply()
 * then poses the skeleton, oldest entry first within a track and lower tracks before higher ones.
 * Notifications are collected in queue_ and told by drain() once the links are consistent, because
 * listeners may change the tracks. Ended entries are recycled after that, so a pointer to one
 * should not be kept past its End event.
 */
#include "engine/skeleton/AnimationState.h"

#include "engine/core/Log.h"

namespace engine::skeleton {

namespace {
constexpr int kMaxMixChain = 8; // entries mixed out at once on one track; older ones end early
}

// Negative track time counts as 0. For a duration of 2 and a track time of 5, a looping entry
// gives 1 and a non-looping one stays at 2. A zero duration skips fmod, which would otherwise
// yield NaN.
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

// The mix is stored for this direction only; going from `to` back to `from` needs its own call.
// Negative and non-finite durations become 0, which is a hard cut.
void AnimationState::setMix(const std::string& from, const std::string& to, float duration) {
    const Animation* a = data_->findAnimation(from);
    const Animation* b = data_->findAnimation(to);
    if (!a || !b) {
        log("skeleton: setMix: no animation named '%s'", (!a ? from : to).c_str());
        return;
    }
    mixes_[{a, b}] = std::isfinite(duration) ? std::max(duration, 0.0f) : 0;
}

void AnimationState::setDefaultMix(float duration) {
    defaultMix_ = std::isfinite(duration) ? std::max(duration, 0.0f) : 0;
}

float AnimationState::getMix(const Animation* from, const Animation* to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix_ : it->second;
}

// Takes a recycled entry or allocates one owned by pool_, whose unique_ptrs keep the addresses
// stable as the pool grows. It also grows tracks_ to cover `track`, so callers may index tracks_
// directly afterwards, but not before. The track number must already have been checked.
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

// Cuts the links and parks the entry until drain() has finished, since queued notifications may
// still point at it. The modes depend on the chains, and holdMixEntry_ may point at this entry, so
// they are marked for recomputing.
void AnimationState::retire(TrackEntry* entry) {
    entry->next_ = nullptr;
    entry->mixingFrom_ = nullptr;
    entry->mixingTo_ = nullptr;
    retired_.push_back(entry);
    modesDirty_ = true;
}

// Queued entries never became current, so they go without an End event. next_ is read first
// because retire() clears it.
void AnimationState::disposeQueue(TrackEntry* entry) {
    while (entry) {
        TrackEntry* next = entry->next_;
        retire(entry);
        entry = next;
    }
}

// Ends the entry and everything it was still mixing out of. The caller has to clear its own
// pointer to `entry`.
void AnimationState::endChain(TrackEntry* entry) {
    while (entry) {
        TrackEntry* from = entry->mixingFrom_;
        queue(entry, TrackEventType::End);
        retire(entry);
        entry = from;
    }
}

// The event is copied, because fired_ is cleared before the next entry is applied.
void AnimationState::queue(TrackEntry* entry, TrackEventType type, const Event* event) {
    queue_.push_back({entry, type, event ? *event : Event()});
}

void AnimationState::drain() {
    // A call from inside a listener returns here, and the running loop picks up what it queued.
    if (draining_) return;
    draining_ = true;
    // Listeners may set or add animations: what they queue is told in the same pass, and entries
    // ended here are reused only after it.
    for (size_t i = 0; i < queue_.size(); ++i) {
        // Copied, not referenced: a listener can grow queue_ and move its storage. The loop uses
        // an index for the same reason.
        Queued q = queue_[i];
        const Event* ev = q.type == TrackEventType::Event ? &q.event : nullptr;
        if (q.entry->listener_) {
            TrackListener l = q.entry->listener_; // the callback may replace the entry's listener
            l(q.entry, q.type, ev);
        }
        if (listener_) listener_(q.entry, q.type, ev);
    }
    queue_.clear();
    free_.insert(free_.end(), retired_.begin(), retired_.end());
    retired_.clear();
    draining_ = false;
}

// Makes `entry` current and settles what happens to the previous one: dropped if it was never
// shown, ended if there is no mix, otherwise faded out. mixDuration_ must be set before this call,
// as it decides between the last two.
void AnimationState::setCurrent(int track, TrackEntry* entry) {
    TrackEntry* from = tracks_[size_t(track)];
    tracks_[size_t(track)] = entry;
    entry->mixingTo_ = nullptr;
    modesDirty_ = true;
    // The new entry mixes out of `older`; an interrupted mix's fraction is carried over.
    auto mixOutOf = [entry](TrackEntry* older) {
        entry->mixingFrom_ = older;
        older->mixingTo_ = entry;
        // If the older entry had itself faded in for 0.1 of 0.4 seconds, it was showing at 0.25,
        // so it now fades out from that strength rather than jumping to full.
        if (older->mixingFrom_ && older->mixDuration_ > 0)
            entry->interruptAlpha_ *= std::min(1.0f, older->mixTime_ / older->mixDuration_);
        older->rotations_.clear(); // its rotations mix out afresh
    };
    if (from) {
        queue(from, TrackEventType::Interrupt);
        if (from->appliedTrackTime_ < 0) {
            // Never shown: nothing to mix out of it; the new entry takes over what it mixed from.
            TrackEntry* older = from->mixingFrom_;
            from->mixingFrom_ = nullptr;
            queue(from, TrackEventType::End);
            retire(from);
            if (older) mixOutOf(older);
        } else if (entry->mixDuration_ <= 0) {
            endChain(from);
        } else {
            mixOutOf(from);
        }
        // Bound the chain of entries being mixed out.
        TrackEntry* e = entry;
        // Seven older entries may stay behind the current one. At depth 7, `e` is the seventh, and
        // whatever it still mixes from is ended.
        for (int depth = 0; e && e->mixingFrom_; ++depth, e = e->mixingFrom_) {
            if (depth + 1 >= kMaxMixChain) {
                endChain(e->mixingFrom_);
                e->mixingFrom_ = nullptr;
                break;
            }
        }
    }
    queue(entry, TrackEventType::Start);
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    const Animation* animation = data_->findAnimation(name);
    if (!animation) {
        log("skeleton: setAnimation: no animation named '%s'", name.c_str());
        return nullptr;
    }
    return setAnimation(track, animation, loop);
}

// Replaces the current entry at once and discards its queue. Outside a listener, Start has already
// been told when this returns, so a listener attached to the returned entry does not receive it.
// Returns null for a null animation or a bad track.
TrackEntry* AnimationState::setAnimation(int track, const Animation* animation, bool loop) {
    if (!animation || !checkTrack(track, "setAnimation")) return nullptr;
    TrackEntry* e = newEntry(track, animation, loop, 0);
    TrackEntry* current = tracks_[size_t(track)];
    if (current) {
        disposeQueue(current->next_);
        current->next_ = nullptr;
        e->mixDuration_ = getMix(current->animation_, animation);
    }
    setCurrent(track, e);
    drain();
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

// Queues behind the last entry of the track. On an empty track the entry becomes current straight
// away, and update() waits out its delay.
TrackEntry* AnimationState::addAnimation(int track, const Animation* animation, bool loop, float delay) {
    if (!animation || !checkTrack(track, "addAnimation")) return nullptr;
    TrackEntry* e = newEntry(track, animation, loop, delay);
    TrackEntry* last = tracks_[size_t(track)];
    if (!last) {
        e->delay_ = std::max(e->delay_, 0.0f);
        setCurrent(track, e);
        drain();
        return e;
    }
    while (last->next_)
        last = last->next_;
    last->next_ = e;
    e->mixDuration_ = getMix(last->animation_, animation);
    // No delay: start so that the mix ends as `last` completes its play (its current loop, when
    // looping; at once when it has already played through), moved by a negative delay.
    if (e->delay_ <= 0) e->delay_ = std::max(e->delay_ + trackComplete(*last) - e->mixDuration_, 0.0f);
    return e;
}

float AnimationState::trackComplete(const TrackEntry& e) {
    const float duration = e.animation_->getDuration();
    if (duration > 0) {
        // A duration of 2 at track time 5 is in its third play, which completes at 2 * (1 + 2) =
        // 6.
        if (e.loop_) return duration * (1 + std::floor(e.trackTime_ / duration));
        if (e.trackTime_ < duration) return duration;
    }
    return e.trackTime_;
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntry* t = tracks_[i];
        if (!t) continue;
        // The track is emptied before its entries end, and drain() waits until all tracks are
        // done, so listeners find a cleared state and may start new animations.
        tracks_[i] = nullptr;
        disposeQueue(t->next_);
        t->next_ = nullptr;
        endChain(t);
    }
    drain();
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
    TrackEntry* t = tracks_[size_t(track)];
    if (!t) return;
    tracks_[size_t(track)] = nullptr;
    disposeQueue(t->next_);
    t->next_ = nullptr;
    endChain(t);
    drain();
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[size_t(track)];
}

// Moves the entry's track time on, telling each completed play.
void AnimationState::advance(TrackEntry* e, float delta) {
    const float before = e->trackTime_;
    e->trackTime_ += delta;
    const float duration = e->animation_->getDuration();
    if (e->loop_) {
        // A step that spans several plays is told as one Complete: from 0.9 to 3.1 with a duration
        // of 1 queues a single event.
        if (duration > 0 && std::floor(e->trackTime_ / duration) > std::floor(before / duration))
            queue(e, TrackEventType::Complete);
    } else if (!e->completed_ && e->trackTime_ >= duration) {
        e->completed_ = true;
        queue(e, TrackEventType::Complete);
    }
}

void AnimationState::updateMixingFrom(TrackEntry* to, float delta) {
    TrackEntry* from = to->mixingFrom_;
    if (!from) return;
    // Older links move first, since this call may splice `from` out of the chain. The mix time
    // runs on the delta passed in, not on the time scale of `to`.
    updateMixingFrom(from, delta * from->timeScale_);
    advance(from, delta * from->timeScale_);
    to->mixTime_ += delta;
    if (to->mixTime_ >= to->mixDuration_ && from->appliedTrackTime_ >= 0) {
        // The mix is done: `from` goes; what it was still mixing out of carries on under `to`.
        to->mixingFrom_ = from->mixingFrom_;
        if (from->mixingFrom_) from->mixingFrom_->mixingTo_ = to;
        // interruptAlpha_ scales whatever the entry mixes out of. The older entry was scaled by
        // the value in `from`, so that value moves along with it.
        to->interruptAlpha_ = from->interruptAlpha_;
        from->mixingFrom_ = nullptr;
        endChain(from);
    }
}

void AnimationState::update(float dt) {
    // Written as !(dt > 0) so that NaN is turned away as well.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    const float scaled = dt * timeScale_;
    for (size_t track = 0; track < tracks_.size(); ++track) {
        TrackEntry* e = tracks_[track];
        if (!e) continue;
        float d = scaled * e->timeScale_;
        if (e->delay_ > 0) {
            e->delay_ -= d;
            if (e->delay_ > 0) continue;
            // The part of the step beyond the delay is kept: a delay of 0.1 and a step of 0.25
            // leave 0.15 to play.
            d = -e->delay_;
            e->delay_ = 0;
        }
        updateMixingFrom(e, scaled);
        advance(e, d);
        // Hand over to queued entries that are due, carrying the time left over into them.
        while (TrackEntry* next = e->next_) {
            const float due = next->delay_;
            if (e->trackTime_ < due) break;
            float leftover = e->trackTime_ - due;
            // Converts between the two time scales: 0.2 left over at scale 2 is 0.1 real seconds,
            // which is 0.05 for an entry at scale 0.5. A zero scale cannot be divided out, so the
            // leftover passes unchanged.
            if (e->timeScale_ != 0) leftover = leftover / e->timeScale_ * next->timeScale_;
            next->delay_ = 0;
            next->trackTime_ = leftover;
            next->mixTime_ = leftover;
            e->next_ = nullptr;
            setCurrent(int(track), next);
            e = next;
            // A long step can cover the whole mix at once, in which case the older entry ends now,
            // spliced out as in updateMixingFrom().
            if (TrackEntry* from = e->mixingFrom_;
                from && e->mixTime_ >= e->mixDuration_ && from->appliedTrackTime_ >= 0) {
                e->mixingFrom_ = from->mixingFrom_;
                if (from->mixingFrom_) from->mixingFrom_->mixingTo_ = e;
                e->interruptAlpha_ = from->interruptAlpha_;
                from->mixingFrom_ = nullptr;
                endChain(from);
            }
        }
    }
    drain();
}

// Chooses for each timeline how it behaves while `e` mixes out. claimed_ holds the properties
// keyed by entries visited earlier, so a successful insert means this timeline is the first to
// touch its property and starts from setup.
void AnimationState::computeHold(TrackEntry* e) {
    using Mode = Animation::Mode;
    const Animation& animation = *e->animation_;
    const std::vector<uint64_t>& ids = animation.getTimelineIds();
    const size_t n = ids.size();
    e->modes_.resize(n);
    e->holdMixEntry_.assign(n, nullptr);
    e->holdMix_.assign(n, 1);
    const TrackEntry* to = e->mixingTo_;
    // The newer entry asked for the previous one to be held, so no timeline of `e` fades during
    // the mix.
    if (to && to->holdPrevious_) {
        for (size_t i = 0; i < n; ++i)
            e->modes_[i] = claimed_.insert(ids[i]).second ? Mode::HoldFirst : Mode::HoldSubsequent;
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const uint64_t id = ids[i];
        if (!claimed_.insert(id).second) {
            e->modes_[i] = Mode::Subsequent;
        } else if (!to || !animation.holdable(i) || !to->animation_->keys(id)) {
            // Nothing newer takes this property over directly, or it cannot be held, so it fades
            // back toward setup.
            e->modes_[i] = Mode::First;
        } else {
            // Held for `to`; faded out by the mix of a newer entry that does not key it, if one has a mix.
            e->modes_[i] = Mode::HoldFirst;
            // The first newer entry that does not key the property decides. If A and B key a bone
            // and C does not, A is held under B but must fade as C comes in, or the bone would
            // snap once A ends.
            for (const TrackEntry* next = to->mixingTo_; next; next = next->mixingTo_) {
                if (next->animation_->keys(id)) continue;
                if (next->mixDuration_ > 0) {
                    e->modes_[i] = Mode::HoldMix;
                    e->holdMixEntry_[i] = next;
                }
                break;
            }
        }
    }
}

// Walks every track's chain from its oldest entry to its newest, lower tracks first.
void AnimationState::computeModes() {
    // The visiting order has to match the order in which apply() works, because the first visitor
    // claims the property.
    modesDirty_ = false;
    claimed_.clear();
    for (TrackEntry* e : tracks_) {
        if (!e) continue;
        while (e->mixingFrom_)
            e = e->mixingFrom_;
        for (; e; e = e->mixingTo_)
            computeHold(e);
    }
}

void AnimationState::applyEntry(Skeleton& skeleton, TrackEntry* e, Animation::Apply& how) {
    const float duration = e->animation_->getDuration();
    how.time = e->getAnimationTime();
    if (e->appliedTrackTime_ >= 0) {
        const float last = e->appliedTrackTime_;
        if (e->loop_ && duration > 0) {
            // Brings the last applied time into the range of one play and compares play counts.
            // With a duration of 1, going from 0.9 to 1.1 gives lastTime 0.9, time 0.1 and wrapped
            // true.
            how.lastTime = std::fmod(std::max(last, 0.0f), duration);
            how.wrapped = std::floor(e->trackTime_ / duration) > std::floor(last / duration);
        } else {
            how.lastTime = std::min(std::max(last, 0.0f), duration);
        }
    }
    const size_t n = e->animation_->timelineCount();
    if (e->modes_.size() == n) how.modes = e->modes_.data();
    // A new entry, or one whose rotations_ setCurrent() cleared, has the wrong size, and that
    // marks its first frame. Two floats are kept per timeline.
    how.firstFrame = e->rotations_.size() != n * 2;
    if (how.firstFrame) e->rotations_.assign(n * 2, 0);
    how.rotations = e->rotations_.data();
    how.holdMix = e->holdMix_.data();
    // fired_ is shared by all entries, so it is emptied here to credit the events to the right
    // one.
    fired_.clear();
    e->animation_->apply(skeleton, how);
    for (const Event& ev : fired_)
        queue(e, TrackEventType::Event, &ev);
    e->appliedTrackTime_ = e->trackTime_;
}

// Applies the entries `to` mixes out of, oldest first; returns the mix fraction of `to`.
float AnimationState::applyMixingFrom(Skeleton& skeleton, TrackEntry* to, Animation::Blend blend) {
    TrackEntry* from = to->mixingFrom_;
    // The recursion reaches the oldest entry first, so that newer ones blend over it.
    if (from->mixingFrom_) applyMixingFrom(skeleton, from, blend);
    float mix = 1;
    if (to->mixDuration_ <= 0) {
        if (blend == Animation::Blend::First) blend = Animation::Blend::Setup;
    } else {
        mix = std::min(1.0f, to->mixTime_ / to->mixDuration_);
    }
    Animation::Apply how;
    how.blend = blend;
    how.out = true;
    // With alpha 1, an interrupt strength of 0.5 and a mix fraction of 0.2, held timelines stay at
    // 0.5 and fading ones get 0.4.
    how.alphaHold = from->alpha_ * to->interruptAlpha_;
    how.alphaMix = how.alphaHold * (1 - mix);
    // Below the threshold the outgoing entry still controls attachments; apply() makes the
    // opposite test for the incoming one, so the two do not compete.
    how.attachments = mix < to->attachmentThreshold_;
    how.drawOrder = mix < to->drawOrderThreshold_;
    how.fired = mix < to->eventThreshold_ ? &fired_ : nullptr;
    // Refreshed on each apply because the mix of the newer entry keeps moving: at 0.1 of 0.4
    // seconds the held value is weighted by 0.75.
    for (size_t i = 0; i < from->holdMixEntry_.size(); ++i)
        if (const TrackEntry* next = from->holdMixEntry_[i])
            from->holdMix_[i] =
                next->mixDuration_ > 0 ? std::max(0.0f, 1 - next->mixTime_ / next->mixDuration_) : 0;
    applyEntry(skeleton, from, how);
    return mix;
}

void AnimationState::apply(Skeleton& skeleton) {
    if (skeleton.getData() != data_) return; // timelines index this data's bones and slots
    if (modesDirty_) computeModes();
    skeleton.beginPose();
    for (size_t track = 0; track < tracks_.size(); ++track) {
        TrackEntry* e = tracks_[track];
        if (!e || e->delay_ > 0) continue;
        // Track 0 blends from the setup pose; higher tracks over what the lower ones left.
        const Animation::Blend blend = track == 0 ? Animation::Blend::First : Animation::Blend::Replace;
        Animation::Apply how;
        how.blend = blend;
        how.alpha = e->alpha_;
        how.fired = &fired_;
        if (e->mixingFrom_) {
            // The outgoing entries must be applied before this one, and their mix fraction becomes
            // its weight.
            how.alpha *= applyMixingFrom(skeleton, e, blend);
            how.attachments = e->mix() >= e->attachmentThreshold_;
            how.drawOrder = e->mix() >= e->drawOrderThreshold_;
        }
        applyEntry(skeleton, e, how);
    }
    // Listeners run after the track loop, since they may resize tracks_ or change the chains being
    // walked.
    drain();
}

} // namespace engine::skeleton

/*
 * Gives actions their pooled memory, their start and stop bookkeeping, and the conversion of
 * elapsed seconds into the progress passed to update. An interval adds up frame time in step and
 * hands it to updateTime, while an instant goes straight to 1. Fields copied into a HotStep record
 * are written back before they are used here.
 */
#include "engine/actions/Action.h"

#include "engine/actions/ActionPool.h"

#include <algorithm>

namespace engine {

void* Action::operator new(size_t size) {
    void* p = actionpool::allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void* Action::operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return actionpool::allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void Action::operator delete(void* p, size_t size) noexcept { actionpool::deallocate(p, size); }

void Action::startWithTarget(Node* target) {
    takeBackHot();
    target_ = target;
    originalTarget_ = target;
    running_ = true;
    ++startCount_;
}

void Action::stop() {
    takeBackHot();
    running_ = false;
    target_ = nullptr;
}

void FiniteTimeAction::updateTime(double elapsed) {
    // With a duration of 2, 0.5 s gives 0.25 and 3 s gives 1; a zero duration counts as finished.
    const double t = duration_ > 0 ? std::clamp(elapsed / duration_, 0.0, 1.0) : 1.0;
    update(static_cast<float>(t));
}

bool ActionInterval::initWithDuration(float duration) {
    setDuration(duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // The base call has already dropped the record, whose later write-back would otherwise
    // overwrite this zero.
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    takeBackHot();
    elapsed_ += dt;
    // Done within the tolerance: show the end itself, not the moment a hair before it.
    updateTime(elapsed_ + kTimeEpsilon >= duration_ ? std::max(elapsed_, duration_) : elapsed_);
}

bool ActionInterval::isDone() const {
    takeBackHot();
    return elapsed_ + kTimeEpsilon >= duration_;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) { updateTime(0); }

void ActionInstant::updateTime(double) {
    update(1);
    done_ = true;
}

} // namespace engine

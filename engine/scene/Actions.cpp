/*
 * Changes a node over time: leaf actions move, scale, turn, fade, tint or swap pictures, and
 * containers order, overlap, repeat or ease other actions. An action reads the node's state in
 * startWithTarget, then updateTime gives it the seconds since its start; leaves turn these into a
 * share t from 0 to 1, containers into a time for their retained children. A child's callback may
 * stop or restart its container, so sequences, spawns and repeats check running_ and startCount_
 * after driving a child. In frames where no part ends, HotSteps can run a simple action from a
 * compact record, whose clocks are newer than the action's until flush.
 */
#include "engine/scene/Actions.h"

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace engine {

namespace {
// Builds an action in two steps, so that init can refuse its arguments. The result belongs to the
// auto-release pool: a caller that wants it beyond the pool's next drain has to retain it.
template <typename T, typename... Args> T* make(Args&&... args) {
    T* a = new T();
    if (!a->init(static_cast<Args&&>(args)...)) {
        // Not yet in the pool, so a plain delete is right here; after autorelease it would be
        // freed twice.
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

// A Repeat of a zero-duration action runs it at most this often, so a huge count cannot hang a frame.
constexpr uint64_t kMaxInstantRepeats = 100000;

// The leaves' updates, shared by the actions and the kept per-frame state (HotStep), so both round
// alike.
inline void moveUpdate(Node* target, Vec2 delta, Vec2& start, Vec2& previous, float t) {
    // Moves that run together add up: keep what others changed since the last update.
    const Vec2 current = target->getPosition();
    // With delta 100 along x, t = 0.25 puts the node at 25. If something else then pushes it by 10
    // to 35, the next update at t = 0.5 sees 35 - 25 = 10, moves the start to 10 and sets 60, so
    // both changes survive.
    start += current - previous;
    // Both references are up to date before setPosition runs. For a kept record they point into
    // the record, and a flush during that call must copy the new values.
    previous = start + delta * t;
    target->setPosition(previous);
}

// Works from the start and end alone, unlike moveUpdate: a scale that others set meanwhile is
// overwritten. The rotations, the fade and the tint below behave the same way.
inline void scaleUpdate(Node* target, float startX, float startY, float endX, float endY, float t) {
    target->setScale(startX + (endX - startX) * t, startY + (endY - startY) * t);
}

inline void rotateByUpdate(Node* target, float start, float angle, float t) {
    target->setRotation(start + angle * t);
}

inline void rotateToUpdate(Node* target, float start, float end, float t) {
    target->setRotation(start + (end - start) * t);
}

inline void fadeUpdate(Node* target, uint8_t from, uint8_t to, float t) {
    // Truncated, so a fade of one step (254 to 255) lands only at its end.
    const float v = from + (static_cast<float>(to) - from) * t;
    // The clamp comes before the cast, because converting a float outside 0 to 255 to a byte is
    // undefined.
    target->setOpacity(static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)));
}

inline void tintUpdate(Node* target, Color3B from, Color3B to, float t) {
    // The subtraction is done in int, so a falling channel works: 200 to 100 at t = 0.25 gives
    // 175. Rounded to nearest, where fadeUpdate truncates.
    auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
    target->setColor({mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)});
}
} // namespace

// Replaces the children and retains each new one. Nulls are dropped, so size_ may be smaller than
// from.size() and the order of the others stays.
void ChildActions::assign(const std::vector<FiniteTimeAction*>& from) {
    clear();
    size_t n = 0;
    for (FiniteTimeAction* a : from)
        if (a) ++n;
    // Counted beforehand, so the block is allocated once at its exact size. Up to kInline children
    // stay in the object itself, where clear has just pointed data_.
    if (n > kInline) data_ = new FiniteTimeAction*[n];
    for (FiniteTimeAction* a : from)
        if (a) {
            a->retain();
            data_[size_++] = a;
        }
}

// Drops the children and goes back to the inline storage. It may be called again on an empty list,
// which then has nothing to release.
void ChildActions::clear() {
    // Emptied before the releases, which may run destructors.
    FiniteTimeAction** data = data_;
    const size_t n = size_;
    data_ = inline_;
    size_ = 0;
    for (size_t i = 0; i < n; ++i)
        data[i]->release();
    // Freed only after the loop, which still reads the pointers out of the old block.
    if (data != inline_) delete[] data;
}

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}

// Moves

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return make<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    initWithDuration(duration);
    delta_ = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Equal at the start, so the first moveUpdate finds no outside movement to add.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    takeBackHot(); // a move in two trees may be kept by the other one
    if (target_) moveUpdate(target_, delta_, start_, previous_, t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) { return make<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    initWithDuration(duration);
    end_ = position;
    return true;
}

// Turns the target position into a delta from where the node stands now, then runs as a MoveBy.
// From x = 10 to 50 the delta is 40; if another action adds 5 on the way, the node ends at 55, not
// at 50.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

// Scales

ScaleTo* ScaleTo::create(float duration, float scale) { return make<ScaleTo>(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return make<ScaleTo>(duration, sx, sy); }

bool ScaleTo::init(float duration, float sx, float sy) {
    initWithDuration(duration);
    endX_ = sx;
    endY_ = sy;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

// Needs no takeBackHot, unlike MoveBy::update: the record only reads the scale's fields and never
// changes them, so the action's own copies stay valid.
void ScaleTo::update(float t) {
    if (target_) scaleUpdate(target_, startX_, startY_, endX_, endY_, t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = new ScaleBy();
    // This fills endX_ and endY_ with the factors only for the time being; startWithTarget
    // replaces them with real end scales. The factors themselves are kept in byX_ and byY_.
    a->init(duration, sx, sy);
    a->byX_ = sx;
    a->byY_ = sy;
    a->autorelease();
    return a;
}

// The end is worked out anew on each start, so a repeated action compounds: a factor of 2 takes
// scale 1 to 2 in the first round and to 4 in the second.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// Rotations

RotateBy* RotateBy::create(float duration, float degrees) { return make<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    initWithDuration(duration);
    angle_ = degrees;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) rotateByUpdate(target_, start_, angle_, t);
}

RotateTo* RotateTo::create(float duration, float degrees) { return make<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    initWithDuration(duration);
    end_ = degrees;
    return true;
}

// The turn runs straight from the start number to the end number without looking for the shorter
// way: from 350 to 10 it goes back through 340 degrees.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateTo::update(float t) {
    if (target_) rotateToUpdate(target_, start_, end_, t);
}

// Opacity and colour

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return make<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    initWithDuration(duration);
    to_ = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) fadeUpdate(target_, from_, to_, t);
}

// Fades from whatever opacity the node has at the start, not from 0. On a node that is already
// opaque it changes nothing, so the node has to be made transparent first for a visible fade.
FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->init(duration, 255);
    a->autorelease();
    return a;
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->init(duration, 0);
    a->autorelease();
    return a;
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return make<TintTo>(duration, Color3B{r, g, b});
}

bool TintTo::init(float duration, Color3B to) {
    initWithDuration(duration);
    to_ = to;
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (target_) tintUpdate(target_, from_, to_, t);
}

// Instants

Place* Place::create(const Vec2& position) { return make<Place>(position); }

bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}

// Ignores the time: an instant does its whole work in one update. The containers here give a
// zero-duration child that update once per start.
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

Show* Show::create() { return make<Show>(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return make<Hide>(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

CallFunc* CallFunc::create(std::function<void()> func) { return make<CallFunc>(std::move(func)); }

bool CallFunc::init(std::function<void()> func) {
    func_ = std::move(func);
    return true;
}

// Runs the callback, which may stop the actions of the node this action runs on. The containers
// therefore check their own state after each updateTime of a child.
void CallFunc::update(float) {
    if (func_) func_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> func) { return make<CallFuncN>(std::move(func)); }

bool CallFuncN::init(std::function<void(Node*)> func) {
    func_ = std::move(func);
    return true;
}

// Needs a target to pass on, while CallFunc above also runs without one.
void CallFuncN::update(float) {
    if (func_ && target_) func_(target_);
}

// Sequence

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return make<Sequence>(actions);
}

// The length is the sum of the steps' lengths at this moment, so a step must not change its length
// afterwards. An endless step makes the whole sequence endless, and the steps after it are never
// reached.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_.assign(actions);
    double t = 0;
    for (FiniteTimeAction* a : actions_)
        t += a->getDuration();
    setDuration(t);
    return true;
}

Sequence::~Sequence() { actions_.clear(); }

// Starts no step yet. Each step starts in updateTime when its turn comes, so it reads the node as
// the step before left it; a MoveTo started here would compute its delta from the wrong place.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStart_ = 0;
    currentStarted_ = false;
}

// Only the current step can be running, as updateTime stops each finished one before it goes on.
void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_ && actions_[current_]->isRunning())
        actions_[current_]->stop();
    ActionInterval::stop();
}

// Takes the seconds since the sequence began and may pass through several steps in one call. With
// steps of 0.5, 0 and 1 seconds and elapsed = 0.7, the first gets its full 0.5, the instant runs,
// and the third starts and gets 0.2. Once all the steps are done, further calls do nothing.
void Sequence::updateTime(double elapsed) {
    // running_ alone cannot show that a callback stopped the sequence and started it again; the
    // changed count does. Going on in that case would advance the new run with the old run's time.
    const uint32_t run = startCount_;
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_];
        if (!currentStarted_) {
            if (!target_) return;
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double local = elapsed - currentStart_;
        if (local + kTimeEpsilon >= a->getDuration()) {
            // Given exactly its length, not the larger local time, so the step lands on its end
            // value.
            a->updateTime(a->getDuration());
            // The step may have stopped this sequence (a callback stopping its node's actions), or
            // stopped and started it again.
            if (!running_ || startCount_ != run) return;
            if (a->isRunning()) a->stop();
            ++current_;
            // Advanced by the step's length, not to the present time: what the frame overshot goes
            // to the next step, and long sequences do not drift.
            currentStart_ += a->getDuration();
            currentStarted_ = false;
        } else {
            a->updateTime(local);
            return;
        }
    }
}

// Spawn

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) { return make<Spawn>(actions); }

// Lasts as long as its longest child; shorter ones finish early and wait. An empty spawn has
// length 0.
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_.assign(actions);
    double longest = 0;
    for (FiniteTimeAction* a : actions_)
        longest = std::max(longest, a->getDuration());
    setDuration(longest);
    finished_.assign(actions_.size(), false);
    return true;
}

Spawn::~Spawn() { actions_.clear(); }

// Starts all the children at once, so each reads the node before any of them has changed it.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_)
        a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i] && actions_[i]->isRunning()) actions_[i]->stop();
    ActionInterval::stop();
}

// Hands the same time to each unfinished child, in list order. With children of 1 and 2 seconds
// and elapsed = 1.5, the first gets its full 1 and is marked finished, the second gets 1.5.
void Spawn::updateTime(double elapsed) {
    const uint32_t run = startCount_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        if (elapsed + kTimeEpsilon >= a->getDuration()) {
            a->updateTime(a->getDuration());
            // Leaves before finished_ is touched: after a restart from within the child, the flags
            // already belong to the new run.
            if (!running_ || startCount_ != run) return;
            finished_[i] = true;
            if (a->isRunning()) a->stop();
        } else {
            a->updateTime(elapsed);
            if (!running_ || startCount_ != run) return;
        }
    }
}

// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        log("Repeat: null action");
        return nullptr;
    }
    return make<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    inner_ = action;
    inner_->retain();
    times_ = times;
    setDuration(action->getDuration() * static_cast<double>(times));
    return true;
}

Repeat::~Repeat() { safeRelease(inner_); }

// With times_ at 0 the inner action is never started, and updateTime returns at once, so there is
// nothing to stop either.
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (completed_ < times_ && inner_->isRunning()) inner_->stop();
    ActionInterval::stop();
}

// Finishes the rounds that are due by now, then gives the running round its remainder. With d =
// 0.5, three times and elapsed = 1.2, two rounds are due and the third gets 1.2 - 2 * 0.5 = 0.2.
// An endless inner action gives 0 due rounds and simply gets the elapsed time.
void Repeat::updateTime(double elapsed) {
    if (completed_ >= times_) return;
    const double d = inner_->getDuration();
    uint64_t due;
    if (d <= 0)
        due = std::min<uint64_t>(times_, kMaxInstantRepeats);
    else
        due = std::min<uint64_t>(times_, static_cast<uint64_t>(std::floor((elapsed + kTimeEpsilon) / d)));
    const uint32_t run = startCount_;
    while (completed_ < due) {
        inner_->updateTime(d);
        if (!running_ || startCount_ != run) return;
        if (inner_->isRunning()) inner_->stop();
        ++completed_;
        // After the last round the inner action stays stopped; otherwise it starts afresh, so that
        // a relative action goes on from where the node is now.
        if (completed_ < times_) {
            if (!target_) return;
            inner_->startWithTarget(target_);
        }
    }
    // (No product when nothing is completed: an endless inner action has an infinite d.)
    if (completed_ < times_ && d > 0)
        inner_->updateTime(completed_ > 0 ? elapsed - static_cast<double>(completed_) * d : elapsed);
}

// RepeatForever

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        log("RepeatForever: null action");
        return nullptr;
    }
    return make<RepeatForever>(action);
}

// The infinite length keeps each enclosing sequence, spawn or repeat from ever reaching this
// action's end.
bool RepeatForever::init(FiniteTimeAction* action) {
    inner_ = action;
    inner_->retain();
    setDuration(std::numeric_limits<double>::infinity());
    return true;
}

RepeatForever::~RepeatForever() { safeRelease(inner_); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    innerElapsed_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->isRunning()) inner_->stop();
    ActionInterval::stop();
}

// Takes the kept state back before reading elapsed_, which is out of date while a record drives
// the action.
void RepeatForever::step(float dt) {
    takeBackHot();
    updateTime(elapsed_ + dt);
}

// Serves both its own step and a container that passes an absolute time: the frame's share is the
// difference from elapsed_, and a time that goes backwards counts as 0. With d = 0.3, 0.25 seconds
// into a round and a frame of 0.4, the 0.65 complete two rounds and leave 0.05 for the new one.
void RepeatForever::updateTime(double elapsed) {
    takeBackHot();
    const double dt = elapsed > elapsed_ ? elapsed - elapsed_ : 0;
    elapsed_ += dt;
    innerElapsed_ += dt;
    const double d = inner_->getDuration();
    // A large frame time completes several rounds; a zero-length inner action runs once a frame.
    int rounds = 0;
    const uint32_t run = startCount_;
    // The limit of 1000 rounds bounds the work when the inner action is very short; the time left
    // over stays in innerElapsed_ for the next frame.
    while (running_ && (d <= 0 || innerElapsed_ + kTimeEpsilon >= d) && rounds < 1000) {
        inner_->updateTime(d);
        if (!running_ || startCount_ != run) return;
        if (inner_->isRunning()) inner_->stop();
        // The tolerance can end a round slightly early, which would leave a tiny negative time;
        // the maximum makes that 0.
        innerElapsed_ = d > 0 ? std::max(0.0, innerElapsed_ - d) : 0;
        if (!target_) return;
        inner_->startWithTarget(target_);
        ++rounds;
        // Without this return a zero-length round would count as due again and again within the
        // same frame.
        if (d <= 0) return;
    }
    if (running_) inner_->updateTime(innerElapsed_);
}

// Easing

bool ActionEase::init(ActionInterval* inner) {
    if (!inner) return false;
    inner_ = inner;
    inner_->retain();
    setDuration(inner->getDuration());
    return true;
}

ActionEase::~ActionEase() { safeRelease(inner_); }

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_->isRunning()) inner_->stop();
    ActionInterval::stop();
}

// Bends the time, not the value: the inner action gets the eased share of its length. That time
// may also fall, as in a bounce; a leaf follows it back because it computes its state from t.
void ActionEase::update(float t) { inner_->updateTime(ease(t) * inner_->getDuration()); }

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) {
    if (!inner) {
        log("EaseBounceOut: null action");
        return nullptr;
    }
    return make<EaseBounceOut>(inner);
}

// Four parabolas that meet at 1, with low points of 0, 0.75, 0.9375 and 0.984375, so each bounce
// is smaller than the last. At t = 0.5 the second applies: (1.375 - 1.5) / 2.75 squared times
// 7.5625 is 0.015625, giving 0.765625. At t = 1 the last one gives 1.
float EaseBounceOut::ease(float t) const {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Frame animation

Animation* Animation::create() { return make<Animation>(); }

Animation* Animation::createWithFiles(const std::vector<std::string>& files, float delayPerUnit,
                                      unsigned int loops) {
    Animation* a = create();
    for (const std::string& f : files)
        a->addSpriteFrameWithFile(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate: null animation");
        return nullptr;
    }
    return make<Animate>(animation);
}

// Copies the length once, while update reads the files and loops afresh each time. Delay, frames
// and loops therefore have to be set on the animation before the Animate is created.
bool Animate::init(Animation* animation) {
    animation_ = animation;
    animation_->retain();
    setDuration(animation->getDuration());
    return true;
}

Animate::~Animate() {
    safeRelease(animation_);
    safeRelease(original_);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Its frames are decoded and uploaded ahead, so that no frame of it waits for its picture.
    TextureCache::getInstance()->showSoon(animation_->getFiles());
    // No valid frame index, so the first update sets a picture even if it is frame 0.
    shown_ = -1;
    ended_ = false;
    restore_ = false;
    safeRelease(original_);
    originalFile_.clear();
    if (auto* sprite = dynamic_cast<Sprite*>(target); sprite && animation_->getRestoreOriginalFrame()) {
        restore_ = true;
        original_ = sprite->getTexture();
        // Retained because the sprite will show other textures in the meantime and this one may
        // have no other owner.
        safeRetain(original_);
        originalFile_ = sprite->getFileName();
    }
}

void Animate::stop() {
    // Only a finished animation restores; the target may be going away otherwise. Containers
    // drive it through updateTime, so "finished" is "has shown its end", not its own clock.
    if (restore_ && target_ && ended_)
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setTexture(original_, originalFile_);
    restore_ = false;
    safeRelease(original_);
    originalFile_.clear();
    ActionInterval::stop();
}

// Spreads all frames of all loops evenly over t. With 3 files and 2 loops there are 6 slots: t =
// 0.5 gives slot 3, which is file 0 of the second loop, and t = 1 gives 6, cut to 5, the last
// file.
void Animate::update(float t) {
    // Set before the early return and read by stop, which puts the original picture back only
    // after the end was reached.
    if (t >= 1) ended_ = true;
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& files = animation_->getFiles();
    if (!sprite || files.empty()) return;
    const uint64_t n = files.size();
    // A loop count of 0 plays once, which also keeps total above 0 for the subtraction below.
    const uint64_t total = n * std::max(1u, animation_->getLoops());
    // The small addition keeps a t that rounding left just under a boundary from showing the
    // previous frame once more.
    uint64_t index = static_cast<uint64_t>(std::floor(t * static_cast<double>(total) + 1e-6));
    if (index >= total) index = total - 1;
    const int frame = static_cast<int>(index % n);
    if (frame != shown_) {
        shown_ = frame;
        sprite->setTexture(files[static_cast<size_t>(frame)]);
    }
}

// Kept per-frame state (see HotStep.h). The step code below is the actions' own steps for the
// frames in which no part ends, starts or switches, written on the record: the same arithmetic in
// the same order, and the same leaf updates. It checks first whether this frame may end or switch a
// part, and if so changes nothing and leaves the frame to the actions.

namespace {
enum LeafKind : uint8_t { kDelay, kMove, kScale, kRotateBy, kRotateTo, kFade, kTint };

// The longest sequence a record keeps. Up to here the margin of HotStep::kMargin is far wider than
// any rounding of the times, so the current step's own end check stands for the sequence's too.
constexpr double kMaxKeptSequence = 1 << 20;

// A fade's or tint's two colours, channel by channel in the record's numbers (floats hold bytes
// exactly).
void keepColors(HotStep& s, Color3B from, Color3B to) {
    s.vec[0] = {static_cast<float>(from.r), static_cast<float>(from.g)};
    s.vec[1] = {static_cast<float>(from.b), static_cast<float>(to.r)};
    s.vec[2] = {static_cast<float>(to.g), static_cast<float>(to.b)};
}

// The six channels lie in order, two to a vector: even numbers in x, odd ones in y. The end
// colour's green is number 4, so it is read from vec[2].x, where keepColors put it.
Color3B keptColor(const HotStep& s, bool target) {
    auto byte = [&](int i) {
        const Vec2& v = s.vec[i / 2];
        return static_cast<uint8_t>(i % 2 ? v.y : v.x);
    };
    const int first = target ? 3 : 0;
    return {byte(first), byte(first + 1), byte(first + 2)};
}
} // namespace

// Moves an action's running state into a record (take), advances it there (step) and writes it
// back (flush). In between, the clocks and a move's start_ and previous_ in the action are out of
// date, so code that uses them has to take the state back first. A new leaf field that changes
// during a run needs a line in takeLeaf and one in flush.
struct HotSteps {
    // The leaf's fields into s; false for any other kind (a subclass too: it may step otherwise).
    static bool takeLeaf(FiniteTimeAction* a, HotStep& s) {
        // An action that already has a record is refused: two records would each advance their own
        // copy of its state.
        if (!a->running_ || !a->target_ || a->hot_) return false;
        s.leafDuration = static_cast<float>(a->duration_);
        // The record holds the length as a float, so only a length that survives the conversion is
        // accepted. A double 0.1 does not; the float 0.1f widened to double does.
        if (static_cast<double>(s.leafDuration) != a->duration_) return false; // set as a double
        const std::type_info& type = typeid(*a);
        if (type == typeid(DelayTime)) {
            s.leafKind = kDelay;
        } else if (type == typeid(MoveBy) || type == typeid(MoveTo)) {
            auto* m = static_cast<MoveBy*>(a);
            s.leafKind = kMove;
            s.vec[0] = m->delta_;
            s.vec[1] = m->start_;
            s.vec[2] = m->previous_;
        } else if (type == typeid(ScaleTo) || type == typeid(ScaleBy)) {
            auto* m = static_cast<ScaleTo*>(a);
            s.leafKind = kScale;
            s.vec[0] = {m->startX_, m->startY_};
            s.vec[1] = {m->endX_, m->endY_};
        } else if (type == typeid(RotateBy)) {
            auto* m = static_cast<RotateBy*>(a);
            s.leafKind = kRotateBy;
            s.vec[0] = {m->start_, m->angle_};
        } else if (type == typeid(RotateTo)) {
            auto* m = static_cast<RotateTo*>(a);
            s.leafKind = kRotateTo;
            s.vec[0] = {m->start_, m->end_};
        } else if (type == typeid(FadeTo) || type == typeid(FadeIn) || type == typeid(FadeOut)) {
            auto* m = static_cast<FadeTo*>(a);
            s.leafKind = kFade;
            // A fade has one value, stored in all three channels so that it shares the colour
            // layout; updateLeaf reads back the red one.
            keepColors(s, {m->from_, m->from_, m->from_}, {m->to_, m->to_, m->to_});
        } else if (type == typeid(TintTo)) {
            auto* m = static_cast<TintTo*>(a);
            s.leafKind = kTint;
            keepColors(s, m->from_, m->to_);
        } else {
            return false;
        }
        s.part = a;
        s.target = a->target_;
        return true;
    }

    // A sequence whose current step has started and is a leaf. The record checks the step's end
    // alone: the sequence's end must lie no earlier (its length as summed, the steps unchanged since).
    static bool takeSequence(Sequence* q, HotStep& s) {
        if (!q->running_ || q->hot_ || q->current_ >= q->actions_.size() || !q->currentStarted_) return false;
        FiniteTimeAction* leaf = q->actions_[q->current_];
        // Written as a negated comparison so that NaN is refused along with infinite and very long
        // sequences.
        if (!(q->duration_ <= kMaxKeptSequence) || q->currentStart_ + leaf->duration_ > q->duration_)
            return false;
        if (!takeLeaf(leaf, s)) return false;
        s.seq = q;
        s.currentStart = q->currentStart_;
        return true;
    }

    // Recognises four shapes: a leaf, a sequence on a leaf, and an endless repeat of either.
    // Others, such as a spawn, an ease or a nested sequence, return false and keep stepping by
    // themselves; s is then not usable, even if partly filled.
    static bool take(Action* top, HotStep& s) {
        s = HotStep();
        if (!top->running_ || top->hot_) return false;
        const std::type_info& type = typeid(*top);
        if (type == typeid(RepeatForever)) {
            auto* r = static_cast<RepeatForever*>(top);
            FiniteTimeAction* inner = r->inner_;
            if (!inner->running_) return false;
            if (typeid(*inner) == typeid(Sequence)) {
                if (!takeSequence(static_cast<Sequence*>(inner), s)) return false;
                s.shape = HotStep::kForeverSequence;
            } else {
                if (!takeLeaf(inner, s)) return false;
                s.shape = HotStep::kForeverLeaf;
            }
            s.elapsed = r->elapsed_;
            s.innerElapsed = r->innerElapsed_;
        } else if (type == typeid(Sequence)) {
            auto* q = static_cast<Sequence*>(top);
            if (!takeSequence(q, s)) return false;
            s.shape = HotStep::kSequence;
            s.elapsed = q->elapsed_;
        } else {
            // Every leaf kind is an interval action.
            if (!takeLeaf(static_cast<FiniteTimeAction*>(top), s)) return false;
            s.shape = HotStep::kLeaf;
            s.elapsed = static_cast<ActionInterval*>(top)->elapsed_;
        }
        HotStep::stepCode = step;
        HotStep::flushCode = flush;
        s.top = top;
        // The links are set only after every check has passed, so a refusal leaves the actions
        // untouched. They hold the record's address: it must stay where it is until flush clears
        // them. For a lone leaf, top and part are the same action.
        top->hot_ = &s;
        if (s.seq) s.seq->hot_ = &s;
        s.part->hot_ = &s;
        return true;
    }

    // Writes back only what step can change. The other leaves' fields are constant during a run,
    // and a sequence's current_ and currentStart_ still hold, because the record never passes the
    // end of a step.
    static void flush(HotStep& s) {
        static_cast<ActionInterval*>(s.top)->elapsed_ = s.elapsed;
        if (s.forever()) static_cast<RepeatForever*>(s.top)->innerElapsed_ = s.innerElapsed;
        if (s.leafKind == kMove) {
            auto* m = static_cast<MoveBy*>(s.part);
            m->start_ = s.vec[1];
            m->previous_ = s.vec[2];
        }
        // The record is marked empty and all links to it are cleared, so the actions own their
        // state again and the record can be filled anew.
        s.shape = HotStep::kNone;
        s.top->hot_ = nullptr;
        if (s.seq) s.seq->hot_ = nullptr;
        s.part->hot_ = nullptr;
    }

    // FiniteTimeAction::updateTime and the leaf's update. Every write to s is done before the target
    // is called.
    static void updateLeaf(HotStep& s, double elapsed) {
        const double d = s.leafDuration;
        const float t = static_cast<float>(d > 0 ? std::clamp(elapsed / d, 0.0, 1.0) : 1.0);
        switch (s.leafKind) {
        case kMove:
            moveUpdate(s.target, s.vec[0], s.vec[1], s.vec[2], t);
            break;
        case kScale:
            scaleUpdate(s.target, s.vec[0].x, s.vec[0].y, s.vec[1].x, s.vec[1].y, t);
            break;
        case kRotateBy:
            rotateByUpdate(s.target, s.vec[0].x, s.vec[0].y, t);
            break;
        case kRotateTo:
            rotateToUpdate(s.target, s.vec[0].x, s.vec[0].y, t);
            break;
        case kFade:
            fadeUpdate(s.target, keptColor(s, false).r, keptColor(s, true).r, t);
            break;
        case kTint:
            tintUpdate(s.target, keptColor(s, false), keptColor(s, true), t);
            break;
        default:
            break;
        }
    }

    // The clocks as the actions move them: ActionInterval::step for a leaf or a sequence,
    // RepeatForever::step for a repeat; then Sequence::updateTime's time in the current step. The
    // frame is left to the actions when that time comes within the margin of the step's end: then
    // neither the step, nor the sequence, nor the repeat's round ends in this frame by the actions'
    // own checks (one millionth of a second from each end).
    static bool step(HotStep& s, float dt) {
        // Computed in locals first, so that a false return leaves s as it was and the actions can
        // run the same frame with the same dt.
        double elapsed, inner = s.innerElapsed;
        if (s.forever()) {
            // Adds and subtracts instead of using dt directly, because RepeatForever::step and
            // updateTime do so too; the rounding then agrees to the last bit.
            const double to = s.elapsed + dt;
            const double by = to > s.elapsed ? to - s.elapsed : 0;
            elapsed = s.elapsed + by;
            inner = s.innerElapsed + by;
        } else {
            elapsed = s.elapsed + dt;
        }
        // With the current step begun at 0.5, elapsed at 0.9 and dt = 0.1, the step's own time is
        // 1.0 - 0.5 = 0.5. In a repeat, the time within the round takes the place of elapsed.
        const double local = (s.forever() ? inner : elapsed) - s.currentStart;
        if (local + HotStep::kMargin >= s.leafDuration) return false;
        // Stored before updateLeaf calls the target, so that a flush from within that call writes
        // this frame's clocks.
        s.elapsed = elapsed;
        s.innerElapsed = inner;
        updateLeaf(s, local);
        return true;
    }
};

// The overrides from here on share one entry, and take checks the exact type again. MoveTo,
// ScaleBy, FadeIn and FadeOut come in through their base class; a subclass that take does not know
// inherits the override but is refused.
bool DelayTime::takeHotStep(HotStep& s) { return HotSteps::take(this, s); }
bool MoveBy::takeHotStep(HotStep& s) { return HotSteps::take(this, s); }
bool ScaleTo::takeHotStep(HotStep& s) { return HotSteps::take(this, s); }
bool RotateBy::takeHotStep(HotStep& s) { return HotSteps::take(this, s); }
bool RotateTo::takeHotStep(HotStep& s) { return HotSteps::take(this, s); }
bool FadeTo::takeHotStep(HotStep& s) { return HotSteps::take(this, s); }
bool TintTo::takeHotStep(HotStep& s) { return HotSteps::take(this, s); }
// The answer depends on the moment: false while the current step is a callback or has not started,
// true perhaps a frame later when a leaf is running.
bool Sequence::takeHotStep(HotStep& s) { return HotSteps::take(this, s); }
bool RepeatForever::takeHotStep(HotStep& s) { return HotSteps::take(this, s); }

} // namespace engine

#pragma once
#include "engine/actions/Action.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

// The steps of a sequence or spawn, retained; up to three of them are kept inside the container
// itself, so stepping one reads no separate list.
class ChildActions {
public:
    ChildActions() = default;
    ChildActions(const ChildActions&) = delete;
    ChildActions& operator=(const ChildActions&) = delete;
    ~ChildActions() { clear(); }
    // Takes the non-null actions of `from`, retaining each.
    void assign(const std::vector<FiniteTimeAction*>& from);
    // Releases every action.
    void clear();
    size_t size() const { return size_; }
    FiniteTimeAction* operator[](size_t i) const { return data_[i]; }
    FiniteTimeAction* const* begin() const { return data_; }
    FiniteTimeAction* const* end() const { return data_ + size_; }

private:
    static constexpr size_t kInline = 3;
    FiniteTimeAction* inline_[kInline] = {};
    FiniteTimeAction** data_ = inline_;
    size_t size_ = 0;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool takeHotStep(HotStep& s) override;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    bool takeHotStep(HotStep& s) override;

protected:
    Vec2 delta_, start_, previous_;
    friend struct HotSteps;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    bool takeHotStep(HotStep& s) override;

protected:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
    friend struct HotSteps;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

private:
    float byX_ = 1, byY_ = 1;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    bool takeHotStep(HotStep& s) override;

private:
    float angle_ = 0, start_ = 0;
    friend struct HotSteps;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    bool takeHotStep(HotStep& s) override;

private:
    float end_ = 0, start_ = 0;
    friend struct HotSteps;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    bool takeHotStep(HotStep& s) override;

protected:
    uint8_t to_ = 255, from_ = 255;
    friend struct HotSteps;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    bool init(float duration, Color3B to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    bool takeHotStep(HotStep& s) override;

private:
    Color3B to_, from_;
    friend struct HotSteps;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;

private:
    Vec2 position_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
};

// Calls any callable once.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> func);
    bool init(std::function<void()> func);
    void update(float t) override;

private:
    std::function<void()> func_;
};

// Calls with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> func);
    bool init(std::function<void(Node*)> func);
    void update(float t) override;

private:
    std::function<void(Node*)> func_;
};

// Runs its actions one after the other; a zero-duration step runs in the same update in which
// the sequence reaches it. Null entries are skipped.
class Sequence : public ActionInterval {
public:
    template <typename... A> static Sequence* create(A*... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updateTime(t * duration_); }
    void updateTime(double elapsed) override;
    bool takeHotStep(HotStep& s) override;

private:
    ChildActions actions_;
    size_t current_ = 0;
    double currentStart_ = 0; // the sum of the durations before the current action, as added up
    bool currentStarted_ = false;
    friend struct HotSteps;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <typename... A> static Spawn* create(A*... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updateTime(t * duration_); }
    void updateTime(double elapsed) override;

private:
    ChildActions actions_;
    std::vector<bool> finished_;
};

// Runs an action `times` times (up to 4294967295); 0 times is done at once.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool init(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updateTime(t * duration_); }
    void updateTime(double elapsed) override;
    unsigned int getTimes() const { return times_; }

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned int times_ = 0;
    uint64_t completed_ = 0;
};

// Runs an action again and again; never done. Its duration is infinite, so a sequence, spawn or
// repeat holding it runs it for ever too and never reports done.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // Containers drive it by the time since its start.
    void updateTime(double elapsed) override;
    bool isDone() const override { return false; }
    bool takeHotStep(HotStep& s) override;

private:
    FiniteTimeAction* inner_ = nullptr;
    double innerElapsed_ = 0;
    friend struct HotSteps;
};

// Wraps an interval action and changes its pace.
class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* inner);
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    virtual float ease(float t) const = 0;

protected:
    ActionInterval* inner_ = nullptr;
};

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* inner);
    float ease(float t) const override;
};

// Frames of pictures for Animate.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithFiles(const std::vector<std::string>& files, float delayPerUnit,
                                      unsigned int loops = 1);
    bool init() { return true; }
    void addSpriteFrameWithFile(const std::string& file) { files_.push_back(file); }
    void setDelayPerUnit(float delay) { delay_ = delay > 0 ? delay : 0; }
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned int loops) { loops_ = loops; }
    unsigned int getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }
    const std::vector<std::string>& getFiles() const { return files_; }
    double getDuration() const { return static_cast<double>(delay_) * files_.size() * loops_; }

private:
    std::vector<std::string> files_;
    float delay_ = 0;
    unsigned int loops_ = 1;
    bool restore_ = false;
};

// Shows an animation's frames on a sprite; the last frame stays, or with the animation's restore
// flag the sprite's picture from before the start comes back once the last frame has had its time
// (alone or inside a container; an animation stopped early restores nothing).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }

private:
    Animation* animation_ = nullptr;
    int shown_ = -1;
    bool ended_ = false;
    bool restore_ = false;
    Texture2D* original_ = nullptr;
    std::string originalFile_;
};

} // namespace engine

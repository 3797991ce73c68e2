/*
 * Runs each frame: input, clock, updates, scene changes, then drawing. A requested scene only
 * waits in next_ until mainLoop has finished its updates, so the running scene is not torn down in
 * the middle of them. During a transition running_ is the transition itself, and finishTransition
 * puts the incoming scene in its place. Textures that will be needed soon are found by drawing
 * into a collector, held retained in ahead_, and uploaded in the time that drawing leaves over.
 */
#include "engine/runtime/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/Scheduler.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Transition.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <unordered_set>

namespace engine {

Director* Director::getInstance() {
    static Director director;
    return &director;
}

Director::Director() {
    setDesignWindowSize(design_);
    // The dispatcher sees the scene graph through the director.
    EventDispatcher::instance().setSceneGraphView({
        [](const Node* node) { return node->isRunning(); },
        [this] { return running_ ? running_->listInDrawOrder() : std::vector<Node*>{}; },
        [this](Vec2 viewPoint) { return convertToGL(viewPoint); },
    });
}

void Director::runWithScene(Scene* scene) {
    if (running_ || next_) {
        replaceScene(scene);
        return;
    }
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("replaceScene: null scene ignored");
        return;
    }
    // Retained before the waiting request is released, so asking twice for the same scene cannot
    // destroy it. The latest request wins.
    scene->retain();
    safeRelease(next_);
    next_ = scene;
    // The listener hears of the scene behind a transition, not of the transition, along with its
    // duration (0 for a plain change).
    if (onSceneRequested) {
        auto* t = dynamic_cast<TransitionScene*>(scene);
        onSceneRequested(t ? t->getInScene() : scene, t ? t->getDuration() : 0.0f);
    }
}

bool Director::isInTransition() const { return running_ && running_->isTransition(); }

// The policy has no effect here: x and y are scaled independently. Sizes that are not positive are
// ignored, as the conversions divide by them.
void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width <= 0 || height <= 0) return;
    design_ = Size(width, height);
    setDesignWindowSize(design_);
}

void Director::setFrameSize(float width, float height) {
    if (width > 0 && height > 0) frame_ = Size(width, height);
}

// Frame points run down from the top, design points up from the bottom. With a 1024 x 768 design
// in a 2048 x 1536 frame, (512, 384) becomes (256, 576); convertToUI takes it back.
Vec2 Director::convertToGL(const Vec2& p) const {
    return {p.x * design_.width / frame_.width, design_.height - p.y * design_.height / frame_.height};
}

Vec2 Director::convertToUI(const Vec2& p) const {
    return {p.x * frame_.width / design_.width, (design_.height - p.y) * frame_.height / design_.height};
}

// Call only while running_ is a transition, as the cast is unchecked. The incoming scene is
// retained before the transition is released, which might hold the last reference to it, and
// running_ is switched first so that the exit and enter hooks already see the new scene.
void Director::finishTransition() {
    auto* t = static_cast<TransitionScene*>(running_);
    Scene* in = t->getInScene();
    in->retain();
    running_ = in;
    t->onExitTransitionDidStart();
    t->onExit();
    t->release();
    in->onEnterTransitionDidFinish();
    transitionElapsed_ = 0;
    if (onSceneEntered) onSceneEntered(in);
}

void Director::setNextScene() {
    // A request during a transition: the transition ends at once and the new request follows it.
    if (isInTransition()) finishTransition();

    // The reference held by next_ passes to running_. Clearing next_ before any hook runs means
    // that a replaceScene made from a hook stays waiting for the next frame instead of being lost.
    Scene* incoming = next_;
    next_ = nullptr;
    auto* transition = incoming->isTransition() ? static_cast<TransitionScene*>(incoming) : nullptr;
    if (transition) {
        transition->begin(running_);
        Scene* old = running_;
        running_ = transition;
        transitionElapsed_ = 0;
        transition->onEnter();
        // The old scene keeps running until the transition ends; the transition holds it now.
        safeRelease(old);
        // A transition without duration begins and ends within this call, so it is never drawn.
        if (transition->getDuration() <= 0) finishTransition();
        return;
    }
    // The old scene leaves completely before the new one enters. If both are the same scene it
    // survives the release, since the request held a reference of its own.
    if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
        running_->release();
    }
    running_ = incoming;
    if (!running_->isRunning()) running_->onEnter();
    running_->onEnterTransitionDidFinish();
    if (onSceneEntered) onSceneEntered(running_);
}

void Director::mainLoop(float dt) {
    if (dt < 0) dt = 0;
    // Input belongs to the moment the frame starts; the update then carries the clock to its end.
    EventDispatcher::instance().deliverQueued();
    clock::advance(dt);
    ++frames_;
    // A pause stops the scheduler and the transition's progress; input, the clock, scene changes
    // and drawing go on.
    if (!paused_) {
        Scheduler::instance().update(dt);
        if (isInTransition()) {
            transitionElapsed_ += dt;
            auto* t = static_cast<TransitionScene*>(running_);
            // The small slack keeps rounding in the summed steps from costing another frame:
            // 0.9999995 of a 1 second transition counts as finished.
            if (transitionElapsed_ + 1e-6 >= t->getDuration()) finishTransition();
        }
    }
    if (next_) setNextScene();
    AutoreleasePool::instance().drain();
    if (renderer_.getBackend())
        drawScene();
    else
        TextureCache::getInstance()->takeShowSoon(); // nothing draws them here
}

namespace {
// Notes the textures of a frame and draws nothing.
class TextureCollector : public RenderBackend {
public:
    void beginFrame(Color4B) override {}
    void drawTriangles(Texture2D* texture, BlendMode, const Vertex*, int, const int*, int) override {
        // The set turns repeats away, while the vector keeps the order in which the frame first
        // uses the textures.
        if (texture && seen_.insert(texture).second) textures.push_back(texture);
    }
    void endFrame() override {}
    void releaseTexture(Texture2D&) override {}
    std::vector<Texture2D*> textures;

private:
    std::unordered_set<Texture2D*> seen_;
};
} // namespace

void Director::drawRunning() {
    if (isInTransition()) {
        auto* t = static_cast<TransitionScene*>(running_);
        // For example, 0.5 s into a 2 s transition gives 0.25.
        const float progress =
            t->getDuration() > 0 ? static_cast<float>(transitionElapsed_ / t->getDuration()) : 1.f;
        t->drawTransition(renderer_, progress);
    } else if (running_) {
        running_->visit(renderer_, AffineTransform::identity(), 255);
    }
    renderer_.flush();
}

// A new scene's first frame: its pictures go to the backend all at once, so that it can decode them
// side by side rather than one by one as the frame reaches them.
void Director::prepareTextures(RenderBackend* backend) {
    // drawScene compares against these two, so this runs once for a scene and backend. The end of
    // a transition changes running_ and so brings the incoming scene here too.
    prepared_ = running_;
    preparedFor_ = backend;
    TextureCollector collector;
    renderer_.setBackend(&collector);
    drawRunning();
    // The real backend has to be back before the collector, a local object, goes away.
    renderer_.setBackend(backend);
    if (!collector.textures.empty()) backend->prepareTextures(collector.textures);
    // A fade's first half hides the new scene: its pictures are decoded on the texture cache's
    // workers meanwhile and uploaded a little each frame, so that no frame decodes them all.
    auto* t = isInTransition() ? static_cast<TransitionScene*>(running_) : nullptr;
    if (!t || !t->getInScene() || t->getDuration() <= 0) return;
    TextureCollector coming;
    renderer_.setBackend(&coming);
    t->getInScene()->visit(renderer_, AffineTransform::identity(), 255);
    renderer_.flush();
    renderer_.setBackend(backend);
    addAhead(backend, coming.textures);
}

void Director::addAhead(RenderBackend* backend, const std::vector<Texture2D*>& textures) {
    std::vector<std::string> files;
    for (Texture2D* texture : textures) {
        // Skips textures this backend already holds and those already waiting, so each entry in
        // ahead_ stands for exactly one retain.
        if (texture->handleFor(backend) || std::find(ahead_.begin(), ahead_.end(), texture) != ahead_.end())
            continue;
        texture->retain();
        ahead_.push_back(texture);
        // A texture that has its pixels needs no decoding, only the upload.
        if (!texture->hasPixels()) files.push_back(texture->getPath());
    }
    TextureCache::getInstance()->decodeAhead(files);
}

void Director::takeShowSoon(RenderBackend* backend) {
    TextureCache* cache = TextureCache::getInstance();
    const std::vector<std::string> names = cache->takeShowSoon();
    if (names.empty()) return;
    std::vector<Texture2D*> textures;
    for (const std::string& name : names)
        if (Texture2D* texture = cache->addImageQuietly(name)) textures.push_back(texture);
    addAhead(backend, textures);
}

void Director::uploadAhead(RenderBackend* backend) {
    // What the last frame's drawing left of the frame, at most kAheadSecondsPerFrame.
    const double seconds = std::min(kAheadSecondsPerFrame, kDrawAndAheadSeconds - lastDrawSeconds_);
    if (seconds <= 0) return;
    // The backend removes from this copy what it no longer needs to be given. Whatever is missing
    // from it afterwards has its retain given back, and the rest waits for a later frame.
    std::vector<Texture2D*> left = ahead_;
    backend->uploadAhead(left, seconds);
    for (Texture2D* texture : ahead_)
        if (std::find(left.begin(), left.end(), texture) == left.end()) texture->release();
    ahead_ = std::move(left);
}

void Director::prepareComingFrame(RenderBackend* backend, double spent) {
    // The scene behind the fade's first half, drawn to nothing: the backend makes ready what its
    // first shown frame will need (the software one stretches its scaled pictures).
    if (!isInTransition()) return;
    auto* t = static_cast<TransitionScene*>(running_);
    // Only the first half counts: for a 1 s transition this work stops at 0.5 s.
    if (!t->getInScene() || transitionElapsed_ >= t->getDuration() / 2) return;
    // `spent` is what uploading has already used in this frame, so both kinds of work ahead come
    // out of the time left beside drawing.
    const double seconds = std::min(kAheadSecondsPerFrame, kDrawAndAheadSeconds - lastDrawSeconds_ - spent);
    // After a refusal nothing was begun, so endAhead is not called. Otherwise the visit must be
    // flushed before endAhead, while the backend still takes draws as preparation.
    if (seconds <= 0 || !backend->beginAhead(seconds)) return;
    t->getInScene()->visit(renderer_, AffineTransform::identity(), 255);
    renderer_.flush();
    backend->endAhead();
}

void Director::dropAhead() {
    for (Texture2D* texture : ahead_)
        texture->release();
    ahead_.clear();
}

void Director::drawScene() {
    RenderBackend* backend = renderer_.getBackend();
    if (!backend) return;
    if (backend != preparedFor_) dropAhead(); // uploads belong to one backend
    // On a first frame the work ahead is skipped, as prepareTextures already does its share; what
    // it queued is uploaded from the next frame on.
    const bool firstFrame = running_ != prepared_ || backend != preparedFor_;
    if (firstFrame) prepareTextures(backend);
    takeShowSoon(backend);
    const auto start = std::chrono::steady_clock::now();
    if (!firstFrame && !ahead_.empty()) uploadAhead(backend);
    if (!firstFrame)
        prepareComingFrame(backend,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Timed apart from the work ahead, so that the next frame's allowance depends on the cost of
    // drawing alone.
    const auto drawStart = std::chrono::steady_clock::now();
    renderer_.resetCounters();
    backend->beginFrame({0, 0, 0, 255});
    drawRunning();
    backend->endFrame();
    lastDrawSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - drawStart).count();
}

void Director::reset() {
    dropAhead();
    // Forgotten so that a later scene which happens to get the old one's address still counts as
    // new.
    prepared_ = nullptr;
    preparedFor_ = nullptr;
    safeRelease(next_);
    if (running_) {
        Scene* scene = running_;
        // Cleared before the exit hooks, so that scene lookups through the director find no scene
        // while this one is taken down. A transition is dropped as it stands, without
        // finishTransition.
        running_ = nullptr;
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
        scene->release();
    }
    transitionElapsed_ = 0;
    paused_ = false;
    // The shared managers are emptied after the scene has exited, which also removes whatever its
    // exit hooks may have added.
    ActionManager::instance().removeAllActions();
    Scheduler::instance().unscheduleAll();
    EventDispatcher::instance().removeAllEventListeners();
    EventDispatcher::instance().setInputLocked(false);
    EventDispatcher::instance().setEnabled(true);
    EventDispatcher::instance().forgetInput();
    AutoreleasePool::instance().drain();
    frames_ = 0;
    clock::reset();
}

} // namespace engine

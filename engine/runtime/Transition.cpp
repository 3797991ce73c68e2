#include "engine/runtime/Transition.h"

#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/runtime/Director.h"

#include <cmath>

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene) {
        log("transition: null scene");
        return false;
    }
    Scene::init();
    duration_ = duration > 0 ? duration : 0;
    in_ = scene;
    in_->retain();
    return true;
}

TransitionScene::~TransitionScene() {
    safeRelease(in_);
    safeRelease(out_);
}

void TransitionScene::begin(Scene* outgoing) {
    out_ = outgoing;
    safeRetain(out_);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // The game's own switch may go on and off while the fade runs; the lock holds regardless.
    EventDispatcher::instance().setInputLocked(true);
    // A transition to the running scene leaves that scene as it is.
    if (out_ && out_ != in_) out_->onExitTransitionDidStart();
    if (!in_->isRunning()) in_->onEnter();
}

void TransitionScene::end() {
    if (out_ == in_) {
        safeRelease(out_);
    } else if (out_) {
        if (out_->isRunning()) out_->onExit();
        out_->cleanup();
        safeRelease(out_);
    }
    EventDispatcher::instance().setInputLocked(false);
    EventDispatcher::instance().setEnabled(true);
}

void TransitionScene::onExit() {
    Scene::onExit();
    end();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // Torn down before it finished: the incoming scene never became the running scene.
    if (in_ && in_->isRunning() && Director::getInstance()->getRunningScene() != in_) {
        in_->onExit();
        in_->cleanup();
    }
}

TransitionRoundFade* TransitionRoundFade::create(float duration, Scene* scene) {
    auto* t = new TransitionRoundFade();
    if (!t->initWithDuration(duration, scene)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

float TransitionRoundFade::irisRadius(float progress, Size window) {
    const float full = std::sqrt(window.width * window.width + window.height * window.height) / 2;
    const float p = progress < 0 ? 0 : (progress > 1 ? 1 : progress);
    return p < 0.5f ? full * (1 - 2 * p) : full * (2 * p - 1);
}

void TransitionRoundFade::drawTransition(Renderer& renderer, float progress) {
    Scene* shown = progress < 0.5f ? out_ : in_;
    if (shown) shown->visit(renderer, AffineTransform::identity(), 255);
    const Size win = Director::getInstance()->getWinSize();
    const float r = irisRadius(progress, win);
    constexpr int kSegments = 64;
    // The ring's outer edge just beyond the window's corners: the same black pixels, but far smaller
    // triangles for a rasteriser that walks each triangle's bounding box.
    const float full = std::sqrt(win.width * win.width + win.height * win.height) / 2;
    const float outer = full / std::cos(kPi / kSegments) + 2;
    const Vec2 c(win.width / 2, win.height / 2);
    Vertex v[kSegments * 2];
    int idx[kSegments * 6];
    for (int i = 0; i < kSegments; ++i) {
        const float a = 2 * kPi * i / kSegments;
        const float ca = std::cos(a), sa = std::sin(a);
        v[2 * i] = {c.x + ca * r, c.y + sa * r, 0, 0, 0, 0, 0, 255};
        v[2 * i + 1] = {c.x + ca * outer, c.y + sa * outer, 0, 0, 0, 0, 0, 255};
        const int j = (i + 1) % kSegments;
        const int q[6] = {2 * i, 2 * i + 1, 2 * j, 2 * j, 2 * i + 1, 2 * j + 1};
        for (int k = 0; k < 6; ++k)
            idx[i * 6 + k] = q[k];
    }
    renderer.addTriangles(nullptr, BlendMode::Alpha, v, kSegments * 2, idx, kSegments * 6);
}

} // namespace engine

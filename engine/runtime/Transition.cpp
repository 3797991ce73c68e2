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
    const float cosHalfStep = std::cos(kPi / kSegments);
    const Vec2 c(win.width / 2, win.height / 2);
    // Black outside the iris: a ring of triangles from the iris out to a polygon that holds the square
    // of half side r + 2 around the centre, and four rectangles for the rest of the window, each a
    // point into its neighbours (no seam between them) and a point clear of the iris. A rasteriser
    // that walks each triangle's bounding box does little for short ring slivers; the rectangles go
    // to the backend as rectangles, which the software renderer fills many times faster.
    const float full = std::sqrt(win.width * win.width + win.height * win.height) / 2;
    const float half = r + 2;
    float outer = half * std::sqrt(2.f) / cosHalfStep + 2;
    const bool rects = outer < full / cosHalfStep + 2;
    if (!rects) outer = full / cosHalfStep + 2; // the ring alone reaches past the window's corners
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
    if (rects) {
        const float xl = c.x - half, xr = c.x + half, yb = c.y - half, yt = c.y + half;
        // Past the window's edges by a point: a rasteriser leaves out the pixels on a right or top edge.
        const float l = -1, rt = win.width + 1, bt = -1, tp = win.height + 1;
        const float box[4][4] = {{l, bt, rt, yb + 1},   // below the square
                                 {l, yt - 1, rt, tp},   // above it
                                 {l, yb, xl + 1, yt},   // left of it
                                 {xr - 1, yb, rt, yt}}; // right of it
        Rect fills[4];
        int count = 0;
        for (const auto& b : box)
            if (b[2] > b[0] && b[3] > b[1]) fills[count++] = Rect(b[0], b[1], b[2] - b[0], b[3] - b[1]);
        renderer.addFilledRects(fills, count, {0, 0, 0, 255});
    }
}

} // namespace engine

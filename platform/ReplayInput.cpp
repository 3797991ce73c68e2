/*
 * Turns one replay event into the engine calls that live input would cause. Touches and the back
 * key are only queued in the shared dispatcher, while background and foreground call the
 * application at once.
 */
#include "ReplayInput.h"

#include "GameApplication.h"
#include "Replay.h"

#include "engine/input/EventDispatcher.h"

namespace {
// The design height flips y: a replay point at y 0, the bottom edge, becomes view y 768, and one
// at 768 becomes 0.
constexpr double kDesignHeight = 768;
}

void deliverReplayEvent(const ReplayEvent& e, GameApplication& app) {
    auto& input = engine::EventDispatcher::instance();
    // Replay points are design points, y up; the dispatcher takes view points, y down.
    const engine::Vec2 view(e.x, static_cast<float>(kDesignHeight - e.y));
    switch (e.kind) {
    case ReplayEvent::Kind::TouchBegan:
        input.queueTouch(engine::TouchPhase::Began, e.id, view);
        break;
    case ReplayEvent::Kind::TouchMoved:
        input.queueTouch(engine::TouchPhase::Moved, e.id, view);
        break;
    case ReplayEvent::Kind::TouchEnded:
        input.queueTouch(engine::TouchPhase::Ended, e.id, view);
        break;
    case ReplayEvent::Kind::KeyBack:
        // Press and release are queued together, so one KeyBack event is a whole key stroke.
        input.queueKey(engine::KeyCode::KEY_BACK, true);
        input.queueKey(engine::KeyCode::KEY_BACK, false);
        break;
    case ReplayEvent::Kind::Background:
        app.applicationDidEnterBackground();
        break;
    case ReplayEvent::Kind::Foreground:
        app.applicationWillEnterForeground();
        break;
    case ReplayEvent::Kind::Shot:
    case ReplayEvent::Kind::Quit:
        break;
    }
}

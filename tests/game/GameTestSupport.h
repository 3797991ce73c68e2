#pragma once
#include "GameApplication.h"
#include "platform/RecordingHost.h"
#include "platform/Trace.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Math.h"
#include "engine/input/EventDispatcher.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gametest {

inline constexpr float kFrame = 1.0f / 60;

// Search path of the scene tests: the real assets.
std::vector<std::string> gameSearchPaths();

// A fresh game world for each test: a reset director and globals, the recording audio backend, the
// recording host, a temporary writable folder with its own store, a GameApplication object, and a
// trace of every log line, scene change, audio call, store write and host call ("<time> <kind> <detail>").
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes `scene` the running scene without a transition and steps one frame so it is entered.
    engine::Scene* run(engine::Scene* scene);
    // The running scene's layer as T (null when it is not one).
    template <typename T> T* runningLayer() const {
        engine::Scene* s = engine::Director::getInstance()->getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(s->getChildren().front());
    }
    // Class name of the running scene's layer ("" when there is none).
    std::string runningClass() const;

    static void step(int frames = 1);
    // Steps whole frames until `seconds` of game time have passed.
    static void stepSeconds(double seconds);
    static double now();

    // Immediate input at a point of the design window (origin bottom-left).
    static void touchBegan(engine::Vec2 p, int id = 0);
    static void touchMoved(engine::Vec2 p, int id = 0);
    static void touchEnded(engine::Vec2 p, int id = 0);
    static void tap(engine::Vec2 p, int id = 0);
    static void keyBack();
    // A touch at a design window point, for calling a screen's handlers directly.
    static engine::Touch touchAt(engine::Vec2 p);
    // The window point of the centre of a node's bounding box.
    static engine::Vec2 centreOf(const engine::Node* node);

public:
    // A node's bounding box in window points (its four corners through the parent's transform).
    static engine::Rect windowBoxOf(const engine::Node* node);
    // A rectangle in `space`'s coordinates, in window points (its four corners through `space`).
    static engine::Rect windowRectOf(const engine::Node* space, const engine::Rect& rect);
    // True when the node's whole box lies inside the 1024 x 768 window, edges included.
    static bool wholeInWindow(const engine::Node* node);

protected:
    // Trace queries: lines containing `part` (after line index `from`).
    bool traced(const std::string& part, size_t from = 0) const;
    size_t count(const std::string& part, size_t from = 0) const;
    std::vector<std::string> linesWith(const std::string& part, size_t from = 0) const;
    // Index to pass as `from` for "after now".
    size_t mark() const { return trace.lines().size(); }
    // Time of the first line containing `part` after `from`, or -1.
    double timeOf(const std::string& part, size_t from = 0) const;
    std::string dumpTrace(size_t from = 0) const;

    engine::RecordingAudioBackend* audio = nullptr;
    RecordingHost host;
    TraceWriter trace;
    std::unique_ptr<GameApplication> app;
    std::string writableDir;
};

// A scene test whose touches are given in the scene layer's coordinates; every touch must land
// inside the window.
class LayerTouchTest : public GameTest {
protected:
    virtual const engine::Node* touchLayer() const = 0;

    engine::Vec2 win(engine::Vec2 local) const;
    void begin(engine::Vec2 local, int id = 0) { touchBegan(win(local), id); }
    void move(engine::Vec2 local, int id = 0) { touchMoved(win(local), id); }
    void end(engine::Vec2 local, int id = 0) { touchEnded(win(local), id); }
    void tapAt(engine::Vec2 local) {
        begin(local);
        end(local);
    }
    // The points a finger passes dragged along `corners`, one every `step` or so, corners included.
    static std::vector<engine::Vec2> walk(const std::vector<engine::Vec2>& corners, float step = 8);
    // The first of four ways from `from` to `goal` (straight, by either corner, or by the height
    // `corridor`), walked, that `blocked` does not refuse; empty when it refuses them all.
    static std::vector<engine::Vec2>
    clearRoute(engine::Vec2 from, engine::Vec2 goal, float corridor,
               const std::function<bool(const std::vector<engine::Vec2>&)>& blocked);
    // A finger put down at `from` and dragged along `path` until `done` holds; lifted where it stopped.
    void dragUntil(engine::Vec2 from, const std::vector<engine::Vec2>& path,
                   const std::function<bool()>& done);
};

} // namespace gametest

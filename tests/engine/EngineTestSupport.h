#pragma once
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enginetest {

inline constexpr float kFrame = 1.0f / 60;

// A fresh director with a running empty scene; the log is captured.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        oldSink_ = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        step();
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::setLogSink(oldSink_);
    }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->mainLoop(kFrame);
    }
    // Touch at a point of the design window (origin bottom-left), delivered at once.
    static void touch(engine::TouchPhase phase, float x, float y, int id = 0) {
        engine::EventDispatcher::instance().dispatchTouch(phase, id, {x, y}, {x, 768 - y});
    }
    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    engine::Scene* scene = nullptr;
    std::vector<std::string> logLines;

private:
    engine::LogSink oldSink_;
};

// Counts live instances, to prove nothing leaks.
template <typename Base> class Counted : public Base {
public:
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    static Counted* create() { return engine::createObject<Counted>(); }
};

} // namespace enginetest

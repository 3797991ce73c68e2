#pragma once
#include "engine/scene/Scene.h"

namespace engine {

// Shows the change from the running scene to a new one over a duration. The new scene is entered
// when the transition starts, the old one leaves when it ends. The dispatcher's input lock is on in
// between; at the end it is off and the game's switch is on.
class TransitionScene : public Scene {
public:
    bool initWithDuration(float duration, Scene* scene);
    ~TransitionScene() override;
    bool isTransition() const override { return true; }
    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    float getDuration() const { return duration_; }

    // Called by the director.
    void begin(Scene* outgoing);
    void end();
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    virtual void drawTransition(Renderer& renderer, float progress) = 0;

protected:
    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    float duration_ = 0;
};

// A black iris closes on the old scene towards the window centre during the first half and opens
// on the new one during the second.
class TransitionRoundFade : public TransitionScene {
public:
    static TransitionRoundFade* create(float duration, Scene* scene);
    void drawTransition(Renderer& renderer, float progress) override;
    // Radius of the iris' hole at a progress from 0 to 1.
    static float irisRadius(float progress, Size window);
};

} // namespace engine

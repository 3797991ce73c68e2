#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Scene.h"

// A transparent layer that shows one particle burst with its sound when asked: the tool burst at a
// given place or the heart burst at the window centre. Each burst stays on the layer for the scene's
// life.
class ParticleSetup : public engine::Layer {
public:
    static ParticleSetup* create();
    bool init() override;

    // Asks for a burst `delay` seconds from now. The kind and place are read when it fires, so a
    // second request while one is pending replaces it. `position` is in this layer's space and is
    // not used by the heart burst.
    void ResetParticle(bool heart, engine::Vec2 position, float delay);
    // The scheduled burst itself.
    void ResetTimer();

    bool getPhaseBurst() const { return phaseBurst; }
    const engine::Vec2& getBurstPosition() const { return burstPosition; }

    static constexpr int kToolBurstZ = 10000;
    static constexpr int kHeartBurstZ = 9990;

private:
    bool phaseBurst = false;
    engine::Vec2 burstPosition{0, 0};
};

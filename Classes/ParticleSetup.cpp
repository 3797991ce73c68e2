/*
 * Shows a particle burst with its sound after a delay. ResetParticle stores the kind and place and
 * schedules ResetTimer, which reads them back, picks one of the two BurstKind rows and adds the
 * new burst to this layer.
 */
#include "ParticleSetup.h"

#include "GameApplication.h"

#include "engine/audio/AudioEngine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Director.h"

using namespace engine;

namespace {

struct BurstKind {
    const char* sound;
    const char* particleFile;
    int z;
};

// Tool burst, heart burst.
constexpr BurstKind kToolBurst{"Tool Complate Particle.mp3", "ToolCompleteParticle.plist",
                               ParticleSetup::kToolBurstZ};
constexpr BurstKind kHeartBurst{"PhaseCompleteParticle.mp3", "HeartParticle.plist",
                                ParticleSetup::kHeartBurstZ};

} // namespace

ParticleSetup* ParticleSetup::create() { return createObject<ParticleSetup>(); }

bool ParticleSetup::init() { return Layer::init(); }

void ParticleSetup::ResetParticle(bool heart, Vec2 position, float delay) {
    phaseBurst = heart;
    burstPosition = position;
    // The lambda captures nothing but this, so the kind and place come from the members when it
    // fires: a heart request followed by a tool request before the delay is up gives one tool
    // burst.
    scheduleOnce([this](float) { ResetTimer(); }, delay, "ResetTimer");
}

void ParticleSetup::ResetTimer() {
    const BurstKind& kind = phaseBurst ? kHeartBurst : kToolBurst;
    AudioEngine::getInstance().playEffect(kind.sound, false, 1.0f, 0.0f, 1.0f);
    ParticleSystemQuad* burst = ParticleSystemQuad::create(kind.particleFile);
    if (!burst) return; // a missing particle file shows nothing; the sound still plays
    burst->setScale(POSX, POSY);
    if (phaseBurst) {
        const Size win = Director::getInstance()->getWinSize();
        burst->setPosition(win.width / 2, win.height / 2);
    } else {
        burst->setPosition(burstPosition);
    }
    addChild(burst, kind.z);
}

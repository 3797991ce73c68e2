// The completion particle layer: one burst per request, read when it fires.
#include "GameTestSupport.h"

#include "ParticleSetup.h"

#include "engine/particles/ParticleSystem.h"

#include <vector>

using namespace engine;

namespace {

// Runs a new layer in a scene of its own for each test. The scene holds the layer, and the tests
// reach it through a plain pointer.
class ParticleSetupTest : public gametest::GameTest {
protected:
    void SetUp() override {
        gametest::GameTest::SetUp();
        Scene* scene = Scene::create();
        layer = ParticleSetup::create();
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
        run(scene);
    }

    // Gives the bursts in the order of the layer's children, leaving out children of other types.
    // The tests index into this list, taking it as the order of firing.
    std::vector<const ParticleSystemQuad*> bursts() const {
        std::vector<const ParticleSystemQuad*> out;
        for (const Node* child : layer->getChildren())
            if (auto* p = dynamic_cast<const ParticleSystemQuad*>(child)) out.push_back(p);
        return out;
    }

    ParticleSetup* layer = nullptr;
};

// Even a delay of 0 waits for the next tick: neither the burst nor its sound may come from within
// the call.
TEST_F(ParticleSetupTest, StartsEmptyAndShowsTheToolBurstOnTheNextTick) {
    EXPECT_TRUE(bursts().empty());
    layer->ResetParticle(false, {300, 200}, 0);
    EXPECT_TRUE(bursts().empty());
    EXPECT_FALSE(traced("effect play Tool Complate Particle.mp3"));
    step();
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts()[0]->getPosition(), Vec2(300, 200));
    EXPECT_EQ(bursts()[0]->getLocalZOrder(), ParticleSetup::kToolBurstZ);
    EXPECT_EQ(count("effect play Tool Complate Particle.mp3"), 1u);
}

// The step after each request lets it fire. Without it the next request would change the pending
// one instead of adding a burst.
TEST_F(ParticleSetupTest, EachFiredRequestLeavesItsOwnBurst) {
    const Vec2 points[] = {{100, 100}, {500, 300}, {900, 600}};
    for (Vec2 p : points) {
        layer->ResetParticle(false, p, 0);
        step();
    }
    ASSERT_EQ(bursts().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(bursts()[i]->getPosition(), points[i]) << i;
}

// The heart is asked for at (100, 100) but appears at (512, 384), the middle of a 1024 by 768
// picture.
TEST_F(ParticleSetupTest, HeartBurstIgnoresThePositionAndLiesBelowToolBursts) {
    layer->ResetParticle(false, {100, 100}, 0);
    step();
    layer->ResetParticle(true, {100, 100}, 0);
    step();
    ASSERT_EQ(bursts().size(), 2u);
    const ParticleSystemQuad* heart = bursts()[1];
    EXPECT_EQ(heart->getPosition(), Vec2(512, 384));
    EXPECT_EQ(heart->getLocalZOrder(), ParticleSetup::kHeartBurstZ);
    EXPECT_LT(heart->getLocalZOrder(), bursts()[0]->getLocalZOrder());
    EXPECT_EQ(count("effect play PhaseCompleteParticle.mp3"), 1u);
}

// The second call comes 0.2 s into a wait of 0.5 s. By 1.2 s there is a single burst, with the
// kind and place of the second request, and the tool sound has never played.
TEST_F(ParticleSetupTest, SecondRequestWhilePendingChangesThePendingBurst) {
    layer->ResetParticle(false, {100, 100}, 0.5f);
    stepSeconds(0.2);
    layer->ResetParticle(true, {700, 700}, 0.5f);
    stepSeconds(1.0);
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts()[0]->getPosition(), Vec2(512, 384));
    EXPECT_FALSE(traced("Tool Complate Particle.mp3"));
}

// The pointer is cleared because the scene may have held the last reference. The steps then run
// well past the 0.5 s at which the burst was due.
TEST_F(ParticleSetupTest, PendingBurstDiesWithTheLayer) {
    layer->ResetParticle(false, {100, 100}, 0.5f);
    layer->removeFromParent();
    layer = nullptr;
    stepSeconds(1.0);
    EXPECT_FALSE(traced("Tool Complate Particle.mp3"));
}

} // namespace

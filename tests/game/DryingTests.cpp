// The cloth drying scene played through its touch listener, at points taken from its objects.
#include "GameTestSupport.h"
#include "HintArrowCheck.h"
#include "WindowChecks.h"

#include "ClothDryingView.h"
#include "HintAnimation.h"
#include "ParticleSetup.h"

#include "engine/actions/Actions.h"
#include "engine/input/EventListener.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

class DryingTest : public gametest::LayerTouchTest {
protected:
    void SetUp() override {
        gametest::LayerTouchTest::SetUp();
        run(ClothDryingView::createScene());
        view = runningLayer<ClothDryingView>();
        ASSERT_NE(view, nullptr);
        step(5);
    }

    const engine::Node* touchLayer() const override { return view; }

    // Where every basket cloth lies.
    static Vec2 basketSpot() { return {153 - 132, 200}; }

    // Drags from `from` to `to` and lets go there.
    void drag(Vec2 from, Vec2 to) {
        begin(from);
        move(to);
        end(to);
    }
    // Hands the cloth under `from` to the princess and waits until it is pegged.
    void handOver(Vec2 from) {
        drag(from, view->handOverPoint());
        stepSeconds(2.1);
    }

    float slotAlpha(int i) {
        return view->getPrincess()->findSlot("Cloth_" + std::to_string(i + 1))->color.a;
    }

    int burstsOnParticleLayer() const { return static_cast<int>(view->getParticles()->getChildrenCount()); }

    ClothDryingView* view = nullptr;
};

TEST_F(DryingTest, EntersWithTheBasketFullTheLineEmptyAndTheSceneryMoving) {
    for (int i = 0; i < ClothDryingView::kClothes; ++i) {
        EXPECT_EQ(view->getBasketCloth(i)->getPosition(), Vec2(153 - 132, 200)) << i;
        EXPECT_EQ(view->getBasketCloth(i)->getOpacity(), 255) << i;
        EXPECT_FALSE(view->getHungCloth(i)->isVisible()) << i;
        EXPECT_EQ(slotAlpha(i), 0.0f) << i;
    }
    for (int k = 0; k < ClothDryingView::kClips; ++k)
        EXPECT_TRUE(view->getClothClip(k)->isVisible()) << k;
    // The top cloth pulses; the others lie still.
    EXPECT_EQ(view->getBasketCloth(0)->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(view->getBasketCloth(1)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(view->getClock()->getPosition(), Vec2(512, -300));
    EXPECT_EQ(view->getShadow()->getParent(), view->getPrincess());
    EXPECT_EQ(view->getTree()->getPosition(), Vec2(113 - 132, 546 - 200));
    EXPECT_EQ(view->getWater()->getScaleX(), 1.3f);
    EXPECT_EQ(view->getBackButton()->getLocalZOrder(), 2);
    EXPECT_EQ(view->getPrincess()->getCurrent(1)->getAnimation()->getName(), "Idle");
    EXPECT_EQ(view->getSun()->getCurrent(1)->getAnimation()->getName(), "Tap");

    const std::string first = view->getWater()->getFileName();
    const float tilt = view->getTree()->getRotation();
    stepSeconds(1.0);
    EXPECT_NE(view->getWater()->getFileName(), first);
    EXPECT_NE(view->getTree()->getRotation(), tilt);
    EXPECT_EQ(count("effect play Hang these cloths on the thread.mp3"), 1u);
}

TEST_F(DryingTest, CloudsStartFiveSecondsApartDrift1500AndJumpBack) {
    const double entered = now();
    // Cloud 1 starts at once and leaves after its 3 s wait; cloud 2 only 5 s later.
    stepSeconds(3.5);
    EXPECT_LT(view->getCloud(0)->getPositionX(), 1300);
    stepSeconds(4.0); // 7.5 s: cloud 2 started at 5 s, drifting since 8 s
    EXPECT_EQ(view->getCloud(1)->getPosition(), view->cloudStartOf(1));
    stepSeconds(1.0);
    EXPECT_LT(view->getCloud(1)->getPositionX(), 1300);
    // Cloud 1 reaches x - 1500 at 25 s and is back at its start right after.
    stepSeconds(25.0 - (now() - entered) - 0.1);
    EXPECT_NEAR(view->getCloud(0)->getPositionX(), 1300 - 1500, 10);
    stepSeconds(0.2);
    EXPECT_EQ(view->getCloud(0)->getPosition(), view->cloudStartOf(0));
    EXPECT_EQ(view->getCloud(1)->getScale(), 0.8f);
    EXPECT_EQ(view->getCloud(2)->getScale(), 0.6f);
}

TEST_F(DryingTest, PickingTestsTheClothesFromTheTopDown) {
    struct Case {
        const char* what;
        Vec2 offset; // from the basket spot
        int picked;
    };
    // Cloth 1 (160 x 104) reaches 5 points further right than cloth 0 (150 x 100) above it.
    const Case cases[] = {
        {"on the top cloth", {0, 0}, 0},
        {"beside the top cloth, on the larger one below", {78, 0}, 1},
        {"beside every cloth", {0, 120}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const size_t from = mark();
        begin(basketSpot() + c.offset);
        EXPECT_EQ(view->getDragIndex(), c.picked);
        EXPECT_EQ(view->getIsCarrying(), c.picked >= 0);
        EXPECT_EQ(count("effect play Tap Button.mp3", from), c.picked >= 0 ? 1u : 0u);
        end(basketSpot() + c.offset);
    }
}

TEST_F(DryingTest, HandedOverClothIsCarriedToTheNextPlaceAndPegged) {
    const size_t from = mark();
    begin(basketSpot());
    Sprite* hint = view->getHintOverlay()->getHintArrow();
    step();
    EXPECT_EQ(hint->getOpacity(), 255);
    EXPECT_TRUE(gametest::arrowPointsAt(hint, view->getPrincess()->getBoundingBox()));
    EXPECT_EQ(view->getBasketCloth(0)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(view->getBasketCloth(0)->getScale(), 1.0f);
    move(view->handOverPoint());
    EXPECT_EQ(view->getBasketCloth(0)->getOpacity(), 250);
    EXPECT_EQ(view->getBasketCloth(0)->getLocalZOrder(), 10);
    EXPECT_FALSE(view->getBackButton()->isVisible());
    end(view->handOverPoint());

    EXPECT_TRUE(view->getBackButton()->isVisible());
    EXPECT_TRUE(traced("effect play object Put.mp3", from));
    EXPECT_EQ(view->getBasketCloth(0)->getPosition(), Vec2(100000, 100000));
    EXPECT_EQ(view->getBasketCloth(0)->getLocalZOrder(), 1);
    EXPECT_EQ(hint->getPosition(), HintAnimation::kParked);
    EXPECT_EQ(slotAlpha(0), 1.0f);
    EXPECT_TRUE(view->getIsPlaying());

    // Walking for 1 s, then the pegging gesture for 1 s; nothing can be picked meanwhile.
    stepSeconds(0.5);
    begin(basketSpot());
    EXPECT_EQ(view->getDragIndex(), -1);
    end(basketSpot());
    stepSeconds(0.6);
    EXPECT_EQ(view->getWalker()->getPosition(), Vec2(98, 0));
    EXPECT_EQ(view->getPrincess()->getCurrent(1)->getAnimation()->getName(), "Cloth");
    EXPECT_FALSE(traced("effect play clip.mp3", from));
    stepSeconds(1.0);
    EXPECT_EQ(count("effect play clip.mp3", from), 1u);
    EXPECT_EQ(view->getHungCount(), 1);
    EXPECT_TRUE(view->getHungCloth(0)->isVisible());
    EXPECT_EQ(slotAlpha(0), 0.0f);
    EXPECT_FALSE(view->getIsCarrying());
    // The burst above the cloth's place, with its sound.
    ASSERT_EQ(burstsOnParticleLayer(), 1);
    EXPECT_EQ(view->getParticles()->getChildren().front()->getPosition(), Vec2(112, 417 + 140));
    EXPECT_TRUE(traced("effect play Tool Complate Particle.mp3", from));
    // The shadow is her child and went with her.
    EXPECT_EQ(view->getShadow()->getPosition(), Vec2(-20, 60));
    EXPECT_EQ(centreOf(view->getShadow()).x, view->convertToWorldSpace(Vec2(98 - 20, 60)).x);
}

TEST_F(DryingTest, WalkFollowsTheCountWhileTheLineShowsTheClothCarried) {
    // Cloth 1 first (beside the top one): she walks to the first place, cloth 1 hangs at its own.
    handOver(basketSpot() + Vec2(78, 0));
    EXPECT_EQ(view->getWalker()->getPositionX(), view->getHangX(0));
    EXPECT_TRUE(view->getHungCloth(1)->isVisible());
    EXPECT_FALSE(view->getHungCloth(0)->isVisible());
    EXPECT_EQ(view->getParticles()->getChildren().front()->getPosition(), Vec2(112, 557));
    handOver(basketSpot());
    EXPECT_EQ(view->getWalker()->getPositionX(), view->getHangX(1));
    EXPECT_TRUE(view->getHungCloth(0)->isVisible());
    EXPECT_EQ(view->getHungCount(), 2);
}

TEST_F(DryingTest, ClothLetGoAwayFromThePrincessGoesBackAndPulsesOnlyBeforeTheFirstIsHung) {
    for (bool oneHung : {false, true}) {
        SCOPED_TRACE(oneHung);
        TearDown();
        SetUp();
        if (oneHung) handOver(basketSpot());
        const int i = oneHung ? 1 : 0;
        const size_t from = mark();
        drag(basketSpot(), {600, 650});
        EXPECT_TRUE(traced("effect play object Put.mp3", from));
        EXPECT_FALSE(traced("effect play Oppppsss", from));
        EXPECT_EQ(view->getBasketCloth(i)->getPosition(), basketSpot());
        EXPECT_EQ(view->getBasketCloth(i)->getOpacity(), 255);
        EXPECT_EQ(view->getBasketCloth(i)->getLocalZOrder(), 1);
        EXPECT_EQ(view->getBasketCloth(i)->getNumberOfRunningActions(), oneHung ? 0u : 1u);
        EXPECT_EQ(view->getHintOverlay()->getHintArrow()->getOpacity(), HintAnimation::kHiddenOpacity);
        EXPECT_FALSE(view->getIsCarrying());
        EXPECT_EQ(view->getDragIndex(), -1);
        // And it can be picked again.
        begin(basketSpot());
        EXPECT_EQ(view->getDragIndex(), i);
        end(basketSpot());
    }
}

// With the princess back over the basket after the first cloth, a tap on the next cloth is no
// hand-over: only a cloth carried onto her is taken.
TEST_F(DryingTest, ATapOnTheBasketWhileThePrincessStandsOverItHandsNothingOver) {
    handOver(basketSpot());
    ASSERT_TRUE(view->getPrincess()->getBoundingBox().containsPoint(basketSpot()));
    tapAt(basketSpot());
    stepSeconds(2.1);
    EXPECT_EQ(view->getHungCount(), 1);
    EXPECT_EQ(view->getBasketCloth(1)->getPosition(), basketSpot());
    EXPECT_FALSE(view->getIsCarrying());
}

// The start voice asks to hang the cloths on the line: a cloth carried up onto the line, where
// the clothes hang, is handed to the princess, who pegs it at the next free place.
TEST_F(DryingTest, AClothCarriedOntoTheLineIsHandedOverAndPegged) {
    for (int place : {4, 2, 0}) {
        SCOPED_TRACE(place);
        TearDown();
        SetUp();
        const Rect line = view->getHungCloth(place)->getBoundingBox();
        const Vec2 onLine{line.getMidX(), line.getMaxY() - 30};
        ASSERT_FALSE(view->getPrincess()->getBoundingBox().containsPoint(onLine));
        begin(basketSpot());
        for (Vec2 p : walk({basketSpot(), onLine}, 20))
            move(p);
        end(onLine);
        EXPECT_TRUE(view->getIsCarrying());
        stepSeconds(2.1);
        EXPECT_EQ(view->getHungCount(), 1);
        EXPECT_TRUE(view->getHungCloth(0)->isVisible());
    }
}

TEST_F(DryingTest, PraiseAtMostOnceASecond) {
    // Two hand-overs 0.5 s apart cannot happen (one cloth at a time); the guard is checked on the frame.
    view->Appriciation();
    stepSeconds(0.5);
    view->Appriciation();
    EXPECT_TRUE(view->getIsPlaying());
    stepSeconds(0.6);
    EXPECT_FALSE(view->getIsPlaying());
}

TEST_F(DryingTest, BackButtonIsHonouredDuringTheWalk) {
    drag(basketSpot(), view->handOverPoint());
    stepSeconds(0.5);
    const size_t from = mark();
    const Vec2 button = view->getBackButton()->getPosition();
    begin(button);
    end(button);
    EXPECT_TRUE(traced("effect play Other button.mp3", from));
    stepSeconds(0.6);
    EXPECT_TRUE(traced("scene LevelScreen 1", from));
}

// Plays the scene from its start to the hand-over to the ironing.
TEST_F(DryingTest, FiveClothesHungThenTheClockThenTheIroning) {
    for (int i = 0; i < ClothDryingView::kClothes; ++i) {
        handOver(basketSpot());
        EXPECT_EQ(view->getHungCount(), i + 1);
        // After the 5th she is already stepping aside.
        if (i < ClothDryingView::kClothes - 1) {
            EXPECT_EQ(view->getWalker()->getPositionX(), view->getHangX(i));
        }
    }
    EXPECT_GT(view->getWalker()->getPositionX(), view->getHangX(4));
    EXPECT_EQ(view->getHungCount(), 5);
    for (int i = 0; i < ClothDryingView::kClothes; ++i)
        EXPECT_TRUE(view->getHungCloth(i)->isVisible()) << i;

    // The 5th pegging was 0.1 s ago: stepping aside, the clock comes down.
    stepSeconds(0.8);
    EXPECT_EQ(view->getWalker()->getPosition(), Vec2(906 + 400, 0));
    EXPECT_TRUE(traced("effect stopall"));
    EXPECT_TRUE(traced("effect play Wait until the cloths dry off.mp3"));

    // Touches are refused while the clock moves, the back button included.
    stepSeconds(0.5);
    EXPECT_EQ(view->getClock()->getPosition(), Vec2(512, 300));
    const Vec2 button = view->getBackButton()->getPosition();
    begin(button);
    end(button);
    EXPECT_FALSE(traced("effect play Other button.mp3"));

    stepSeconds(8.0);
    const double wait = timeOf("effect play Wait until the cloths dry off.mp3");
    const auto ticks = linesWith("effect play clock timer.mp3");
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_NEAR(std::atof(ticks.front().c_str()) - wait, 1.5, 0.02);
    EXPECT_NEAR(std::atof(ticks.back().c_str()) - wait, 4.5, 0.02);
    EXPECT_NEAR(timeOf("effect play Take the dress for iron.mp3") - wait, 6.0, 0.02);
    EXPECT_NEAR(view->getMinuteHand()->getRotation(), 4 * 360 + 340, 0.01);
    EXPECT_EQ(view->getClock()->getPosition(), Vec2(512, -300));

    stepSeconds(0.6);
    EXPECT_NEAR(timeOf("scene IroningView 1") - wait, 9.0, 0.02);
    EXPECT_FALSE(traced("scene LevelScreen"));
    stepSeconds(1.2);
    EXPECT_EQ(runningClass(), "IroningView");
    EXPECT_TRUE(traced("music play level screen.mp3"));
}

TEST_F(DryingTest, BackKeyDuringTheDryingStopsTheClockAndReturnsToTheLevelScreen) {
    for (int i = 0; i < ClothDryingView::kClothes; ++i)
        handOver(basketSpot());
    stepSeconds(2.0);
    const size_t from = mark();
    keyBack();
    EXPECT_FALSE(view->getKeyListener()->isEnabled());
    EXPECT_EQ(view->getClock()->getNumberOfRunningActions(), 1u); // the 10 s idle
    EXPECT_TRUE(traced("scene LevelScreen 1", from));
    // The old scene fades out without its ticks or its hand-over, and refuses touches meanwhile.
    begin(basketSpot());
    end(basketSpot());
    stepSeconds(1.5);
    EXPECT_FALSE(traced("clock timer.mp3", from));
    EXPECT_FALSE(traced("scene IroningView", from));
    EXPECT_EQ(runningClass(), "LevelScreen");
}

} // namespace

namespace {

std::vector<gametest::NeededObject> dryingNeededObjects(engine::Layer* layer) {
    auto* view = dynamic_cast<ClothDryingView*>(layer);
    if (!view) return {};
    using gametest::kTouched;
    // The princess takes a cloth over a point of her own.
    std::vector<gametest::NeededObject> objects = {
        {"back button", view->getBackButton(), kTouched},
        {"princess", view->getPrincess()},
        {"basket", view->getBasket()},
    };
    for (int i = 0; i < ClothDryingView::kClothes; ++i)
        objects.push_back({"basket cloth " + std::to_string(i), view->getBasketCloth(i), kTouched});
    return objects;
}

const bool dryingWindowCheck = gametest::registerWindowCheck("ClothDryingView", dryingNeededObjects);

} // namespace

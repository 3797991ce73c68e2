// The ironing scene played through its touch listener, at points taken from its objects.
#include "GameTestSupport.h"
#include "HintArrowCheck.h"
#include "WindowChecks.h"

#include "HintAnimation.h"
#include "IroningView.h"

#include "engine/input/EventDispatcher.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

const Vec2 kParked{100000, 100000};

class IroningTest : public gametest::LayerTouchTest {
protected:
    void SetUp() override {
        gametest::LayerTouchTest::SetUp();
        run(IroningView::createScene());
        view = runningLayer<IroningView>();
        ASSERT_NE(view, nullptr);
        step(5);
    }

    const engine::Node* touchLayer() const override { return view; }

    static Vec2 cupboardAt(int i) { return {852.0f + 50.0f * static_cast<float>(i), 535}; }
    Vec2 tableDrop() const { return view->getTableRect().origin + Vec2(25, 25); }
    Vec2 spotCentre() const {
        const Rect spot = view->ironingSpot();
        return {spot.getMidX(), spot.getMidY()};
    }
    static Vec2 ironStand() { return {848 - 132, 215}; } // on the floor right of the table
    static Vec2 onTable() { return {365 - 132, 210}; }

    void putOnTable(int i) {
        begin(cupboardAt(i));
        move(tableDrop());
        end(tableDrop());
        step();
    }
    // The iron onto the spot and off again; the cloth is ironed 2 s later.
    void ironOnce() {
        begin(ironStand());
        move(spotCentre());
        end(spotCentre());
    }
    void ironAndFold(int i) {
        putOnTable(i);
        ironOnce();
        stepSeconds(2.1);
        ASSERT_TRUE(view->getIronedCloth(i)->isVisible());
        stepSeconds(1.5); // the sparkle and burst end: the scene is idle again
        tapAt(onTable());
    }

    IroningView* view = nullptr;
};

TEST_F(IroningTest, EntersWithTheClothesInTheCupboardAndTheArrowOnThem) {
    for (int i = 0; i < IroningView::kClothes; ++i) {
        EXPECT_EQ(view->getCupboardCloth(i)->getPosition(), cupboardAt(i)) << i;
        EXPECT_FALSE(view->getTableCloth(i)->isVisible()) << i;
        EXPECT_FALSE(view->getIronedCloth(i)->isVisible()) << i;
        EXPECT_FALSE(view->getFoldedCloth(i)->isVisible()) << i;
        EXPECT_TRUE(view->getFoldedCloth(i)->isFlippedX()) << i;
        EXPECT_EQ(view->getFoldedCloth(i)->getPosition(), Vec2(100 - 132 + 20, 210)) << i;
    }
    EXPECT_EQ(view->getTableRect().origin, Vec2(365 - 132 + 50, 210));
    EXPECT_EQ(view->ironingSpot().origin, Vec2(570 - 132, 270));
    EXPECT_EQ(view->getSmoke()->getPosition(), kParked);
    EXPECT_TRUE(view->getSmoke()->isActive());
    EXPECT_FALSE(view->getPhaseParticle()->isActive());
    EXPECT_EQ(view->getPrincess()->getLocalZOrder(), 10);

    Sprite* arrow = view->getHintOverlay()->getHintArrow();
    EXPECT_EQ(arrow->getOpacity(), 255);
    EXPECT_TRUE(gametest::arrowPointsAt(arrow, view->getCupboardCloth(0)->getBoundingBox()));
    stepSeconds(1.0);
    EXPECT_EQ(count("effect play Its time to iron the cloths.mp3"), 1u);
}

TEST_F(IroningTest, IdleCycleQueuesTheTwelveAnimationsAgainAndAgain) {
    SkeletonAnimation* girl = view->getPrincess();
    std::vector<std::string> queued;
    for (const skeleton::TrackEntry* e = girl->getCurrent(1)->getNext(); e; e = e->getNext())
        queued.push_back(e->getAnimation()->getName());
    EXPECT_EQ(queued, std::vector<std::string>(std::begin(IroningView::kAnimationCycle),
                                               std::end(IroningView::kAnimationCycle)));
    // Long after the first cycle the track still plays and has more queued.
    stepSeconds(60);
    ASSERT_NE(girl->getCurrent(1), nullptr);
    EXPECT_NE(girl->getCurrent(1)->getNext(), nullptr);
    EXPECT_TRUE(view->isScheduled("randomAnimation"));
}

TEST_F(IroningTest, CupboardIsTestedFromTheLastClothDown) {
    // Clothes 2 and 3 overlap between x 962 and 992: the later one is taken.
    begin({977, 535});
    EXPECT_EQ(view->getPickedIndex(), 3);
    EXPECT_EQ(view->getCurrentCloth(), 3);
    Sprite* arrow = view->getHintOverlay()->getHintArrow();
    step();
    EXPECT_TRUE(gametest::arrowPointsAt(arrow, view->getTableRect()));
    end({977, 535});
}

TEST_F(IroningTest, ClothLetGoAwayFromTheTableGoesBackAndAnyClothCanBeTaken) {
    begin(cupboardAt(4));
    move({600, 600});
    EXPECT_EQ(view->getCupboardCloth(4)->getLocalZOrder(), 10);
    EXPECT_FALSE(view->getBackButton()->isVisible());
    end({600, 600});
    step();
    EXPECT_TRUE(traced("effect play object Put.mp3"));
    EXPECT_EQ(view->getCupboardCloth(4)->getPosition(), cupboardAt(4));
    EXPECT_TRUE(view->getBackButton()->isVisible());
    for (int i = 0; i < IroningView::kClothes; ++i)
        EXPECT_EQ(view->getCupboardCloth(i)->getLocalZOrder(), i + 2) << i;
    EXPECT_EQ(view->getIsClothTaken(), 0);
    EXPECT_EQ(view->getPickedIndex(), -1);
    begin(cupboardAt(1));
    EXPECT_EQ(view->getPickedIndex(), 1);
    end(cupboardAt(1));
}

TEST_F(IroningTest, IronWithNoClothOnTheTableStaysOnItsStand) {
    begin(ironStand());
    move(spotCentre());
    EXPECT_EQ(view->getIronTool()->getPosition(), ironStand());
    EXPECT_TRUE(view->getIronTool()->isVisible());
    end(spotCentre());
    stepSeconds(2.1);
    EXPECT_FALSE(traced("effect play iron.mp3"));
    EXPECT_TRUE(view->isScheduled("randomAnimation"));
}

TEST_F(IroningTest, ClothStillInTheOtherFingerIsNotIroned) {
    begin(cupboardAt(0), 0);
    move({500, 500}, 0);
    begin(ironStand(), 1);
    move(spotCentre(), 1);
    EXPECT_EQ(view->getIronTool()->getPosition(), ironStand());
    end(spotCentre(), 1);
    stepSeconds(2.1);
    EXPECT_FALSE(view->getIronedCloth(0)->isVisible());
    end({500, 500}, 0);
}

// The iron and a cloth each go back to their own home: a second finger taking a cloth while the
// first holds the iron neither puts the iron into the cupboard nor the cloth onto the iron's stand.
TEST_F(IroningTest, IronAndClothEachKeepTheirOwnHomeUnderTwoFingers) {
    putOnTable(0);
    Sprite* iron = view->getIronTool();
    const int ironZ = iron->getLocalZOrder();
    begin(ironStand(), 0);
    move(ironStand() + Vec2(-40, 60), 0);
    Sprite* cloth = view->getCupboardCloth(5);
    const Vec2 clothHome = cloth->getPosition();
    begin(cupboardAt(5), 1);
    EXPECT_EQ(iron->getPosition(), ironStand());
    EXPECT_EQ(iron->getLocalZOrder(), ironZ);
    move({500, 600}, 1);
    end({500, 600}, 1); // away from the table: back to the cupboard
    end(ironStand() + Vec2(-40, 60), 0);
    EXPECT_EQ(cloth->getPosition(), clothHome);
    EXPECT_EQ(iron->getPosition(), ironStand());
    EXPECT_EQ(iron->getLocalZOrder(), ironZ);
    // The cupboard's top cloth is still a cloth, not the iron.
    begin(cupboardAt(5));
    EXPECT_EQ(view->getIsIronHeld(), 0);
    end(cupboardAt(5));
}

// The iron at rest shows whole, in front of the princess, and an arrow points at it while a creased
// cloth waits on the table.
TEST_F(IroningTest, TheIronAtRestShowsAndIsPointedAtWhileACreasedClothWaits) {
    Sprite* iron = view->getIronTool();
    EXPECT_TRUE(wholeInWindow(iron));
    EXPECT_FALSE(windowBoxOf(iron).intersectsRect(windowBoxOf(view->getPrincess())));
    EXPECT_GT(iron->getLocalZOrder(), view->getPrincess()->getLocalZOrder());
    EXPECT_GT(view->getIronShadow()->getLocalZOrder(), view->getPrincess()->getLocalZOrder());

    putOnTable(1);
    step(2);
    const Sprite* arrow = view->getHintOverlay()->getHintArrow();
    EXPECT_TRUE(gametest::arrowPointsAt(arrow, iron->getBoundingBox()));
    // Taken, the arrow goes; put back without ironing, it comes again.
    begin(ironStand());
    EXPECT_FALSE(gametest::arrowPointsAt(arrow, iron->getBoundingBox()));
    move(ironStand() + Vec2(0, 40));
    end(ironStand() + Vec2(0, 40));
    step(2);
    EXPECT_TRUE(gametest::arrowPointsAt(arrow, iron->getBoundingBox()));
    // Ironed: the arrow points at the ironed cloth instead.
    ironOnce();
    stepSeconds(2.1);
    step(2);
    EXPECT_TRUE(gametest::arrowPointsAt(arrow, view->getIronedCloth(1)->getBoundingBox()));
}

// A cloth folded before its fold voice plays drops the voice: it never plays over the next cloth.
TEST_F(IroningTest, TheFoldVoiceIsDroppedOnceItsClothIsFolded) {
    putOnTable(0);
    stepSeconds(0.7);
    ironOnce();
    stepSeconds(2.1);
    ASSERT_TRUE(view->getIronedCloth(0)->isVisible());
    const size_t from = mark();
    tapAt(onTable());
    ASSERT_EQ(view->getFoldedCount(), 1);
    putOnTable(1);
    stepSeconds(2.0);
    EXPECT_FALSE(traced("effect play Now fold it.mp3", from));
    EXPECT_FALSE(traced("effect play Fold this one.mp3", from));
}

TEST_F(IroningTest, IronOnTheSpotIronsTheClothTwoSecondsLater) {
    putOnTable(2);
    EXPECT_EQ(view->getCupboardCloth(2)->getPosition(), kParked);
    EXPECT_TRUE(view->getTableCloth(2)->isVisible());
    EXPECT_EQ(view->getIsClothTaken(), 1);
    EXPECT_TRUE(view->getIsPlaying()); // the praise guard

    const size_t from = mark();
    begin(ironStand());
    move(spotCentre());
    EXPECT_FALSE(view->getIronTool()->isVisible());
    EXPECT_FALSE(view->getIronShadow()->isVisible());
    EXPECT_EQ(view->getIronTool()->getFileName(), "IV_use.png");
    EXPECT_EQ(view->getSmoke()->getPosition(), Vec2(358, 232));
    EXPECT_FALSE(view->isScheduled("randomAnimation"));
    EXPECT_EQ(view->getPrincess()->getCurrent(1)->getAnimation()->getName(), "Iron");
    EXPECT_TRUE(traced("effect play iron.mp3", from));
    // Lifted on the spot: back on its stand, still hidden, no smoke.
    end(spotCentre());
    EXPECT_EQ(view->getIronTool()->getPosition(), ironStand());
    EXPECT_EQ(view->getIronTool()->getFileName(), "IV_tool.png");
    EXPECT_FALSE(view->getIronTool()->isVisible());
    EXPECT_EQ(view->getSmoke()->getPosition(), kParked);

    stepSeconds(1.9);
    EXPECT_FALSE(view->getIronedCloth(2)->isVisible());
    stepSeconds(0.2);
    EXPECT_TRUE(view->getIronTool()->isVisible());
    EXPECT_TRUE(view->getIronShadow()->isVisible());
    EXPECT_TRUE(view->getIronedCloth(2)->isVisible());
    EXPECT_EQ(view->getTableCloth(2)->getPosition(), kParked);
    EXPECT_EQ(view->getTableCloth(2)->getOpacity(), 0);
    EXPECT_EQ(view->getToolParticle()->getPosition(), onTable());
    EXPECT_TRUE(gametest::arrowPointsAt(view->getHintOverlay()->getHintArrow(),
                                        view->getIronedCloth(2)->getBoundingBox()));
    stepSeconds(1.0);
    EXPECT_TRUE(traced("effect play sparkel.mp3", from));
    // The fold voice follows the sparkle.
    const double sparkle = timeOf("effect play sparkel.mp3", from);
    const double fold =
        std::max(timeOf("effect play Now fold it.mp3", from), timeOf("effect play Fold this one.mp3", from));
    EXPECT_NEAR(fold - sparkle, 0.5, 0.05);
    stepSeconds(1.0);
    EXPECT_EQ(view->getToolParticle()->getPosition(), kParked);
    // The iron stays still now that the cloth is ironed.
    begin(ironStand());
    move({500, 400});
    EXPECT_EQ(view->getIronTool()->getPosition(), ironStand());
    end({500, 400});
}

// A child irons on the cloth: the iron rubbed to and fro over the creased cloth, never near the
// spot right of it, irons it as the spot does.
TEST_F(IroningTest, IronRubbedOverTheCreasedClothIronsIt) {
    putOnTable(2);
    const Rect cloth = view->getTableCloth(2)->getBoundingBox();
    ASSERT_FALSE(cloth.intersectsRect(view->ironingSpot()));
    const Vec2 a{cloth.getMinX() + 20, cloth.getMidY()}, b{cloth.getMaxX() - 20, cloth.getMidY() + 10};
    const size_t from = mark();
    begin(ironStand());
    for (Vec2 p : walk({ironStand(), b, a, b, a}, 12)) {
        if (view->ironingSpot().containsPoint(p)) continue;
        move(p);
        step();
    }
    end(a);
    EXPECT_TRUE(traced("effect play iron.mp3", from));
    stepSeconds(2.1);
    EXPECT_TRUE(view->getIronedCloth(2)->isVisible());
    EXPECT_TRUE(view->getIronTool()->isVisible());
    EXPECT_EQ(view->getIronTool()->getPosition(), ironStand());
}

TEST_F(IroningTest, EveryMoveInsideTheSpotIronsAgain) {
    putOnTable(0);
    const size_t from = mark();
    begin(ironStand());
    move(spotCentre());
    stepSeconds(1.0);
    move(spotCentre() + Vec2(5, 0));
    EXPECT_EQ(view->getPrincess()->getCurrent(1)->getTrackTime(), 0.0f); // restarted
    stepSeconds(1.1);
    EXPECT_TRUE(view->getIronedCloth(0)->isVisible());
    // Once ironed the iron does not move any more, so no third ironing.
    move(spotCentre());
    end(spotCentre());
    stepSeconds(2.0);
    EXPECT_EQ(count("effect play sparkel.mp3", from), 2u);
    EXPECT_EQ(count("effect play iron.mp3", from), 1u);
}

TEST_F(IroningTest, FoldSlidesTheClothToThePileOnce) {
    putOnTable(5);
    ironOnce();
    stepSeconds(3.6);
    const size_t from = mark();
    tapAt(onTable());
    EXPECT_EQ(view->getFoldedCount(), 1);
    EXPECT_EQ(view->getIsClothTaken(), 0);
    EXPECT_FALSE(view->getIronedCloth(5)->isVisible());
    EXPECT_EQ(view->getIronedCloth(5)->getPosition(), kParked);
    Sprite* folded = view->getFoldedCloth(5);
    EXPECT_TRUE(folded->isVisible());
    EXPECT_EQ(folded->getPosition(), Vec2(430 - 132 + 20, 210));
    EXPECT_EQ(folded->getOpacity(), 250);
    EXPECT_EQ(folded->getLocalZOrder(), 4);
    step();
    EXPECT_TRUE(traced("effect play Tap Button.mp3", from));
    const bool happy = traced("effect play One more.mp3", from);
    EXPECT_NE(happy, traced("effect play Take another.mp3", from));
    ASSERT_NE(view->getPrincess()->getCurrent(1), nullptr);
    EXPECT_EQ(view->getPrincess()->getCurrent(1)->getAnimation()->getName(), happy ? "Happy" : "Happy_Eb");
    stepSeconds(1.6);
    EXPECT_EQ(folded->getPosition(), Vec2(100 - 132 + 20, 210));

    // A second tap on the table finds nothing to fold.
    const size_t later = mark();
    tapAt(onTable());
    step();
    EXPECT_EQ(view->getFoldedCount(), 1);
    EXPECT_FALSE(traced("effect play", later));
}

TEST_F(IroningTest, LateIroningOfAFoldedClothLeavesTheNextClothAlone) {
    putOnTable(0);
    begin(ironStand());
    // Rubbing on the spot for almost 2 s queues ironings up to nearly 4 s from now.
    for (int k = 0; k < 19; ++k) {
        move(spotCentre() + Vec2(static_cast<float>(k % 2), 0));
        stepSeconds(0.1);
    }
    end(spotCentre());
    stepSeconds(0.3);
    ASSERT_TRUE(view->getIronedCloth(0)->isVisible());
    tapAt(onTable());
    EXPECT_EQ(view->getFoldedCount(), 1);
    // The next cloth is held over the floor while the late ironings fire.
    begin(cupboardAt(1));
    move({600, 600});
    stepSeconds(2.0);
    EXPECT_FALSE(view->getIronedCloth(1)->isVisible());
    EXPECT_NE(view->getTableCloth(1)->getPosition(), kParked);
    move(tableDrop());
    end(tableDrop());
    EXPECT_TRUE(view->getTableCloth(1)->isVisible());
    EXPECT_EQ(view->getTableCloth(1)->getOpacity(), 255);
    ironOnce();
    stepSeconds(2.1);
    EXPECT_TRUE(view->getIronedCloth(1)->isVisible());
    EXPECT_EQ(view->getIronedCloth(1)->getPosition(), onTable());
}

TEST_F(IroningTest, BackButtonLeavesForTheLevelScreen) {
    const size_t from = mark();
    tapAt(view->getBackButton()->getPosition());
    EXPECT_TRUE(traced("effect play Other button.mp3", from));
    stepSeconds(0.6);
    EXPECT_TRUE(traced("scene LevelScreen 1", from));
}

// Plays the scene from its start to its end.
TEST_F(IroningTest, SixClothesIronedAndFoldedThenTheLevelScreen) {
    for (int i = 0; i < IroningView::kClothes; ++i) {
        ironAndFold(i);
        EXPECT_EQ(view->getFoldedCount(), i + 1);
        if (i < IroningView::kClothes - 1) stepSeconds(1.6);
    }
    EXPECT_EQ(count("log All Done"), 1u);
    const double done = timeOf("log All Done");
    step();
    // The voice of the 6th fold plays before the finish, since the scene was idle.
    EXPECT_TRUE(traced("effect play One more.mp3") || traced("effect play Take another.mp3"));
    EXPECT_FALSE(EventDispatcher::instance().isEnabled());
    stepSeconds(2.05);
    EXPECT_TRUE(view->getPhaseParticle()->isActive());
    const auto sparkles = linesWith("effect play sparkel.mp3");
    ASSERT_FALSE(sparkles.empty());
    EXPECT_NEAR(std::atof(sparkles.back().c_str()) - done, 2.0, 0.05);
    EXPECT_FALSE(traced("scene LevelScreen"));
    stepSeconds(2.0);
    EXPECT_NEAR(timeOf("scene LevelScreen 1") - done, 4.0, 0.05);
    stepSeconds(1.2);
    EXPECT_EQ(runningClass(), "LevelScreen");
    // Input is on again once the fade is over.
    EXPECT_TRUE(EventDispatcher::instance().isEnabled());
}

} // namespace

namespace {

std::vector<gametest::NeededObject> ironingNeededObjects(engine::Layer* layer) {
    auto* view = dynamic_cast<IroningView*>(layer);
    if (!view) return {};
    using gametest::kTouched;
    std::vector<gametest::NeededObject> objects = {
        {"back button", view->getBackButton(), kTouched},
        {"iron", view->getIronTool(), kTouched},
    };
    for (int i = 0; i < IroningView::kClothes; ++i) {
        const std::string n = " " + std::to_string(i);
        objects.push_back({"cupboard cloth" + n, view->getCupboardCloth(i), kTouched});
        // Tapped to fold it; the table's drop place and the ironing spot lie inside it.
        objects.push_back({"ironed cloth" + n, view->getIronedCloth(i), kTouched});
    }
    return objects;
}

const bool ironingWindowCheck = gametest::registerWindowCheck("IroningView", ironingNeededObjects);

} // namespace

// The laundry's washing scene played through its touch listener, at points taken from the objects.
#include "GameTestSupport.h"
#include "WindowChecks.h"

#include "HintAnimation.h"
#include "LaundryCleanUp.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// The top garment of a pile has index N - 1 and garments are taken downwards from there. Some
// tests address garments 2, 3 and 7 directly, so N must not fall below 8.
constexpr int N = LaundryCleanUp::kClothes;
const Vec2 kLift{0, 50}; // a dragged garment shows this far above the finger

// Opens the washing scene afresh for each test and offers the moves a player makes: sort, load,
// press power, bring back. A garment is represented by three sprites under one index, in the dirty
// pile, in the basket and in the drum; moving it on shows the next sprite and marks the earlier
// one through its opacity. That is why the tests read a garment's state from its opacity.
class LaundryTest : public gametest::LayerTouchTest {
protected:
    void SetUp() override {
        gametest::LayerTouchTest::SetUp();
        // This has to come before the scene is created, because opening the scene leaves the
        // global at 132. Without the reset a second SetUp would start from the changed value and
        // shift the layout.
        I5_Width = 44; // as the level screen leaves it
        run(LaundryCleanUp::createScene());
        room = runningLayer<LaundryCleanUp>();
        ASSERT_NE(room, nullptr);
        step(5);
        // Both points are kept from the start because garment 0 does not stay put: a drum garment
        // whose load is back ends at kParkedPosition, so its current position no longer tells
        // where the pile was.
        whiteHome = room->getWhiteDirtyCloth(0)->getPosition();
        drumHome = room->getWhiteDrumCloth(0)->getPosition();
    }

    const engine::Node* touchLayer() const override { return room; }
    // Touches `from`, drags until the held sprite's centre is at `to` and lets go there.
    void drag(Vec2 from, Vec2 to) {
        begin(from);
        // The finger stops kLift below the goal: to bring the sprite's centre to (300, 500) it
        // goes to (300, 450). The release must use the same point, since the drop is judged there.
        move(to - kLift);
        move(to - kLift);
        end(to - kLift);
    }
    static Vec2 mid(const Rect& r) { return {r.getMidX(), r.getMidY()}; }

    Vec2 whitePile() const { return whiteHome; }
    Vec2 colourOnlyPoint() const { // inside the coloured pile, outside the white one
        // The point lies 2 units inside the lower left corner of garment 0. That garment is the
        // last to leave the pile, so the point stays usable for every pick while sorting.
        const Rect c = room->getColourDirtyCloth(0)->getBoundingBox();
        return {c.getMinX() + 2, c.getMinY() + 2};
    }
    Vec2 whiteBasketPile() const { return room->getWhiteBasketCloth(0)->getPosition(); }
    Vec2 colourBasketPile() const { return room->getColourBasketCloth(0)->getPosition(); }
    Vec2 drumPile() const { return drumHome; }

    // Each drag can start from the same point because the pile hands over its next garment every
    // time. The loading phase must be on once all 2 * N garments are in their baskets; the later
    // helpers rely on it.
    void sortAll() {
        for (int i = 0; i < N; ++i)
            drag(whitePile(), mid(room->getWhiteBasketRect()));
        for (int i = 0; i < N; ++i)
            drag(colourOnlyPoint(), mid(room->getColourBasketRect()));
        ASSERT_TRUE(room->getIsLoadingPhase());
        step(3);
    }
    void loadInto(Vec2 basketPile) { drag(basketPile, mid(room->getDoorRect())); }
    void pressPower() {
        const Vec2 p = room->getPowerButton()->getPosition();
        begin(p);
        end(p);
    }
    // Needs sorted baskets and an empty drum. The 7.6 seconds cover the countdown of about 6.2
    // seconds and the pause before the door opens, after which input is accepted again. Both loads
    // lie at the same place in the drum, so only the goal basket differs.
    void washAndBringBack(int load) {
        loadInto(load == LaundryCleanUp::kWhiteLoad ? whiteBasketPile() : colourBasketPile());
        pressPower();
        stepSeconds(7.6);
        drag(drumPile(), mid(load == LaundryCleanUp::kWhiteLoad ? room->getWhiteBasketRect()
                                                                : room->getColourBasketRect()));
    }
    Vec2 arrowAt() const { return room->getHintOverlay()->getHintArrow()->getPosition(); }

    LaundryCleanUp* room = nullptr;
    Vec2 whiteHome, drumHome; // where the piles lie at the start
};

TEST_F(LaundryTest, PrincessStandsWhereTheLevelScreenLeftTheOffsetAndBlinksOnHerOwnClock) {
    SkeletonAnimation* princess = room->getPrincess();
    ASSERT_NE(princess, nullptr);
    EXPECT_FLOAT_EQ(princess->getPositionX(), 894);
    EXPECT_FLOAT_EQ(princess->getScaleX(), -1);
    // The button is shifted left by the new offset: 53 - 132 = -79.
    EXPECT_FLOAT_EQ(room->getBackButton()->getPositionX(), 53 - 132);
    EXPECT_EQ(I5_Width, 132);

    const float d = room->getIdleBlinkDelay();
    EXPECT_TRUE(d == 2 || d == 4 || d == 6) << d;
    // Track 1 plays from the start while track 2 stays empty until the blink. With a delay of 4
    // the second look comes 4.1 seconds later.
    ASSERT_NE(princess->getCurrent(1), nullptr);
    EXPECT_EQ(princess->getCurrent(2), nullptr);
    stepSeconds(d + 0.1);
    EXPECT_NE(princess->getCurrent(2), nullptr) << "no blink after " << d << " s";
}

TEST_F(LaundryTest, PilesLieApartAndGiveTheirTopGarmentFirst) {
    // Neither pile covers the other: the middle of each, and a finger's width around it, lies
    // outside every garment of the other colour.
    const Vec2 colourPile = room->getColourDirtyCloth(0)->getPosition();
    for (int i = 0; i < N; ++i) {
        const Rect white = room->getWhiteDirtyCloth(i)->getBoundingBox();
        const Rect colour = room->getColourDirtyCloth(i)->getBoundingBox();
        // The four offsets span a square of 60 by 60 around the pile's middle, roughly what a
        // finger covers.
        for (Vec2 d : {Vec2(-30, -30), Vec2(30, -30), Vec2(-30, 30), Vec2(30, 30)}) {
            EXPECT_FALSE(white.containsPoint(colourPile + d)) << i;
            EXPECT_FALSE(colour.containsPoint(whitePile() + d)) << i;
        }
    }

    begin(whitePile());
    EXPECT_EQ(room->getDragIndex(), N - 1);
    EXPECT_EQ(room->getWhiteDirtyCloth(N - 1)->getOpacity(), LaundryCleanUp::kHeld);
    end(whitePile()); // dropped where it was: back, ready again
    EXPECT_EQ(room->getWhiteDirtyCloth(N - 1)->getOpacity(), LaundryCleanUp::kReady);

    drag(whitePile(), mid(room->getWhiteBasketRect()));
    // With garment N - 1 gone, the same point now yields N - 2, so the pick goes by what is still
    // ready and not by a fixed index.
    begin(whitePile());
    EXPECT_EQ(room->getDragIndex(), N - 2);
    end(whitePile());

    // The coloured pile answers at its own place while white garments remain.
    begin(colourPile);
    EXPECT_EQ(room->getDragIndex(), N - 1);
    EXPECT_EQ(room->getColourDirtyCloth(N - 1)->getOpacity(), LaundryCleanUp::kHeld);
    EXPECT_EQ(room->getWhiteDirtyCloth(N - 2)->getOpacity(), LaundryCleanUp::kReady);
    end(colourPile);
}

TEST_F(LaundryTest, SortingDropsAreJudgedByBasket) {
    struct Case {
        const char* what;
        bool white;
        int basket; // 0 its own, 1 the other, 2 none
        bool counted, rejected;
    };
    const Case cases[] = {
        {"white in white", true, 0, true, false},      {"white in coloured", true, 1, false, true},
        {"white on the floor", true, 2, false, false}, {"coloured in coloured", false, 0, true, false},
        {"coloured in white", false, 1, false, true},  {"coloured on the floor", false, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row needs an untouched room: after a counted drop garment N - 1 would no longer be
        // the top one, and a praise or rejection still playing would spoil the guard check below.
        TearDown();
        SetUp();
        const Rect own = c.white ? room->getWhiteBasketRect() : room->getColourBasketRect();
        const Rect other = c.white ? room->getColourBasketRect() : room->getWhiteBasketRect();
        // (300, 500) stands for the floor, a point outside both baskets.
        const Vec2 goal = c.basket == 0 ? mid(own) : c.basket == 1 ? mid(other) : Vec2(300, 500);
        Sprite* g = c.white ? room->getWhiteDirtyCloth(N - 1) : room->getColourDirtyCloth(N - 1);
        const Vec2 home = g->getPosition();
        drag(c.white ? whitePile() : colourOnlyPoint(), goal);
        const int count = c.white ? room->getWhiteBasketCount() : room->getColourBasketCount();
        Sprite* inBasket = c.white ? room->getWhiteBasketCloth(N - 1) : room->getColourBasketCloth(N - 1);
        EXPECT_EQ(count, c.counted ? 1 : 0);
        EXPECT_EQ(inBasket->isVisible(), c.counted);
        EXPECT_EQ(g->getOpacity(), c.counted ? LaundryCleanUp::kInBasket : LaundryCleanUp::kReady);
        if (!c.counted) {
            EXPECT_EQ(g->getPosition(), home);
        }
        // A drop on the floor is neither praised nor rejected, so it alone leaves the guard off.
        // The garment goes home silently.
        EXPECT_EQ(room->getIsPlaying(), c.counted || c.rejected) << "praise or rejection guard";
        EXPECT_EQ(room->getDragIndex(), -1);
    }
}

TEST_F(LaundryTest, GuidanceVoicesPlayOncePerColour) {
    const size_t from = mark();
    const char* sortVoice = "effect play Put these cloths in the correct basket according to their color.mp3";
    sortAll();
    step(20);
    // Two plays are one per colour, although 2 * N garments were picked up.
    EXPECT_EQ(count(sortVoice, from), 2u) << dumpTrace(from);

    // The white load dropped beside the door once, then loaded: its voice still plays once.
    drag(whiteBasketPile(), {300, 600});
    EXPECT_EQ(room->getLoadChoice(), 0);
    step(20);
    loadInto(whiteBasketPile());
    step(20);
    EXPECT_EQ(count("effect play Put the white cloths into the machine.mp3", from), 1u);
    // The white load has to be washed and back in its basket before the coloured one can be picked
    // up at all.
    pressPower();
    stepSeconds(7.6);
    drag(drumPile(), mid(room->getWhiteBasketRect()));
    loadInto(colourBasketPile());
    step(20);
    EXPECT_EQ(count("effect play put the colored cloths into the machine.mp3", from), 1u);
}

TEST_F(LaundryTest, LoadTravelsAsOneHeapAndSplitsWhereOnlyPartOverlapsTheDoor) {
    sortAll();
    // Garment 3 wider than the rest: dropped just left of the door, only it reaches the door.
    Sprite* wide = room->getWhiteBasketCloth(3);
    const float sx = wide->getScaleX();
    wide->setScaleX(sx * 4);
    const Vec2 home = whiteBasketPile();
    const Rect door = room->getDoorRect();
    const float halfWidth = room->getWhiteBasketCloth(0)->getBoundingBox().size.width / 2;
    // The heap's centre goes half a garment plus 10 left of the door. With garments 100 wide, the
    // normal ones end 10 short of the door, while the one stretched to 400 reaches 140 past its
    // left edge.
    const Vec2 beside{door.getMinX() - halfWidth - 10, door.getMidY()};

    begin(home);
    move(beside - kLift);
    for (int i = 0; i < N; ++i)
        EXPECT_EQ(room->getWhiteBasketCloth(i)->getPosition(), beside) << "heap garment " << i;
    end(beside - kLift);

    // Each garment of the heap is judged by its own box, so one drop can load garment 3 and send
    // the others home. As the load is incomplete, the choice returns to 0 and the basket can be
    // picked again.
    EXPECT_EQ(room->getWhiteLoadedCount(), 1);
    EXPECT_EQ(wide->getOpacity(), LaundryCleanUp::kInDrum);
    EXPECT_TRUE(room->getWhiteDrumCloth(3)->isVisible());
    EXPECT_EQ(room->getLoadChoice(), 0);
    for (int i = 0; i < N; ++i) {
        if (i == 3) continue;
        EXPECT_EQ(room->getWhiteBasketCloth(i)->getOpacity(), LaundryCleanUp::kReady) << i;
        EXPECT_EQ(room->getWhiteBasketCloth(i)->getPosition(), home) << i;
        EXPECT_FALSE(room->getWhiteDrumCloth(i)->isVisible()) << i;
    }

    // The rest follows: the garment already inside is not counted again, so the machine starts.
    wide->setScaleX(sx);
    stepSeconds(2.1); // the praise guard of the first drop is over
    const size_t from = mark();
    loadInto(home);
    // The count must be N and not N + 1: garment 3 travels with the heap a second time but is
    // already marked as in the drum.
    EXPECT_EQ(room->getWhiteLoadedCount(), N);
    stepSeconds(1.9); // seven garments in one drop: one praise at most within the guard
    size_t praises = 0;
    // Which clip is chosen is not known in advance, so the plays of all praise clips are added up.
    for (const char* clip : LaundryCleanUp::kPraiseClips)
        praises += count(std::string("effect play ") + clip, from);
    EXPECT_LE(praises, 1u);
    EXPECT_EQ(wide->getPosition(), home);
    EXPECT_EQ(wide->getOpacity(), LaundryCleanUp::kInDrum) << "shown in the basket and in the drum at once";
    pressPower();
    EXPECT_TRUE(room->getIsMachineRunning());
}

TEST_F(LaundryTest, WashCycleRefusesInputCountsDownAndOpensTheDoor) {
    sortAll();
    stepSeconds(0.5);
    EXPECT_EQ(room->getDoor()->getFileName(), "washing_machine_door_opan.png");
    pressPower(); // nothing loaded: the power button does nothing
    EXPECT_FALSE(room->getIsMachineRunning());

    loadInto(whiteBasketPile());
    stepSeconds(0.5);
    EXPECT_EQ(room->getDoor()->getFileName(), "washing_machine_door_close.png");
    const size_t from = mark();
    pressPower();
    // Later waits are measured from this moment, because the touches and key presses in between
    // may take time of their own.
    const double t0 = now();
    EXPECT_TRUE(room->getIsMachineRunning());
    EXPECT_TRUE(traced("log POWER", from));
    EXPECT_EQ(room->getPowerButton()->getFileName(), "washing_machine_on.png");

    stepSeconds(0.6);
    EXPECT_TRUE(room->getTimerLabel()->isVisible());
    EXPECT_EQ(room->getTimerLabel()->getString(), "19");
    stepSeconds(1.5);
    EXPECT_FLOAT_EQ(room->getWater()->getScaleY(), 1.0f);

    // A touch and the back key during the wash reach nothing.
    const size_t during = mark();
    // The drag aims at a move that would be accepted after the wash, from the drum to the right
    // basket, so only the running machine can be the reason that nothing happens.
    const Vec2 drum = drumPile();
    begin(drum);
    move(mid(room->getWhiteBasketRect()) - kLift);
    end(mid(room->getWhiteBasketRect()) - kLift);
    keyBack();
    stepSeconds(4.15); // just after the last tick, 6.2 s after the press
    EXPECT_EQ(room->getTimerLabel()->getString(), "0");
    // The display passes through 20 values, 19 down to 0, with one tick sound for each.
    EXPECT_EQ(count("effect play clock timer.mp3", from), 20u);
    // The search starts at the later mark, so sounds and log lines belonging to the power press
    // itself are not counted against the ignored input.
    EXPECT_FALSE(traced("Tap Button.mp3", during));
    EXPECT_FALSE(traced("Vec2(", during));
    EXPECT_FALSE(traced("scene LevelScreen", during));
    EXPECT_EQ(room->getWhiteWashed(), 1);
    // Picture numbers run one ahead of the index: garment 0 shows picture 1 and garment 7 picture
    // 8.
    EXPECT_EQ(room->getWhiteDrumCloth(0)->getFileName(), "wm_white_1.png");
    EXPECT_EQ(room->getWhiteBasketCloth(7)->getFileName(), "thumb_cth_8.png");

    // Waits only for what is left until 7.55 seconds after the press, whatever the steps above
    // have used up.
    stepSeconds(7.55 - (now() - t0));
    EXPECT_TRUE(room->getIsLoadingPhase());
    EXPECT_FALSE(room->getIsMachineRunning());
    EXPECT_EQ(room->getPowerButton()->getFileName(), "washing_machine_off.png");
    EXPECT_FALSE(room->getTimerLabel()->isVisible()) << "the display goes dark with the machine";
    EXPECT_TRUE(traced("effect play Bring these cloths out.mp3", from));
    step(10);
    EXPECT_EQ(room->getDoor()->getFileName(), "washing_machine_door_opan.png");
    keyBack(); // input is back
    // No level scene had been requested since this mark when it was checked above, so the request
    // found now comes from the second press of the back key.
    EXPECT_TRUE(traced("scene LevelScreen 1", during));
}

TEST_F(LaundryTest, OtherBasketWaitsUntilTheFirstLoadIsBack) {
    sortAll();
    loadInto(colourBasketPile());
    pressPower();
    stepSeconds(7.6);

    // A refused pick shows as drag index -1, the value for nothing held.
    begin(whiteBasketPile()); // the coloured load is still in the drum
    EXPECT_EQ(room->getDragIndex(), -1);
    end(whiteBasketPile());

    drag(drumPile(), mid(room->getColourBasketRect()));
    EXPECT_TRUE(room->getColourReturned());
    for (int i = 0; i < N; ++i)
        EXPECT_EQ(room->getColourBasketCloth(i)->getOpacity(), LaundryCleanUp::kInBasket) << i;

    begin(colourBasketPile()); // back in its basket: nothing there to pick
    EXPECT_EQ(room->getDragIndex(), -1);
    end(colourBasketPile());

    begin(whiteBasketPile());
    // The load is chosen as soon as the heap is picked up, before it gets anywhere near the door.
    EXPECT_EQ(room->getLoadChoice(), LaundryCleanUp::kWhiteLoad);
    EXPECT_EQ(room->getDragIndex(), N - 1);
    end(whiteBasketPile());
}

// Only the whole load counts as back: until then the other basket stays shut and the scene goes on.
TEST_F(LaundryTest, WashedLoadPartlyBackKeepsTheRestInTheDrum) {
    sortAll();
    loadInto(whiteBasketPile());
    pressPower();
    stepSeconds(7.6);
    Sprite* wide = room->getWhiteDrumCloth(2);
    const float sx = wide->getScaleX();
    wide->setScaleX(sx * 4);
    const Rect basket = room->getWhiteBasketRect();
    const float halfWidth = room->getWhiteDrumCloth(0)->getBoundingBox().size.width / 2;
    // The heap is dropped to the right of the basket with a gap of 10 for normal garments, so only
    // the widened garment 2 overlaps it.
    drag(drumPile(), {basket.getMaxX() + halfWidth + 10, basket.getMidY()});

    // The basket held N after sorting and now counts 1: counting starts over for the washed
    // garments, and the load is back only when it reaches N again.
    EXPECT_EQ(room->getWhiteBasketCount(), 1);
    EXPECT_EQ(room->getWhiteBasketCloth(2)->getOpacity(), LaundryCleanUp::kInBasket);
    EXPECT_FALSE(room->getWhiteReturned());
    begin(colourBasketPile());
    EXPECT_EQ(room->getDragIndex(), -1) << "the coloured basket opened with white garments still inside";
    end(colourBasketPile());

    wide->setScaleX(sx);
    // The second drag moves the rest, and garment 2 must not be counted twice. Once the load is
    // complete its drum sprites are parked away from the drum.
    drag(drumPile(), mid(basket));
    EXPECT_EQ(room->getWhiteBasketCount(), N);
    EXPECT_TRUE(room->getWhiteReturned());
    for (int i = 0; i < N; ++i)
        EXPECT_EQ(room->getWhiteDrumCloth(i)->getPosition(), kParkedPosition) << i;
}

TEST_F(LaundryTest, WashedLoadDroppedOnTheWrongBasketGoesBackIntoTheDrum) {
    sortAll();
    // The white load is finished first, so its basket is a real but wrong goal for the coloured
    // load still in the drum.
    washAndBringBack(LaundryCleanUp::kWhiteLoad);
    loadInto(colourBasketPile());
    pressPower();
    stepSeconds(7.6);
    drag(drumPile(), mid(room->getWhiteBasketRect()));
    EXPECT_FALSE(room->getColourReturned());
    EXPECT_TRUE(room->getIsPlaying()) << "rejection";
    for (int i = 0; i < N; ++i)
        EXPECT_EQ(room->getColourDrumCloth(i)->getPosition(), drumPile()) << i;
    // The load can be picked up again straight after the rejection, without waiting for its guard
    // to end.
    drag(drumPile(), mid(room->getColourBasketRect()));
    EXPECT_TRUE(room->getColourReturned());
}

TEST_F(LaundryTest, BothLoadsBackFinishAndHandOverToTheDryingScene) {
    sortAll();
    washAndBringBack(LaundryCleanUp::kWhiteLoad);
    EXPECT_TRUE(room->getWhiteReturned());
    const size_t from = mark();
    washAndBringBack(LaundryCleanUp::kColourLoad);
    EXPECT_EQ(count("log Washing has been Done", from), 1u);
    // Input is switched off as soon as the last load is back, so no touch can interfere before the
    // change of scene about 2 seconds later: the old scene still runs at 1.9 and the request is
    // there at 2.1.
    EXPECT_FALSE(EventDispatcher::instance().isEnabled());
    stepSeconds(1.9);
    EXPECT_EQ(runningClass(), "LaundryCleanUp");
    stepSeconds(0.2);
    EXPECT_TRUE(traced("scene ClothDryingView", from) || traced("scene LevelScreen 1", from))
        << dumpTrace(from);
    stepSeconds(1.1); // the fade: the next scene gets its input back
    EXPECT_NE(runningClass(), "LaundryCleanUp");
    EXPECT_TRUE(EventDispatcher::instance().isEnabled());
}

TEST_F(LaundryTest, SecondFingerSendsTheHeldGarmentHomeAndItsEndDropsNothing) {
    Sprite* white = room->getWhiteDirtyCloth(N - 1);
    const Vec2 home = white->getPosition();
    begin(whitePile(), 0);
    move(mid(room->getWhiteBasketRect()) - kLift, 0);
    begin(colourOnlyPoint(), 1);
    EXPECT_EQ(white->getOpacity(), LaundryCleanUp::kReady);
    EXPECT_EQ(white->getPosition(), home);
    // The release lies over the white basket, so it would count a garment if the first finger
    // still held one.
    end(mid(room->getWhiteBasketRect()) - kLift, 0); // the first finger lets go: nothing of its own left
    EXPECT_EQ(room->getWhiteBasketCount(), 0);
    EXPECT_EQ(room->getColourDirtyCloth(N - 1)->getOpacity(), LaundryCleanUp::kHeld);
    // The second finger has taken over the drag, and its garment is sorted as usual.
    move(mid(room->getColourBasketRect()) - kLift, 1);
    end(mid(room->getColourBasketRect()) - kLift, 1);
    EXPECT_EQ(room->getColourBasketCount(), 1);
    // Every white garment can still be sorted.
    for (int i = 0; i < N; ++i)
        drag(whitePile(), mid(room->getWhiteBasketRect()));
    EXPECT_EQ(room->getWhiteBasketCount(), N);
}

// Each hint arrow's tip (the bottom of the upright arrow) lies on its target or just above it.
TEST_F(LaundryTest, HintArrowsPointAtWhatComesNext) {
    auto expectPointsAt = [this](const Rect& target, const char* what) {
        // The arrow gets two steps to settle at its new target before it is measured.
        step(2);
        const Sprite* arrow = room->getHintOverlay()->getHintArrow();
        EXPECT_EQ(arrow->getRotation(), 0) << what;
        // Half the height below the centre is the tip only while the arrow is upright, hence the
        // rotation check first. For a centre at y 400 and a height of 80 the tip is at 360.
        const Vec2 tip = arrowAt() - Vec2(0, arrow->getBoundingBox().size.height / 2);
        EXPECT_TRUE(tip.x >= target.getMinX() && tip.x <= target.getMaxX()) << what << " tip x " << tip.x;
        EXPECT_TRUE(tip.y >= target.getMinY() && tip.y <= target.getMaxY() + 60)
            << what << " tip y " << tip.y;
    };
    begin(whitePile());
    expectPointsAt(room->getWhiteBasketRect(), "white basket");
    // Letting go over the pile sends the garment home, so both piles are complete again when
    // sortAll runs.
    end(whitePile());
    begin(colourOnlyPoint());
    expectPointsAt(room->getColourBasketRect(), "coloured basket");
    end(colourOnlyPoint());
    sortAll();
    expectPointsAt(room->getDoor()->getBoundingBox(), "door");
    loadInto(whiteBasketPile());
    expectPointsAt(room->getPowerButton()->getBoundingBox(), "power button");
}

// The drop places lie inside the window too.
TEST_F(LaundryTest, DropRectanglesAreInsideTheWindow) {
    for (const Rect* r : {&room->getWhiteBasketRect(), &room->getColourBasketRect(), &room->getDoorRect()}) {
        // Two opposite corners are enough for an upright rectangle. They are converted to world
        // space first, because the rectangles are kept in the room's own coordinates.
        for (Vec2 corner : {r->origin, Vec2(r->getMaxX(), r->getMaxY())}) {
            const Vec2 w = room->convertToWorldSpace(corner);
            EXPECT_TRUE(w.x >= 0 && w.x <= 1024 && w.y >= 0 && w.y <= 768) << w.x << "," << w.y;
        }
    }
}

} // namespace

namespace {

// Names the objects a player needs in this room, for the shared window check. Objects marked
// kTouched are pressed or picked up directly. A layer of another class yields an empty list.
std::vector<gametest::NeededObject> laundryNeededObjects(engine::Layer* layer) {
    auto* room = dynamic_cast<LaundryCleanUp*>(layer);
    if (!room) return {};
    using gametest::kTouched;
    // The door and the baskets take drops through rectangles of their own.
    std::vector<gametest::NeededObject> objects = {
        {"back button", room->getBackButton(), kTouched},
        {"power button", room->getPowerButton(), kTouched},
        {"door", room->getDoor()},
        {"white basket", room->getWhiteBasket()},
        {"coloured basket", room->getColourBasket()},
    };
    // Every garment is picked up at some phase: from the pile, from its basket, from the drum.
    for (int i = 0; i < N; ++i) {
        // The index goes into the name so that a report tells which of the N garments is meant.
        const std::string n = " " + std::to_string(i);
        objects.push_back({"white dirty cloth" + n, room->getWhiteDirtyCloth(i), kTouched});
        objects.push_back({"coloured dirty cloth" + n, room->getColourDirtyCloth(i), kTouched});
        objects.push_back({"white basket cloth" + n, room->getWhiteBasketCloth(i), kTouched});
        objects.push_back({"coloured basket cloth" + n, room->getColourBasketCloth(i), kTouched});
        objects.push_back({"white drum cloth" + n, room->getWhiteDrumCloth(i), kTouched});
        objects.push_back({"coloured drum cloth" + n, room->getColourDrumCloth(i), kTouched});
    }
    return objects;
}

// The value itself is not used: initialising it registers the check at program start, so no test
// has to call it. The name has to match the class name of the scene's layer.
const bool laundryWindowCheck = gametest::registerWindowCheck("LaundryCleanUp", laundryNeededObjects);

} // namespace

// The kitchen played through its touch listener, at points taken from the objects themselves.
#include "GameTestSupport.h"
#include "WindowChecks.h"

#include "KitchenCleanUp.h"

#include "engine/input/EventDispatcher.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using Kind = KitchenCleanUp::ItemKind;

namespace {

constexpr float kLift = 82; // a held thing rides this far above the finger

// Each test starts on a freshly entered kitchen and plays it through touches in layer points, then
// reads the result from the sprites, the counters and the trace. Tests that run a table of cases
// call TearDown and SetUp themselves between rows, so the kitchen pointer, and any sprite or
// reference taken from it, is good for one row only.
class KitchenTest : public gametest::LayerTouchTest {
protected:
    // The base fixture must be set up before a scene can run. The null check is fatal, since every
    // helper below goes through the kitchen pointer, and the five frames let the scene's entry
    // work happen before the first touch.
    void SetUp() override {
        gametest::LayerTouchTest::SetUp();
        run(KitchenCleanUp::createScene());
        kitchen = runningLayer<KitchenCleanUp>();
        ASSERT_NE(kitchen, nullptr);
        step(5);
    }

    const engine::Node* touchLayer() const override { return kitchen; }

    Sprite* item(int i) const { return kitchen->getItem(i); }
    // Returns the indices in ascending items order. Tests lean on this: [0] is the earliest item
    // of a kind and back() the latest, which is the one doEverythingBut leaves over.
    std::vector<int> itemsOf(Kind kind) const {
        std::vector<int> out;
        for (int i = 0; i < KitchenCleanUp::kItems; ++i)
            if (KitchenCleanUp::kindOf(i) == kind) out.push_back(i);
        return out;
    }

    // A point of item i's box that no earlier free item covers (the first in order would win there).
    Vec2 pickPoint(int i) const {
        // The box is read before any touch, so it is the item's place at rest and not a lifted
        // one.
        const Rect box = item(i)->getBoundingBox();
        // Searches outwards from the centre in steps of 4, trying the four mirrored points for
        // each offset. The first candidate is the centre itself, so an uncovered item is taken at
        // its middle.
        for (float dy = 0; dy <= box.size.height / 2; dy += 4)
            for (float dx = 0; dx <= box.size.width / 2; dx += 4)
                for (Vec2 p : {Vec2(box.getMidX() + dx, box.getMidY() + dy),
                               Vec2(box.getMidX() - dx, box.getMidY() - dy),
                               Vec2(box.getMidX() - dx, box.getMidY() + dy),
                               Vec2(box.getMidX() + dx, box.getMidY() - dy)}) {
                    bool covered = false;
                    // Only items before i can take the touch from it, so later ones are not looked
                    // at. Opacity doubles as an item's state: 255 is free, and an item that is
                    // held or done is no longer in the way.
                    for (int j = 0; j < i && !covered; ++j)
                        covered = item(j)->getOpacity() == 255 && item(j)->getBoundingBox().containsPoint(p);
                    if (!covered) return p;
                }
        // This failure is not fatal, so a point must still be returned; the test goes on and is
        // reported as failed.
        ADD_FAILURE() << "item " << i << " is covered by earlier items";
        return box.origin;
    }

    // Picks up what lies at `from` and lets go with the held thing's centre at `at`.
    void carry(Vec2 from, Vec2 at) {
        // The finger goes kLift below the wanted place, because the held thing rides above it. To
        // put a centre at (500, 500) the finger moves to (500, 418). The move and the end share
        // that point, so the drop is judged where the thing was last shown.
        begin(from);
        move(at - Vec2(0, kLift));
        end(at - Vec2(0, kLift));
    }
    // Same path as carry, but it starts from pickPoint, so an earlier item that overlaps this one
    // is not picked up instead.
    void carryItem(int i, Vec2 at) {
        begin(pickPoint(i));
        move(at - Vec2(0, kLift));
        end(at - Vec2(0, kLift));
    }
    // Rubbish is judged against this strip and not against the dustbin's picture, so the strip's
    // middle is the surest drop point.
    Vec2 stripCentre() const {
        const Rect& r = kitchen->getBinRect();
        return {r.getMidX(), r.getMidY()};
    }
    void binRubbish(int i) { carryItem(i, stripCentre()); }

    // One touch on the towel, `strokes` moves with the towel at `towelAt`, then it is put back and the
    // dustbin has come back.
    void wipeAt(Vec2 towelAt, int strokes) {
        // No kLift is taken off in this helper: the finger is moved straight to the point meant
        // for the towel, unlike the drops made by carry.
        begin(kitchen->getTowel()->getPosition());
        Vec2 last = kitchen->getTowel()->getPosition();
        // The x alternates between 0 and 1 past towelAt, so the towel rubs to and fro without
        // leaving the dirt. Every move counts as one stroke, and last keeps the final point for
        // the lift.
        for (int k = 0; k < strokes; ++k)
            move(last = towelAt + Vec2(static_cast<float>(k % 2), 0));
        end(last); // lifted where it last moved: a lift elsewhere is one more stroke

        stepSeconds(0.6);
    }
    // The default of 50 is the exact number that finishes a stain nobody has touched;
    // AStainNeedsFiftyStrokesOrFortyNineAfterADirectTouch checks both sides of that limit.
    void wipeStain(int i, int strokes = 50) { wipeAt(item(i)->getPosition(), strokes); }
    Vec2 floorDirtTowelPoint() const { return kitchen->getFloorDirt()->getPosition() - Vec2(0, 30); }

    Vec2 tapPoint() const { return kitchen->getTap()->getPosition() + Vec2(0, 15); }
    Vec2 sinkPlatePoint() const { return kitchen->getSinkPlate()->getPosition() + Vec2(0, -10); }
    Vec2 floorPlatePoint() const { return kitchen->getFloorPlate()->getPosition() + Vec2(-30, -25); }

    // A fatal assertion here leaves this helper only, not the test that called it.
    void turnTapOnAndWait() {
        tapAt(tapPoint());
        ASSERT_EQ(kitchen->getSinkSteps(), 1);
        // The sink plate is refused until its dirt has faded. The fade is still running after 1.0
        // s and is over by 1.6 s.
        stepSeconds(1.6);
    }

    // Every task, in an order of this test's own, but the step `last` that is left to the caller.
    enum class Last { Rubbish, Stain };
    // The order is free except for two rules: the tap comes before the sink plate, and the floor
    // dirt is wiped before the floor plate is carried. The assertions return from this helper
    // only, so a caller has to test HasFatalFailure before it goes on.
    void doEverythingBut(Last last) {
        tapAt(kitchen->getKnob()->getPosition());
        ASSERT_EQ(kitchen->getStoveOff(), 1);
        stepSeconds(1.6);
        turnTapOnAndWait();
        // The rack plate is still hidden at this point, but its position already serves as the
        // drop target; the drop is what makes it visible.
        carry(sinkPlatePoint(), kitchen->getRackPlate(1)->getPosition());
        stepSeconds(1.6);
        // The floor plate cannot be taken while dirt lies on it, so this wipe has to stay ahead of
        // the next carry.
        wipeAt(floorDirtTowelPoint(), 50);
        carry(floorPlatePoint(), kitchen->getRackPlate(2)->getPosition());
        ASSERT_EQ(kitchen->getPlatesDone(), 2);
        const auto foods = itemsOf(Kind::Food);
        // Fridge slots are numbered from 1 and the foods from 0, hence the + 1: foods[0] goes to
        // slot 1.
        for (size_t i = 0; i < foods.size(); ++i)
            carryItem(foods[i], kitchen->getFridgeSlot(static_cast<int>(i) + 1)->getPosition());
        const auto glasses = itemsOf(Kind::Glass);
        carryItem(glasses[0], kitchen->getShelfGlass()->getPosition());
        carryItem(glasses[1], kitchen->getShelfGlass2()->getPosition());
        carryItem(itemsOf(Kind::Mixer)[0], kitchen->getShelfMixer()->getPosition());
        // The bread maker is dropped at one point and comes to rest at another: breadDropPoint is
        // where the drop counts, breadPlace is where it then stands.
        carryItem(itemsOf(Kind::BreadMaker)[0], KitchenCleanUp::breadDropPoint());
        auto stains = itemsOf(Kind::Stain);
        auto rubbish = itemsOf(Kind::Rubbish);
        // The step left over is the last of its kind in items order, and callers finish with
        // back() of the same list, so the two have to agree.
        if (last == Last::Stain) stains.pop_back();
        if (last == Last::Rubbish) rubbish.pop_back();
        for (int i : stains)
            wipeStain(i);
        for (int i : rubbish)
            binRubbish(i);
        stepSeconds(2.5); // the dustbin has closed and gone down
        ASSERT_EQ(kitchen->getFruitsPlaced(), 3);
        ASSERT_EQ(kitchen->getGlassesPlaced(), 2);
        ASSERT_EQ(kitchen->getMixerPlaced(), 1);
        ASSERT_EQ(kitchen->getBreadPlaced(), 1);
        ASSERT_EQ(kitchen->getSinkSteps(), 2);
        // Nine wiped means the eight stains and the floor plate's dirt, which shares their
        // counter. With one stain left over it is 7 + 1 = 8.
        ASSERT_EQ(kitchen->getWipedCount(), last == Last::Stain ? 8 : 9);
        ASSERT_EQ(kitchen->getTrashBinned(), last == Last::Rubbish ? 16 : 17);
        // Phase 0 shows the kitchen has not finished early, so whatever ends it must be the
        // caller's own last step.
        ASSERT_EQ(kitchen->getPhase(), 0);
    }

    KitchenCleanUp* kitchen = nullptr;
};

TEST_F(KitchenTest, EntersWithTheStoveBurningAndTheTowelPulsing) {
    EXPECT_EQ(count("effect play stove sound.mp3"), 1u);
    // The trace line carries the sound's id, and TheStoveKnobTurnsTheFlameAndItsSoundOff expects
    // the stop to name the same id. A looping sound goes on until it is stopped that way.
    EXPECT_TRUE(
        traced("effect play stove sound.mp3 id=" + std::to_string(kitchen->getStoveSoundId()) + " loop=1"));
    // Plates 3 to 5 stand on the rack from the start; 1 and 2 stay hidden until the sink plate and
    // the floor plate are put away.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(kitchen->getRackPlate(n)->isVisible(), n >= 3) << n;
    EXPECT_EQ(kitchen->getBackButton()->getPosition(), Vec2(972 + 132, 710));
    EXPECT_EQ(kitchen->getDustbin()->getPosition(), Vec2(861 + 132, 90));
    // The rectangle is centred on x 164 - 132 = 32 and y 381, so it runs from -5.5 to 69.5 across
    // and from 351 to 411 up. Its left edge lies slightly below zero.
    EXPECT_EQ(kitchen->getKnobRect(), Rect(164 - 132 - 37.5f, 381 - 30, 75, 60));

    // The flame flickers every 0.2 s; the towel pulses between 0.9 and 1.0 once a second.
    std::vector<std::string> flames;
    // Both start at the far end of the expected range, so the first frames replace them and the
    // final values are measured ones.
    float smallest = 1, largest = 0;
    for (int f = 0; f < 60; ++f) {
        step();
        const std::string& file = kitchen->getFlame()->getFileName();
        // A name is stored only when it differs from the one before, so the list counts picture
        // changes and not frames.
        if (flames.empty() || flames.back() != file) flames.push_back(file);
        smallest = std::min(smallest, kitchen->getTowel()->getScale());
        largest = std::max(largest, kitchen->getTowel()->getScale());
    }
    EXPECT_GE(flames.size(), 5u);
    for (size_t i = 1; i < flames.size(); ++i)
        EXPECT_NE(flames[i], flames[i - 1]);
    EXPECT_TRUE(flames[0] == "flame_1.png" || flames[0] == "flame_2.png");
    EXPECT_NEAR(smallest, 0.9f, 0.01f);
    EXPECT_NEAR(largest, 1.0f, 0.01f);
}

// A touch where two loose things overlap picks the first in the items order.
TEST_F(KitchenTest, OverlappingItemsPickTheFirstInOrder) {
    Sprite* glass = item(itemsOf(Kind::Glass)[0]);
    Sprite* rubbish = item(itemsOf(Kind::Rubbish)[0]);
    // The glass is set down directly on the rubbish, without a touch, so both boxes hold the
    // touched point and only the items order can decide.
    glass->setPosition(rubbish->getPosition());
    begin(rubbish->getPosition());
    EXPECT_EQ(kitchen->getDraggedIndex(), itemsOf(Kind::Rubbish)[0]);
    // The held mark is an opacity value. The glass keeping kFree proves it was not marked along
    // with the piece that won.
    EXPECT_EQ(rubbish->getOpacity(), KitchenCleanUp::kHeld);
    EXPECT_EQ(glass->getOpacity(), KitchenCleanUp::kFree);
    end(rubbish->getPosition());
}

// A finger that touches a stain while another carries an item never moves the stain: the first
// finger's run to the top edge leaves it where the towel can wipe it, and the kitchen still ends.
TEST_F(KitchenTest, ASecondFingerOnAStainNeverLetsTheFirstCarryItOff) {
    const int peel = itemsOf(Kind::Rubbish)[0];
    const int stain = 12; // the window stain
    // The index 12 is fixed by hand, so this stops the test if the items are ever reordered and 12
    // is no longer a stain.
    ASSERT_EQ(KitchenCleanUp::kindOf(stain), Kind::Stain);
    const Vec2 stainAt = item(stain)->getPosition();
    begin(pickPoint(peel), 0);
    move(pickPoint(peel) + Vec2(20, 20), 0);
    begin(stainAt, 1);
    // The run is sent as raw touches in window coordinates, so the start point goes through win()
    // first; begin and move take layer points.
    const Vec2 from = win(pickPoint(peel) + Vec2(20, 20));
    // Steps of 20 may stop short of 800, so the lift that follows names the edge itself.
    for (float y = from.y; y <= 800; y += 20)
        touchMoved({from.x, y}, 0);
    touchEnded({from.x, 800}, 0);
    end(stainAt, 1);
    EXPECT_EQ(item(stain)->getPosition(), stainAt);
    // -1 stands for nothing being dragged: the first finger's item was released and the stain did
    // not take its place.
    EXPECT_EQ(kitchen->getDraggedIndex(), -1);
    stepSeconds(1.0);

    // The mark makes the later count ignore earlier trace lines. Playing the whole kitchen also
    // proves the first peel can be taken again, since 16 pieces must be binned before the last
    // one.
    const size_t done = mark();
    doEverythingBut(Last::Rubbish);
    if (HasFatalFailure()) return;
    binRubbish(itemsOf(Kind::Rubbish).back());
    EXPECT_EQ(count("log Clinik All Clear", done), 1u);
}

TEST_F(KitchenTest, AStainNeedsFiftyStrokesOrFortyNineAfterADirectTouch) {
    struct Case {
        bool touchedFirst;
        int strokes;
        int opacity;
        int wiped;
    };
    // The numbers fit 5 of opacity a stroke. Untouched, 255 - 49 x 5 = 10 is left and the 50th
    // stroke clears the stain to 0. A direct touch has already brought it to 250, so 250 - 48 x 5
    // = 10 is left and the 49th stroke clears it.
    const Case cases[] = {{false, 49, 10, 0}, {false, 50, 0, 1}, {true, 48, 10, 0}, {true, 49, 0, 1}};
    const int stain = itemsOf(Kind::Stain)[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.touchedFirst) + " " + std::to_string(c.strokes));
        // Each row needs an unwiped stain, so the scene is rebuilt by hand. The framework has
        // already run SetUp once and runs TearDown after the body, so calling them in this order
        // keeps the pairs matched.
        TearDown();
        SetUp();
        if (c.touchedFirst) tapAt(item(stain)->getPosition());
        const size_t from = mark();
        // The sound limit checked below is strokes / 30 rounded up: 48, 49 and 50 strokes each
        // allow at most two plays.
        wipeStain(stain, c.strokes);
        EXPECT_EQ(item(stain)->getOpacity(), c.opacity);
        EXPECT_EQ(kitchen->getWipedCount(), c.wiped);
        // The stroke sound never overlaps itself; a stain gets no praise, only the sparkle voice.
        EXPECT_LE(count("effect play towel.mp3", from), static_cast<size_t>(c.strokes + 29) / 30);
        stepSeconds(2.0);
        EXPECT_EQ(count("effect play sparkel.mp3", from), static_cast<size_t>(c.wiped));
        EXPECT_FALSE(kitchen->getIsPlaying());
    }
}

TEST_F(KitchenTest, AStainTouchedDirectlyIsMarkedButNotClaimed) {
    const int stain = itemsOf(Kind::Stain)[0];
    const Vec2 at = item(stain)->getPosition();
    const size_t from = mark();
    begin(at);
    // The stain takes a mark of 250 although the touch is refused; this is the head start that
    // saves one towel stroke.
    EXPECT_EQ(item(stain)->getOpacity(), 250);
    move(at + Vec2(0, -100)); // not delivered: the touch was not claimed
    end(at + Vec2(0, -100));
    EXPECT_EQ(item(stain)->getPosition(), at);
    EXPECT_FALSE(traced("whichDishPick", from));
    // The sound reaches the trace only once frames have run, so it cannot be looked for straight
    // after the touch.
    step(2);
    EXPECT_TRUE(traced("effect play Tap Button.mp3", from));
    for (int i = 0; i < KitchenCleanUp::kArrows; ++i)
        EXPECT_TRUE(KitchenCleanUp::isParked(kitchen->getArrow(i))) << i; // no arrow for a stain
}

TEST_F(KitchenTest, RubbishIsBinnedWhenItsBoxTouchesTheStripAboveTheDustbin) {
    // The strip and the box size are copied by value, because every row below throws this kitchen
    // away and builds another.
    const Rect strip = kitchen->getBinRect();
    EXPECT_EQ(strip.size, Size(200, 50));
    const int piece = itemsOf(Kind::Rubbish)[0];
    const Size box = item(piece)->getBoundingBox().size;
    struct Case {
        const char* where;
        Vec2 centre;
        bool binned;
    };
    // Each near miss is worked out from half the piece's box. A centre half a box height above the
    // strip's top, less 1, overlaps it by one unit and counts; the same plus 2 leaves a gap of two
    // and does not.
    const Case cases[] = {
        {"middle", {strip.getMidX(), strip.getMidY()}, true},
        {"just above", {strip.getMidX(), strip.getMaxY() + box.height / 2 - 1}, true},
        {"clear above", {strip.getMidX(), strip.getMaxY() + box.height / 2 + 2}, false},
        {"just left", {strip.getMinX() - box.width / 2 + 1, strip.getMidY()}, true},
        {"clear left", {strip.getMinX() - box.width / 2 - 2, strip.getMidY()}, false},
        {"clear below", {strip.getMidX(), strip.getMinY() - box.height / 2 - 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TearDown();
        SetUp();
        // Taken before the carry, because a missed piece has to come back to exactly this place.
        const Vec2 home = item(piece)->getPosition();
        carryItem(piece, c.centre);
        EXPECT_EQ(kitchen->getTrashBinned(), c.binned ? 1 : 0);
        EXPECT_EQ(item(piece)->getOpacity(), c.binned ? KitchenCleanUp::kDone : KitchenCleanUp::kFree);
        stepSeconds(0.6);
        EXPECT_EQ(item(piece)->getPosition(), c.binned ? kParkedPosition : home);
        // A missed piece gets its resting order of 3 back, while a binned one keeps the 10 it ends
        // with.
        EXPECT_EQ(item(piece)->getLocalZOrder(), c.binned ? 10 : 3);
    }
}

TEST_F(KitchenTest, TheTapRefusesTouchesWhileTheLayerRunsASequence) {
    binRubbish(itemsOf(Kind::Rubbish)[0]); // its celebration keeps the layer busy for 1.5 s
    struct Case {
        double after;
        bool turnsOn;
    };
    // The waits add up in one scene: the first try comes 1.0 s after the binning, inside the 1.5
    // s, and the second at 1.6 s, just past it.
    for (const Case c : {Case{1.0, false}, Case{0.6, true}}) {
        SCOPED_TRACE(c.after);
        stepSeconds(c.after);
        const size_t from = mark();
        begin(tapPoint());
        end(tapPoint());
        EXPECT_EQ(kitchen->getSinkSteps(), c.turnsOn ? 1 : 0);
        EXPECT_EQ(kitchen->getTap()->getOpacity(), c.turnsOn ? 250 : 255);
        // 252 is the sink plate's mark for having been washed; it still has it after a wrong drop.
        EXPECT_EQ(kitchen->getSinkPlate()->getOpacity(), c.turnsOn ? 252 : 255);
        EXPECT_EQ(traced("whichDishPick", from), c.turnsOn); // a refused touch gets no end
    }
    // The stream: water_10 shows while it grows, then it drains downwards from the sink's bottom.
    stepSeconds(0.7);
    EXPECT_EQ(kitchen->getWater()->getFileName(), "water_10.png");
    EXPECT_NEAR(kitchen->getWater()->getScale(), 1.0f, 1e-4);
    EXPECT_TRUE(traced("effect play Water pour in sink.mp3"));
    // Together with the 0.7 s above this is 2.0 s after the tap was turned, when the stream has
    // drained.
    stepSeconds(1.3);
    // The anchor is now the bottom middle, so shrinking to scale 0 draws the stream down to that
    // point, x 347 - 132 = 215, instead of into its own centre.
    EXPECT_EQ(kitchen->getWater()->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_EQ(kitchen->getWater()->getPosition(), Vec2(347 - 132, 404));
    EXPECT_EQ(kitchen->getWater()->getScale(), 0.0f);
}

TEST_F(KitchenTest, TheSinkPlateWaitsForTheTapAndItsDirtToFade) {
    // Before the tap the plate cannot be taken.
    carry(sinkPlatePoint(), kitchen->getRackPlate(1)->getPosition());
    EXPECT_EQ(kitchen->getSinkPlate()->getOpacity(), 255);
    EXPECT_FALSE(kitchen->getRackPlate(1)->isVisible());

    tapAt(tapPoint());
    stepSeconds(1.0); // the dirt is still fading
    begin(sinkPlatePoint());
    // 0 means the touch did not start a drag, even though the tap is already on.
    EXPECT_EQ(kitchen->getPlateDrag(), 0);
    end(sinkPlatePoint());
    stepSeconds(0.6);
    EXPECT_EQ(kitchen->getSinkDirt()->getOpacity(), 0);

    // A wrong drop returns it washed; a drop on the rack puts it away.
    const Vec2 home = kitchen->getSinkPlate()->getPosition();
    // (500, 500) is no drop place for the plate, so this checks the way back; the plate must stay
    // takeable for the next carry.
    carry(sinkPlatePoint(), {500, 500});
    EXPECT_EQ(kitchen->getSinkPlate()->getPosition(), home);
    EXPECT_EQ(kitchen->getSinkPlate()->getOpacity(), 252);
    carry(sinkPlatePoint(), kitchen->getRackPlate(1)->getPosition());
    EXPECT_TRUE(kitchen->getRackPlate(1)->isVisible());
    EXPECT_TRUE(KitchenCleanUp::isParked(kitchen->getSinkPlate()));

    // The floor plate only once its dirt is wiped away; then the cupboard closes 1.5 s later.
    carry(floorPlatePoint(), kitchen->getRackPlate(2)->getPosition());
    EXPECT_FALSE(kitchen->getRackPlate(2)->isVisible());
    wipeAt(floorDirtTowelPoint(), 50);
    EXPECT_EQ(kitchen->getFloorDirt()->getOpacity(), 0);
    EXPECT_EQ(kitchen->getSinkSteps(), 2);
    carry(floorPlatePoint(), kitchen->getRackPlate(2)->getPosition());
    EXPECT_TRUE(kitchen->getRackPlate(2)->isVisible());
    EXPECT_EQ(kitchen->getPlatesDone(), 2);
    // 1.4 s and then 0.2 s more bracket the closing at 1.5 s, so both an early and a late door
    // fail.
    stepSeconds(1.4);
    EXPECT_FALSE(kitchen->getDoor1Closed()->isVisible());
    stepSeconds(0.2);
    EXPECT_TRUE(kitchen->getDoor1Closed()->isVisible());
    EXPECT_FALSE(kitchen->getDoor1Open()->isVisible());
}

TEST_F(KitchenTest, TheStoveKnobTurnsTheFlameAndItsSoundOff) {
    const size_t from = mark();
    tapAt(kitchen->getKnob()->getPosition());
    EXPECT_EQ(kitchen->getStoveOff(), 1);
    stepSeconds(0.6);
    EXPECT_TRUE(KitchenCleanUp::isParked(kitchen->getFlame()));
    EXPECT_NEAR(kitchen->getKnob()->getRotation(), 90.0f, 1e-3);
    // The sound is stopped by the id it was started with, so another effect being stopped would
    // not satisfy this.
    EXPECT_TRUE(traced("effect stop id=" + std::to_string(kitchen->getStoveSoundId()), from));
    tapAt(kitchen->getKnob()->getPosition()); // once only
    EXPECT_EQ(kitchen->getStoveOff(), 1);
}

TEST_F(KitchenTest, TheTowelBringsTheClosedDustbinBack) {
    for (int i : itemsOf(Kind::Rubbish))
        binRubbish(i);
    EXPECT_EQ(kitchen->getTrashBinned(), 17);
    stepSeconds(2.1);
    Sprite* bin = kitchen->getDustbin();
    EXPECT_EQ(bin->getFileName(), "dust_bin_closed.png");
    // Straight down out of sight, not sliding sideways.
    EXPECT_EQ(bin->getPosition(), KitchenCleanUp::dustbinAway());
    EXPECT_EQ(bin->getPositionX(), KitchenCleanUp::dustbinHome().x);
    EXPECT_FALSE(gametest::GameTest::wholeInWindow(bin));

    // Taking the towel is enough to call the dustbin back; no stroke is made here.
    begin(kitchen->getTowel()->getPosition());
    EXPECT_EQ(kitchen->getTowelHeld(), 1);
    end(kitchen->getTowel()->getPosition());
    stepSeconds(0.6);
    EXPECT_EQ(bin->getPosition(), KitchenCleanUp::dustbinHome());
    EXPECT_EQ(bin->getFileName(), "dust_bin_closed.png");
}

TEST_F(KitchenTest, AGlassDroppedAwayIsRejectedAndFoodIsNot) {
    struct Case {
        Kind kind;
        bool rejected;
    };
    for (const Case c : {Case{Kind::Glass, true}, Case{Kind::Food, false}}) {
        SCOPED_TRACE(c.rejected);
        TearDown();
        SetUp();
        // The start voice also sets the guard, so it has to be over before getIsPlaying can tell a
        // rejection from no rejection.
        stepSeconds(1.2); // past the start voice
        const int i = itemsOf(c.kind)[0];
        const Vec2 home = item(i)->getPosition();
        carryItem(i, {500, 500});
        EXPECT_EQ(item(i)->getPosition(), home);
        EXPECT_EQ(item(i)->getOpacity(), 255);
        // Only the rejection sets the voice guard here.
        EXPECT_EQ(kitchen->getIsPlaying(), c.rejected);
    }
}

TEST_F(KitchenTest, PuttingThingsAwayClosesTheirCupboards) {
    // The glasses are put away in reverse order, which shows that each is matched to its own shelf
    // place and not to the next empty one.
    const auto glasses = itemsOf(Kind::Glass);
    // Each glass on its own place.
    carryItem(glasses[1], kitchen->getShelfGlass2()->getPosition());
    carryItem(glasses[0], kitchen->getShelfGlass()->getPosition());
    EXPECT_EQ(kitchen->getGlassesPlaced(), 2);
    EXPECT_TRUE(kitchen->getShelfGlass()->isVisible() && kitchen->getShelfGlass2()->isVisible());
    const auto foods = itemsOf(Kind::Food);
    for (size_t i = 0; i < foods.size(); ++i)
        carryItem(foods[i], kitchen->getFridgeSlot(static_cast<int>(i) + 1)->getPosition());
    EXPECT_EQ(kitchen->getFruitsPlaced(), 3);
    carryItem(itemsOf(Kind::Mixer)[0], kitchen->getShelfMixer()->getPosition());
    EXPECT_EQ(kitchen->getMixerPlaced(), 1);
    // Marked just before the last item, so the put sound looked for at the end must come from the
    // bread maker and not from an earlier drop.
    const size_t from = mark();
    carryItem(itemsOf(Kind::BreadMaker)[0], KitchenCleanUp::breadDropPoint());
    EXPECT_EQ(kitchen->getBreadPlaced(), 1);
    EXPECT_EQ(item(itemsOf(Kind::BreadMaker)[0])->getPosition(), KitchenCleanUp::breadPlace());
    // The cupboards and the fridge close some time after the last item is in, so the doors are
    // read only after this wait.
    stepSeconds(1.6);
    EXPECT_TRUE(kitchen->getDoor2Closed()->isVisible());
    EXPECT_FALSE(kitchen->getDoor2Open()->isVisible() || kitchen->getDoor2Open2()->isVisible());
    EXPECT_TRUE(kitchen->getDoor3Closed()->isVisible());
    EXPECT_FALSE(kitchen->getDoor3Open()->isVisible() || kitchen->getDoor3Open2()->isVisible());
    EXPECT_EQ(kitchen->getFridge()->getFileName(), "friz_close.png");
    EXPECT_EQ(kitchen->getFridge()->getLocalZOrder(), 3);
    EXPECT_TRUE(traced("effect play Fridge Close.mp3"));
    EXPECT_TRUE(traced("effect play object Put.mp3", from));
}

// A second finger takes over while the first still holds an item: the item goes home and can be
// picked up again (left at the held mark it never could, and the kitchen could never finish).
TEST_F(KitchenTest, AnItemLeftByASecondFingerGoesHome) {
    const int food = itemsOf(Kind::Food)[0];
    const Vec2 home = item(food)->getPosition();
    begin(home, 0);
    move({500, 500}, 0);
    // The knob is no item, so this also shows that any new touch, not just one on another item,
    // sends the held thing home.
    begin(kitchen->getKnob()->getPosition(), 1);
    EXPECT_EQ(item(food)->getPosition(), home);
    EXPECT_EQ(item(food)->getOpacity(), 255);
    end(kitchen->getKnob()->getPosition(), 1);
    // The first finger lifts after its item has already gone home; this late end must not drop or
    // move it again.
    end({500, 500}, 0);
    carryItem(food, kitchen->getFridgeSlot(1)->getPosition());
    EXPECT_EQ(kitchen->getFruitsPlaced(), 1);
}

TEST_F(KitchenTest, TheKitchenEndsByADropOrByATowelStroke) {
    struct Case {
        Last last;
        double toLevelScreen;
    };
    for (const Case c : {Case{Last::Rubbish, 4.0}, Case{Last::Stain, 3.0}}) {
        SCOPED_TRACE(c.toLevelScreen);
        TearDown();
        SetUp();
        // Everything is done but one step, so the finish below can only come from a drop in the
        // first case and from a towel stroke in the second.
        doEverythingBut(c.last);
        if (HasFatalFailure()) return;
        const size_t from = mark();
        if (c.last == Last::Rubbish) {
            binRubbish(itemsOf(Kind::Rubbish).back());
        } else {
            const int stain = itemsOf(Kind::Stain).back();
            // The strokes are made by hand and not with wipeStain, because the finish must come
            // with the 50th move while the finger is still down. The towel is therefore checked
            // before any lift.
            begin(kitchen->getTowel()->getPosition());
            for (int k = 0; k < 50; ++k)
                move(item(stain)->getPosition());
            EXPECT_EQ(kitchen->getTowel()->getPosition(), Vec2(610, 110)); // back at once
        }
        EXPECT_EQ(kitchen->getPhase(), KitchenCleanUp::kFinishedPhase);
        EXPECT_EQ(count("log Clinik All Clear", from), 1u);
        // Input goes off with the next frame, not within the touch that ended the kitchen.
        step();
        EXPECT_FALSE(EventDispatcher::instance().isEnabled());
        tapAt(kitchen->getKnob()->getPosition()); // nothing reaches the scene now
        stepSeconds(c.toLevelScreen + 0.1);
        // The tap made while input was off and the time since then must not run the finish a
        // second time.
        EXPECT_EQ(count("log Clinik All Clear", from), 1u);
        // The delay is measured between the two trace lines, so the extra 0.1 s stepped above does
        // not count towards it. A drop leads to the level screen after 4 s, a stroke after 3 s.
        EXPECT_NEAR(timeOf("scene LevelScreen", from) - timeOf("log Clinik All Clear", from), c.toLevelScreen,
                    0.05);
        EXPECT_EQ(count("scene LevelScreen", from), 1u);
        // The scene change is requested earlier, but the level screen is the running scene only
        // after the fade, and input is back by then.
        stepSeconds(1.1);
        EXPECT_EQ(runningClass(), "LevelScreen");
        EXPECT_TRUE(EventDispatcher::instance().isEnabled()); // switched on again before leaving
    }
}

// Each arrow stands on its target or points at it from its tip.
bool pointsAt(const Sprite* arrow, const Rect& target) {
    // Degrees to radians, for the direction below: rotation 0 gives (0, -1), straight down, and 90
    // gives (-1, 0), to the left.
    const float rad = arrow->getRotation() * 3.14159265f / 180;
    // The picture points down; a positive rotation turns it clockwise.
    const Vec2 dir(-std::sin(rad), -std::cos(rad));
    // The position is the picture's middle, so half its height along the direction reaches the
    // tip.
    const Vec2 tip = arrow->getPosition() + dir * (arrow->getContentSize().height / 2);
    // Walks up to 60 units on from the tip, one at a time. An arrow whose tip is already inside
    // the target passes at d = 0.
    for (float d = 0; d <= 60; d += 1)
        if (target.containsPoint(tip + dir * d)) return true;
    return false;
}

TEST_F(KitchenTest, EveryHintArrowPointsAtItsTarget) {
    // Nothing stands at the bread maker's place yet, so its target is built as a box of the
    // maker's own size centred on that place.
    const Size bread = item(itemsOf(Kind::BreadMaker)[0])->getContentSize();
    const Vec2 place = KitchenCleanUp::breadPlace();
    struct Case {
        const char* what;
        Kind kind;
        int arrow;
        Rect target;
    };
    // Every kind of loose thing has its own arrow. These five use arrows 0, 1, 10, 11 and 12; the
    // towel's table further down covers the remaining 2 to 9 and 13.
    const Case held[] = {
        {"rubbish", Kind::Rubbish, 0, kitchen->getDustbin()->getBoundingBox()},
        {"glass", Kind::Glass, 1, kitchen->getShelfGlass()->getBoundingBox()},
        {"food", Kind::Food, 12, kitchen->getFridgeSlot(1)->getBoundingBox()},
        {"bread maker", Kind::BreadMaker, 10,
         Rect(place.x - bread.width / 2, place.y - bread.height / 2, bread.width, bread.height)},
        {"mixer", Kind::Mixer, 11, kitchen->getShelfMixer()->getBoundingBox()},
    };
    for (const Case& c : held) {
        SCOPED_TRACE(c.what);
        const int i = itemsOf(c.kind)[0];
        begin(pickPoint(i));
        step(7);
        EXPECT_FALSE(KitchenCleanUp::isParked(kitchen->getArrow(c.arrow)));
        EXPECT_TRUE(pointsAt(kitchen->getArrow(c.arrow), c.target));
        // The item is let go where it was picked up, far from its target, so it stays loose and
        // only its arrow has to go away.
        end(pickPoint(i));
        stepSeconds(1.2);
        EXPECT_TRUE(KitchenCleanUp::isParked(kitchen->getArrow(c.arrow)));
    }

    // With the towel: one arrow for each stain and for the floor plate's dirt.
    const auto stains = itemsOf(Kind::Stain);
    // The first number is a place in the stains list, not an item index, looked up here to give
    // the item; the second is the arrow. -1 stands for the floor plate's dirt, which is not an
    // item.
    const std::pair<int, int> dirt[] = {{stains[5], 2}, {stains[6], 3}, {stains[7], 4},
                                        {stains[3], 5}, {stains[2], 6}, {stains[0], 7},
                                        {stains[1], 8}, {stains[4], 9}, {-1, 13}};
    stepSeconds(1.0);
    begin(kitchen->getTowel()->getPosition());
    step(7);
    for (const auto& [stain, arrow] : dirt) {
        SCOPED_TRACE(arrow);
        const Sprite* target = stain < 0 ? kitchen->getFloorDirt() : item(stain);
        EXPECT_TRUE(pointsAt(kitchen->getArrow(arrow), target->getBoundingBox()));
    }
    end(kitchen->getTowel()->getPosition());
}

TEST_F(KitchenTest, TheTowelShowsArrowsOnlyForDirtLeft) {
    // Waits 0.2 s for the arrows to come out, then lists the indices of those not parked.
    // Comparing the whole list also catches an arrow that should have stayed away.
    auto arrowsOut = [this] {
        stepSeconds(0.2);
        std::vector<int> out;
        for (int i = 0; i < KitchenCleanUp::kArrows; ++i)
            if (!KitchenCleanUp::isParked(kitchen->getArrow(i))) out.push_back(i);
        return out;
    };
    for (int i : itemsOf(Kind::Stain))
        wipeStain(i);
    stepSeconds(1.2);
    begin(kitchen->getTowel()->getPosition());
    // With the stains gone only the floor plate's dirt is left, and that is arrow 13.
    EXPECT_EQ(arrowsOut(), std::vector<int>{13});
    EXPECT_EQ(kitchen->getArrow(13)->getPositionX(), 360);
    // The tolerance lets the arrow be anywhere from 140 to 150, while its x has to be exact.
    EXPECT_NEAR(kitchen->getArrow(13)->getPositionY(), 145, 5.01);
    end(kitchen->getTowel()->getPosition());
    stepSeconds(1.2);
    wipeAt(floorDirtTowelPoint(), 50);
    EXPECT_EQ(kitchen->getWipedCount(), 9);
    EXPECT_TRUE(traced("log All dust were removed"));
    stepSeconds(1.2);
    begin(kitchen->getTowel()->getPosition());
    EXPECT_TRUE(arrowsOut().empty());
    end(kitchen->getTowel()->getPosition());
}

} // namespace

namespace {

std::vector<gametest::NeededObject> kitchenNeededObjects(engine::Layer* layer) {
    auto* kitchen = dynamic_cast<KitchenCleanUp*>(layer);
    // A layer of another class gives an empty list instead of a null pointer being used.
    if (!kitchen) return {};
    using gametest::kTouched;
    // Drops are judged at a point of the target (the slots, the shelves, the rack) or by the strip
    // over the dustbin, so those are needed in view but are no finger's target; the knob is touched
    // through the rules' rectangle (below), not through its picture.
    std::vector<gametest::NeededObject> objects = {
        {"tap", kitchen->getTap(), kTouched},
        {"sink plate", kitchen->getSinkPlate(), kTouched},
        {"floor plate", kitchen->getFloorPlate(), kTouched},
        {"floor dirt", kitchen->getFloorDirt(), kTouched},
        {"towel", kitchen->getTowel(), kTouched},
        {"back button", kitchen->getBackButton(), kTouched},
        {"stove knob", kitchen->getKnob()},
        {"fridge", kitchen->getFridge()},
        {"dustbin", kitchen->getDustbin()},
        {"shelf mixer", kitchen->getShelfMixer()},
        {"shelf glass", kitchen->getShelfGlass()},
        {"shelf glass 2", kitchen->getShelfGlass2()},
        {"rack plate 1", kitchen->getRackPlate(1)},
        {"rack plate 2", kitchen->getRackPlate(2)},
    };
    // The names count from 1 while the indices count from 0, so a report about "item 13" means
    // getItem(12).
    for (int i = 0; i < KitchenCleanUp::kItems; ++i)
        objects.push_back({"item " + std::to_string(i + 1), kitchen->getItem(i), kTouched});
    // Slots are numbered from 1, so the loop includes kFridgeSlots itself.
    for (int n = 1; n <= KitchenCleanUp::kFridgeSlots; ++n)
        objects.push_back({"fridge slot " + std::to_string(n), kitchen->getFridgeSlot(n)});
    return objects;
}

// Gives the places that are touched through a rectangle and not through a sprite's box; for this
// layer that is the stove knob.
std::vector<gametest::TouchRect> kitchenTouchRects(engine::Layer* layer) {
    auto* kitchen = dynamic_cast<KitchenCleanUp*>(layer);
    if (!kitchen) return {};
    return {{"stove knob rectangle", kitchen->getKnobRect()}};
}

// The check registers itself while the program's globals are initialised, before any test runs.
// The constant exists only to make that call happen.
const bool kitchenWindowCheck =
    gametest::registerWindowCheck("KitchenCleanUp", kitchenNeededObjects, kitchenTouchRects);

} // namespace

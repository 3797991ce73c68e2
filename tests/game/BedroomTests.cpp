// The bedroom played through its touch listener, at points taken from the objects themselves.
#include "GameTestSupport.h"
#include "HintArrows.h"
#include "WindowChecks.h"

#include "RoomCleanUp.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Offsets from a tool's position to the point that touches things. Adding one gives the tip, and
// subtracting it from a target gives where the tool must stand: for an item at (400, 200) the
// broom goes to (410, 380).
const Vec2 kBroomTip{-10, -180};
const Vec2 kSweeperTip{-14, -110};

// Fixture that starts the bedroom scene and gives the tests a vocabulary of gestures: take a tool,
// drag it so that its tip meets a target, carry the load to a bin. The helpers read positions from
// the live nodes when called, so they go on working after a tool has been left somewhere else.
class BedroomTest : public gametest::LayerTouchTest {
protected:
    // Some tests call TearDown and SetUp again inside a loop to get a fresh room for each case.
    // `room` then points to a new layer, so node pointers must be fetched after this has run.
    void SetUp() override {
        gametest::LayerTouchTest::SetUp();
        run(RoomCleanUp::createScene());
        room = runningLayer<RoomCleanUp>();
        ASSERT_NE(room, nullptr);
        step(5);
    }

    const engine::Node* touchLayer() const override { return room; }
    void tapNode(const Node* node) { tapAt(node->getPosition()); }

    // The bounding box is in the coordinates of the node's parent, so for the room's own children
    // p is a point in the room.
    static bool contains(const Node* node, Vec2 p) { return node->getBoundingBox().containsPoint(p); }

    // True when the broom tip, on its way along `points`, would touch another loose item first.
    bool crossesOther(const std::vector<Vec2>& points, const Sprite* target) const {
        for (Vec2 p : points) {
            // The path holds broom positions, while it is the tip that sweeps. A broom at (410,
            // 380) has its tip at (400, 200).
            const Vec2 tip = p + kBroomTip;
            for (const Node* child : room->getChildren()) {
                // The target may be touched, and an item with the swept tag no longer counts as an
                // obstacle. An item lying in the pan is left out by the loop itself, because it is
                // the pan's child and not the room's.
                if (child == target || child->getTag() == RoomCleanUp::kSweptTag) continue;
                // The room's children also include tools, bins and arrows, so a child counts as
                // loose litter only when it is one of the papers or bottles.
                bool loose = false;
                for (int i = 0; i < RoomCleanUp::kPapers; ++i)
                    loose = loose || child == room->getPaper(i);
                for (int i = 0; i < RoomCleanUp::kBottles; ++i)
                    loose = loose || child == room->getBottle(i);
                if (loose && contains(child, tip)) return true;
            }
        }
        // An empty path gives false as well.
        return false;
    }

    // Picks the broom up and drags it until its tip has swept `item` into the pan; the pan holds it
    // 1.5 s later.
    void sweep(Sprite* item) {
        // The tap must come before the broom's position is read: the broom is parked until its
        // button brings it out, and the drag has to start where it then stands.
        tapNode(room->getBroomButton());
        Sprite* broom = room->getBroom();
        const Vec2 from = broom->getPosition();
        const Vec2 goal = item->getPosition() - kBroomTip;
        const float corridor = 660; // no item lies where the tip then is
        const std::vector<Vec2> path = clearRoute(
            from, goal, corridor, [&](const std::vector<Vec2>& p) { return crossesOther(p, item); });
        // In a helper, a failed ASSERT returns from the helper alone, and the calling test goes on
        // with its next statement. That is also why the helpers that assert return void.
        ASSERT_FALSE(path.empty()) << "no clean way to the item";
        // The drag stops on the condition, not at the end of the path: a swept item changes its
        // parent from the room to the pan, and that is the sign waited for.
        dragUntil(from, path, [&] { return item->getParent() == room->getDustPan(); });
        ASSERT_EQ(item->getParent(), room->getDustPan());
        stepSeconds(1.6);
    }

    // Drags the pan so that its centre is at `mouth` and lets go there.
    void dropPanAt(Vec2 mouth) {
        Sprite* pan = room->getDustPan();
        begin(pan->getPosition());
        // The pan hangs 50 below the finger, so the finger goes 50 above the wanted centre. For
        // the pink bin that is 70 + 50 = 120 above the bin's position.
        const Vec2 p = mouth + Vec2(0, 50);
        move(p);
        move(p);
        end(p);
    }
    // Drop points for the pan's centre, each measured up from its bin's position. The heights
    // differ from bin to bin, so one cannot stand in for another.
    Vec2 pinkMouth() const { return room->getPinkBin()->getPosition() + Vec2(0, 70); }
    Vec2 blueMouth() const { return room->getBlueBin()->getPosition() + Vec2(0, 90); }
    Vec2 redMouth() const { return room->getRedBin()->getPosition() + Vec2(0, 60); }

    // Carries the litter one piece at a time. The pan has to be emptied before the next sweep, as
    // a full pan makes the broom pass over items. The 0.8 s after each drop lets the bin's
    // reaction run on first.
    void binAllLitter() {
        for (int i = 0; i < RoomCleanUp::kPapers; ++i) {
            sweep(room->getPaper(i));
            dropPanAt(pinkMouth());
            stepSeconds(0.8);
        }
        for (int i = 0; i < RoomCleanUp::kBottles; ++i) {
            sweep(room->getBottle(i));
            dropPanAt(blueMouth());
            stepSeconds(0.8);
        }
    }

    // The sweeper's tip on a point of patch i that keeps the finger inside the window.
    Vec2 sweeperPointFor(int i) const {
        // Starts from the middle of the patch and corrects only x. The result is the finger's
        // position, not the tip's.
        const Rect box = room->getFloorDust(i)->getBoundingBox();
        Vec2 tip(box.getMidX(), box.getMidY());
        // Keeps the finger at x 1130 or less. The limit for the tip is 1130 - 14 = 1116, so a
        // patch with its middle at 1125 gets the tip at 1116 and the finger at 1130.
        tip.x = std::min(tip.x, 1130.0f + kSweeperTip.x);
        // Applied last so that it wins over the limit above: the tip stays at least 2 inside the
        // patch's left edge, even if the finger then goes beyond 1130.
        tip.x = std::max(tip.x, box.getMinX() + 2);
        return tip - kSweeperTip;
    }

    void takeSweeper() {
        tapNode(room->getSweeperButton());
        // Proves that the tap brought the sweeper out. A parked sweeper would make the strokes
        // that follow meaningless.
        ASSERT_FALSE(room->isParked(room->getSweeper()));
    }

    // One touch on the sweeper, then `strokes` moves with its tip on patch i.
    void vacuum(int i, int strokes) {
        // The touch has to begin on the sweeper itself, wherever the last drag left it, for the
        // moves to carry it.
        begin(room->getSweeper()->getPosition());
        const Vec2 p = sweeperPointFor(i);
        // Each move is one stroke. The x offset alternates 0, 1, 0, 1, so successive moves differ
        // in position while the tip stays on the patch.
        for (int k = 0; k < strokes; ++k)
            move(p + Vec2(static_cast<float>(k % 2), 0));
        end(p);
    }

    void takeTowel() {
        tapNode(room->getTowelButton());
        ASSERT_FALSE(room->isParked(room->getTowel()));
    }

    // One touch on the towel, then `strokes` moves over wall patch i.
    void rub(int i, int strokes) {
        // Works like vacuum, but without a tip offset: the finger goes straight to the middle of
        // the wall patch.
        begin(room->getTowel()->getPosition());
        const Vec2 p = room->getWallDust(i)->getPosition();
        for (int k = 0; k < strokes; ++k)
            move(p + Vec2(static_cast<float>(k % 2), 0));
        end(p);
    }

    // Picks makeup i up, drags it into the red bin and lets go.
    void binMakeup(int i) {
        begin(room->getMakeup(i)->getPosition());
        step(8); // the pick-up squeeze ends; a busy item is not swallowed
        // A carried makeup item stands 60 above the finger. With the finger at 30 - 60 = -30 from
        // the bin's position, the item itself is 30 above it, on the bin's mouth.
        const Vec2 p = room->getRedBin()->getPosition() + Vec2(0, 30 - 60);
        move(p);
        move(p);
        end(p);
        stepSeconds(0.7);
    }

    // Counts the particle systems among the room's children, leaving out the two that belong to
    // the tools. What remains are the bursts that mark a finished phase. The comparison adds 1 or
    // 0 to the count.
    int phaseBursts() const {
        int n = 0;
        for (const Node* child : room->getChildren())
            if (auto* p = dynamic_cast<const ParticleSystemQuad*>(child))
                n += p != room->getToolParticle() && p != room->getSweepParticle();
        return n;
    }

    // Set by SetUp and not owned here. Once the level screen has replaced the room it must not be
    // used, so the test that gets that far ends on the trace and the running class.
    RoomCleanUp* room = nullptr;
};

TEST_F(BedroomTest, EntersWithEveryItemOnScreenAndNoToolOut) {
    std::vector<const Node*> items;
    for (int i = 0; i < RoomCleanUp::kPapers; ++i)
        items.push_back(room->getPaper(i));
    for (int i = 0; i < RoomCleanUp::kBottles; ++i)
        items.push_back(room->getBottle(i));
    for (int i = 0; i < RoomCleanUp::kMakeups; ++i)
        items.push_back(room->getMakeup(i));
    for (int i = 0; i < RoomCleanUp::kFloorDusts; ++i)
        items.push_back(room->getFloorDust(i));
    for (int i = 0; i < RoomCleanUp::kWallDusts; ++i)
        items.push_back(room->getWallDust(i));
    items.push_back(room->getBlueBin());
    items.push_back(room->getPinkBin());
    items.push_back(room->getRedBin());
    // Papers, bottles, makeup and floor dust make 19, then come 4 wall patches and 3 bins. A
    // changed constant in RoomCleanUp fails here first.
    ASSERT_EQ(items.size(), 19u + 4u + 3u);
    const Rect window(0, 0, 1024, 768);
    for (const Node* item : items) {
        // The box is given in the room's coordinates and has to be mapped to the window's before
        // the comparison. Overlapping the window is enough here; the width check refuses an item
        // scaled to nothing.
        const Rect box = room->getNodeToWorldTransform().applyRect(item->getBoundingBox());
        EXPECT_TRUE(window.intersectsRect(box) && box.size.width > 0)
            << box.getMidX() << "," << box.getMidY();
        EXPECT_TRUE(item->isVisible());
        EXPECT_EQ(item->getOpacity(), 255);
    }
    EXPECT_EQ(room->getRedBin()->getFileName(), "red_dustbin_close.png");
    for (const Sprite* tool : {room->getBroom(), room->getDustPan(), room->getSweeper(), room->getTowel()})
        EXPECT_TRUE(room->isParked(tool));
    EXPECT_EQ(room->getPosition(), Vec2(0, 0));
    EXPECT_EQ(room->getBackButton()->getPosition(), Vec2(53 - 132, 710));
    // Moved inward from 1041 so that the whole patch is on screen.
    EXPECT_EQ(room->getFloorDust(0)->getPosition(), Vec2(913 + 132, 196));
    EXPECT_EQ(room->getBottle(3)->getPosition(), Vec2(129 - 132, 260));
}

TEST_F(BedroomTest, StartVoiceOnceAfterOneSecondAndMakeupArrowsForTwo) {
    for (int i = 0; i < RoomCleanUp::kMakeups; ++i)
        EXPECT_TRUE(room->getMakeupArrow(i)->isVisible());
    stepSeconds(2.0);
    EXPECT_EQ(count("effect play Oh!! It's always difficult"), 1u);
    // Compares two trace times, so the frames already run in SetUp do not shift the result.
    EXPECT_NEAR(timeOf("effect play Oh!!") - timeOf("host sendScreen Vellomar : RoomCleanUp"), 1.0, 0.02);
    EXPECT_FALSE(traced("music volume 0"));
    for (int i = 0; i < RoomCleanUp::kMakeups; ++i)
        EXPECT_FALSE(room->getMakeupArrow(i)->isVisible());
}

TEST_F(BedroomTest, FiftiethStrokeRemovesAPatch) {
    struct Case {
        const char* tool;
        int strokes;
        int opacity; // of the patch after the strokes
        int removed;
    };
    // A stroke takes 5 off the opacity: 255 - 49 * 5 = 10. The fiftieth does not leave 5 but
    // removes the patch, which sets the opacity to 0 and raises the count to 1. The pairs 49 and
    // 50 pin down both sides of that limit.
    const Case cases[] = {
        {"sweeper", 49, 10, 0}, {"sweeper", 50, 0, 1}, {"towel", 49, 10, 0}, {"towel", 50, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + std::to_string(c.strokes));
        TearDown();
        SetUp();
        // Taken after the fresh SetUp, so the log counts below cover this case alone.
        const size_t from = mark();
        if (std::string(c.tool) == "sweeper") {
            takeSweeper();
            vacuum(3, c.strokes);
            EXPECT_EQ(room->getFloorDust(3)->getOpacity(), c.opacity);
            EXPECT_EQ(room->getFloorDustRemoved(), c.removed);
            // A floor patch that has been removed is also scaled to 0; one stroke earlier it still
            // has its full size.
            EXPECT_EQ(room->getFloorDust(3)->getScale(), c.removed ? 0.0f : 1.0f);
            EXPECT_EQ(count("log sweeper_hide==1", from), static_cast<size_t>(c.removed));
        } else {
            takeTowel();
            rub(2, c.strokes);
            EXPECT_EQ(room->getWallDust(2)->getOpacity(), c.opacity);
            EXPECT_EQ(room->getWallDustRemove(), c.removed);
            // The towel logs the patch's index on each stroke, including the one that removes it,
            // so the count equals the strokes.
            EXPECT_EQ(count("log index 2", from), static_cast<size_t>(c.strokes));
        }
        // The other floor patches are untouched.
        for (int i : {0, 1, 2, 4, 5})
            EXPECT_EQ(room->getFloorDust(i)->getOpacity(), 255) << i;
    }
}

TEST_F(BedroomTest, SweeperWearsTwoOverlappingPatchesInOneMove) {
    Sprite* a = room->getFloorDust(3);
    Sprite* b = room->getFloorDust(5);
    // Puts b 40 to the right of a. A tip 20 to the right of a's centre is then 20 to the left of
    // b's, inside both boxes, which the ASSERT below confirms before the stroke.
    b->setPosition(a->getPosition() + Vec2(40, 0));
    takeSweeper();
    const Vec2 tip = a->getPosition() + Vec2(20, 0);
    ASSERT_TRUE(contains(a, tip) && contains(b, tip));
    begin(room->getSweeper()->getPosition());
    move(tip - kSweeperTip);
    // One move takes 5 from both patches, 255 - 5 = 250: the pass does not stop at the first patch
    // it meets.
    EXPECT_EQ(a->getOpacity(), 250);
    EXPECT_EQ(b->getOpacity(), 250);
    end(tip - kSweeperTip);
}

// The two heights, 90 and 110, lie on either side of the row's upper limit. Having taken the broom
// once is enough to change what a low move does, even though the sweeper is the tool in hand by
// then.
TEST_F(BedroomTest, MovesInTheBinRowAreCutOffOnceTheBroomWasTaken) {
    for (bool broomTaken : {false, true}) {
        SCOPED_TRACE(broomTaken);
        TearDown();
        SetUp();
        if (broomTaken) tapNode(room->getBroomButton());
        takeSweeper();
        const Vec2 start = room->getSweeper()->getPosition();
        begin(start);
        const Vec2 low(start.x + 30, 90);
        move(low);
        // With the broom taken before, the low move is dropped and the sweeper stays at its start.
        // Without that, it follows the finger down to 90.
        EXPECT_EQ(room->getSweeper()->getPosition(), broomTaken ? start : low);
        const Vec2 high(start.x + 30, 110);
        move(high);
        // The cut-off applies per move and does not end the drag: the next move above the row is
        // followed in both cases.
        EXPECT_EQ(room->getSweeper()->getPosition(), high);
        end(high);
    }
}

// A child drags the pan down into the bins' row away from the bins, then along the row: the pan
// follows sideways at the row's top and never sinks into the bins; lifted with the finger on the
// load's bin it empties there, on another bin it is refused.
TEST_F(BedroomTest, ACarriedPanSlidesAlongTheBinRowAndTheBinUnderTheLiftingFingerJudgesIt) {
    struct Case {
        bool bottle;
        bool rightBin;
    };
    // Both kinds of load against both bins. The expected result depends only on whether the bin
    // matches the load.
    for (const Case c : {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(std::string(c.bottle ? "bottle" : "paper") + (c.rightBin ? " right bin" : " wrong bin"));
        TearDown();
        SetUp();
        sweep(c.bottle ? room->getBottle(5) : room->getPaper(0));
        stepSeconds(0.6);
        Sprite* own = c.bottle ? room->getBlueBin() : room->getPinkBin();
        Sprite* other = c.bottle ? room->getPinkBin() : room->getBlueBin();
        Sprite* bin = c.rightBin ? own : other;
        Sprite* pan = room->getDustPan();
        const Vec2 from = pan->getPosition();
        // The finger lifts in the bin's column at height 60, inside the row, where the pan itself
        // cannot follow it down.
        const Vec2 last(bin->getPosition().x, 60);
        begin(from);
        // Negative means that no height has been recorded yet. The first move inside the row sets
        // it, and later moves are compared with it.
        float rowY = -1;
        for (Vec2 p : walk({from, {700, 60}, last}, 10)) {
            move(p);
            // Points above the row are skipped, since there the pan follows the finger in height
            // too.
            if (p.y >= RoomCleanUp::kBinsRowTop) continue;
            EXPECT_NEAR(pan->getPosition().x, p.x, 0.01);
            if (rowY < 0) rowY = pan->getPosition().y;
            EXPECT_NEAR(pan->getPosition().y, rowY, 0.01) << "the pan sank at x " << p.x;
        }
        // The pan hangs 50 below the finger, so its lowest height in the row is the one it has
        // with the finger on the row's top edge.
        EXPECT_GE(rowY, RoomCleanUp::kBinsRowTop - 50);
        EXPECT_TRUE(wholeInWindow(pan));
        EXPECT_EQ(room->getItemsBinned(), 0); // nothing before the finger lifts
        const size_t from2 = mark();
        end(last);
        // A refusal leaves the count at 0 and the pan out with its load, so the player can try
        // another bin.
        EXPECT_EQ(room->getItemsBinned(), c.rightBin ? 1 : 0);
        EXPECT_EQ(room->isParked(pan), c.rightBin);
        if (!c.rightBin) {
            EXPECT_TRUE(room->getIsPlaying()) << dumpTrace(from2);
        }
    }
}

TEST_F(BedroomTest, PaperInTheWrongBinIsRejectedAndInThePinkBinIsBinned) {
    sweep(room->getPaper(0));
    EXPECT_EQ(room->getPanPhase(), RoomCleanUp::kPanPaper);
    EXPECT_TRUE(room->isParked(room->getBroom()));

    for (Vec2 wrong : {blueMouth(), redMouth()}) {
        // Needed before each drop, the first included: a rejection is guarded for a short time,
        // and a drop within it would not be judged afresh.
        stepSeconds(0.6); // past the rejection guard
        dropPanAt(wrong);
        EXPECT_TRUE(room->getIsPlaying());
        EXPECT_FALSE(room->isParked(room->getDustPan()));
        // After a refusal the paper is still the pan's child, so the same load can go on to the
        // next bin without another sweep.
        EXPECT_EQ(room->getPaper(0)->getParent(), room->getDustPan());
        EXPECT_EQ(room->getItemsBinned(), 0);
    }

    stepSeconds(0.6);
    const size_t from = mark();
    dropPanAt(pinkMouth());
    EXPECT_EQ(room->getItemsBinned(), 1);
    EXPECT_EQ(room->getPanPhase(), RoomCleanUp::kPanEmptied);
    EXPECT_TRUE(room->isParked(room->getDustPan()));
    EXPECT_EQ(room->getDustPan()->getOpacity(), 255);
    // Emptying hands the paper back to the room before the pan is parked; as a child of the pan it
    // would go away with it instead of shrinking into the bin.
    EXPECT_EQ(room->getPaper(0)->getParent(), room);
    EXPECT_TRUE(traced("effect play put in dust bin.mp3", from));
    // The bin's picture is checked twice, open at 0.1 s and closed again by 1.3 s, when the paper
    // has shrunk to nothing at the bin.
    stepSeconds(0.1);
    EXPECT_EQ(room->getPinkBin()->getFileName(), "pink_open.png");
    stepSeconds(1.2);
    EXPECT_EQ(room->getPinkBin()->getFileName(), "pink_close.png");
    EXPECT_EQ(room->getPaper(0)->getScale(), 0.0f);
    EXPECT_EQ(room->getPaper(0)->getPosition(), Vec2(230 - 132, 140));
}

// The mirror of the paper test: the pink bin, right for paper, refuses a bottle and leaves the
// count at 0.
TEST_F(BedroomTest, BottleGoesOnlyIntoTheBlueBin) {
    sweep(room->getBottle(5));
    EXPECT_EQ(room->getPanPhase(), RoomCleanUp::kPanBottle);
    stepSeconds(0.6);
    dropPanAt(pinkMouth());
    EXPECT_EQ(room->getItemsBinned(), 0);
    EXPECT_TRUE(room->getIsPlaying());
    stepSeconds(0.6);
    dropPanAt(blueMouth());
    EXPECT_EQ(room->getItemsBinned(), 1);
    stepSeconds(1.3);
    EXPECT_EQ(room->getBottle(5)->getPosition(), Vec2(378 - 132, 140));
}

TEST_F(BedroomTest, BroomSweepsNothingWhileThePanHoldsAnItem) {
    sweep(room->getPaper(2));
    // The pan is still full: the broom passes over a bottle and leaves it.
    Sprite* bottle = room->getBottle(5);
    // The broom was put away by the finished sweep, so it has to be taken again, this time with
    // the paper still in the pan.
    tapNode(room->getBroomButton());
    begin(room->getBroom()->getPosition());
    for (Vec2 p : walk({room->getBroom()->getPosition(), bottle->getPosition() - kBroomTip}))
        move(p);
    end(bottle->getPosition() - kBroomTip);
    EXPECT_EQ(bottle->getParent(), room);
    // One child is the paper alone. The bottle was touched by the tip but stays with the room.
    EXPECT_EQ(room->getDustPan()->getChildrenCount(), 1u);
}

TEST_F(BedroomTest, MakeupReleasedOutsideTheRedBinGoesHome) {
    Sprite* item = room->getMakeup(1);
    const Vec2 home = room->getMakeupHome(1);
    const size_t from = mark();
    begin(item->getPosition());
    EXPECT_TRUE(traced("effect play Tap Button.mp3", from));
    move({400, 400});
    // The item is carried 60 above the finger, 400 + 60 = 460, so that it can be seen while it is
    // dragged.
    EXPECT_EQ(item->getPosition(), Vec2(400, 460));
    EXPECT_EQ(item->getOpacity(), RoomCleanUp::kHeld);
    end({400, 400});
    EXPECT_EQ(item->getPosition(), home);
    EXPECT_EQ(item->getOpacity(), 255);
    EXPECT_EQ(room->getMakeupBinned(), 0);
    EXPECT_TRUE(traced("log PickToolCount==1", from));
}

TEST_F(BedroomTest, MakeupLeftByASecondFingerGoesHome) {
    // Finger 0 drags item 0 up to the window's top edge, where it stands off screen; finger 1 then
    // takes item 1. Item 0 must not be left up there: nothing could pick it up again.
    Sprite* first = room->getMakeup(0);
    // Two fingers are down at once here, so the test uses the touch calls that take a finger
    // number.
    touchBegan(win(first->getPosition()), 0);
    touchMoved(win({400, 740}), 0);
    // 740 + 60 = 800, above the window's height of 768. This sets up the case: the item is out of
    // reach when the second touch begins.
    ASSERT_EQ(first->getPosition(), Vec2(400, 800));
    touchBegan(win(room->getMakeup(1)->getPosition()), 1);
    // Checked before either finger lifts: the start of the second touch alone sends the first item
    // home.
    EXPECT_EQ(first->getPosition(), room->getMakeupHome(0));
    EXPECT_EQ(first->getOpacity(), 255);
    touchMoved(win({400, 400}), 1);
    touchEnded(win({400, 400}), 1);
    // The first finger lifts last, when its item is already home. This late end must not move
    // either item.
    touchEnded(win({400, 740}), 0);
    for (int i : {0, 1})
        EXPECT_EQ(room->getMakeup(i)->getPosition(), room->getMakeupHome(i)) << i;
    // Item 0 can be binned as usual.
    stepSeconds(0.3);
    binMakeup(0);
    EXPECT_EQ(room->getMakeupBinned(), 1);
}

TEST_F(BedroomTest, MakeupDroppedOnTheRedBinIsSwallowed) {
    binMakeup(2);
    EXPECT_EQ(room->getMakeupBinned(), 1);
    EXPECT_EQ(room->getMakeup(2)->getScale(), 0.0f);
    // The bin enters with red_dustbin_close.png and shuts with red_close.png after swallowing
    // something, so this name differs from the one in the entry test on purpose.
    EXPECT_EQ(room->getRedBin()->getFileName(), "red_close.png");
    // A swallowed item left exactly on the bin's mouth is not counted again by a later drag.
    room->getMakeup(2)->setPosition(room->getRedBin()->getPosition() + Vec2(0, 30));
    begin(room->getMakeup(0)->getPosition());
    // Holds another item in the air for 5 * 0.6 = 3 s with repeated moves, giving the move handler
    // several chances to meet the swallowed item on the mouth.
    for (int k = 0; k < 5; ++k) {
        move({400, 400});
        stepSeconds(0.6);
    }
    end({400, 400});
    EXPECT_EQ(room->getMakeupBinned(), 1);
    binMakeup(0);
    EXPECT_EQ(room->getMakeupBinned(), 2);
}

TEST_F(BedroomTest, TowelPickedUpPointsOnlyAtPatchesLeft) {
    takeTowel();
    for (int i : {0, 1, 2})
        rub(i, 50);
    ASSERT_EQ(room->getWallDustRemove(), 3);
    // Each rub begins with a touch on the towel, which brings up arrows. They have to be gone
    // before the touch that is examined, or an old arrow could be taken for a new one.
    stepSeconds(1.2);
    begin(room->getTowel()->getPosition());
    step(8);
    for (int i : {0, 1, 2})
        EXPECT_TRUE(room->isParked(room->getWallArrow(i))) << i;
    // Patch 3 is the only one left, so its arrow alone comes out. After another 1.1 s it is parked
    // again although the finger is still down.
    EXPECT_FALSE(room->isParked(room->getWallArrow(3)));
    stepSeconds(1.1);
    EXPECT_TRUE(room->isParked(room->getWallArrow(3)));
    end(room->getTowel()->getPosition());
}

TEST_F(BedroomTest, BroomHintShowsAtABottleEvenWithAToolOut) {
    takeSweeper();
    Sprite* bottle = room->getBottle(2);
    begin(bottle->getPosition());
    end(bottle->getPosition());
    step(2);
    EXPECT_TRUE(room->getBroomHint()->isVisible());
    EXPECT_EQ(room->getBroomHint()->getPosition(), bottle->getPosition() + Vec2(-50, -20));
    stepSeconds(0.85);
    EXPECT_FALSE(room->getBroomHint()->isVisible());
}

TEST_F(BedroomTest, WholeRoomEndsOnTheLevelScreenAndLateTouchEndsRepeatTheEnd) {
    binAllLitter();
    // The litter phase is complete with the last bottle. The other three phases follow in an order
    // chosen by the test, and the room ends when the last of them does.
    EXPECT_EQ(room->getItemsDone(), 1);
    EXPECT_EQ(room->getBroomButton()->getOpacity(), RoomCleanUp::kFinished);
    // The broom button is dead now.
    size_t from = mark();
    tapNode(room->getBroomButton());
    EXPECT_TRUE(room->isParked(room->getBroom()));
    EXPECT_FALSE(traced("Tap Button", from));

    takeSweeper();
    for (int i = 0; i < RoomCleanUp::kFloorDusts; ++i)
        vacuum(i, 50);
    EXPECT_EQ(room->getFloorDustDone(), 1);
    EXPECT_EQ(room->getSweeperButton()->getOpacity(), RoomCleanUp::kFinished);
    stepSeconds(1.1);
    EXPECT_TRUE(room->isParked(room->getSweeper()));

    takeTowel();
    for (int i = 0; i < RoomCleanUp::kWallDusts; ++i)
        rub(i, 50);
    EXPECT_EQ(room->getWallDustRemove(), 4);
    EXPECT_EQ(room->getTowelButton()->getOpacity(), RoomCleanUp::kFinished);
    EXPECT_TRUE(traced("log All dust were removed"));

    // Moves the mark on so that the counts below cover the makeup phase and the ending.
    from = mark();
    // Leaves one item out, to show that the room does not end while a single piece of makeup
    // remains.
    for (int i = 0; i < RoomCleanUp::kMakeups - 1; ++i)
        binMakeup(i);
    EXPECT_FALSE(traced("ALL DONE YEAH", from));
    // Done by hand and not with binMakeup, whose closing wait of 0.7 s would use up part of the 2
    // s before the level screen.
    begin(room->getMakeup(2)->getPosition());
    step(8);
    const Vec2 p = room->getRedBin()->getPosition() + Vec2(0, -30);
    move(p);
    move(p);
    end(p);
    EXPECT_EQ(count("log ALL DONE YEAH", from), 1u);
    EXPECT_EQ(phaseBursts(), 1);

    // Touch ends in the 2 s before the level screen each end the activity again.
    step(6);
    tapAt({300, 450});
    step(6);
    tapAt({300, 450});
    // One end from the last item and one from each of the two taps.
    EXPECT_EQ(count("log ALL DONE YEAH", from), 3u);
    EXPECT_GE(count("effect play sparkel.mp3 ", from), 3u);
    EXPECT_EQ(phaseBursts(), 3);
    // Counted from the last tap, so the 2 s of all three endings have run out by then.
    stepSeconds(2.05);
    EXPECT_TRUE(traced("scene LevelScreen 1", from));
    stepSeconds(1.5);
    // Each pending return that fires asks for a level screen; a request during the first fade ends it
    // at once (the director's rule), which takes the room and its last pending return away.
    EXPECT_GE(count("scene LevelScreen 1", from), 2u);
    EXPECT_EQ(runningClass(), "LevelScreen");
}

TEST_F(BedroomTest, EveryHintArrowPointsAtItsTarget) {
    auto expectAims = [](const Node* arrow, const Node* target, const std::string& what) {
        const gametest::ArrowAim aim = gametest::aimOf(arrow);
        EXPECT_TRUE(gametest::aimsAt(aim, target->getBoundingBox()))
            << what << ": " << gametest::describe(aim) << ", "
            << gametest::describe(target->getBoundingBox());
    };
    // A bin arrow stands over the middle of its bin.
    auto expectOverBin = [&](const Sprite* bin, const std::string& what) {
        // Two separate conditions: the arrow has to aim at the bin's box, and it has to stand
        // within 5 of the bin's x. An arrow aiming in from the side would pass the first alone.
        expectAims(room->getBinArrow(), bin, what);
        EXPECT_NEAR(room->getBinArrow()->getPositionX(), bin->getPositionX(), 5) << what;
    };

    for (int i = 0; i < RoomCleanUp::kMakeups; ++i)
        expectAims(room->getMakeupArrow(i), room->getMakeup(i), "makeup arrow " + std::to_string(i));

    // Begins and ends on the item's own place, so the arrow appears while nothing is binned and
    // the item stays available.
    begin(room->getMakeup(0)->getPosition());
    step(7); // the arrow's 0.1 s move to the bin
    expectOverBin(room->getRedBin(), "red bin arrow");
    end(room->getMakeup(0)->getPosition());

    takeTowel();
    begin(room->getTowel()->getPosition());
    step(7);
    for (int i = 0; i < RoomCleanUp::kWallDusts; ++i)
        expectAims(room->getWallArrow(i), room->getWallDust(i), "wall arrow " + std::to_string(i));
    end(room->getTowel()->getPosition());

    takeSweeper();
    begin(room->getSweeper()->getPosition());
    step(7);
    for (int i = 0; i < RoomCleanUp::kFloorDusts; ++i)
        expectAims(room->getFloorArrow(i), room->getFloorDust(i), "floor arrow " + std::to_string(i));
    end(room->getSweeper()->getPosition());

    sweep(room->getPaper(0));
    begin(room->getDustPan()->getPosition());
    step(1);
    expectOverBin(room->getPinkBin(), "pink bin arrow");
    end(room->getDustPan()->getPosition());
    // Empties the pan into its own bin. With the paper still in it, the sweep of the bottle below
    // would fail.
    dropPanAt(pinkMouth());
    stepSeconds(0.8);
    sweep(room->getBottle(5));
    begin(room->getDustPan()->getPosition());
    step(1);
    expectOverBin(room->getBlueBin(), "blue bin arrow");
    end(room->getDustPan()->getPosition());
}

} // namespace

namespace {

// Lists the nodes that the shared window check examines in this room. It receives a plain Layer,
// so it casts first and returns an empty list for any other kind of layer.
std::vector<gametest::NeededObject> bedroomNeededObjects(engine::Layer* layer) {
    auto* room = dynamic_cast<RoomCleanUp*>(layer);
    if (!room) return {};
    using gametest::kTouched;
    // The bins take the pan or an item over a point of their own: their size is not a target's.
    std::vector<gametest::NeededObject> objects = {
        {"broom button", room->getBroomButton(), kTouched},
        {"sweeper button", room->getSweeperButton(), kTouched},
        {"towel button", room->getTowelButton(), kTouched},
        {"back button", room->getBackButton(), kTouched},
        {"blue bin", room->getBlueBin()},
        {"pink bin", room->getPinkBin()},
        {"red bin", room->getRedBin()},
    };
    // Papers and bottles are tapped for the broom hint and found by the broom's tip, the dust by the
    // sweeper's tip and the towel; makeup is dragged by hand.
    auto add = [&objects](const char* what, int i, const engine::Node* node) {
        // The index is appended to the name, giving "paper 0", "paper 1" and so on, so a failed
        // check can name the exact object.
        objects.push_back({std::string(what) + " " + std::to_string(i), node, kTouched});
    };
    for (int i = 0; i < RoomCleanUp::kPapers; ++i)
        add("paper", i, room->getPaper(i));
    for (int i = 0; i < RoomCleanUp::kBottles; ++i)
        add("bottle", i, room->getBottle(i));
    for (int i = 0; i < RoomCleanUp::kMakeups; ++i)
        add("makeup", i, room->getMakeup(i));
    for (int i = 0; i < RoomCleanUp::kFloorDusts; ++i)
        add("floor dust", i, room->getFloorDust(i));
    for (int i = 0; i < RoomCleanUp::kWallDusts; ++i)
        add("wall dust", i, room->getWallDust(i));
    return objects;
}

// The constant exists for its initialiser, which registers the list during static initialisation,
// with no call from a test. The string has to match the name under which the check looks the
// screen up.
const bool bedroomWindowCheck = gametest::registerWindowCheck("RoomCleanUp", bedroomNeededObjects);

} // namespace

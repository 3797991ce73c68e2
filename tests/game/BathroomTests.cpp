// The bathroom played through its touch listener, at points taken from the objects themselves.
#include "GameTestSupport.h"
#include "HintArrows.h"
#include "WindowChecks.h"

#include "Bath_View.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

const Vec2 kBroomTip{-10, -180};
const Vec2 kSweeperTip{-14, -110};
const Vec2 kTowelPoint{0, 20};

class BathroomTest : public gametest::LayerTouchTest {
protected:
    void SetUp() override {
        gametest::LayerTouchTest::SetUp();
        run(Bath_View::createScene());
        bath = runningLayer<Bath_View>();
        ASSERT_NE(bath, nullptr);
        step(5);
    }

    const engine::Node* touchLayer() const override { return bath; }
    void tapNode(const Node* node) { tapAt(node->getPosition()); }
    static bool contains(const Node* node, Vec2 p) { return node->getBoundingBox().containsPoint(p); }

    std::vector<Sprite*> looseItems() const {
        std::vector<Sprite*> items;
        for (int i = 1; i <= Bath_View::kPinkItems; ++i)
            items.push_back(bath->getPinkItem(i));
        for (int i = 1; i <= Bath_View::kBlueItems; ++i)
            items.push_back(bath->getBlueItem(i));
        return items;
    }

    // True when the broom tip, on its way along `points`, would touch another loose item first.
    bool crossesOther(const std::vector<Vec2>& points, const Sprite* target) const {
        for (Vec2 p : points)
            for (const Sprite* item : looseItems())
                if (item != target && item->getParent() == bath && item->getTag() != Bath_View::kSweptTag &&
                    contains(item, p + kBroomTip))
                    return true;
        return false;
    }

    // Takes the broom and drags it until its tip has swept `item` into the pan; the pan holds it 0.5 s later.
    void sweep(Sprite* item) {
        tapNode(bath->getBroomButton());
        stepSeconds(0.5); // the button's squeeze ends and the pan is held at full size
        Sprite* broom = bath->getBroom();
        const Vec2 from = broom->getPosition();
        const Vec2 goal = item->getPosition() - kBroomTip;
        const float corridor = 660; // the tip then runs along the top wall, clear of every item
        const std::vector<Vec2> path = clearRoute(
            from, goal, corridor, [&](const std::vector<Vec2>& p) { return crossesOther(p, item); });
        ASSERT_FALSE(path.empty()) << "no clean way to the item";
        dragUntil(from, path, [&] { return item->getParent() == bath->getDustPan(); });
        ASSERT_EQ(item->getParent(), bath->getDustPan());
        stepSeconds(0.6);
    }

    // Drags the pan so that its centre is on `bin`'s position + (0, rise) and lets go there.
    void dropPanAt(const Sprite* bin, float rise) {
        begin(bath->getDustPan()->getPosition());
        const Vec2 p = bin->getPosition() + Vec2(0, rise + 50);
        move(p);
        move(p);
        end(p);
    }

    void takeSweeper() {
        tapNode(bath->getSweeperButton());
        ASSERT_EQ(bath->getSweeper()->getScale(), 1.0f);
    }

    // One touch on the sweeper, then `strokes` moves with its tip at `tip`.
    void vacuumAt(Vec2 tip, int strokes) {
        begin(bath->getSweeper()->getPosition());
        for (int k = 0; k < strokes; ++k)
            move(tip - kSweeperTip + Vec2(static_cast<float>(k % 2), 0));
        end(tip - kSweeperTip);
    }
    void vacuum(int n, int strokes) { vacuumAt(bath->getFloorDust(n)->getPosition(), strokes); }

    void takeTowel() {
        tapNode(bath->getTowelButton());
        ASSERT_FALSE(isParked(bath->getTowel()));
    }

    // One touch on the towel, walked in small steps (it follows only while the finger is on it) until
    // its point is on wall patch n; that move and the next ones are `strokes` strokes on the patch.
    void rub(int n, int strokes) {
        Sprite* dust = bath->getWallDust(n);
        const Vec2 from = bath->getTowel()->getPosition();
        begin(from);
        int done = 0;
        Vec2 at = from;
        for (Vec2 p : walk({from, dust->getPosition() - kTowelPoint}, 5)) {
            at = p;
            if (contains(dust, p + kTowelPoint)) break;
            move(p);
        }
        for (; done < strokes; ++done)
            move(at + Vec2(static_cast<float>(done % 2), 0));
        end(at);
    }

    // Picks red item n up, drags it onto the red bin and lets go.
    void binRedItem(int n) {
        begin(bath->getRedItem(n)->getPosition());
        step(8); // the pick-up squeeze ends; a busy item is not swallowed
        const Vec2 p = bath->getRedBin()->getPosition();
        move(p);
        move(p);
        end(p);
        stepSeconds(0.5);
    }

    void binAllPanItems() {
        for (int i = 1; i <= Bath_View::kPinkItems; ++i) {
            sweep(bath->getPinkItem(i));
            dropPanAt(bath->getPinkBin(), 100);
            stepSeconds(0.5);
        }
        for (int i = 1; i <= Bath_View::kBlueItems; ++i) {
            sweep(bath->getBlueItem(i));
            dropPanAt(bath->getBlueBin(), 100);
            stepSeconds(0.5);
        }
    }

    int phaseBursts() const {
        int n = 0;
        for (const Node* child : bath->getChildren())
            if (auto* p = dynamic_cast<const ParticleSystemQuad*>(child)) n += p != bath->getToolParticle();
        return n;
    }

    Bath_View* bath = nullptr;
};

TEST_F(BathroomTest, EntersWithEveryItemOutAndNoToolShown) {
    std::vector<const Sprite*> items;
    for (int i = 1; i <= Bath_View::kRedItems; ++i)
        items.push_back(bath->getRedItem(i));
    for (const Sprite* item : looseItems())
        items.push_back(item);
    for (int i = 1; i <= Bath_View::kFloorDusts; ++i)
        items.push_back(bath->getFloorDust(i));
    for (int i = 1; i <= Bath_View::kWallDusts; ++i)
        items.push_back(bath->getWallDust(i));
    for (const Sprite* bin : {bath->getRedBin(), bath->getPinkBin(), bath->getBlueBin()})
        items.push_back(bin);
    ASSERT_EQ(items.size(), 10u + 5u + 4u + 3u);
    for (const Sprite* item : items) {
        EXPECT_TRUE(wholeInWindow(item)) << item->getFileName();
        EXPECT_TRUE(item->isVisible());
        EXPECT_EQ(item->getOpacity(), 255);
        EXPECT_EQ(item->getScale(), 1.0f);
    }
    EXPECT_EQ(bath->getRedBin()->getFileName(), "red_close.png");
    for (const Sprite* tool : {bath->getBroom(), bath->getDustPan(), bath->getTowel()})
        EXPECT_TRUE(isParked(tool));
    EXPECT_EQ(bath->getSweeper()->getPosition(), Vec2(509, 291));
    EXPECT_EQ(bath->getSweeper()->getScale(), 0.0f);
    EXPECT_EQ(bath->getRedItemHome(4), Vec2(836, 175));
    EXPECT_EQ(bath->getBackButton()->getPosition(), Vec2(53 - 132, 710));
    EXPECT_TRUE(traced("log BATH VIEW"));
    EXPECT_TRUE(traced("music volume 1"));
    EXPECT_TRUE(traced("music play level screen.mp3 loop=1"));
}

TEST_F(BathroomTest, StartVoiceAfterOneSecondAndRedArrowsForThree) {
    for (int i = 1; i <= Bath_View::kRedItems; ++i)
        EXPECT_TRUE(bath->getRedItemArrow(i)->isVisible());
    stepSeconds(2.0);
    EXPECT_EQ(count("effect play bathroom is so messy let's clean it.mp3"), 1u);
    EXPECT_NEAR(timeOf("effect play bathroom is so messy") - timeOf("host sendScreen Vellomar : Bath_View"),
                1.0, 0.02);
    EXPECT_TRUE(bath->getRedItemArrow(1)->isVisible());
    stepSeconds(1.0);
    for (int i = 1; i <= Bath_View::kRedItems; ++i)
        EXPECT_FALSE(bath->getRedItemArrow(i)->isVisible());
}

TEST_F(BathroomTest, FirstBackTapGoesOnThroughTheRulesAndLeavesAfterSixTenths) {
    const size_t from = mark();
    const Vec2 back = bath->getBackButton()->getPosition();
    begin(back);
    // Rule 11 ran: a touch away from the towel puts it down.
    EXPECT_EQ(bath->getTowelState(), Bath_View::kToolPutAway);
    EXPECT_TRUE(traced("effect play Other button.mp3", from));
    // The touch was claimed: its move and end arrive.
    move(back + Vec2(2, 0));
    end(back + Vec2(2, 0));
    EXPECT_EQ(count("log towelcount 10,istouch 0", from), 1u);
    EXPECT_TRUE(traced("log Vec2(POSX*", from));
    // A second tap while the button wobbles is refused: no end reaches the scene.
    const size_t second = mark();
    begin(back);
    end(back);
    EXPECT_FALSE(traced("log Vec2(POSX*", second));
    stepSeconds(0.55);
    EXPECT_FALSE(traced("scene LevelScreen", from));
    stepSeconds(0.1);
    EXPECT_TRUE(traced("scene LevelScreen 0.5", from));
}

TEST_F(BathroomTest, FiftiethStrokeRemovesAPatch) {
    struct Case {
        bool towel;
        int strokes;
        int opacity; // of the patch after the strokes
        int removed;
    };
    const Case cases[] = {{false, 49, 10, 0}, {false, 50, 0, 1}, {true, 49, 10, 0}, {true, 50, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.towel ? "towel " : "sweeper ") + std::to_string(c.strokes));
        TearDown();
        SetUp();
        if (c.towel) {
            takeTowel();
            rub(3, c.strokes);
            EXPECT_EQ(bath->getWallDust(3)->getOpacity(), c.opacity);
            EXPECT_EQ(bath->getWallDustRemove(), c.removed);
            for (int i : {1, 2, 4})
                EXPECT_EQ(bath->getWallDust(i)->getOpacity(), 255) << i;
            // The held towel jumps back to its place at the touch end.
            EXPECT_EQ(bath->getTowel()->getPosition(), Vec2(514, 485));
        } else {
            takeSweeper();
            vacuum(2, c.strokes);
            EXPECT_EQ(bath->getFloorDust(2)->getOpacity(), c.opacity);
            EXPECT_EQ(bath->getFloordustcount(), c.removed);
            EXPECT_EQ(bath->getFloorDust(2)->getScale(), c.removed ? 0.0f : 1.0f);
            EXPECT_EQ(count("log floordustcount=1"), static_cast<size_t>(c.removed));
            for (int i : {1, 3, 4, 5})
                EXPECT_EQ(bath->getFloorDust(i)->getOpacity(), 255) << i;
        }
    }
}

TEST_F(BathroomTest, APassOfTheSweeperEndsAtTheFirstPatchRemoved) {
    struct Case {
        int firstOpacity; // of patch 2 before the move; patch 4 lies over it, fresh
        int firstAfter, secondAfter;
    };
    const Case cases[] = {{255, 250, 250}, {10, 0, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstOpacity);
        TearDown();
        SetUp();
        Sprite* first = bath->getFloorDust(2);
        Sprite* second = bath->getFloorDust(4);
        second->setPosition(first->getPosition() + Vec2(40, 0));
        first->setOpacity(static_cast<uint8_t>(c.firstOpacity));
        takeSweeper();
        const Vec2 tip = first->getPosition() + Vec2(20, 0);
        ASSERT_TRUE(contains(first, tip) && contains(second, tip));
        vacuumAt(tip, 1);
        EXPECT_EQ(first->getOpacity(), c.firstAfter);
        EXPECT_EQ(second->getOpacity(), c.secondAfter);
    }
}

TEST_F(BathroomTest, APassOfTheTowelEndsAtTheFirstPatchWiped) {
    Sprite* first = bath->getWallDust(3);
    Sprite* second = bath->getWallDust(4);
    second->setPosition(first->getPosition() + Vec2(30, 0));
    first->setOpacity(10);
    takeTowel();
    rub(3, 1);
    EXPECT_EQ(first->getOpacity(), 0);
    EXPECT_EQ(bath->getWallDustRemove(), 1);
    EXPECT_EQ(second->getOpacity(), 255);
}

// Down into the bins' row away from the bins and along it, then lifted on a bin: the bin under the
// finger judges the pan.
TEST_F(BathroomTest, ACarriedPanLiftedWithTheFingerOnABinIsJudgedByThatBin) {
    for (bool rightBin : {true, false}) {
        SCOPED_TRACE(rightBin);
        TearDown();
        SetUp();
        sweep(bath->getPinkItem(2));
        stepSeconds(0.6);
        Sprite* bin = rightBin ? bath->getPinkBin() : bath->getBlueBin();
        Sprite* pan = bath->getDustPan();
        const Vec2 from = pan->getPosition();
        const Vec2 last(bin->getPosition().x, 60);
        begin(from);
        for (Vec2 p : walk({from, {700, 60}, last}, 10))
            move(p);
        EXPECT_TRUE(wholeInWindow(pan));
        EXPECT_EQ(bath->getItemsBinned(), 0);
        end(last);
        EXPECT_EQ(bath->getItemsBinned(), rightBin ? 1 : 0);
        EXPECT_EQ(isParked(pan), rightBin);
    }
}

TEST_F(BathroomTest, BelowTheBinRowTheSweepStopsTheCarriedPanSlidesAlongAndARedItemStillFollows) {
    sweep(bath->getPinkItem(2));
    ASSERT_EQ(bath->getPanPhase(), Bath_View::kPanPink);
    ASSERT_EQ(bath->getBroomForPink(), 1);
    Sprite* pan = bath->getDustPan();
    begin(pan->getPosition());
    const Vec2 panAt = pan->getPosition();
    size_t from = mark();
    move({300, 90});
    // Sideways with the finger, held at the row's top: it does not sink into the bins.
    EXPECT_EQ(pan->getPosition().x, 300);
    const float rowY = pan->getPosition().y;
    EXPECT_GE(rowY, 50);
    EXPECT_TRUE(wholeInWindow(pan));
    move({420, 20});
    EXPECT_EQ(pan->getPosition(), Vec2(420, rowY));
    EXPECT_NE(pan->getPosition(), panAt);
    EXPECT_FALSE(traced("TO COMPLETED", from)); // the handler ended before its last rule
    move({300, 150});
    EXPECT_EQ(pan->getPosition(), Vec2(300, 100));
    EXPECT_TRUE(traced("log YET TO COMPLETED", from));
    end({300, 150});

    // Emptied into the pink bin, the broom is still armed for pink: a red item follows the finger
    // into the bins' row all the same.
    dropPanAt(bath->getPinkBin(), 100);
    ASSERT_EQ(bath->getItemsBinned(), 1);
    ASSERT_EQ(bath->getBroomForPink(), 1);
    stepSeconds(0.5);
    Sprite* red = bath->getRedItem(3);
    begin(red->getPosition());
    step(8);
    move({500, 60});
    EXPECT_EQ(red->getPosition(), Vec2(500, 110));
    end({500, 60});
    EXPECT_EQ(red->getPosition(), bath->getRedItemHome(3));
}

TEST_F(BathroomTest, PanGoesOnlyIntoTheBinOfItsItemsColour) {
    struct Case {
        bool pink;
        int item;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 3}}) {
        SCOPED_TRACE(c.pink ? "pink" : "blue");
        TearDown();
        SetUp();
        Sprite* item = c.pink ? bath->getPinkItem(c.item) : bath->getBlueItem(c.item);
        Sprite* right = c.pink ? bath->getPinkBin() : bath->getBlueBin();
        Sprite* wrong = c.pink ? bath->getBlueBin() : bath->getPinkBin();
        sweep(item);
        EXPECT_EQ(bath->getPanPhase(), c.pink ? Bath_View::kPanPink : Bath_View::kPanBlue);
        EXPECT_TRUE(isParked(bath->getBroom()));
        for (const Sprite* bin : {wrong, bath->getRedBin()}) {
            stepSeconds(0.6); // past the rejection guard
            dropPanAt(bin, 60);
            EXPECT_TRUE(bath->getIsPlaying());
            EXPECT_FALSE(isParked(bath->getDustPan()));
            EXPECT_EQ(item->getParent(), bath->getDustPan());
        }
        stepSeconds(0.6);
        const size_t from = mark();
        dropPanAt(right, 100);
        EXPECT_EQ(bath->getItemsBinned(), 1);
        EXPECT_EQ(bath->getPanPhase(), Bath_View::kPanEmptied);
        EXPECT_TRUE(isParked(bath->getDustPan()));
        EXPECT_EQ(item->getParent(), bath);
        EXPECT_TRUE(traced("effect play put in dust bin.mp3", from));
        stepSeconds(0.1);
        EXPECT_EQ(right->getFileName(), c.pink ? "pink_open.png" : "blue_open.png");
        stepSeconds(0.8);
        EXPECT_EQ(right->getFileName(), c.pink ? "pink_close.png" : "blue_close.png");
        EXPECT_EQ(item->getScale(), 0.0f);
        EXPECT_EQ(item->getPosition(), c.pink ? Vec2(227 - 132, 120) : Vec2(377 - 132, 97));
        EXPECT_EQ(bath->getRedItemGate(), Bath_View::kGateOpen);
    }
}

TEST_F(BathroomTest, TappingAnItemShowsTheBroomHintAndLeavesThePanAlone) {
    sweep(bath->getBlueItem(1));
    Sprite* pink = bath->getPinkItem(3);
    tapNode(pink);
    step(2);
    EXPECT_TRUE(bath->getBroomHint()->isVisible());
    EXPECT_EQ(bath->getBroomHint()->getPosition(), pink->getPosition() + Vec2(0, -20));
    EXPECT_EQ(bath->getBlueItem(1)->getParent(), bath->getDustPan());
    EXPECT_EQ(pink->getParent(), bath);
    stepSeconds(0.85);
    EXPECT_FALSE(bath->getBroomHint()->isVisible());
}

TEST_F(BathroomTest, AfterTheTowelTheRedBinArrowStaysInvisibleUntilThePanIsTouched) {
    Sprite* arrow = bath->getBinArrow();
    begin(bath->getRedItem(2)->getPosition());
    step(2);
    EXPECT_EQ(arrow->getPositionX(), 80 - 132);
    EXPECT_NEAR(arrow->getPositionY(), 145, 2);
    EXPECT_EQ(arrow->getScale(), 1.0f);
    end(bath->getRedItem(2)->getPosition());
    stepSeconds(1.1);

    takeTowel();
    EXPECT_EQ(arrow->getScale(), 0.0f);
    begin(bath->getRedItem(2)->getPosition());
    step(2);
    EXPECT_FALSE(isParked(arrow));
    EXPECT_EQ(arrow->getScale(), 0.0f);
    end(bath->getRedItem(2)->getPosition());
    stepSeconds(1.1);

    sweep(bath->getPinkItem(1));
    begin(bath->getDustPan()->getPosition());
    step(1);
    EXPECT_EQ(arrow->getScale(), 1.0f);
    EXPECT_EQ(arrow->getPositionX(), 227 - 132);
    end(bath->getDustPan()->getPosition());
}

TEST_F(BathroomTest, SweeperButtonDoesNothingWhileTheSweeperShows) {
    takeSweeper();
    stepSeconds(0.4);
    const Vec2 moved(600, 400);
    begin(bath->getSweeper()->getPosition());
    move(moved);
    end(moved);
    const size_t from = mark();
    tapNode(bath->getSweeperButton());
    EXPECT_FALSE(traced("Tap Button", from));
    EXPECT_EQ(bath->getSweeper()->getPosition(), moved);
    EXPECT_TRUE(idle(bath->getSweeperButton()));

    // Once the towel has hidden it, the button shows it again where it was left.
    takeTowel();
    EXPECT_EQ(bath->getSweeper()->getScale(), 0.0f);
    tapNode(bath->getSweeperButton());
    EXPECT_EQ(bath->getSweeper()->getScale(), 1.0f);
    EXPECT_EQ(bath->getSweeper()->getPosition(), moved);
    EXPECT_TRUE(isParked(bath->getTowel()));
}

TEST_F(BathroomTest, RedItemOutsideTheBinGoesHomeAndOnTheBinIsSwallowed) {
    Sprite* item = bath->getRedItem(1);
    begin(item->getPosition());
    move({400, 400});
    EXPECT_EQ(item->getPosition(), Vec2(400, 450));
    EXPECT_EQ(item->getOpacity(), Bath_View::kHeld);
    end({400, 400});
    EXPECT_EQ(item->getPosition(), bath->getRedItemHome(1));
    EXPECT_EQ(item->getOpacity(), 255);
    EXPECT_EQ(bath->getRedItemsBinned(), 0);
    EXPECT_TRUE(traced("log PickToolCount==1"));

    stepSeconds(0.3);
    binRedItem(1);
    EXPECT_EQ(bath->getRedItemsBinned(), 1);
    EXPECT_EQ(item->getScale(), 0.0f);
    EXPECT_EQ(bath->getRedBin()->getFileName(), "red_close.png");
    // Swallowed right on the bin's mouth, it is neither picked up nor counted again.
    ASSERT_TRUE(contains(item, bath->getRedBin()->getPosition() + Vec2(0, 50)));
    binRedItem(2);
    EXPECT_EQ(bath->getRedItemsBinned(), 2);
    EXPECT_EQ(bath->getRedItem(2)->getScale(), 0.0f);
}

TEST_F(BathroomTest, RedItemLeftByASecondFingerGoesHome) {
    // Finger 0 drags item 1 to the window's top edge, where it stands off screen; finger 1 then takes
    // item 2. Item 1 must not be left up there: nothing could pick it up again.
    Sprite* first = bath->getRedItem(1);
    touchBegan(win(first->getPosition()), 0);
    touchMoved(win({400, 740}), 0);
    ASSERT_EQ(first->getPosition(), Vec2(400, 790));
    touchBegan(win(bath->getRedItem(2)->getPosition()), 1);
    EXPECT_EQ(first->getPosition(), bath->getRedItemHome(1));
    EXPECT_EQ(first->getOpacity(), 255);
    touchEnded(win({400, 400}), 1);
    touchEnded(win({400, 740}), 0);
    for (int i : {1, 2})
        EXPECT_EQ(bath->getRedItem(i)->getPosition(), bath->getRedItemHome(i)) << i;
}

TEST_F(BathroomTest, EveryHintArrowPointsAtItsTarget) {
    auto expectAims = [](const Node* arrow, const Node* target, const std::string& what) {
        const gametest::ArrowAim aim = gametest::aimOf(arrow);
        EXPECT_TRUE(gametest::aimsAt(aim, target->getBoundingBox()))
            << what << ": " << gametest::describe(aim) << ", "
            << gametest::describe(target->getBoundingBox());
    };
    auto expectOverBin = [&](const Sprite* bin, const std::string& what) {
        expectAims(bath->getBinArrow(), bin, what);
        EXPECT_NEAR(bath->getBinArrow()->getPositionX(), bin->getPositionX(), 5) << what;
    };

    for (int i = 1; i <= Bath_View::kRedItems; ++i)
        expectAims(bath->getRedItemArrow(i), bath->getRedItem(i), "red item arrow " + std::to_string(i));

    begin(bath->getRedItem(1)->getPosition());
    step(1);
    expectOverBin(bath->getRedBin(), "red bin arrow");
    end(bath->getRedItem(1)->getPosition());
    stepSeconds(0.7); // the hand hint
    for (int i = 1; i <= Bath_View::kRedItems; ++i)
        expectAims(bath->getRedItemArrow(i), bath->getRedItem(i), "red item hand arrow " + std::to_string(i));
    stepSeconds(0.5);

    takeTowel();
    begin(bath->getTowel()->getPosition());
    step(7); // the arrows' 0.1 s move
    for (int i = 1; i <= Bath_View::kWallDusts; ++i)
        expectAims(bath->getWallArrow(i), bath->getWallDust(i), "wall arrow " + std::to_string(i));
    end(bath->getTowel()->getPosition());

    takeSweeper();
    begin(bath->getSweeper()->getPosition());
    step(7);
    for (int i = 1; i <= Bath_View::kFloorDusts; ++i)
        expectAims(bath->getFloorArrow(i), bath->getFloorDust(i), "floor arrow " + std::to_string(i));
    end(bath->getSweeper()->getPosition());

    sweep(bath->getPinkItem(1));
    begin(bath->getDustPan()->getPosition());
    step(1);
    expectOverBin(bath->getPinkBin(), "pink bin arrow");
    end(bath->getDustPan()->getPosition());
    dropPanAt(bath->getPinkBin(), 100);
    stepSeconds(0.5);
    sweep(bath->getBlueItem(1));
    begin(bath->getDustPan()->getPosition());
    step(1);
    expectOverBin(bath->getBlueBin(), "blue bin arrow");
    end(bath->getDustPan()->getPosition());
}

TEST_F(BathroomTest, WholeRoomEndsOnTheLevelScreenAndLateTouchEndsRepeatTheEnd) {
    for (int i = 1; i <= Bath_View::kRedItems; ++i)
        binRedItem(i);
    EXPECT_EQ(bath->getRedItemsBinned(), 4);

    takeTowel();
    for (int i = 1; i <= Bath_View::kWallDusts; ++i)
        rub(i, 50);
    EXPECT_EQ(bath->getWallDustRemove(), 4);
    EXPECT_TRUE(isParked(bath->getTowel()));
    EXPECT_EQ(bath->getTowelButton()->getOpacity(), Bath_View::kFinished);

    takeSweeper();
    for (int i = 1; i <= Bath_View::kFloorDusts; ++i)
        vacuum(i, 50);
    EXPECT_EQ(bath->getFloorDustDone(), 1);
    EXPECT_EQ(bath->getSweeperButton()->getOpacity(), Bath_View::kFinished);
    stepSeconds(1.0);
    EXPECT_EQ(bath->getSweeper()->getScale(), 0.0f);

    binAllPanItems();
    EXPECT_EQ(bath->getItemsDone(), 1);
    EXPECT_EQ(bath->getBroomButton()->getOpacity(), Bath_View::kFinished);
    EXPECT_EQ(phaseBursts(), 1);

    // Touch ends in the 2 s before the level screen each end the activity again.
    const size_t from = mark();
    step(30); // the last item has shrunk into its bin
    tapAt({600, 450});
    step(6);
    tapAt({600, 450});
    EXPECT_EQ(phaseBursts(), 3);
    EXPECT_GE(count("effect play sparkel.mp3 ", from), 2u);
    EXPECT_TRUE(traced("log LEVEL COMPLETED", from));
    stepSeconds(2.05);
    EXPECT_TRUE(traced("scene LevelScreen 1", from));
    stepSeconds(1.5);
    EXPECT_EQ(runningClass(), "LevelScreen");
}

} // namespace

namespace {

std::vector<gametest::NeededObject> bathroomNeededObjects(engine::Layer* layer) {
    auto* bath = dynamic_cast<Bath_View*>(layer);
    if (!bath) return {};
    using gametest::kTouched;
    // The bins take the pan or an item over a point of their own: their size is not a target's.
    std::vector<gametest::NeededObject> objects = {
        {"broom button", bath->getBroomButton(), kTouched},
        {"sweeper button", bath->getSweeperButton(), kTouched},
        {"towel button", bath->getTowelButton(), kTouched},
        {"back button", bath->getBackButton(), kTouched},
        {"blue bin", bath->getBlueBin()},
        {"pink bin", bath->getPinkBin()},
        {"red bin", bath->getRedBin()},
    };
    // Red items are dragged by hand; pink and blue ones are tapped for the broom hint and found by
    // the broom's tip, the dust by the sweeper's tip and the towel.
    auto add = [&objects](const char* what, int i, const engine::Node* node) {
        objects.push_back({std::string(what) + " " + std::to_string(i), node, kTouched});
    };
    for (int i = 1; i <= Bath_View::kRedItems; ++i)
        add("red item", i, bath->getRedItem(i));
    for (int i = 1; i <= Bath_View::kPinkItems; ++i)
        add("pink item", i, bath->getPinkItem(i));
    for (int i = 1; i <= Bath_View::kBlueItems; ++i)
        add("blue item", i, bath->getBlueItem(i));
    for (int i = 1; i <= Bath_View::kFloorDusts; ++i)
        add("floor dust", i, bath->getFloorDust(i));
    for (int i = 1; i <= Bath_View::kWallDusts; ++i)
        add("wall dust", i, bath->getWallDust(i));
    return objects;
}

const bool bathroomWindowCheck = gametest::registerWindowCheck("Bath_View", bathroomNeededObjects);

} // namespace

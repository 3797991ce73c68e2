// The rooms played the way a small child plays them: the same gestures tried on every thing a finger
// carries in every room. A thing let go outside the window comes back inside it and can be taken
// again; a second finger never leaves the first one's thing moving; a drop is judged where the
// thing is when the finger lifts.
#include "ActivitySceneFrame.h"
#include "Bath_View.h"
#include "ClothDryingView.h"
#include "GameApplication.h"
#include "GameTestSupport.h"
#include "IroningView.h"
#include "KitchenCleanUp.h"
#include "LaundryCleanUp.h"
#include "LevelScreen.h"
#include "MovableThings.h"
#include "RoomCleanUp.h"
#include "ScreenMechanics.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;

class ChildPlayTest;

// What a case sets up: the thing, where a finger takes it (layer points), and for a thing with a
// drop place, where it is dropped and how the room shows that it took it.
struct Held {
    Node* node = nullptr;
    Vec2 pick;
    Vec2 drop;
    std::function<bool()> dropped;
    // Whether it can be taken and moved again once let go (the iron moves only while a cloth waits).
    bool retake = true;
    // The picture a child sees as the drop place (layer points), and how far the finger is below
    // the point of the thing that is judged.
    Rect target = {};
    Vec2 lift = {};
};

struct Case {
    const char* room;
    const char* thing;
    std::function<engine::Scene*()> create;
    std::function<Held(ChildPlayTest&)> take;
};

class ChildPlayTest : public gametest::LayerTouchTest {
public:
    using LayerTouchTest::begin;
    using LayerTouchTest::dragUntil;
    using LayerTouchTest::runningClass;
    using LayerTouchTest::step;
    using LayerTouchTest::stepSeconds;
    using LayerTouchTest::traced;
    using LayerTouchTest::walk;
    const Node* touchLayer() const override { return layer; }

    void open(const Case& c) {
        run(c.create());
        layer = runningLayer<engine::Layer>();
        ASSERT_NE(layer, nullptr);
        step(5);
    }
    template <typename T> T* room() const { return dynamic_cast<T*>(layer); }
    void tapHere(Vec2 local) {
        tapAt(local);
        step(30);
    }
    Vec2 windowOf(const Node* node) const { return centreOf(node); }

    engine::Layer* layer = nullptr;
};

Vec2 mid(const Rect& r) { return {r.getMidX(), r.getMidY()}; }
const Vec2 kLaundryLift{0, 50};

int firstOfKind(KitchenCleanUp::ItemKind kind) {
    for (int i = 0; i < KitchenCleanUp::kItems; ++i)
        if (KitchenCleanUp::kindOf(i) == kind) return i;
    return -1;
}

// The laundry sorted: every dirty garment carried from its pile into its basket.
void sortLaundry(ChildPlayTest& t) {
    auto* r = t.room<LaundryCleanUp>();
    for (int i = LaundryCleanUp::kClothes - 1; i >= 0; --i) {
        for (Sprite* g : {r->getWhiteDirtyCloth(i), r->getColourDirtyCloth(i)}) {
            const bool white = g == r->getWhiteDirtyCloth(i);
            const Vec2 to = mid(white ? r->getWhiteBasketRect() : r->getColourBasketRect()) - kLaundryLift;
            t.dragUntil(g->getPosition(), t.walk({g->getPosition(), to}), [] { return false; });
            t.step();
        }
    }
    t.step(3);
    EXPECT_TRUE(r->getIsLoadingPhase()) << "the laundry is not sorted";
}

// Every thing a finger carries in every room, each ready to be taken.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"Bath_View", "broom", Bath_View::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<Bath_View>();
             t.tapHere(r->getBroomButton()->getPosition());
             return Held{r->getBroom(), r->getBroom()->getPosition(), {}, {}};
         }},
        {"Bath_View", "sweeper", Bath_View::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<Bath_View>();
             t.tapHere(r->getSweeperButton()->getPosition());
             return Held{r->getSweeper(), r->getSweeper()->getPosition(), {}, {}};
         }},
        {"Bath_View", "towel", Bath_View::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<Bath_View>();
             t.tapHere(r->getTowelButton()->getPosition());
             return Held{r->getTowel(), r->getTowel()->getPosition(), {}, {}};
         }},
        {"Bath_View", "red item", Bath_View::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<Bath_View>();
             return Held{r->getRedItem(1),
                         r->getRedItem(1)->getPosition(),
                         r->getRedBin()->getPosition(),
                         [r] { return r->getRedItemsBinned() == 1; },
                         true,
                         r->getRedBin()->getBoundingBox(),
                         {}};
         }},
        {"RoomCleanUp", "broom", RoomCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<RoomCleanUp>();
             t.tapHere(r->getBroomButton()->getPosition());
             return Held{r->getBroom(), r->getBroom()->getPosition(), {}, {}};
         }},
        {"RoomCleanUp", "sweeper", RoomCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<RoomCleanUp>();
             t.tapHere(r->getSweeperButton()->getPosition());
             return Held{r->getSweeper(), r->getSweeper()->getPosition(), {}, {}};
         }},
        {"RoomCleanUp", "towel", RoomCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<RoomCleanUp>();
             t.tapHere(r->getTowelButton()->getPosition());
             return Held{r->getTowel(), r->getTowel()->getPosition(), {}, {}};
         }},
        {"RoomCleanUp", "makeup", RoomCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<RoomCleanUp>();
             return Held{r->getMakeup(0),
                         r->getMakeup(0)->getPosition(),
                         r->getRedBin()->getPosition(),
                         [r] { return r->getMakeupBinned() == 1; },
                         true,
                         r->getRedBin()->getBoundingBox(),
                         {0, 60}}; // carried 60 above the finger
         }},
        {"KitchenCleanUp", "rubbish", KitchenCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<KitchenCleanUp>();
             Sprite* item = r->getItem(firstOfKind(KitchenCleanUp::ItemKind::Rubbish));
             // A held thing rides 82 above the finger.
             return Held{item,
                         item->getPosition(),
                         mid(r->getBinRect()) - Vec2(0, 82),
                         [r] { return r->getTrashBinned() == 1; },
                         true,
                         r->getBinRect(),
                         {0, 82}};
         }},
        {"KitchenCleanUp", "food", KitchenCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<KitchenCleanUp>();
             Sprite* item = r->getItem(firstOfKind(KitchenCleanUp::ItemKind::Food));
             return Held{item,
                         item->getPosition(),
                         r->getFridgeSlot(1)->getPosition() - Vec2(0, 82),
                         [r] { return r->getFruitsPlaced() == 1; },
                         true,
                         r->getFridge()->getBoundingBox(),
                         {0, 82}};
         }},
        {"KitchenCleanUp", "mixer", KitchenCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<KitchenCleanUp>();
             Sprite* item = r->getItem(firstOfKind(KitchenCleanUp::ItemKind::Mixer));
             // Its left edge: the bread maker behind it takes touches further right.
             const Vec2 pick{item->getBoundingBox().getMinX() + 8, item->getPositionY()};
             return Held{item,
                         pick,
                         r->getShelfMixer()->getPosition() - Vec2(0, 82),
                         [r] { return r->getMixerPlaced() == 1; },
                         true,
                         r->getDoor3Open()->getBoundingBox(),
                         {0, 82}};
         }},
        {"KitchenCleanUp", "glass", KitchenCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<KitchenCleanUp>();
             Sprite* item = r->getItem(firstOfKind(KitchenCleanUp::ItemKind::Glass));
             return Held{item,
                         item->getPosition(),
                         r->getShelfGlass()->getPosition() - Vec2(0, 82),
                         [r] { return r->getGlassesPlaced() == 1; },
                         true,
                         r->getDoor2Open()->getBoundingBox(),
                         {0, 82}};
         }},
        {"KitchenCleanUp", "floor plate", KitchenCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<KitchenCleanUp>();
             Sprite* plate = r->getFloorPlate();
             r->getFloorDirt()->setOpacity(0); // wiped, and the tap on: the plate may be taken
             t.stepSeconds(2.5);
             t.tapHere(r->getTap()->getPosition());
             t.stepSeconds(2);
             return Held{plate,
                         plate->getPosition(),
                         r->getRackPlate(2)->getPosition() - Vec2(0, 82),
                         [r] { return r->getRackPlate(2)->isVisible(); },
                         true,
                         r->getDoor1Open()->getBoundingBox(),
                         {0, 82}};
         }},
        {"KitchenCleanUp", "towel", KitchenCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<KitchenCleanUp>();
             return Held{r->getTowel(), r->getTowel()->getPosition(), {}, {}};
         }},
        {"LaundryCleanUp", "white garment", LaundryCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<LaundryCleanUp>();
             Sprite* g = r->getWhiteDirtyCloth(LaundryCleanUp::kClothes - 1);
             return Held{g,
                         g->getPosition(),
                         mid(r->getWhiteBasketRect()) - kLaundryLift,
                         [r] { return r->getWhiteBasketCount() == 1; },
                         true,
                         r->getWhiteBasketRect(),
                         kLaundryLift};
         }},
        {"LaundryCleanUp", "coloured garment", LaundryCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<LaundryCleanUp>();
             Sprite* g = r->getColourDirtyCloth(LaundryCleanUp::kClothes - 1);
             return Held{g,
                         g->getPosition(),
                         mid(r->getColourBasketRect()) - kLaundryLift,
                         [r] { return r->getColourBasketCount() == 1; },
                         true,
                         r->getColourBasketRect(),
                         kLaundryLift};
         }},
        {"LaundryCleanUp", "white load for the drum", LaundryCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<LaundryCleanUp>();
             sortLaundry(t);
             Sprite* g = r->getWhiteBasketCloth(0);
             return Held{g,
                         g->getPosition(),
                         mid(r->getDoorRect()) - kLaundryLift,
                         [r] { return r->getWhiteLoadedCount() == LaundryCleanUp::kClothes; },
                         true,
                         r->getDoorRect(),
                         kLaundryLift};
         }},
        {"LaundryCleanUp", "washed white load", LaundryCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<LaundryCleanUp>();
             sortLaundry(t);
             Sprite* g = r->getWhiteBasketCloth(0);
             t.dragUntil(g->getPosition(), t.walk({g->getPosition(), mid(r->getDoorRect()) - kLaundryLift}),
                         [] { return false; });
             t.step();
             t.tapHere(r->getPowerButton()->getPosition());
             t.stepSeconds(7.6);
             Sprite* d = r->getWhiteDrumCloth(0);
             return Held{d,
                         d->getPosition(),
                         mid(r->getWhiteBasketRect()) - kLaundryLift,
                         [r] { return r->getWhiteReturned(); },
                         true,
                         r->getWhiteBasketRect(),
                         kLaundryLift};
         }},
        {"ClothDryingView", "basket cloth", ClothDryingView::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<ClothDryingView>();
             Sprite* c = r->getBasketCloth(ClothDryingView::kClothes - 1);
             return Held{c,
                         c->getPosition(),
                         r->handOverPoint(),
                         [r] { return r->getHungCount() == 1; },
                         true,
                         r->getPrincess()->getBoundingBox(),
                         {}};
         }},
        {"IroningView", "cloth", IroningView::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<IroningView>();
             Sprite* c = r->getCupboardCloth(IroningView::kClothes - 1);
             return Held{c,
                         c->getPosition(),
                         r->getTableRect().origin + Vec2(25, 25),
                         [r] { return r->getTableCloth(IroningView::kClothes - 1)->isVisible(); },
                         true,
                         r->getIroningTable()->getBoundingBox(),
                         {}};
         }},
        {"IroningView", "iron", IroningView::createScene,
         [](ChildPlayTest& t) {
             auto* r = t.room<IroningView>();
             // A creased cloth on the table first: only then does the iron move.
             Sprite* c = r->getCupboardCloth(0);
             const Vec2 drop = r->getTableRect().origin + Vec2(25, 25);
             t.dragUntil(c->getPosition(), t.walk({c->getPosition(), drop}), [] { return false; });
             t.step();
             return Held{r->getIronTool(), r->getIronTool()->getPosition(), {}, {}, false};
         }},
    };
    return all;
}

// The far points a finger slides to, one beyond each edge of the window (window points).
const Vec2 kBeyond[] = {{-300, 400}, {1350, 300}, {500, -300}, {600, 1100}};

std::string named(const Case& c) { return std::string(c.room) + " " + c.thing; }

// Whatever a finger carries stays where a finger can take it again.
void expectNothingOutside(ChildPlayTest& t, const std::string& what) {
    for (const auto& thing : gametest::movableThings(t.layer)) {
        const Rect box = gametest::GameTest::windowBoxOf(thing.node);
        EXPECT_FALSE(gametest::restsOutsideTheWindow(thing.node))
            << what << ": " << thing.name << " at (" << box.getMinX() << ", " << box.getMinY() << ")";
    }
}

TEST_F(ChildPlayTest, EveryThingDraggedOutOfTheWindowAndLetGoThereComesBackAndIsTakenAgain) {
    for (const Case& c : cases()) {
        for (Vec2 beyond : kBeyond) {
            const std::string what =
                named(c) + " to (" + std::to_string(beyond.x) + ", " + std::to_string(beyond.y) + ")";
            SCOPED_TRACE(what);
            TearDown();
            SetUp();
            open(c);
            const Held held = c.take(*this);
            ASSERT_NE(held.node, nullptr);
            const Vec2 from = win(held.pick);
            touchBegan(from);
            for (Vec2 p : walk({from, beyond}, 20))
                touchMoved(p);
            touchEnded(beyond);
            stepSeconds(3.0);
            expectNothingOutside(*this, what);

            // Taken again where it now lies, it follows the finger (unless it was used up or put away
            // on the way).
            if (!held.retake || !gametest::inGame(held.node)) continue;
            const Vec2 again = windowOf(held.node);
            std::vector<Vec2> before;
            for (const auto& thing : gametest::movableThings(layer))
                before.push_back(thing.node->getPosition());
            touchBegan(again);
            for (Vec2 p : walk({again, again + Vec2(12, 12)}, 3))
                touchMoved(p);
            // The thing, or the one of its pile that a finger takes first, follows.
            bool moved = false;
            const auto things = gametest::movableThings(layer);
            for (size_t i = 0; i < things.size(); ++i)
                moved = moved || things[i].node->getPosition() != before[i];
            EXPECT_TRUE(moved) << "nothing taken again at (" << again.x << ", " << again.y << ")";
            touchEnded(again + Vec2(12, 12));
        }
    }
}

TEST_F(ChildPlayTest, ASecondFingerNeverLeavesTheFirstFingersThingFollowingIt) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(named(c));
        TearDown();
        SetUp();
        open(c);
        const Held held = c.take(*this);
        ASSERT_NE(held.node, nullptr);
        // The second finger lands on a stain in the kitchen (it must never be moved) and on the
        // window's middle elsewhere.
        Vec2 second = {512, 384};
        std::vector<std::pair<Node*, Vec2>> stains;
        if (auto* kitchen = room<KitchenCleanUp>()) {
            for (int i = 0; i < KitchenCleanUp::kItems; ++i)
                if (KitchenCleanUp::kindOf(i) == KitchenCleanUp::ItemKind::Stain)
                    stains.emplace_back(kitchen->getItem(i), kitchen->getItem(i)->getPosition());
            second = windowOf(stains.back().first);
        }
        const Vec2 from = win(held.pick);
        touchBegan(from, 0);
        touchMoved(from + Vec2(10, 10), 0);
        touchBegan(second, 1);
        // The first finger runs to the top edge and beyond, and lifts there.
        for (Vec2 p : walk({from + Vec2(10, 10), {from.x, 768}, {from.x, 900}}, 20))
            touchMoved(p, 0);
        touchEnded({from.x, 900}, 0);
        touchEnded(second, 1);
        stepSeconds(3.0);
        expectNothingOutside(*this, named(c));
        for (const auto& [stain, at] : stains)
            EXPECT_EQ(stain->getPosition(), at) << "a stain moved";
    }
}

TEST_F(ChildPlayTest, ATapOnAThingLeavesItWhereItLies) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(named(c));
        TearDown();
        SetUp();
        open(c);
        const Held held = c.take(*this);
        const Vec2 before = held.node->getPosition();
        tapAt(held.pick);
        stepSeconds(1.0);
        EXPECT_EQ(held.node->getPosition(), before);
    }
}

TEST_F(ChildPlayTest, ADropIsJudgedWhereTheThingIsWhenTheFingerLifts) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(named(c));
        TearDown();
        SetUp();
        open(c);
        const Held held = c.take(*this);
        if (!held.dropped) continue;
        // Carried most of the way, then lifted on the drop place without a move onto it.
        begin(held.pick);
        for (Vec2 p : walk({held.pick, held.pick + (held.drop - held.pick) * 0.6f}, 10)) {
            move(p);
            step();
        }
        end(held.drop);
        stepSeconds(2.2); // a handed-over cloth is pegged 2 s later
        EXPECT_TRUE(held.dropped()) << "not taken at its drop place "
                                    << dumpTrace(mark() > 15 ? mark() - 15 : 0);
    }
}

// A touch a rule refuses is still answered with a soft tap: the level screen's first 2 s and its
// busy buttons, the bedroom's makeup while the broom and its pan are out, a busy back button.
TEST_F(ChildPlayTest, ARefusedTouchIsAnsweredWithASoftTapAndStaysRefused) {
    struct Refused {
        const char* what;
        std::function<engine::Scene*()> create;
        // Sets the refusal up and returns the window point of the refused touch.
        std::function<Vec2(ChildPlayTest&)> arrange;
        // The refusal held: nothing started.
        std::function<bool(ChildPlayTest&, size_t)> refused;
    };
    const Refused cases[] = {
        {"level button in the first 2 s", LevelScreen::createScene,
         [](ChildPlayTest& t) { return t.windowOf(dynamic_cast<LevelScreen*>(t.layer)->getLevelButton(1)); },
         [](ChildPlayTest& t, size_t from) {
             return t.runningClass() == "LevelScreen" && !t.traced(" scene ", from);
         }},
        {"busy level button", LevelScreen::createScene,
         [](ChildPlayTest& t) {
             auto* level = dynamic_cast<LevelScreen*>(t.layer);
             t.stepSeconds(2.1);
             level->getLevelButton(2)->runAction(engine::DelayTime::create(5.0f));
             return t.windowOf(level->getLevelButton(2));
         },
         [](ChildPlayTest& t, size_t from) { return !t.traced(" scene ", from); }},
        {"makeup while the broom is out", RoomCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* room = t.room<RoomCleanUp>();
             t.tapHere(room->getBroomButton()->getPosition());
             // A makeup item away from the pan and the broom.
             for (int i = 0; i < RoomCleanUp::kMakeups; ++i) {
                 const Rect box = room->getMakeup(i)->getBoundingBox();
                 if (!box.intersectsRect(room->getDustPan()->getBoundingBox()) &&
                     !box.intersectsRect(room->getBroom()->getBoundingBox()))
                     return t.windowOf(room->getMakeup(i));
             }
             ADD_FAILURE() << "every makeup item lies under a tool";
             return Vec2();
         },
         [](ChildPlayTest& t, size_t) { return t.room<RoomCleanUp>()->getMakeupGate() != kGateOpen; }},
        {"busy back button", KitchenCleanUp::createScene,
         [](ChildPlayTest& t) {
             auto* room = t.room<KitchenCleanUp>();
             t.stepSeconds(2.1);
             room->getBackButton()->runAction(engine::DelayTime::create(5.0f));
             return t.windowOf(room->getBackButton());
         },
         [](ChildPlayTest& t, size_t from) { return !t.traced(" scene ", from); }},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        run(c.create());
        layer = runningLayer<engine::Layer>();
        ASSERT_NE(layer, nullptr);
        step(2);
        const Vec2 at = c.arrange(*this);
        const size_t from = mark();
        touchBegan(at);
        touchEnded(at);
        step(2);
        EXPECT_EQ(count("effect play Tap Button.mp3", from), 1u) << dumpTrace(from);
        stepSeconds(0.5);
        EXPECT_TRUE(c.refused(*this, from)) << dumpTrace(from);
    }
}

// What the rooms rely on: a node let go partly outside is moved the least that puts it wholly
// inside; one wider than the window is centred; a parked one stays parked.
TEST_F(ChildPlayTest, KeepInWindowMovesTheLeastAndLeavesParkedThingsAlone) {
    run(engine::Scene::create());
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    auto* layer = engine::Layer::create();
    scene->addChild(layer);
    layer->setScale(0.8f, 1.0f); // squeezed as the rooms' layers may be
    layer->setPosition(40, 0);
    auto* node = engine::Node::create();
    node->setContentSize({100, 60});
    node->setAnchorPoint({0.5f, 0.5f});
    layer->addChild(node);
    // Each case: a layer point, and the window box's corner afterwards (-1: as before the call).
    struct Case {
        Vec2 at;
        float minX, minY;
    };
    const Case cases[] = {
        {{300, 300}, -1, -1},  // inside: unchanged
        {{-400, 300}, 0, -1},  // off the left edge
        {{2000, -50}, 944, 0}, // off the right and bottom edges
        {{300, 900}, -1, 708}, // off the top
    };
    for (const Case& c : cases) {
        node->setPosition(c.at);
        const Rect before = windowBoxOf(node);
        keepInWindow(node);
        const Rect box = windowBoxOf(node);
        EXPECT_NEAR(box.getMinX(), c.minX < 0 ? before.getMinX() : c.minX, 0.01) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(box.getMinY(), c.minY < 0 ? before.getMinY() : c.minY, 0.01) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(box.size.width, 80, 0.01);
    }
    node->setContentSize({2000, 60});
    node->setPosition({0, 300});
    keepInWindow(node);
    EXPECT_NEAR(windowBoxOf(node).getMidX(), 512, 0.01);
    node->setContentSize({100, 60});
    park(node);
    keepInWindow(node);
    EXPECT_TRUE(isParked(node));

    // A touch point off the view is read at the window's edge.
    engine::Touch touch;
    touch.setTouchInfo(3, {-120, 900}, {-120, -132}, true);
    EXPECT_EQ(touchInWindow(&touch), Vec2(0, 768));
}

// Carried half way, the app goes to the background and comes back; the same finger carries on
// to the drop place and lifts there.
TEST_F(ChildPlayTest, ATripToTheBackgroundWhileHoldingLosesNeitherTheThingNorItsDrop) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(named(c));
        TearDown();
        SetUp();
        open(c);
        const Held held = c.take(*this);
        begin(held.pick);
        const Vec2 to = held.dropped ? held.drop : held.pick + Vec2(80, 40);
        const auto path = walk({held.pick, held.pick + (to - held.pick) * 0.5f}, 10);
        for (Vec2 p : path) {
            move(p);
            step();
        }
        app->applicationDidEnterBackground();
        step(30);
        app->applicationWillEnterForeground();
        step(2);
        for (Vec2 p : walk({path.back(), to}, 10)) {
            move(p);
            step();
        }
        end(to);
        stepSeconds(2.5);
        if (held.dropped) {
            EXPECT_TRUE(held.dropped()) << "not dropped after a trip";
        }
        expectNothingOutside(*this, named(c));
    }
}

// Two fingers each take a thing and both run out of the window; a third taps the middle.
TEST_F(ChildPlayTest, TwoFingersDraggingTwoThingsOutOfTheWindowLeaveBothInside) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(named(c));
        TearDown();
        SetUp();
        open(c);
        const Held held = c.take(*this);
        const auto things = gametest::movableThings(layer);
        for (const auto& other : things) {
            if (other.node == held.node || !gametest::inGame(other.node)) continue;
            SCOPED_TRACE(other.name);
            const Vec2 a = win(held.pick);
            const Vec2 b = centreOf(other.node);
            touchBegan(a, 0);
            touchBegan(b, 1);
            for (int i = 1; i <= 20; ++i) {
                touchMoved(a + Vec2(-60.f * i, 10.f * i), 0);
                touchMoved(b + Vec2(60.f * i, -50.f * i), 1);
                step();
            }
            touchEnded(a + Vec2(-1200, 200), 0);
            touchEnded(b + Vec2(1200, -1000), 1);
            step(3);
            tap({512, 384}, 2);
            stepSeconds(2.5);
            expectNothingOutside(*this, named(c) + " with " + other.name);
        }
    }
}

// Let go anywhere on the picture of its drop place (inner points of the bin, the basket, the
// princess, the ironing board), a thing is taken there.
TEST_F(ChildPlayTest, AThingLetGoAnywhereOnItsDropPlaceIsTaken) {
    for (const Case& c : cases()) {
        for (Vec2 at :
             {Vec2(0.5f, 0.5f), Vec2(0.3f, 0.3f), Vec2(0.7f, 0.3f), Vec2(0.3f, 0.7f), Vec2(0.7f, 0.7f)}) {
            SCOPED_TRACE(named(c) + " at " + std::to_string(at.x) + ", " + std::to_string(at.y));
            TearDown();
            SetUp();
            open(c);
            const Held held = c.take(*this);
            if (!held.dropped) break;
            const Rect& t = held.target;
            const Vec2 drop =
                Vec2(t.getMinX() + t.size.width * at.x, t.getMinY() + t.size.height * at.y) - held.lift;
            const Vec2 w = layer->convertToWorldSpace(drop);
            if (w.x < 0 || w.x > 1024 || w.y < 0 || w.y > 768) continue; // no finger gets there
            begin(held.pick);
            for (Vec2 p : walk({held.pick, drop}, 10)) {
                move(p);
                step();
            }
            end(drop);
            stepSeconds(2.2);
            EXPECT_TRUE(held.dropped()) << "not taken at (" << drop.x << ", " << drop.y << ")";
        }
    }
}

// A tool button tapped fast many times: the taps leave the tool out, or a slow tap or two more
// brings it out, and nothing rests outside the window.
TEST_F(ChildPlayTest, AToolButtonTappedFastManyTimesStillGivesItsTool) {
    const std::function<engine::Scene*()> rooms[] = {Bath_View::createScene, RoomCleanUp::createScene};
    for (const auto& create : rooms) {
        for (int b = 0; b < 3; ++b) {
            for (int taps : {2, 3, 7}) {
                for (int gap : {0, 3, 20}) {
                    const std::string what = "button " + std::to_string(b) + ", " + std::to_string(taps) +
                                             " taps " + std::to_string(gap) + " frames apart";
                    SCOPED_TRACE(what);
                    TearDown();
                    SetUp();
                    run(create());
                    layer = runningLayer<engine::Layer>();
                    step(5);
                    Sprite* button = nullptr;
                    Node* tool = nullptr;
                    if (auto* r = room<Bath_View>()) {
                        button = b == 0   ? r->getBroomButton()
                                 : b == 1 ? r->getSweeperButton()
                                          : r->getTowelButton();
                        tool = b == 0   ? r->getBroom()
                               : b == 1 ? static_cast<Node*>(r->getSweeper())
                                        : r->getTowel();
                    } else {
                        auto* q = room<RoomCleanUp>();
                        button = b == 0   ? q->getBroomButton()
                                 : b == 1 ? q->getSweeperButton()
                                          : q->getTowelButton();
                        tool = b == 0   ? q->getBroom()
                               : b == 1 ? static_cast<Node*>(q->getSweeper())
                                        : q->getTowel();
                    }
                    for (int i = 0; i < taps; ++i) {
                        tapAt(button->getPosition());
                        step(gap + 1);
                    }
                    stepSeconds(2);
                    for (int more = 0; more < 2 && !gametest::inGame(tool); ++more) {
                        tapAt(button->getPosition());
                        stepSeconds(1.5);
                    }
                    EXPECT_TRUE(gametest::inGame(tool));
                    expectNothingOutside(*this, what);
                }
            }
        }
    }
}

// A second finger taps the back button while the first carries a thing on: the room is left for
// the level screen all the same.
TEST_F(ChildPlayTest, TheBackButtonTappedWhileAThingIsCarriedLeavesTheRoom) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(named(c));
        TearDown();
        SetUp();
        open(c);
        stepSeconds(2.1);
        const Held held = c.take(*this);
        begin(held.pick, 0);
        move(held.pick + Vec2(10, 10), 0);
        step();
        auto* frame = dynamic_cast<ActivitySceneFrame*>(layer);
        ASSERT_NE(frame, nullptr);
        const Vec2 back = centreOf(frame->getBackButton());
        touchBegan(back, 1);
        step();
        touchEnded(back, 1);
        for (int i = 0; i < 60; ++i) {
            touchMoved(win(held.pick) + Vec2(3.f * i, 2.f * i), 0);
            step();
        }
        touchEnded(win(held.pick), 0);
        stepSeconds(3);
        EXPECT_EQ(runningClass(), "LevelScreen");
    }
}

} // namespace

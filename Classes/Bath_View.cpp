#include "Bath_View.h"

#include "GameApplication.h"
#include "SceneHelpers.h"
#include "SceneTable.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <cstdio>
#include <string_view>

using namespace engine;

static_assert(std::string_view(kActivityScenes[0].className) == "Bath_View");

namespace {

struct PlacedSprite {
    const char* file;
    DesignPoint at;
};

// Objects 2 to 9: the room's furniture, plain sprites at z 0.
// clang-format off
constexpr PlacedSprite kFurniture[] = {
    {"bath-room.png",     {535, 466}},
    {"bath-tub.png",      {755, 284}},
    {"carpet.png",        {874, 78, +1}},
    {"drower.png",        {776, 510}},
    {"photo-frame.png",   {78, 483, -1}},
    {"towel-styand.png",  {52, 237, -1}},
    {"towel-stand-2.png", {951, 252, +1}},
    {"wash-basin.png",    {276, 440}},
};
// clang-format on

// Object 11.
constexpr DesignPoint kPrincessAt{150, 80, -1};

// Objects 12 to 14, in creation order.
constexpr DesignPoint kBlueBinAt{377, 97, -1};
constexpr DesignPoint kRedBinAt{80, 97, -1};
constexpr DesignPoint kPinkBinAt{227, 97, -1};

// Objects 15 to 17.
constexpr PlacedSprite kToolButtons[] = {
    {"Broom_btnoff.png", {160, 713, -1}},
    {"sweeper_btnoff.png", {310, 713, -1}},
    {"towel_btnoff.png", {460, 713, -1}},
};

// Objects 18 to 22, numbered from 1 (slot 0 unused).
constexpr DesignPoint kRedItemAt[] = {{}, {559, 160}, {765, 602}, {337, 399}, {836, 175}};
constexpr DesignPoint kPinkItemAt[] = {{}, {532, 49}, {377, 208}, {877, 82}};
constexpr DesignPoint kBlueItemAt[] = {{}, {608, 330}, {885, 335}, {801, 35}};
constexpr DesignPoint kFloorDustAt[] = {{}, {669, 65}, {523, 116}, {907, 161}, {763, 136}, {479, 228}};
constexpr DesignPoint kWallDustAt[] = {{}, {116, 591}, {919, 566}, {535, 679}, {742, 713}};

// Object 23.
constexpr float kWallArrowRotation[] = {0, -90, 90, 90, 90};

// Where the tools come out (design units).
constexpr DesignPoint kSweeperStart{509, 291};
constexpr DesignPoint kBroomStart{512, 384};
constexpr DesignPoint kPanStart{620, 254};
constexpr DesignPoint kTowelStart{514, 485};

// The towel works with the point just above its middle.
constexpr Vec2 kTowelPoint{0, 20};

// Object 30: each red item's arrow, by its top-left corner.
constexpr DesignPoint kRedItemArrowAt[] = {{}, {559, 230}, {765, 672}, {327, 480}, {836, 255}};

// Wall arrows: move to A, bob by B and back by C.
struct WallArrowHint {
    DesignPoint a;
    Vec2 b, c;
};
constexpr WallArrowHint kWallArrowHints[] = {
    {},
    {{77, 591}, {-10, 0}, {10, 0}},
    {{939, 566}, {10, 10}, {-10, 0}},
    {{575, 679}, {-10, 0}, {10, 0}},
    {{782, 713}, {0, 10}, {0, -10}},
};

// Floor arrows: move to A, bob left and back.
constexpr DesignPoint kFloorArrowAt[] = {{}, {669, 85}, {523, 136}, {907, 181}, {763, 156}, {479, 248}};

// The bin arrow over each bin.
constexpr DesignPoint kRedBinArrowAt{80, 145, -1};
constexpr DesignPoint kPinkBinArrowAt{227, 145, -1};
// Over the blue bin's middle (drawn at x 357 it stood 20 to the bin's left).
constexpr DesignPoint kBlueBinArrowAt{377, 145, -1};

// Where an emptied item flies.
constexpr DesignPoint kPinkTarget{227, 120, -1};
constexpr DesignPoint kBlueTarget{377, 97, -1};

constexpr int kPinkSlot = 0, kBlueSlot = 1;

} // namespace

Scene* Bath_View::createScene() { return createSceneWithLayer<Bath_View>(); }

Bath_View* Bath_View::create() { return createObject<Bath_View>(); }

Bath_View::~Bath_View() = default;

// Layout

void Bath_View::createLayout() {
    for (const PlacedSprite& piece : kFurniture) {
        Sprite* sprite = Sprite::create(piece.file);
        sprite->setPosition(windowPoint(piece.at));
        addChild(sprite, 0);
    }
    createBackButton();

    princess = addRoomPrincess(this, kPrincessAt);

    auto plain = [this](const char* file, const Vec2& at, int z) {
        Sprite* sprite = Sprite::create(file);
        sprite->setPosition(at);
        addChild(sprite, z);
        return sprite;
    };
    blueBin = plain("blue_close.png", windowPoint(kBlueBinAt), 0);
    redBin = plain("red_close.png", windowPoint(kRedBinAt), 0);
    pinkBin = plain("pink_close.png", windowPoint(kPinkBinAt), 0);
    Sprite** buttons[] = {&broomButton, &sweeperButton, &towelButton};
    for (int i = 0; i < 3; ++i)
        *buttons[i] = plain(kToolButtons[i].file, windowPoint(kToolButtons[i].at), 0);

    createItems();

    for (int i = 1; i <= kWallDusts; ++i) {
        wallArrow[i] = plain("Common_ArrowIndication.png", kParkedPosition, 10);
        wallArrow[i]->setScale(0.8f * POS_MEAN);
        wallArrow[i]->setRotation(kWallArrowRotation[i]);
    }

    sweeper = plain("Sweeper1.png", windowPoint(kSweeperStart), 0);
    sweeper->setScale(0.0f);
    broomHint = plain("BroomHint.png", Vec2(0, 0), 0);
    broomHint->setVisible(false);
    broom = plain("Broom1.png", kParkedPosition, 0);
    dustPan = plain("dust-pan.png", kParkedPosition, 0);
    dustPan->setOpacity(kReady);
    pan.attach(dustPan);
    towel = plain("towel.png", kParkedPosition, 0);
    towel->setOpacity(kReady);
    createToolParticle();

    createHints();
}

void Bath_View::createItems() {
    char file[32];
    for (int i = 1; i <= kRedItems; ++i) {
        std::snprintf(file, sizeof file, "RedDust_Tool%d.png", i);
        redItem[i] = Sprite::create(file);
        redItem[i]->setPosition(windowPoint(kRedItemAt[i]));
        addChild(redItem[i], 0);
        redItemHome[i] = redItem[i]->getPosition();
    }
    for (int i = 1; i <= kPinkItems; ++i) {
        std::snprintf(file, sizeof file, "PinkDust_Tool%d.png", i);
        pinkItem[i] = Sprite::create(file);
        pinkItem[i]->setPosition(windowPoint(kPinkItemAt[i]));
        addChild(pinkItem[i], 0);
    }
    for (int i = 1; i <= kBlueItems; ++i) {
        std::snprintf(file, sizeof file, "BlueDust_Tool%d.png", i);
        blueItem[i] = Sprite::create(file);
        blueItem[i]->setPosition(windowPoint(kBlueItemAt[i]));
        addChild(blueItem[i], 0);
    }
    for (int i = 1; i <= kFloorDusts; ++i) {
        std::snprintf(file, sizeof file, "Sweeper_Tool%d.png", i);
        floorDust[i] = Sprite::create(file);
        floorDust[i]->setPosition(windowPoint(kFloorDustAt[i]));
        floorDust[i]->setOpacity(kReady);
        addChild(floorDust[i], 0);
    }
    for (int i = 1; i <= kWallDusts; ++i) {
        std::snprintf(file, sizeof file, "Towel_Tool%d.png", i);
        wallDust[i] = Sprite::create(file);
        wallDust[i]->setPosition(windowPoint(kWallDustAt[i]));
        wallDust[i]->setOpacity(kReady);
        addChild(wallDust[i], 0);
    }
}

void Bath_View::createHints() {
    const float mean = POS_MEAN;
    for (int i = 1; i <= kRedItems; ++i) {
        Sprite* arrow = Sprite::create("Common_ArrowIndication.png");
        arrow->setAnchorPoint(Vec2(0, 1));
        arrow->setPosition(windowPoint(kRedItemArrowAt[i]));
        arrow->setScale(0.7f * mean);
        addChild(arrow, 0);
        arrow->runAction(Sequence::create(Show::create(), DelayTime::create(3.0f), Hide::create()));
        redItemArrow[i] = arrow;
    }
    for (int i = 1; i <= kFloorDusts; ++i) {
        floorArrow[i] = Sprite::create("Common_ArrowIndication.png");
        floorArrow[i]->setPosition(kParkedPosition);
        floorArrow[i]->setScale(0.6f * mean);
        addChild(floorArrow[i], 100);
    }
    binArrow = Sprite::create("Common_ArrowIndication.png");
    binArrow->setPosition(kParkedPosition);
    addChild(binArrow, 0);
}

// Touch began: the rules in order; a rule that claims the touch ends the handler.

// One finger plays at a time: a new finger first lets go of what the last one held.

bool Bath_View::onTouchBegan(Touch* touch, Event*) {
    return finger.begin(touch, this, &Bath_View::touchBegan, &Bath_View::touchEnded);
}

void Bath_View::onTouchMoved(Touch* touch, Event*) { finger.move(touch, this, &Bath_View::touchMoved); }

void Bath_View::onTouchEnded(Touch* touch, Event*) {
    finger.end(touch, this, &Bath_View::touchMoved, &Bath_View::touchEnded);
}

bool Bath_View::touchBegan(Touch* touch) {
    touchPoint = layerPoint(this, touch);
    const Vec2 p = touchPoint;

    isLevelCompleted();
    // Only a tap on the busy button is refused: in this room the first tap starts the way out and
    // still goes through every rule below, so its moves and its end arrive too.
    const BackTap backTap = backButtonTouched(p);
    if (backTap == BackTap::Busy) softTap(); // the way out has started: the touch is only answered
    if (backTap == BackTap::Busy) return false;
    if (itemsDone != 1) {
        if (touchPan(p)) return true;
        if (takeBroomFromButton(p)) return true;
    }
    if (floorDustDone != 1) {
        if (touchSweeper(p)) return true;
        if (takeSweeperFromButton(p)) return true;
    }
    if (pickUpRedItem(p)) return true;
    hintAtTappedItem(p);
    tapUnderBroomTip();
    if (towel->getBoundingBox().containsPoint(p)) hintShow1();
    if (takeTowel(p)) return true;
    // A touch away from the towel and its button puts the towel down.
    towelState = kToolPutAway;
    return true;
}

bool Bath_View::touchPan(const Vec2& p) {
    if (!dustPan->getBoundingBox().containsPoint(p)) return false;
    sweeper->setScale(0.0f);
    park(towel);
    TapSound();
    panTouched = true;
    if (panPhase == kPanPink) pointBinArrow(binArrow, windowPoint(kPinkBinArrowAt));
    if (panPhase == kPanBlue) pointBinArrow(binArrow, windowPoint(kBlueBinArrowAt));
    return true;
}

bool Bath_View::takeBroomFromButton(const Vec2& p) {
    if (!broomButton->getBoundingBox().containsPoint(p) || !idle(broomButton) ||
        broomButton->getOpacity() != kReady)
        return false;
    sweeper->setScale(0.0f);
    park(towel);
    pan.hold();
    broomButton->setTexture("broom_btnon.png");
    TapSound();
    unschedule("broom_run");
    broomForPink = 1;
    towelState = kToolPutAway;
    sweeperState = kToolPutAway;
    broomForBlue = 2;
    broomButton->runAction(Sequence::create(ScaleTo::create(0.2f, 0.6f), ScaleTo::create(0.2f, 1.0f)));
    if (dustPan->getOpacity() == kReady) broom->setPosition(windowPoint(kBroomStart));
    dustPan->setPosition(windowPoint(kPanStart));
    pinkBin->setTexture("pink_close.png");
    return true;
}

bool Bath_View::touchSweeper(const Vec2& p) {
    if (!sweeper->getBoundingBox().containsPoint(p)) return false;
    sweeperTouched = true;
    Hint_ShowAerro();
    return true;
}

bool Bath_View::takeSweeperFromButton(const Vec2& p) {
    // The button is dead while the sweeper shows.
    if (!sweeperButton->getBoundingBox().containsPoint(p) || !idle(sweeperButton) ||
        sweeper->getScale() != 0 || sweeperButton->getOpacity() != kReady)
        return false;
    sweeperButton->setTexture("Sweeper_btnon.png");
    TapSound();
    sweeperButton->runAction(Sequence::create(ScaleTo::create(0.2f, 0.6f), ScaleTo::create(0.1f, 1.0f)));
    sweeper->setScale(1.0f);
    sweeperState = 1;
    towelState = kToolPutAway;
    broomForPink = kToolPutAway;
    park(towel);
    park(dustPan);
    park(broom);
    return true;
}

bool Bath_View::pickUpRedItem(const Vec2& p) {
    for (int i = 1; i <= kRedItems; ++i) {
        // A swallowed item (scale 0) is out of the game: it is not picked up again.
        if (redItem[i]->getScale() == 0 || !redItem[i]->getBoundingBox().containsPoint(p) ||
            !isParked(dustPan))
            continue;
        releaseHeldRedItem(i);
        TapSound();
        PickToolCount = i;
        redItemDragging = true;
        redItem[i]->runAction(Sequence::create(ScaleTo::create(0.1f, 0.7f), ScaleTo::create(0.0f, 1.0f)));
        redItemGate = kGateOpen;
        redItem[i]->setLocalZOrder(10);
        log("PickToolCount%d", PickToolCount);
        scheduleOnce([this](float) { Hint_hand(); }, 0.6f, "Hint_hand");
        Hint_Show();
        return true;
    }
    return false;
}

void Bath_View::releaseHeldRedItem(int next) {
    // A second finger takes another item while one is still dragged: the dragged one goes home as on a
    // release outside the red bin, so it cannot be left stranded (off screen) for good.
    if (!redItemDragging || redItemMoved != 1 || next == PickToolCount || PickToolCount == 0) return;
    Sprite* held = redItem[PickToolCount];
    if (held->getScale() == 0 || redBinBusy) return; // the red bin has it
    held->setPosition(redItemHome[PickToolCount]);
    held->setOpacity(kReady);
    redItemMoved = 0;
}

void Bath_View::hintAtTappedItem(const Vec2& p) {
    for (int j = 1; j <= kBlueItems; ++j) {
        if (blueItem[j]->getBoundingBox().containsPoint(p)) {
            TapSound();
            showBroomHint(broomHint, blueItem[j]->getPosition() + Vec2(0, -20));
            break;
        }
    }
    for (int k = 1; k <= kPinkItems; ++k) {
        if (pinkItem[k]->getBoundingBox().containsPoint(p)) {
            TapSound();
            showBroomHint(broomHint, pinkItem[k]->getPosition() + Vec2(0, -20));
            break;
        }
    }
}

void Bath_View::tapUnderBroomTip() {
    const ToolTip tip{broom, kBroomTip};
    for (int l = 1; l <= kPinkItems; ++l) {
        if (tip.over(pinkItem[l]) || tip.over(blueItem[l])) {
            TapSound();
            return;
        }
    }
}

bool Bath_View::takeTowel(const Vec2& p) {
    const bool onTowel =
        towelButton->getBoundingBox().containsPoint(p) || towel->getBoundingBox().containsPoint(p);
    if (!onTowel || towelButton->getOpacity() != kReady) return false;
    log("TOWELlllllllllll");
    if (towelState != kTowelHeld) towel->setPosition(windowPoint(kTowelStart));
    TapSound();
    towel->setLocalZOrder(100);
    towelState = kTowelHeld;
    broomForPink = kToolPutAway;
    sweeperState = kToolPutAway;
    towelButton->setTexture("towel_btnon.png");
    park(broom);
    park(dustPan);
    sweeper->setScale(0.0f);
    binArrow->setScale(0.0f);
    log("towelcount %d,istouch %d", towelState, 0);
    return true;
}

// Touch moved: the rules in order. Once the broom was taken for the pink items, a move in the bins'
// row ends before both sweeps; the towel, the sweeper, the broom and a red item have followed the
// finger by then, and a carried pan follows it sideways along the row's top, never into the bins.

void Bath_View::touchMoved(Touch* touch) {
    touchPoint = layerPoint(this, touch);
    const Vec2 p = touchPoint;

    log("towelcount %d,istouch %d", towelState, 0);
    rubWithTowel(p);
    if (dustPan->getBoundingBox().containsPoint(p)) pan.stopPulses();
    dragSweeper(p);
    dragBroom(p);
    dragRedItem(p);
    if (broomForPink == 1) {
        if (p.y < kBinsRowTop) {
            carryPanAlongBins(p);
            return;
        }
        Broom_Work();
        if (panPhase == kPanPink && panTouched) dragPan(p);
    }
    if (dustPan->getOpacity() == kHeld) park(broom);
    if (broomForBlue == 2) {
        Broom_Work2();
        if (panPhase == kPanBlue && panTouched) dragPan(p);
    }
    isLevelCompleted();
}

void Bath_View::rubWithTowel(const Vec2& p) {
    if (towelState != kTowelHeld || !towel->getBoundingBox().containsPoint(p)) return;
    towel->setOpacity(kHeld);
    backButton->setVisible(false);
    towel->setPosition(p);
    towel->setLocalZOrder(1500);
    Towel_Work();
    redItemGate = kGateOtherTool;
}

void Bath_View::dragSweeper(const Vec2& p) {
    if (floorDustDone == 1 || sweeperState != 1 || !sweeperTouched) return;
    backButton->setVisible(false);
    sweeper->setPosition(p);
    sweeper->setLocalZOrder(1500);
    Sweeper_Work();
    redItemGate = kGateOtherTool;
    park(towel);
}

void Bath_View::dragBroom(const Vec2& p) {
    // The broom follows only while the finger stays on it.
    if (!broom->getBoundingBox().containsPoint(p)) return;
    backButton->setVisible(false);
    broom->setPosition(p);
    broom->setLocalZOrder(1000);
    dustPan->setLocalZOrder(1500);
    dustPan->setPosition(broom->getPosition() + Vec2(100, -170));
    keepInWindow(dustPan); // a sweep near the floor must not push the pan off the window
    redItemGate = kGateOtherTool;
    towelState = kToolPutAway;
}

void Bath_View::dragRedItem(const Vec2& p) {
    if (redItemGate != kGateOpen || !redItemDragging) return;
    backButton->setVisible(false);
    Sprite* item = redItem[PickToolCount];
    item->setOpacity(kHeld);
    item->setPosition(p + Vec2(0, 50));
    item->setLocalZOrder(1000);
    redItemMoved = 1;
    RedDustbin_Work(); // judged where the item now is
}

void Bath_View::dragPan(const Vec2& p) {
    backButton->setVisible(false);
    dustPan->setOpacity(kHeld);
    dustPan->setPosition(p + Vec2(0, -50));
    dustPan->setLocalZOrder(1100);
    keepInWindow(dustPan);
}

void Bath_View::carryPanAlongBins(const Vec2& p) {
    const bool carried =
        panTouched && ((panPhase == kPanPink) || (panPhase == kPanBlue && broomForBlue == 2));
    if (carried) dragPan(Vec2(p.x, kBinsRowTop));
}

// Broom and dust pan

void Bath_View::Broom_Work() {
    if (broomForPink != 1) return;
    const ToolTip tip{broom, kBroomTip};
    const Size size = dustPan->getContentSize();
    for (int i = 1; i <= kPinkItems; ++i) {
        if (tip.over(pinkItem[i]) && pinkItem[i]->getTag() != kSweptTag && pan.readyForSweep()) {
            sweptPinkIndex = i;
            sweepInto(pinkItem[i], Vec2(size.width / 2, size.height / 2 - 10), kPanPink);
            break;
        }
    }
    if (panPhase == kPanPink) {
        pan.pulse(kPinkSlot);
        broomButton->setTexture("Broom_btnoff.png");
    }
}

// The blue items have their own sweep, armed for good once the broom has been taken.
void Bath_View::Broom_Work2() {
    if (broomForBlue != 2) return;
    const ToolTip tip{broom, kBroomTip};
    const Size size = dustPan->getContentSize();
    for (int i = 1; i <= kBlueItems; ++i) {
        if (tip.over(blueItem[i]) && blueItem[i]->getTag() != kSweptTag && pan.readyForSweep()) {
            sweptBlueIndex = i;
            sweepInto(blueItem[i], Vec2(size.width / 2, size.height / 2), kPanBlue);
            break;
        }
    }
    if (panPhase == kPanBlue) {
        pan.pulse(kBlueSlot);
        broomButton->setTexture("Broom_btnoff.png");
    }
}

void Bath_View::sweepInto(Sprite* item, const Vec2& inPan, int phase) {
    item->setTag(kSweptTag);
    scheduleOnce([this](float) { broom_run(); }, 0.0f, "broom_run");
    burstAt(toolParticle, item->getPosition());
    sparkleAfter(this, 1.0f);
    pan.takeIn(item, inPan);
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this, phase] {
                                   panPhase = phase;
                                   park(broom);
                               })));
    // The broom's sound starts at every sweep.
    runAction(soundAction("broom stick.mp3"));
    log("towelcount%d", redItemsBinned);
}

void Bath_View::broom_run() { broom->runAction(pictureSteps("Broom1.png", "Broom2.png", "Broom3.png")); }

// Sweeper: one pass ends at the first patch it removes.

void Bath_View::Sweeper_Work() {
    if (sweeperState != 1) return;
    const ToolTip tip{sweeper, kSweeperTip};
    for (int i = 1; i <= kFloorDusts; ++i) {
        Sprite* dust = floorDust[i];
        if (dust->getOpacity() == 0 || !tip.over(dust) || !scaleIsOne(sweeper)) continue;
        if (idle(sweeper)) sweeper->runAction(pictureSteps("Sweeper2.png", "Sweeper3.png", "Sweeper1.png"));
        if (idle(background)) background->runAction(soundAction("Mop sweep.mp3"));
        if (rubStroke(dust)) {
            floorDustSwept(dust);
            break;
        }
    }
    if (floordustcount == kFloorDusts) {
        Sprite* tool = sweeper;
        sweeper->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.3f, 0.5f),
                                            CallFunc::create([tool] { tool->setScale(0.0f); })));
        sweeperButton->setTexture("sweeper_btnoff.png");
    }
}

void Bath_View::floorDustSwept(Sprite* dust) {
    sweeper->setTexture("Sweeper1.png");
    dust->setScale(0.0f);
    ++floordustcount;
    log("floordustcount=%d", floordustcount);
    if (floordustcount == kFloorDusts) {
        floorDustDone = 1;
        sweeperButton->setOpacity(kFinished);
    }
    Appriciation();
    celebrateAt(dust->getPosition());
}

// Towel: one pass ends at the first patch it wipes away.

void Bath_View::Towel_Work() {
    if (towelState != kTowelHeld || !towel->getBoundingBox().containsPoint(touchPoint)) return;
    const ToolTip point{towel, kTowelPoint};
    for (int i = 1; i <= kWallDusts; ++i) {
        Sprite* dust = wallDust[i];
        if (dust->getOpacity() == 0 || !point.over(dust)) continue;
        if (idle(background)) background->runAction(soundAction("towel.mp3"));
        if (rubStroke(dust)) {
            wallDustWiped(dust);
            break;
        }
    }
}

void Bath_View::wallDustWiped(Sprite* dust) {
    ++wallDustRemove;
    Appriciation();
    celebrateAt(dust->getPosition());
}

// Red items

void Bath_View::RedDustbin_Work() {
    const Vec2 mouth = redBin->getPosition() + Vec2(0, 50);
    int found = 0;
    for (int i = 1; i <= kRedItems; ++i) {
        // A swallowed item (scale 0) is out of the game: counting it again would end the room early.
        if (redItem[i]->getScale() != 0 && redItem[i]->getBoundingBox().containsPoint(mouth) &&
            idle(redItem[i])) {
            found = i;
            break;
        }
    }
    if (found == 0) return;

    Sprite* item = redItem[found];
    Appriciation();
    redItemArrow[found]->setScale(0.0f);
    redBin->setTexture("red_open.png");
    redBinBusy = true;
    playOnce("put in dust bin.mp3");
    celebrateAt(item->getPosition());
    item->runAction(Sequence::create(ScaleTo::create(0.2f, 0.6f), DelayTime::create(0.1f),
                                     ScaleTo::create(0.0f, 0.0f),
                                     CallFunc::create([this] { redBinBusy = false; })));
    ++redItemsBinned;
    log("towelcount%d", redItemsBinned);
}

// Touch ended: the rules in order.

void Bath_View::touchEnded(Touch* touch) {
    touchPoint = layerPoint(this, touch);
    const Vec2 p = touchPoint;

    towel->setLocalZOrder(1000);
    const bool panCarried = panTouched;
    sweeperTouched = false;
    panTouched = false;
    redItemDragging = false;
    putTowelBack(p);
    backButton->setVisible(true);
    releaseRedItem();
    releasePan(panCarried ? &p : nullptr);
    keepToolsInWindow();
    if (itemsBinned == kPinkItems + kBlueItems) {
        itemsDone = 1;
        broomButton->setOpacity(kFinished);
    }
    if (itemsDone == 1 && floorDustDone == 1) redItemGate = kGateOpen;
    if (wallDustRemove == kWallDusts) {
        park(towel);
        towelButton->setTexture("towel_btnoff.png");
        towelButton->setOpacity(kFinished);
    }
    if (wallDustRemove == kWallDusts && floorDustDone == 1 && itemsDone == 1 && redItemsBinned == kRedItems)
        finishActivity();
    isLevelCompleted();
    log("Vec2(POSX*%.0f,POSY*%.0f)", p.x, p.y);
}

// Whatever a finger let go stays where a finger can take it again.
void Bath_View::keepToolsInWindow() {
    for (Sprite* tool : {sweeper, broom, dustPan, towel})
        keepInWindow(tool);
    for (int i = 1; i <= kRedItems; ++i)
        if (redItem[i]->getScale() != 0 && idle(redItem[i])) keepInWindow(redItem[i]);
}

void Bath_View::putTowelBack(const Vec2& p) {
    // The held towel jumps back to its place at every touch end.
    if (towelState != kTowelHeld) return;
    towel->setPosition(windowPoint(kTowelStart));
    if (towel->getBoundingBox().containsPoint(p)) towel->setOpacity(kReady);
}

void Bath_View::releaseRedItem() {
    if (redItemGate == kGateOpen && PickToolCount != 0) {
        redBin->setTexture("red_close.png");
        redItem[PickToolCount]->setOpacity(kReady);
        log("PickToolCount==%d", PickToolCount);
        Towel_Work();
        redItemGate = kGateReleased;
    }
    if (redItemGate == kGateReleased && !redBinBusy && redItemMoved == 1) {
        redItem[PickToolCount]->setPosition(redItemHome[PickToolCount]);
        redItemMoved = 0;
    }
}

// A carried pan let go with the finger on a bin: that bin judges it, whatever path the finger took.
bool Bath_View::releasePanOnBin(const Vec2& finger) {
    Sprite* right = panPhase == kPanPink ? pinkBin : panPhase == kPanBlue ? blueBin : nullptr;
    if (!right) return false;
    if (right->getBoundingBox().containsPoint(finger)) {
        if (right == pinkBin)
            emptyPan(pinkBin, pinkItem[sweptPinkIndex], windowPoint(kPinkTarget), "pink_open.png",
                     "pink_close.png");
        else
            emptyPan(blueBin, blueItem[sweptBlueIndex], windowPoint(kBlueTarget), "blue_open.png",
                     "blue_close.png");
        return true;
    }
    for (Sprite* bin : {pinkBin, blueBin, redBin}) {
        if (bin != right && bin->getBoundingBox().containsPoint(finger)) {
            wrongAppriciation();
            return true;
        }
    }
    return false;
}

void Bath_View::releasePan(const Vec2* finger) {
    if (finger && releasePanOnBin(*finger)) return;
    if (panPhase == kPanPink) {
        if (pan.over(pinkBin, 100))
            emptyPan(pinkBin, pinkItem[sweptPinkIndex], windowPoint(kPinkTarget), "pink_open.png",
                     "pink_close.png");
        else if (pan.over(blueBin, 60) || pan.over(redBin, 60))
            wrongAppriciation();
    } else if (panPhase == kPanBlue) {
        if (pan.over(blueBin, 100))
            emptyPan(blueBin, blueItem[sweptBlueIndex], windowPoint(kBlueTarget), "blue_open.png",
                     "blue_close.png");
        else if (pan.over(pinkBin, 60) || pan.over(redBin, 60))
            wrongAppriciation();
    }
}

void Bath_View::emptyPan(Sprite* bin, Sprite* item, const Vec2& target, const char* openImage,
                         const char* closeImage) {
    playOnce("put in dust bin.mp3");
    burstAt(toolParticle, bin->getPosition());
    sparkleAfter(this, 1.0f);
    pan.letOut(item, this);
    dustPan->setLocalZOrder(11);
    park(dustPan);
    dustPan->setOpacity(kReady);
    flyIntoBin(item, target, 0.3f, 0.4f);
    runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] {
                                   park(dustPan);
                                   redItemGate = kGateOpen;
                                   Appriciation();
                               })));
    openAndCloseBin(bin, openImage, closeImage);
    panPhase = kPanEmptied;
    Towel_Work();
    ++itemsBinned;
}

void Bath_View::finishActivity() {
    rememberActivityFinished();
    playOnce("sparkel.mp3");
    if (auto* burst = ParticleSystemQuad::create("PhaseCompleteParticle.plist")) {
        burst->setPosition(background->getPosition() * 0.5f);
        addChild(burst);
    }
    runAction(Sequence::create(DelayTime::create(2.0f),
                               CallFunc::create([] { replaceSceneOfClass("LevelScreen", 1.0f); })));
}

// The one particle system marks every cleaned item and every filled bin.
void Bath_View::celebrateAt(const Vec2& at) {
    burstAt(toolParticle, at);
    sparkleAfter(this, 1.0f);
}

// Hints

void Bath_View::Hint_Show() {
    // The arrow's scale is left as it is: after the towel was taken it stays invisible.
    binArrow->runAction(
        Sequence::create(Place::create(windowPoint(kRedBinArrowAt)), MoveBy::create(0.5f, Vec2(0, 10)),
                         MoveBy::create(0.5f, Vec2(0, -10)), MoveTo::create(0.0f, kParkedPosition)));
}

void Bath_View::hintShow1() {
    if (towelState != kTowelHeld) return;
    for (int i = 1; i <= kWallDusts; ++i) {
        if (wallDust[i]->getOpacity() == 0) continue;
        const WallArrowHint& hint = kWallArrowHints[i];
        wallArrow[i]->runAction(arrowBob(windowPoint(hint.a), hint.b, hint.c));
    }
}

void Bath_View::Hint_ShowAerro() {
    if (sweeperState != 1) return;
    for (int i = 1; i <= kFloorDusts; ++i) {
        if (floorDust[i]->getOpacity() == 0) continue;
        floorArrow[i]->runAction(arrowBob(windowPoint(kFloorArrowAt[i]), Vec2(-10, 0), Vec2(10, 0)));
    }
}

void Bath_View::Hint_hand() {
    for (int i = 1; i <= kRedItems; ++i) {
        // A dragged item (held mark) and a swallowed one (scale 0) get no arrow.
        if (redItem[i]->getOpacity() != kReady || !scaleIsOne(redItem[i])) continue;
        Sprite* arrow = redItemArrow[i];
        arrow->setPosition(windowPoint(kRedItemArrowAt[i]));
        arrow->runAction(
            Sequence::create(Show::create(), DelayTime::create(0.5f), MoveTo::create(0.0f, kParkedPosition)));
    }
}

void Bath_View::isLevelCompleted() {
    bool done = true;
    for (int i = 1; i <= kFloorDusts; ++i)
        done = done && floorDust[i]->getOpacity() == 0;
    for (int i = 1; i <= kWallDusts; ++i)
        done = done && wallDust[i]->getOpacity() == 0;
    for (int i = 1; i <= kRedItems; ++i)
        done = done && redItem[i]->getScale() == 0;
    for (int i = 1; i <= kPinkItems; ++i)
        done = done && pinkItem[i]->getScale() == 0;
    for (int i = 1; i <= kBlueItems; ++i)
        done = done && blueItem[i]->getScale() == 0;
    log("%s", done ? "LEVEL COMPLETED" : "YET TO COMPLETED");
}

// Idle help: a loaded dust pan goes to its bin; else a tool that is out is the thing to use; else
// the tool buttons whose task is left.
void Bath_View::idleSteps(std::vector<IdleStep>& out) const {
    if ((panPhase == kPanPink || panPhase == kPanBlue) && dustPan && !::isParked(dustPan)) {
        out.push_back({dustPan});
        return;
    }
    for (const Sprite* tool : {broom, sweeper, towel})
        if (tool && tool->isVisible() && tool->getScaleX() > 0 && tool->getOpacity() > 0 && !::isParked(tool))
            out.push_back({tool});
    for (const Sprite* button : {broomButton, sweeperButton, towelButton})
        if (button && button->isVisible() && button->getOpacity() == kReady) out.push_back({button});
}

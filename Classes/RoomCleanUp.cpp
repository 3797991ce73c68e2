#include "RoomCleanUp.h"

#include "GameApplication.h"
#include "ImageChange.h"
#include "SceneTable.h"
#include "SceneHelpers.h"
#include "SoundAction.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Transition.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <cstdio>
#include <iterator>
#include <string_view>

using namespace engine;

static_assert(std::string_view(kActivityScenes[5].className) == "RoomCleanUp");

namespace {

// A design point; `offset` adds (+1) or subtracts (-1) I5_Width from the scaled x.
struct DesignPoint {
    float x, y;
    int offset = 0;
};

Vec2 windowPoint(const DesignPoint& p) {
    return {p.x * POSX + static_cast<float>(p.offset * I5_Width), p.y * POSY};
}

struct PlacedSprite {
    const char* file;
    DesignPoint at;
};

// Objects 3 to 11: tool buttons and furniture, all made with createSprite at z 0.
// clang-format off
constexpr PlacedSprite kButtonsAndFurniture[] = {
    {"broom_off.png",        {210, 710, -1}},
    {"sweeper_off.png",      {362, 710, -1}},
    {"towel_btnoff.png",     {520, 710, -1}},
    {"room_tv.png",          {53, 262, -1}},
    {"room_fire.png",        {463, 374}},
    {"room_cupborad.png",    {246, 414}},
    {"room_sofa.png",        {748, 276, +1}},
    {"room_table.png",       {515, 151}},
    {"room_photo_frame.png", {76, 513, -1}},
};
// clang-format on

// Object 12.
constexpr DesignPoint kPrincessAt{250, 80, -1};

// Objects 13 to 16: the floor items.
constexpr DesignPoint kPaperAt[] = {{919, 128}, {687, 123}, {548, 102}, {761, 423, +1}};
constexpr DesignPoint kBottleAt[] = {{480, 584},     {878, 281, +1}, {848, 73},
                                     {129, 260, -1}, {600, 387, +1}, {458, 227}};
constexpr DesignPoint kMakeupAt[] = {{775, 155}, {621, 224}, {937, 53}};
// The first patch sits 128 further left than first drawn, so that all of it is inside the window.
constexpr DesignPoint kFloorDustAt[] = {{913, 196, +1}, {725, 306, +1}, {707, 48},
                                        {539, 222},     {525, 78},      {689, 182}};

// Object 18: how far above its item each makeup arrow stands.
constexpr float kMakeupArrowRise[] = {40, 50, 40};

// Object 20.
constexpr DesignPoint kWallDustAt[] = {{835, 578}, {700, 670}, {594, 580}, {1017, 548}};

// Objects 22 to 24, in creation order.
constexpr DesignPoint kBlueBinAt{378, 87, -1};
constexpr DesignPoint kPinkBinAt{230, 87, -1};
constexpr DesignPoint kRedBinAt{76, 87, -1};

// Object 26.
constexpr float kWallArrowRotation[] = {-90, 90, 90, 0};

// Tool positions when picked up (design units).
constexpr DesignPoint kRoomCentre{512, 384};
constexpr DesignPoint kPanStart{620, 254};

// Tool tips relative to the tool's position.
constexpr Vec2 kBroomTip{-10, -180};
constexpr Vec2 kSweeperTip{-14, -110};

// Wall dust arrows: move to A, bob by B and back by C.
struct WallArrowHint {
    DesignPoint a;
    Vec2 b, c;
};
constexpr WallArrowHint kWallArrowHints[] = {
    {{699, 561}, {-10, 0}, {10, 0}},
    {{772, 670}, {10, 10}, {-10, 0}},
    {{585, 590}, {-10, 0}, {10, 0}},
    {{965, 617}, {0, 10}, {0, -10}},
};

// Floor dust arrows: move to A, bob left and back.
// The first arrow moved with its patch.
constexpr DesignPoint kFloorArrowAt[] = {{842, 210, +1}, {725, 326, +1}, {707, 68},
                                         {539, 242},     {525, 78},      {689, 192}};

// Makeup arrows are pointed in this order.
constexpr int kMakeupHintOrder[] = {0, 2, 1};

// Bin arrow heights and x for each bin (design units).
constexpr DesignPoint kRedBinArrowAt{80, 145, -1};
constexpr float kPinkBinArrowX = 227;
constexpr float kBlueBinArrowX = 357;

enum class Bin { Blue, Pink, Red };

// Releasing the pan: the right bin with the point its box must hold, the two wrong bins with theirs,
// and how the item flies in.
struct PanRelease {
    int phase;
    Bin right;
    float rightRise;
    Bin wrongA;
    float wrongARise;
    Bin wrongB;
    float wrongBRise;
    DesignPoint target;
    float shrink;
    const char* openImage;
    const char* closeImage;
    bool praiseAtOnce;
};
constexpr PanRelease kPanReleases[] = {
    {RoomCleanUp::kPanPaper,
     Bin::Pink,
     70,
     Bin::Blue,
     90,
     Bin::Red,
     60,
     {230, 140, -1},
     0.7f,
     "pink_open.png",
     "pink_close.png",
     true},
    {RoomCleanUp::kPanBottle,
     Bin::Blue,
     90,
     Bin::Pink,
     60,
     Bin::Red,
     60,
     {378, 140, -1},
     0.6f,
     "blue_open.png",
     "blue_close.png",
     false},
};

constexpr int kPaperSlot = 0, kBottleSlot = 1;

FiniteTimeAction* soundAction(const char* file) { return SoundAction::create(file, 0.5f, 0); }

void playOnce(const char* file) { AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f); }

bool idle(const Node* node) { return node->getNumberOfRunningActions() == 0; }

bool scaleIsOne(const Node* node) { return node->getScaleX() == 1.0f && node->getScaleY() == 1.0f; }

// Moves a node under a new parent where it stands in the world, so it does not jump.
void reparentInPlace(Node* node, Node* newParent, int z) {
    Node* oldParent = node->getParent();
    const Vec2 world = oldParent ? oldParent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    const Vec2 local = newParent->convertToNodeSpace(world);
    node->retain();
    node->removeFromParentAndCleanup(false);
    newParent->addChild(node, z);
    node->setPosition(local);
    node->release();
}

} // namespace

Scene* RoomCleanUp::createScene() { return createSceneWithLayer<RoomCleanUp>(); }

RoomCleanUp* RoomCleanUp::create() { return createObject<RoomCleanUp>(); }

RoomCleanUp::~RoomCleanUp() {
    for (Action*& pulse : panPulse)
        safeRelease(pulse);
}

bool RoomCleanUp::isParked(const Node* node) const { return node->getPosition() == kParkedPosition; }

void RoomCleanUp::park(Node* node) {
    if (node) node->setPosition(kParkedPosition);
}

void RoomCleanUp::createLayout() {
    const float mean = POS_MEAN;
    touchedWallDust = -1;
    createBackButton();

    Sprite** buttons[] = {&broomButton, &sweeperButton, &towelButton};
    for (size_t i = 0; i < std::size(kButtonsAndFurniture); ++i) {
        Sprite* sprite =
            createSprite(this, kButtonsAndFurniture[i].file, windowPoint(kButtonsAndFurniture[i].at));
        if (i < std::size(buttons)) *buttons[i] = sprite;
    }

    princess = SkeletonAnimation::createWithJsonFile("Princess.json", "Princess.atlas", 1.0f);
    if (princess) {
        princess->setPosition(windowPoint(kPrincessAt));
        princess->setScale(0.9f * POSX, 0.9f * POSY);
        princess->setAnimation(0, "Idle_EB", true);
        addChild(princess, 0);
    }

    char file[32];
    for (int i = 0; i < kPapers; ++i) {
        std::snprintf(file, sizeof file, "paperTool%d.png", i);
        paper[i] = Sprite::create(file);
        paper[i]->setPosition(windowPoint(kPaperAt[i]));
        addChild(paper[i], 0);
    }
    for (int i = 0; i < kBottles; ++i) {
        std::snprintf(file, sizeof file, "Bottle_Tool%d.png", i);
        bottle[i] = Sprite::create(file);
        bottle[i]->setPosition(windowPoint(kBottleAt[i]));
        addChild(bottle[i], 0);
    }
    for (int i = 0; i < kMakeups; ++i) {
        std::snprintf(file, sizeof file, "makeupTool%d.png", i);
        makeup[i] = Sprite::create(file);
        makeup[i]->setPosition(windowPoint(kMakeupAt[i]));
        addChild(makeup[i], 0);
        makeupHome[i] = makeup[i]->getPosition();
    }
    for (int i = 0; i < kFloorDusts; ++i) {
        std::snprintf(file, sizeof file, "Floor_Dust%d.png", i);
        floorDust[i] = Sprite::create(file);
        floorDust[i]->setPosition(windowPoint(kFloorDustAt[i]));
        floorDust[i]->setOpacity(kReady);
        addChild(floorDust[i], 0);
    }
    for (auto& arrow : floorArrow) {
        arrow = Sprite::create("Common_ArrowIndication.png");
        arrow->setPosition(kParkedPosition);
        arrow->setScale(0.6f * mean);
        addChild(arrow, 100);
    }
    for (int i = 0; i < kMakeups; ++i) {
        makeupArrow[i] = Sprite::create("Common_ArrowIndication.png");
        makeupArrow[i]->setPosition(makeup[i]->getPosition() + Vec2(0, kMakeupArrowRise[i] * POSY));
        makeupArrow[i]->setScale(0.6f * mean);
        addChild(makeupArrow[i], 100);
        makeupArrow[i]->runAction(Sequence::create(Show::create(), DelayTime::create(2.0f), Hide::create()));
    }

    broomHint = Sprite::create("BroomHint.png");
    broomHint->setPosition(0, 0);
    broomHint->setVisible(false);
    addChild(broomHint, 0);

    for (int i = 0; i < kWallDusts; ++i) {
        std::snprintf(file, sizeof file, "room_dust_%d.png", i + 1);
        wallDust[i] = createSprite(this, file, Vec2::ZERO);
        wallDust[i]->setOpacity(kReady);
    }
    for (int i = 0; i < kWallDusts; ++i)
        wallDust[i]->setPosition(windowPoint(kWallDustAt[i]));

    towel = createSprite(this, "towel.png", kParkedPosition);
    towel->setOpacity(kReady);

    blueBin = createSprite(this, "blue_dustbin_close.png", windowPoint(kBlueBinAt));
    pinkBin = createSprite(this, "pink_dustbin_close.png", windowPoint(kPinkBinAt));
    redBin = createSprite(this, "red_dustbin_close.png", windowPoint(kRedBinAt));

    createToolParticle();

    for (int i = 0; i < kWallDusts; ++i) {
        wallArrow[i] = Sprite::create("Common_ArrowIndication.png");
        wallArrow[i]->setPosition(kParkedPosition);
        wallArrow[i]->setRotation(kWallArrowRotation[i]);
        addChild(wallArrow[i], 10);
    }

    broom = createSprite(this, "broom_1.png", kParkedPosition);
    dustPan = createSprite(this, "dust-pan.png", kParkedPosition);
    dustPan->setOpacity(kReady);
    sweeper = createSprite(this, "sweeper_1.png", kParkedPosition);

    binArrow = Sprite::create("Common_ArrowIndication.png");
    binArrow->setPosition(kParkedPosition);
    addChild(binArrow, 0);

    sweepParticle = ParticleSystemQuad::create("ToolCompleteParticle.plist");
    if (sweepParticle) {
        sweepParticle->setPosition(kParkedPosition);
        sweepParticle->stopSystem();
        addChild(sweepParticle, 100);
    }
}

// Touch began

bool RoomCleanUp::onTouchBegan(Touch* touch, Event*) {
    touchPoint = touchToLayer(touch);
    const Vec2 p = touchPoint;

    for (int i = 0; i < kMakeups; ++i) {
        if (makeup[i]->getScale() != 0 && makeup[i]->getBoundingBox().containsPoint(p) &&
            dustPan->getChildrenCount() == 0 && isParked(dustPan)) {
            releaseHeldMakeup(i);
            makeupDragging = true;
            TapSound();
            PickToolCount = i;
            park(towel);
            makeup[i]->runAction(Sequence::create(ScaleTo::create(0.1f, 0.7f), ScaleTo::create(0.0f, 1.0f)));
            makeupGate = 1;
            scheduleOnce([this](float) { Hint_hand(); }, 0.0f, "Hint_hand");
            pointBinArrowAtRed();
            return true;
        }
    }

    const bool noToolOut = isParked(dustPan) && isParked(sweeper) && isParked(broom);
    broomHint->setScale(noToolOut ? 0.5f * POS_MEAN : 0.0f);

    if (backTapUnclaimed(backButtonTouched(p))) return false;

    if (towelButton->getBoundingBox().containsPoint(p) && towelButton->getOpacity() == kReady) {
        TapSound();
        towel->setPosition(windowPoint(kRoomCentre));
        towelButton->setTexture("towel_btnon.png");
        towelButton->runAction(Sequence::create(ScaleTo::create(0.2f, 0.6f), ScaleTo::create(0.2f, 1.0f)));
        park(broom);
        park(sweeper);
        park(dustPan);
    }

    if (itemsDone != 1) {
        if (dustPan->getBoundingBox().containsPoint(p)) {
            TapSound();
            panTouched = true;
            if (panPhase == kPanPaper) pointBinArrowAt(kPinkBinArrowX);
            if (panPhase == kPanBottle) pointBinArrowAt(kBlueBinArrowX);
        }
        if (broomButton->getBoundingBox().containsPoint(p) && broomButton->getOpacity() == kReady) {
            unschedule("broom_run");
            for (int slot : {kPaperSlot, kBottleSlot}) {
                auto* hold = RepeatForever::create(
                    Sequence::create(ScaleTo::create(0.5f, 1.0f), ScaleTo::create(0.5f, 1.0f)));
                storePanPulse(slot, hold);
                dustPan->runAction(hold);
            }
            towelState = 10;
            broomButton->setTexture("broom_on.png");
            TapSound();
            broomButton->runAction(
                Sequence::create(ScaleTo::create(0.2f, 0.6f), ScaleTo::create(0.2f, 1.0f)));
            if (dustPan->getOpacity() == kReady) broom->setPosition(windowPoint(kRoomCentre));
            broom->setScale(POS_MEAN);
            dustPan->setScale(POS_MEAN);
            dustPan->setPosition(windowPoint(kPanStart));
            dustPan->setLocalZOrder(100);
            broom->setLocalZOrder(100);
            park(sweeper);
            park(towel);
            broomForPaper = broomForBottle = 1;
        }
    }

    if (floorDustDone != 1) {
        if (sweeper->getBoundingBox().containsPoint(p)) sweeperTouched = true;
        if (sweeperButton->getBoundingBox().containsPoint(p) && sweeperButton->getOpacity() == kReady &&
            !dustPan->getBoundingBox().intersectsRect(sweeperButton->getBoundingBox())) {
            sweeperButton->setTexture("sweeper_on.png");
            TapSound();
            sweeperButton->runAction(
                Sequence::create(ScaleTo::create(0.2f, 0.6f), ScaleTo::create(0.1f, 1.0f)));
            sweeper->setPosition(windowPoint(kRoomCentre));
            park(broom);
            park(dustPan);
            park(towel);
            sweeperEnabled = 1;
        }
    }

    if (sweeper->getBoundingBox().containsPoint(p)) Hint_ShowAerro();

    if (towel->getBoundingBox().containsPoint(p) && touchedWallDust == -1) {
        towelState = 1;
        hintShow();
        TapSound();
        towelSavedZ = towel->getLocalZOrder();
        towel->setOpacity(kHeld);
        return true;
    }

    for (int j = 0; j < kWallDusts; ++j) {
        if (wallDust[j]->getBoundingBox().containsPoint(p)) {
            touchedWallDust = j;
            break;
        }
    }

    for (int k = 0; k < kBottles; ++k) {
        if (bottle[k]->getBoundingBox().containsPoint(p)) {
            TapSound();
            showBroomHint(bottle[k]->getPosition() + Vec2(-50, -20));
            return true;
        }
    }
    for (int l = 0; l < kPapers; ++l) {
        if (paper[l]->getBoundingBox().containsPoint(p)) {
            tappedPaperIndex = l;
            TapSound();
            showBroomHint(paper[l]->getPosition() + Vec2(0, -20));
            return true;
        }
    }
    return true;
}

// Touch moved

void RoomCleanUp::onTouchMoved(Touch* touch, Event*) {
    touchPoint = touchToLayer(touch);
    const Vec2 p = touchPoint;

    if (dustPan->getBoundingBox().containsPoint(p)) stopPanPulses();

    if (broom->getBoundingBox().containsPoint(p)) {
        backButton->setVisible(false);
        broom->setPosition(p);
        broom->setLocalZOrder(1100);
        dustPan->setLocalZOrder(1100);
        dustPan->setPosition(broom->getPosition() + Vec2(100, -170));
        makeupGate = 10;
        towelState = 10;
    }

    if (towelState == 1 && towel->getOpacity() == kHeld) {
        towel->setLocalZOrder(1500);
        towel->setPosition(p);
        backButton->setVisible(false);
        for (int i = 0; i < kWallDusts; ++i) {
            if (wallDust[i]->getBoundingBox().containsPoint(towel->getPosition()) &&
                wallDust[i]->getOpacity() != 0) {
                if (idle(background)) background->runAction(soundAction("towel.mp3"));
                dustOpacityChange(i);
            }
        }
        if (wallDustRemove == kWallDusts) {
            log("All dust were removed");
            park(towel);
            towelButton->setTexture("towel_btnoff.png");
            towelButton->setOpacity(kFinished);
        }
    }

    if (makeupGate == 1 && makeupDragging) {
        backButton->setVisible(false);
        Sprite* item = makeup[PickToolCount];
        item->setOpacity(kHeld);
        RedDustbin_Work();
        item->setPosition(p + Vec2(0, 60));
        item->setLocalZOrder(1600);
        makeupMoved = 1;
    }

    auto dragPan = [this, p] {
        backButton->setVisible(false);
        dustPan->setOpacity(kHeld);
        dustPan->setPosition(p + Vec2(0, -50));
        dustPan->setLocalZOrder(1600);
    };

    if (broomForPaper == 1) {
        // The bins' row: the broom and the pan are not worked down there.
        if (p.y < 100) return;
        Broom_Work();
        if (panPhase == kPanPaper && panTouched) dragPan();
    }

    if (dustPan->getOpacity() == kHeld) park(broom);

    if (broomForBottle == 1) {
        if (p.y < 100) return;
        Broom_Work();
        if (panPhase == kPanBottle && panTouched) dragPan();
    }

    if (sweeperEnabled == 1 && scaleIsOne(sweeper) && sweeperTouched) {
        backButton->setVisible(false);
        sweeper->setPosition(p);
        sweeper->setLocalZOrder(1500);
        Sweeper_Work();
        makeupGate = 10;
    }
}

// Broom and dust pan

void RoomCleanUp::Broom_Work() {
    const Vec2 tip = broom->getPosition() + kBroomTip;
    const Size pan = dustPan->getContentSize();
    auto panEmptyAndFull = [this] { return dustPan->getChildrenCount() == 0 && scaleIsOne(dustPan); };

    if (broomForPaper == 1) {
        for (int i = 0; i < kPapers; ++i) {
            if (paper[i]->getBoundingBox().containsPoint(tip) && paper[i]->getTag() != kSweptTag &&
                panEmptyAndFull()) {
                sweptPaperIndex = i;
                sweepInto(paper[i], Vec2(pan.width / 2, pan.height / 2 - 20), false);
                break;
            }
        }
        if (panPhase == kPanPaper) {
            auto* pulse = RepeatForever::create(
                Sequence::create(ScaleTo::create(0.5f, 0.8f), ScaleTo::create(0.5f, 1.0f)));
            storePanPulse(kPaperSlot, pulse);
            dustPan->runAction(pulse);
            broomButton->setTexture("Broom_btnoff.png");
        }
    }

    if (broomForBottle == 1) {
        for (int i = 0; i < kBottles; ++i) {
            if (bottle[i]->getBoundingBox().containsPoint(tip) && bottle[i]->getTag() != kSweptTag &&
                panEmptyAndFull()) {
                sweptBottleIndex = i;
                sweepInto(bottle[i], Vec2(pan.width / 2 + 10, pan.height / 2 - 20), true);
                break;
            }
        }
        if (panPhase == kPanBottle) {
            auto* pulse = RepeatForever::create(
                Sequence::create(ScaleTo::create(0.5f, 0.8f), ScaleTo::create(0.5f, 1.0f)));
            storePanPulse(kBottleSlot, pulse);
            dustPan->runAction(pulse);
            broomButton->setTexture("Broom_btnoff.png");
        }
    }
}

void RoomCleanUp::sweepInto(Sprite* item, const Vec2& inPan, bool isBottle) {
    item->setTag(kSweptTag);
    scheduleOnce([this](float) { broom_run(); }, 0.2f, "broom_run");
    if (isBottle) playOnce("put in dust bin.mp3");
    burstSweepParticle(item->getPosition());
    sparkleLater(1.0f);

    reparentInPlace(item, dustPan, 20);
    item->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.2f, inPan)));

    const int phase = isBottle ? kPanBottle : kPanPaper;
    runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([this, phase] {
                                   panPhase = phase;
                                   park(broom);
                                   broom->setScale(0.0f);
                               })));
    if (idle(background)) background->runAction(soundAction("broom stick.mp3"));
}

void RoomCleanUp::broom_run() {
    broom->runAction(Sequence::create(ImageChange::create("broom_1.png", 0.1f),
                                      ImageChange::create("broom_2.png", 0.1f),
                                      ImageChange::create("broom_3.png", 0.1f)));
}

void RoomCleanUp::storePanPulse(int slot, Action* action) {
    if (panPulse[slot]) {
        dustPan->stopAction(panPulse[slot]);
        panPulse[slot]->release();
    }
    panPulse[slot] = action;
    safeRetain(action);
}

void RoomCleanUp::stopPanPulses() {
    for (Action*& pulse : panPulse) {
        if (!pulse) continue;
        dustPan->stopAction(pulse);
        safeRelease(pulse);
    }
}

// Sweeper

void RoomCleanUp::Sweeper_Work() {
    if (sweeperEnabled != 1) return;
    const Vec2 tip = sweeper->getPosition() + kSweeperTip;
    for (int i = 0; i < kFloorDusts; ++i) {
        Sprite* dust = floorDust[i];
        if (dust->getOpacity() == 0 || !dust->getBoundingBox().containsPoint(tip) || !scaleIsOne(sweeper))
            continue;
        if (idle(sweeper))
            sweeper->runAction(Sequence::create(ImageChange::create("Sweeper2.png", 0.1f),
                                                ImageChange::create("Sweeper3.png", 0.1f),
                                                ImageChange::create("Sweeper1.png", 0.1f)));
        sweepingDustIndex = i;
        dust->setOpacity(static_cast<uint8_t>(dust->getOpacity() - 5));
        if (idle(this)) runAction(soundAction("Mop sweep.mp3"));

        if (dust->getOpacity() <= 9) {
            sweeper->setTexture("Sweeper1.png");
            dust->setOpacity(0);
            dust->setScale(0.0f);
            Appriciation();
            ++sweeper_hide;
            log("sweeper_hide==%d", sweeper_hide);
            if (++floorDustRemoved == kFloorDusts) {
                floorDustDone = 1;
                sweeperButton->setOpacity(kFinished);
            }
            burstSweepParticle(dust->getPosition());
            sparkleLater(1.0f);
        }
        if (sweeper_hide == kFloorDusts) {
            Sprite* tool = sweeper;
            sweeper->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.5f, 0.5f),
                                                CallFunc::create([this, tool] { park(tool); })));
            sweeperButton->setTexture("sweeper_btnoff.png");
            sweeper_hide = 12;
        }
    }
}

// Makeup

void RoomCleanUp::RedDustbin_Work() {
    const Vec2 mouth = redBin->getPosition() + Vec2(0, 30);
    int found = -1;
    for (int i = 0; i < kMakeups; ++i) {
        // A swallowed item (scale 0) is out of the game: counting it again would end the room early.
        if (makeup[i]->getScale() != 0 && makeup[i]->getBoundingBox().containsPoint(mouth) &&
            idle(makeup[i])) {
            found = i;
            break;
        }
    }
    if (found < 0) return;

    Sprite* item = makeup[found];
    if (item->getScale() != 0)
        item->runAction(
            Sequence::create(DelayTime::create(0.0f), CallFunc::create([this] { Appriciation(); })));
    park(makeupArrow[found]);
    redBin->setTexture("red_open.png");
    redBinBusy = true;
    burstSweepParticle(item->getPosition());
    sparkleLater(1.0f);
    auto* swallow =
        Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.2f, 0.6f), DelayTime::create(0.1f),
                         ScaleTo::create(0.0f, 0.0f), CallFunc::create([this] { redBinBusy = false; }));
    swallow->setTag(kSwallowTag);
    item->runAction(swallow);
    ++makeupBinned;
}

void RoomCleanUp::releaseHeldMakeup(int next) {
    // A second finger takes another item while one is still held: the held one is let go as on a
    // release outside the red bin, so it cannot be left stranded (off screen) for good.
    if (!makeupDragging || makeupMoved != 1 || next == PickToolCount) return;
    Sprite* held = makeup[PickToolCount];
    if (held->getScale() == 0 || held->getActionByTag(kSwallowTag)) return; // the red bin has it
    held->setPosition(makeupHome[PickToolCount]);
    held->setOpacity(kReady);
    held->setLocalZOrder(10);
    makeupMoved = 0;
}

// Towel

void RoomCleanUp::dustOpacityChange(int index) {
    Sprite* dust = wallDust[index];
    dust->setOpacity(static_cast<uint8_t>(dust->getOpacity() - 5));
    if (dust->getOpacity() <= 9) {
        dust->setOpacity(0);
        ++wallDustRemove;
        runAction(Sequence::create(DelayTime::create(0.3f), soundAction("sparkel.mp3")));
        ParticleSystemQuad* particle = toolParticle;
        if (particle) particle->setPosition(dust->getPosition());
        runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([particle] {
                                       if (particle) particle->resetSystem();
                                   }),
                                   DelayTime::create(1.0f), CallFunc::create([particle] {
                                       if (!particle) return;
                                       particle->setPosition(kParkedPosition);
                                       particle->stopSystem();
                                   })));
    }
    log("index %d", index);
}

// Touch ended

void RoomCleanUp::onTouchEnded(Touch* touch, Event*) {
    touchPoint = touchToLayer(touch);
    const Vec2 p = touchPoint;

    log("Vec2(%.0f * POSX, %.0f * POSY)", p.x, p.y);
    backButton->setVisible(true);
    sweeperTouched = false;
    panTouched = false;
    sweeper->setLocalZOrder(10);

    if (towelState == 1 && towel->getBoundingBox().containsPoint(p)) {
        towel->runAction(Place::create(windowPoint(kRoomCentre)));
        towel->setLocalZOrder(towelSavedZ);
        towel->setOpacity(kReady);
    }

    touchedWallDust = -1;
    towelState = 0;
    log("wallDustRemove %d", wallDustRemove);

    Sprite* bins[] = {blueBin, pinkBin, redBin};
    auto binHolds = [&](Bin bin, float rise) {
        return dustPan->getBoundingBox().containsPoint(bins[static_cast<int>(bin)]->getPosition() +
                                                       Vec2(0, rise));
    };
    for (const PanRelease& release : kPanReleases) {
        if (panPhase != release.phase) continue;
        if (binHolds(release.right, release.rightRise))
            emptyPan(release.phase);
        else if (binHolds(release.wrongA, release.wrongARise) || binHolds(release.wrongB, release.wrongBRise))
            wrongAppriciation();
        break;
    }

    if (itemsBinned == kPapers + kBottles) {
        itemsDone = 1;
        broomButton->setOpacity(kFinished);
    }

    if (makeupGate == 1) {
        redBin->setTexture("red_close.png");
        makeup[PickToolCount]->setOpacity(kReady);
        makeup[PickToolCount]->setLocalZOrder(10);
        log("PickToolCount==%d", PickToolCount);
        makeupGate = 2;
    }
    if (makeupGate == 2 && !redBinBusy && makeupMoved == 1) {
        makeup[PickToolCount]->setPosition(makeupHome[PickToolCount]);
        makeupMoved = 0;
    }
    if (itemsDone == 1 && floorDustDone == 1) makeupGate = 1;

    if (itemsDone == 1 && floorDustDone == 1 && wallDustRemove == kWallDusts && makeupBinned == kMakeups)
        finishActivity();

    makeupDragging = false;
}

void RoomCleanUp::emptyPan(int phase) {
    const PanRelease& release = phase == kPanPaper ? kPanReleases[0] : kPanReleases[1];
    Sprite* bins[] = {blueBin, pinkBin, redBin};
    Sprite* bin = bins[static_cast<int>(release.right)];
    Sprite* item = phase == kPanPaper ? paper[sweptPaperIndex] : bottle[sweptBottleIndex];

    if (release.praiseAtOnce) {
        dustPan->setLocalZOrder(100);
        Appriciation();
        playOnce("put in dust bin.mp3");
    } else {
        playOnce("put in dust bin.mp3");
        dustPan->setLocalZOrder(100);
    }
    burstSweepParticle(bin->getPosition());
    sparkleLater(1.0f);

    if (item->getParent() == dustPan) reparentInPlace(item, this, 11);
    dustPan->setLocalZOrder(11);
    dustPan->setOpacity(kReady);
    park(dustPan);
    item->runAction(Sequence::create(MoveTo::create(0.5f, windowPoint(release.target)),
                                     ScaleTo::create(release.shrink, 0.0f)));
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] {
                                   park(dustPan);
                                   makeupGate = 1;
                                   Appriciation();
                               })));
    bin->runAction(Sequence::create(ImageChange::create(release.openImage, 0.0f), DelayTime::create(0.7f),
                                    ImageChange::create(release.closeImage, 0.0f)));
    panPhase = kPanEmptied;
    ++itemsBinned;
}

void RoomCleanUp::finishActivity() {
    playOnce("sparkel.mp3");
    if (auto* burst = ParticleSystemQuad::create("PhaseCompleteParticle.plist")) {
        burst->setPosition(background->getPosition() * 0.5f);
        addChild(burst);
    }
    log("ALL DONE YEAH");
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([] { replaceSceneOfClass("LevelScreen", 1.0f); })));
}

// Shared bits of the rules

void RoomCleanUp::burstSweepParticle(const Vec2& at) {
    ParticleSystemQuad* particle = sweepParticle;
    if (!particle) return;
    particle->setPosition(at);
    particle->resetSystem();
    particle->runAction(
        Sequence::create(DelayTime::create(1.0f), CallFunc::create([particle] { particle->stopSystem(); })));
}

void RoomCleanUp::sparkleLater(float delay) {
    runAction(Sequence::create(DelayTime::create(delay), soundAction("sparkel.mp3")));
}

// Hints

void RoomCleanUp::showBroomHint(const Vec2& at) {
    broomHint->setPosition(at);
    broomHint->setScale(0.5f * POS_MEAN);
    broomHint->runAction(
        Sequence::create(Show::create(), DelayTime::create(0.8f), Hide::create(), DelayTime::create(0.9f)));
    broomHint->setGlobalZOrder(1);
}

void RoomCleanUp::pointBinArrowAtRed() {
    binArrow->runAction(
        Sequence::create(MoveTo::create(0.1f, windowPoint(kRedBinArrowAt)), MoveBy::create(0.5f, Vec2(0, 10)),
                         MoveBy::create(0.5f, Vec2(0, -10)), MoveTo::create(0.0f, kParkedPosition)));
}

void RoomCleanUp::pointBinArrowAt(float designX) {
    binArrow->setScale(1.0f);
    binArrow->runAction(Sequence::create(
        MoveTo::create(0.0f, windowPoint({designX, kRedBinArrowAt.y, -1})), MoveBy::create(0.5f, Vec2(0, 10)),
        MoveBy::create(0.5f, Vec2(0, -10)), MoveTo::create(0.0f, kParkedPosition), DelayTime::create(2.0f)));
}

void RoomCleanUp::hintShow() {
    if (towelState != 1) return;
    for (int i = 0; i < kWallDusts; ++i) {
        if (wallDust[i]->getOpacity() == 0) continue;
        const WallArrowHint& hint = kWallArrowHints[i];
        wallArrow[i]->runAction(Sequence::create(MoveTo::create(0.1f, windowPoint(hint.a)),
                                                 MoveBy::create(0.5f, hint.b), MoveBy::create(0.5f, hint.c),
                                                 MoveTo::create(0.0f, kParkedPosition)));
    }
}

void RoomCleanUp::Hint_ShowAerro() {
    if (sweeperEnabled != 1) return;
    for (int i = 0; i < kFloorDusts; ++i) {
        if (floorDust[i]->getOpacity() == 0) continue;
        floorArrow[i]->runAction(Sequence::create(
            MoveTo::create(0.1f, windowPoint(kFloorArrowAt[i])), MoveBy::create(0.5f, Vec2(-10, 0)),
            MoveBy::create(0.5f, Vec2(10, 0)), MoveTo::create(0.0f, kParkedPosition)));
    }
}

void RoomCleanUp::Hint_hand() {
    if (makeupGate != 1) return;
    for (int i : kMakeupHintOrder) {
        if (makeup[i]->getScale() == 0) continue;
        const Vec2 above = makeup[i]->getPosition() + Vec2(0, kMakeupArrowRise[i] * POSY);
        makeupArrow[i]->runAction(
            Sequence::create(Show::create(), MoveTo::create(0.0f, above), MoveBy::create(0.25f, Vec2(0, 10)),
                             MoveBy::create(0.25f, Vec2(0, -10)), MoveTo::create(0.0f, kParkedPosition)));
    }
}

/*
 * Runs a room-tidying game: papers and bottles go by broom and dust pan to the pink and blue bins,
 * makeup is dragged to the red bin, floor dust is swept and wall dust rubbed off. The finger
 * helper passes a touch to touchBegan, which takes or grips a tool, to touchMoved, which works it,
 * and to touchEnded, which judges the release. They share panPhase, makeupGate and towelState, and
 * a sprite's position, scale and opacity serve as state too: a parked tool is out of play.
 * createLayout must run first, since the handlers use its sprites unchecked. When the counters for
 * all four tasks are full, touchEnded calls finishActivity.
 */
#include "RoomCleanUp.h"

#include "GameApplication.h"
#include "ImageChange.h"
#include "RoomMechanics.h"
#include "SceneHelpers.h"
#include "SceneTable.h"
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

// Ties this class to row 5 of the scene table: a reordered table stops the build here. The
// string_view makes the test compare characters, not pointers.
static_assert(std::string_view(kActivityScenes[5].className) == "RoomCleanUp");

namespace {

// createLayout reads the rows by index and stores the first three sprites as the broom, sweeper
// and towel buttons, so those rows must stay first and in that order.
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
// Entry i places Bottle_Tool<i>.png, so kBottles must not exceed the six rows here.
constexpr DesignPoint kBottleAt[] = {{480, 528},     {878, 281, +1}, {848, 78},
                                     {129, 260, -1}, {600, 387, +1}, {458, 227}};
// The converted points are also kept in makeupHome, where an item returns when it is let go
// outside the red bin.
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
// The x of 230 is repeated as the paper's target in kPanReleases, and the blue bin's 378 as the
// bottle's. Moving a bin means changing its target and arrow as well.
constexpr DesignPoint kPinkBinAt{230, 87, -1};
constexpr DesignPoint kRedBinAt{76, 87, -1};

// Object 26.
constexpr float kWallArrowRotation[] = {-90, 90, 90, 0};

// Tool positions when picked up (design units).
constexpr DesignPoint kRoomCentre{512, 384};
// Where the pan waits when the broom is taken. Once the broom is dragged, dragBroom sets the pan's
// place from the broom instead.
constexpr DesignPoint kPanStart{620, 254};

// Wall dust arrows: move to A, bob by B and back by C.
struct WallArrowHint {
    // A design point that hintShow converts with windowPoint, while b and c are offsets handed on
    // unscaled.
    DesignPoint a;
    Vec2 b, c;
};
// Row i belongs to wallDust[i], so the rows must keep the order of kWallDustAt.
constexpr WallArrowHint kWallArrowHints[] = {
    {{699, 561}, {-10, 0}, {10, 0}},
    {{772, 670}, {10, 10}, {-10, 0}},
    // Right of its patch, pointing left at it (drawn at (585, 590) it stood on the patch, pointing away).
    {{688, 580}, {-10, 0}, {10, 0}},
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
// Just an x, because pointBinArrowAt takes the height from kRedBinArrowAt.
constexpr float kPinkBinArrowX = 227;
constexpr float kBlueBinArrowX = 378; // over the blue bin (it stood 21 to its left)

// The values index the arrays {blueBin, pinkBin, redBin} in releasePan and emptyPan, so this order
// and those arrays must change together.
enum class Bin { Blue, Pink, Red };

// Releasing the pan: the right bin with the point its box must hold, the two wrong bins with theirs,
// and how the item flies in.
struct PanRelease {
    int phase;
    Bin right;
    // Height above the bin's position of the point tested against the pan; the wrong bins have
    // their own rises below.
    float rightRise;
    Bin wrongA;
    float wrongARise;
    Bin wrongB;
    float wrongBRise;
    DesignPoint target;
    float shrink;
    const char* openImage;
    const char* closeImage;
    // When true, emptyPan calls Appriciation as the pan is emptied. Both kinds get a call 0.5
    // seconds later, so paper is praised twice and a bottle once.
    bool praiseAtOnce;
};
// emptyPan picks row 0 for paper and row 1 for anything else, so the order of the rows matters,
// though releasePan searches them by phase.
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

// Slot numbers for pan.pulse, so that the paper stage and the bottle stage are told apart.
constexpr int kPaperSlot = 0, kBottleSlot = 1;

} // namespace

Scene* RoomCleanUp::createScene() { return createSceneWithLayer<RoomCleanUp>(); }

RoomCleanUp* RoomCleanUp::create() { return createObject<RoomCleanUp>(); }

RoomCleanUp::~RoomCleanUp() = default;

// Builds the whole room. Some steps depend on earlier ones: the makeup arrows read the makeup's
// positions, and pan.attach needs the dust pan sprite.
void RoomCleanUp::createLayout() {
    const float mean = POS_MEAN;
    // -1 means that no patch was touched; holdTowel refuses the towel for any other value.
    touchedWallDust = -1;
    createBackButton();

    // Addresses of the members, so the loop can fill them for i = 0 to 2 while the furniture rows
    // are created without being kept.
    Sprite** buttons[] = {&broomButton, &sweeperButton, &towelButton};
    for (size_t i = 0; i < std::size(kButtonsAndFurniture); ++i) {
        Sprite* sprite =
            createSprite(this, kButtonsAndFurniture[i].file, windowPoint(kButtonsAndFurniture[i].at));
        if (i < std::size(buttons)) *buttons[i] = sprite;
    }

    princess = addRoomPrincess(this, kPrincessAt);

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
        // Kept in window coordinates, after windowPoint, so that a release can restore it
        // directly.
        makeupHome[i] = makeup[i]->getPosition();
    }
    for (int i = 0; i < kFloorDusts; ++i) {
        std::snprintf(file, sizeof file, "Floor_Dust%d.png", i);
        floorDust[i] = Sprite::create(file);
        floorDust[i]->setPosition(windowPoint(kFloorDustAt[i]));
        // Opacity doubles as the patch's state: the sweeping and hint code treats 0 as gone.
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
        // Each arrow stands over its item for two seconds at the start and is then hidden, which
        // is why Hint_hand has to begin with a Show.
        makeupArrow[i]->runAction(Sequence::create(Show::create(), DelayTime::create(2.0f), Hide::create()));
    }

    broomHint = Sprite::create("BroomHint.png");
    broomHint->setPosition(0, 0);
    broomHint->setVisible(false);
    addChild(broomHint, 0);

    for (int i = 0; i < kWallDusts; ++i) {
        // The files count from 1 and the array from 0: wallDust[0] loads room_dust_1.png.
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
    // Hands the sprite to the helper that takeBroomFromButton, sweepInto and emptyPan work
    // through, so it must come before any touch.
    pan.attach(dustPan);
    sweeper = createSprite(this, "sweeper_1.png", kParkedPosition);

    binArrow = Sprite::create("Common_ArrowIndication.png");
    binArrow->setPosition(kParkedPosition);
    addChild(binArrow, 0);

    sweepParticle = ParticleSystemQuad::create("ToolCompleteParticle.plist");
    // The layout goes on without the emitter if its file cannot be loaded. Otherwise it waits
    // stopped and parked until burstAt is given a place for it.
    if (sweepParticle) {
        sweepParticle->setPosition(kParkedPosition);
        sweepParticle->stopSystem();
        addChild(sweepParticle, 100);
    }
}

// Touch began: the rules in order; a rule that claims the touch ends the handler.

// One finger plays at a time: a new finger first lets go of what the last one held.

bool RoomCleanUp::onTouchBegan(Touch* touch, Event*) {
    return finger.begin(touch, this, &RoomCleanUp::touchBegan, &RoomCleanUp::touchEnded);
}

void RoomCleanUp::onTouchMoved(Touch* touch, Event*) { finger.move(touch, this, &RoomCleanUp::touchMoved); }

void RoomCleanUp::onTouchEnded(Touch* touch, Event*) {
    finger.end(touch, this, &RoomCleanUp::touchMoved, &RoomCleanUp::touchEnded);
}

// Makeup comes first and ends the handler when taken. A refused item does not end it, so the pan
// or broom lying over that item still gets the touch.
bool RoomCleanUp::touchBegan(Touch* touch) {
    touchPoint = layerPoint(this, touch);
    const Vec2 p = touchPoint;

    if (pickUpMakeup(p)) return true;
    sizeBroomHint();
    const BackTap backTap = backButtonTouched(p);
    if (backTap == BackTap::Busy) softTap(); // the way out has started: the touch is only answered
    if (backTapUnclaimed(backTap)) return false;
    takeTowelFromButton(p);
    // Once every paper and bottle is binned, neither the pan nor the broom button reacts any more.
    if (itemsDone != 1) {
        touchPan(p);
        takeBroomFromButton(p);
    }
    if (floorDustDone != 1) {
        // Tested before the button can bring the sweeper out, so the tap that fetches it from its
        // parked place does not also grip it; dragging takes a new touch.
        if (sweeper->getBoundingBox().containsPoint(p)) sweeperTouched = true;
        takeSweeperFromButton(p);
    }
    if (sweeper->getBoundingBox().containsPoint(p)) Hint_ShowAerro();
    if (holdTowel(p)) return true;
    // Reached when the towel was not gripped. The noted patch then blocks holdTowel until
    // touchEnded sets the index back to -1.
    noteTouchedWallDust(p);
    hintAtTappedLitter(p);
    return true;
}

// Takes the first unswallowed item under the finger, provided that the pan is both parked and
// empty. Scale 0 marks an item the red bin has already had.
bool RoomCleanUp::pickUpMakeup(const Vec2& p) {
    for (int i = 0; i < kMakeups; ++i) {
        // Refused while the broom and its pan are out, but the touch is answered (unless it lands
        // on the pan or the broom, which answer it themselves).
        if (makeup[i]->getScale() != 0 && makeup[i]->getBoundingBox().containsPoint(p) &&
            !(dustPan->getChildrenCount() == 0 && isParked(dustPan))) {
            if (!dustPan->getBoundingBox().containsPoint(p) && !broom->getBoundingBox().containsPoint(p))
                softTap();
            return false;
        }
        if (makeup[i]->getScale() != 0 && makeup[i]->getBoundingBox().containsPoint(p) &&
            dustPan->getChildrenCount() == 0 && isParked(dustPan)) {
            // Must run before PickToolCount changes, because it uses the old index to find the
            // item still held.
            releaseHeldMakeup(i);
            makeupDragging = true;
            TapSound();
            PickToolCount = i;
            park(towel);
            makeup[i]->runAction(Sequence::create(ScaleTo::create(0.1f, 0.7f), ScaleTo::create(0.0f, 1.0f)));
            makeupGate = kGateOpen;
            // Runs from the scheduler, not inside this touch; Hint_hand tests makeupGate again, so
            // the gate is opened first.
            scheduleOnce([this](float) { Hint_hand(); }, 0.0f, "Hint_hand");
            pointBinArrowAtRed();
            return true;
        }
    }
    return false;
}

void RoomCleanUp::sizeBroomHint() {
    // With a tool out the hint gets scale 0. This is decided before the tool buttons are handled,
    // so a tool fetched by this same touch does not count yet.
    const bool noToolOut = isParked(dustPan) && isParked(sweeper) && isParked(broom);
    broomHint->setScale(noToolOut ? 0.5f * POS_MEAN : 0.0f);
}

void RoomCleanUp::takeTowelFromButton(const Vec2& p) {
    // A button whose task is finished has opacity kFinished and fails this test, so its tool
    // cannot be fetched again.
    if (!towelButton->getBoundingBox().containsPoint(p) || towelButton->getOpacity() != kReady) return;
    TapSound();
    towel->setPosition(windowPoint(kRoomCentre));
    towelButton->setTexture("towel_btnon.png");
    towelButton->runAction(Sequence::create(ScaleTo::create(0.2f, 0.6f), ScaleTo::create(0.2f, 1.0f)));
    // One tool is out at a time: the take functions park the others, with the broom and pan
    // counting as a pair.
    park(broom);
    park(sweeper);
    park(dustPan);
}

void RoomCleanUp::touchPan(const Vec2& p) {
    if (!dustPan->getBoundingBox().containsPoint(p)) return;
    TapSound();
    // Lets the following moves carry the pan, if it is loaded. The arrow below points at pink for
    // paper and at blue for a bottle, and stays away while the pan has no load.
    panTouched = true;
    if (panPhase == kPanPaper) pointBinArrowAt(kPinkBinArrowX);
    if (panPhase == kPanBottle) pointBinArrowAt(kBlueBinArrowX);
}

void RoomCleanUp::takeBroomFromButton(const Vec2& p) {
    if (!broomButton->getBoundingBox().containsPoint(p) || broomButton->getOpacity() != kReady) return;
    // Drops a picture run still waiting from the last sweep, which sweepInto schedules 0.2 seconds
    // ahead, so it does not play on the freshly taken broom.
    unschedule("broom_run");
    pan.hold();
    towelState = kToolPutAway;
    broomButton->setTexture("broom_on.png");
    TapSound();
    broomButton->runAction(Sequence::create(ScaleTo::create(0.2f, 0.6f), ScaleTo::create(0.2f, 1.0f)));
    // A pan with opacity kHeld is being carried or was left loaded, and the broom then stays where
    // it is; emptyPan makes the pan kReady again.
    if (dustPan->getOpacity() == kReady) broom->setPosition(windowPoint(kRoomCentre));
    // Needed because the step at the end of sweepInto leaves the broom at scale 0.
    broom->setScale(POS_MEAN);
    dustPan->setScale(POS_MEAN);
    dustPan->setPosition(windowPoint(kPanStart));
    dustPan->setLocalZOrder(100);
    broom->setLocalZOrder(100);
    park(sweeper);
    park(towel);
    // Set together, so touchMoved and Broom_Work serve papers and bottles in the same outing.
    broomForPaper = broomForBottle = 1;
}

void RoomCleanUp::takeSweeperFromButton(const Vec2& p) {
    // The last test refuses the tap while the pan overlaps this button, so reaching for a pan that
    // lies there does not swap tools.
    if (!sweeperButton->getBoundingBox().containsPoint(p) || sweeperButton->getOpacity() != kReady ||
        dustPan->getBoundingBox().intersectsRect(sweeperButton->getBoundingBox()))
        return;
    sweeperButton->setTexture("sweeper_on.png");
    TapSound();
    sweeperButton->runAction(Sequence::create(ScaleTo::create(0.2f, 0.6f), ScaleTo::create(0.1f, 1.0f)));
    sweeper->setPosition(windowPoint(kRoomCentre));
    park(broom);
    park(dustPan);
    park(towel);
    // Sweeper_Work, dragSweeper and Hint_ShowAerro do nothing until this is set.
    sweeperEnabled = 1;
}

bool RoomCleanUp::holdTowel(const Vec2& p) {
    if (!towel->getBoundingBox().containsPoint(p) || touchedWallDust != -1) return false;
    // Set before hintShow, which returns at once in any other state.
    towelState = kTowelHeld;
    hintShow();
    TapSound();
    // Read before rubWithTowel raises the towel to 1500, so that putTowelBack can restore it.
    towelSavedZ = towel->getLocalZOrder();
    towel->setOpacity(kHeld);
    return true;
}

void RoomCleanUp::noteTouchedWallDust(const Vec2& p) {
    for (int j = 0; j < kWallDusts; ++j) {
        if (wallDust[j]->getBoundingBox().containsPoint(p)) {
            touchedWallDust = j;
            return;
        }
    }
}

// Bottles are tested before papers and the first hit ends the search, so where the two overlap the
// hint goes to the bottle.
void RoomCleanUp::hintAtTappedLitter(const Vec2& p) {
    for (int k = 0; k < kBottles; ++k) {
        if (bottle[k]->getBoundingBox().containsPoint(p)) {
            TapSound();
            showBroomHint(broomHint, bottle[k]->getPosition() + Vec2(-50, -20));
            return;
        }
    }
    for (int l = 0; l < kPapers; ++l) {
        if (paper[l]->getBoundingBox().containsPoint(p)) {
            tappedPaperIndex = l;
            TapSound();
            showBroomHint(broomHint, paper[l]->getPosition() + Vec2(0, -20));
            return;
        }
    }
}

// Touch moved: the rules in order. In the bins' row the broom and the pan are not worked once the
// broom was taken, and neither is the sweeper after them.

void RoomCleanUp::touchMoved(Touch* touch) {
    touchPoint = layerPoint(this, touch);
    const Vec2 p = touchPoint;

    if (dustPan->getBoundingBox().containsPoint(p)) pan.stopPulses();
    // The tools are moved before their work is judged, so Broom_Work tests the tip where the broom
    // now is.
    dragBroom(p);
    rubWithTowel(p);
    dragMakeup(p);

    if (broomForPaper == 1) {
        // Low down the finger serves the bins: a loaded pan slides along them, and the return
        // skips the sweeping and the sweeper for this move.
        if (p.y < kBinsRowTop) {
            carryPanAlongBins(p);
            return;
        }
        Broom_Work();
        // panPhase changes 1.5 seconds after the sweep, so a freshly filled pan cannot be carried
        // before then.
        if (panPhase == kPanPaper && panTouched) dragPan(p);
    }
    // dragPan gives the pan opacity kHeld, so once the pan is carried the broom is out of the way.
    if (dustPan->getOpacity() == kHeld) park(broom);
    if (broomForBottle == 1) {
        if (p.y < kBinsRowTop) {
            carryPanAlongBins(p);
            return;
        }
        Broom_Work();
        if (panPhase == kPanBottle && panTouched) dragPan(p);
    }
    dragSweeper(p);
}

void RoomCleanUp::dragBroom(const Vec2& p) {
    // The broom follows only while the finger stays on it.
    if (!broom->getBoundingBox().containsPoint(p)) return;
    // Hidden during a drag so that it does not lie under the tool; touchEnded shows it again.
    backButton->setVisible(false);
    broom->setPosition(p);
    broom->setLocalZOrder(1100);
    dustPan->setLocalZOrder(1100);
    // The pan trails the broom by a fixed offset: a broom at (400, 300) puts it at (500, 130)
    // before the clamp.
    dustPan->setPosition(broom->getPosition() + Vec2(100, -170));
    keepInWindow(dustPan); // a sweep near the floor must not push the pan off the window
    // Shuts out dragMakeup while the broom is worked, and the next line does the same for
    // rubWithTowel. emptyPan opens the gate again later.
    makeupGate = kGateOtherTool;
    towelState = kToolPutAway;
}

void RoomCleanUp::rubWithTowel(const Vec2& p) {
    if (towelState != kTowelHeld || towel->getOpacity() != kHeld) return;
    towel->setLocalZOrder(1500);
    towel->setPosition(p);
    backButton->setVisible(false);
    for (int i = 0; i < kWallDusts; ++i) {
        // The towel's position must lie inside the patch's box; an overlapping edge does not rub.
        // Patches at opacity 0 are passed over, so none is counted twice.
        if (wallDust[i]->getBoundingBox().containsPoint(towel->getPosition()) &&
            wallDust[i]->getOpacity() != 0) {
            // The background merely carries the sound action, and the idle test stops a new sound
            // from starting at every move.
            if (idle(background)) background->runAction(soundAction("towel.mp3"));
            dustOpacityChange(i);
        }
    }
    // This can run again within the same touch: the lines above bring the towel back to the finger
    // and it is parked once more.
    if (wallDustRemove == kWallDusts) {
        log("All dust were removed");
        park(towel);
        towelButton->setTexture("towel_btnoff.png");
        towelButton->setOpacity(kFinished);
    }
}

void RoomCleanUp::dragMakeup(const Vec2& p) {
    if (makeupGate != kGateOpen || !makeupDragging) return;
    backButton->setVisible(false);
    Sprite* item = makeup[PickToolCount];
    item->setOpacity(kHeld);
    // The item rides 60 above the finger. If windowPoint leaves the red bin's y of 87 as it is,
    // the mouth lies at 117, and a finger at 57 brings the item level with it.
    item->setPosition(p + Vec2(0, 60));
    item->setLocalZOrder(1600);
    // Tells releaseMakeup and releaseHeldMakeup that there is an item to send home.
    makeupMoved = 1;
    RedDustbin_Work(); // judged where the item now is
}

void RoomCleanUp::dragPan(const Vec2& p) {
    backButton->setVisible(false);
    dustPan->setOpacity(kHeld);
    dustPan->setPosition(p + Vec2(0, -50));
    dustPan->setLocalZOrder(1600);
    keepInWindow(dustPan);
}

void RoomCleanUp::carryPanAlongBins(const Vec2& p) {
    // The height is fixed to the top of the row and x follows the finger, so a finger that dips
    // among the bins does not drag the pan down with it.
    if (panTouched && (panPhase == kPanPaper || panPhase == kPanBottle)) dragPan(Vec2(p.x, kBinsRowTop));
}

void RoomCleanUp::dragSweeper(const Vec2& p) {
    // putSweeperAway shrinks the sweeper, so the scale test stops it following the finger as soon
    // as it begins to leave.
    if (sweeperEnabled != 1 || !scaleIsOne(sweeper) || !sweeperTouched) return;
    backButton->setVisible(false);
    sweeper->setPosition(p);
    sweeper->setLocalZOrder(1500);
    Sweeper_Work();
    makeupGate = kGateOtherTool;
}

// Broom and dust pan

void RoomCleanUp::Broom_Work() {
    const ToolTip tip{broom, kBroomTip};
    const Size size = dustPan->getContentSize();

    if (broomForPaper == 1) {
        for (int i = 0; i < kPapers; ++i) {
            // The tag keeps an item from being swept twice, and the break limits each pass to one
            // paper.
            if (tip.over(paper[i]) && paper[i]->getTag() != kSweptTag && pan.readyForSweep()) {
                sweptPaperIndex = i;
                // A place inside the pan, from its content size: a pan of 200 by 120 gives (100,
                // 40). Bottles sit 10 further right.
                sweepInto(paper[i], Vec2(size.width / 2, size.height / 2 - 20), false);
                break;
            }
        }
        if (panPhase == kPanPaper) {
            pan.pulse(kPaperSlot);
            broomButton->setTexture("Broom_btnoff.png");
        }
    }

    if (broomForBottle == 1) {
        for (int i = 0; i < kBottles; ++i) {
            if (tip.over(bottle[i]) && bottle[i]->getTag() != kSweptTag && pan.readyForSweep()) {
                // Remembered because emptyPan needs to know which bottle to send into the bin.
                sweptBottleIndex = i;
                sweepInto(bottle[i], Vec2(size.width / 2 + 10, size.height / 2 - 20), true);
                break;
            }
        }
        if (panPhase == kPanBottle) {
            pan.pulse(kBottleSlot);
            broomButton->setTexture("Broom_btnoff.png");
        }
    }
}

void RoomCleanUp::sweepInto(Sprite* item, const Vec2& inPan, bool isBottle) {
    // Tagged at once, as further moves arrive long before the delayed steps below.
    item->setTag(kSweptTag);
    scheduleOnce([this](float) { broom_run(); }, 0.2f, "broom_run");
    if (isBottle) playOnce("put in dust bin.mp3");
    // Reads the item's position before pan.takeIn gives it a place in the pan.
    burstAt(sweepParticle, item->getPosition());
    sparkleAfter(this, 1.0f);

    pan.takeIn(item, inPan);

    const int phase = isBottle ? kPanBottle : kPanPaper;
    // The load becomes carriable after 1.5 seconds, and the broom leaves at that moment. The phase
    // is captured by value, since this function has returned by then.
    runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([this, phase] {
                                   panPhase = phase;
                                   park(broom);
                                   broom->setScale(0.0f);
                               })));
    if (idle(background)) background->runAction(soundAction("broom stick.mp3"));
}

void RoomCleanUp::broom_run() { broom->runAction(pictureSteps("broom_1.png", "broom_2.png", "broom_3.png")); }

// Sweeper

void RoomCleanUp::Sweeper_Work() {
    if (sweeperEnabled != 1) return;
    const ToolTip tip{sweeper, kSweeperTip};
    for (int i = 0; i < kFloorDusts; ++i) {
        Sprite* dust = floorDust[i];
        // Skips patches already gone, patches out of the tip's reach, and all of them while the
        // sweeper is shrinking away.
        if (dust->getOpacity() == 0 || !tip.over(dust) || !scaleIsOne(sweeper)) continue;
        if (idle(sweeper)) sweeper->runAction(pictureSteps("Sweeper2.png", "Sweeper3.png", "Sweeper1.png"));
        sweepingDustIndex = i;
        if (idle(this)) runAction(soundAction("Mop sweep.mp3"));
        // A true result from rubStroke counts the patch as finished; until then it needs more
        // strokes.
        if (rubStroke(dust)) floorDustSwept(dust);
        if (sweeper_hide == kFloorDusts) putSweeperAway();
    }
}

void RoomCleanUp::floorDustSwept(Sprite* dust) {
    sweeper->setTexture("Sweeper1.png");
    dust->setScale(0.0f);
    Appriciation();
    // Two counters rise together: putSweeperAway overwrites this one, while floorDustRemoved keeps
    // the real total.
    ++sweeper_hide;
    log("sweeper_hide==%d", sweeper_hide);
    if (++floorDustRemoved == kFloorDusts) {
        // Closes the sweeper rules in touchBegan and is one of the conditions for the end of the
        // game.
        floorDustDone = 1;
        sweeperButton->setOpacity(kFinished);
    }
    burstAt(sweepParticle, dust->getPosition());
    sparkleAfter(this, 1.0f);
}

void RoomCleanUp::putSweeperAway() {
    Sprite* tool = sweeper;
    // Waits half a second, shrinks for another half and then parks, so the sweeper is gone after
    // one second.
    sweeper->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.5f, 0.5f),
                                        CallFunc::create([tool] { park(tool); })));
    sweeperButton->setTexture("sweeper_btnoff.png");
    // Takes the counter away from kFloorDusts, so the test in Sweeper_Work does not start this
    // exit again.
    sweeper_hide = 12;
}

// Makeup

void RoomCleanUp::RedDustbin_Work() {
    const Vec2 mouth = redBin->getPosition() + Vec2(0, 30);
    int found = -1;
    // Takes the first item whose box holds the mouth. The idle test passes over an item still
    // being swallowed, whose scale has not reached 0 yet and which would otherwise be counted
    // again.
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
    // Keeps releaseMakeup from sending the item home if the finger lifts during the swallow. The
    // last step of the sequence clears it, 0.5 seconds from now.
    redBinBusy = true;
    burstAt(sweepParticle, item->getPosition());
    sparkleAfter(this, 1.0f);
    auto* swallow =
        Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.2f, 0.6f), DelayTime::create(0.1f),
                         ScaleTo::create(0.0f, 0.0f), CallFunc::create([this] { redBinBusy = false; }));
    // Lets releaseHeldMakeup recognise an item that the bin already has, before its scale is 0.
    swallow->setTag(kSwallowTag);
    item->runAction(swallow);
    // Counted as the swallow starts, so lifting the finger straight afterwards can already
    // complete the game.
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
    if (rubStroke(dust)) {
        // Counts the patch as removed; rubWithTowel compares the total with kWallDusts right after
        // its loop.
        ++wallDustRemove;
        runAction(Sequence::create(DelayTime::create(0.3f), soundAction("sparkel.mp3")));
        // Placed before the burst starts, so the particles appear at this patch.
        if (toolParticle) toolParticle->setPosition(dust->getPosition());
        runAction(delayedBurst(toolParticle, {}));
    }
    log("index %d", index);
}

// Touch ended: the rules in order.

void RoomCleanUp::touchEnded(Touch* touch) {
    touchPoint = layerPoint(this, touch);
    const Vec2 p = touchPoint;

    log("Vec2(%.0f * POSX, %.0f * POSY)", p.x, p.y);
    backButton->setVisible(true);
    // Copied before the flag is cleared, because releasePan further down must know whether this
    // finger was carrying the pan.
    const bool panCarried = panTouched;
    sweeperTouched = false;
    panTouched = false;
    sweeper->setLocalZOrder(10);
    // Must precede the reset of towelState, since it acts only in the state kTowelHeld.
    putTowelBack(p);
    touchedWallDust = -1;
    towelState = 0;
    log("wallDustRemove %d", wallDustRemove);

    // Null tells releasePan to judge by the pan's own position alone.
    releasePan(panCarried ? &p : nullptr);
    if (itemsBinned == kPapers + kBottles) {
        itemsDone = 1;
        broomButton->setOpacity(kFinished);
    }
    releaseMakeup();
    if (itemsDone == 1 && floorDustDone == 1) makeupGate = kGateOpen;
    // All four tasks are checked when a finger lifts, in whatever order they were done; a task
    // completed in mid-drag waits for the release.
    if (itemsDone == 1 && floorDustDone == 1 && wallDustRemove == kWallDusts && makeupBinned == kMakeups)
        finishActivity();
    makeupDragging = false;
    keepToolsInWindow();
}

// Whatever a finger let go stays where a finger can take it again.
void RoomCleanUp::keepToolsInWindow() {
    for (Sprite* tool : {sweeper, broom, dustPan, towel})
        keepInWindow(tool);
    // Swallowed items and items with an action running are left alone, so the clamp does not
    // disturb an animation.
    for (int i = 0; i < kMakeups; ++i)
        if (makeup[i]->getScale() != 0 && idle(makeup[i])) keepInWindow(makeup[i]);
}

void RoomCleanUp::putTowelBack(const Vec2& p) {
    if (towelState != kTowelHeld || !towel->getBoundingBox().containsPoint(p)) return;
    // The towel goes back to the room's centre, not to the spot where it was dropped.
    towel->runAction(Place::create(windowPoint(kRoomCentre)));
    towel->setLocalZOrder(towelSavedZ);
    towel->setOpacity(kReady);
}

// Judges a loaded pan in two steps: first by the finger, if it carried the pan, then by the pan's
// position over each bin. With no load no row matches and nothing happens.
void RoomCleanUp::releasePan(const Vec2* finger) {
    Sprite* bins[] = {blueBin, pinkBin, redBin};
    auto over = [&](Bin bin, float rise) { return pan.over(bins[static_cast<int>(bin)], rise); };
    for (const PanRelease& release : kPanReleases) {
        if (panPhase != release.phase) continue;
        // A carried pan let go with the finger on a bin: that bin judges it, whatever the path.
        if (finger) {
            Sprite* right = bins[static_cast<int>(release.right)];
            if (right->getBoundingBox().containsPoint(*finger)) {
                emptyPan(release.phase);
                return;
            }
            for (Sprite* bin : bins) {
                if (bin != right && bin->getBoundingBox().containsPoint(*finger)) {
                    wrongAppriciation();
                    return;
                }
            }
        }
        // The right bin is tested first, so a pan over both it and a wrong one counts as right.
        if (over(release.right, release.rightRise))
            emptyPan(release.phase);
        else if (over(release.wrongA, release.wrongARise) || over(release.wrongB, release.wrongBRise))
            wrongAppriciation();
        return;
    }
}

void RoomCleanUp::releaseMakeup() {
    // An open gate means the makeup was in play: the bin closes and the item looks normal again.
    // After the broom or sweeper was dragged the gate differs and both steps are skipped.
    if (makeupGate == kGateOpen) {
        redBin->setTexture("red_close.png");
        makeup[PickToolCount]->setOpacity(kReady);
        makeup[PickToolCount]->setLocalZOrder(10);
        log("PickToolCount==%d", PickToolCount);
        makeupGate = kGateReleased;
    }
    // Sends a moved item home unless the bin is swallowing it.
    if (makeupGate == kGateReleased && !redBinBusy && makeupMoved == 1) {
        makeup[PickToolCount]->setPosition(makeupHome[PickToolCount]);
        makeupMoved = 0;
    }
}

void RoomCleanUp::emptyPan(int phase) {
    const PanRelease& release = phase == kPanPaper ? kPanReleases[0] : kPanReleases[1];
    Sprite* bins[] = {blueBin, pinkBin, redBin};
    Sprite* bin = bins[static_cast<int>(release.right)];
    // The index was stored by Broom_Work when the item was swept up.
    Sprite* item = phase == kPanPaper ? paper[sweptPaperIndex] : bottle[sweptBottleIndex];

    if (release.praiseAtOnce) {
        dustPan->setLocalZOrder(100);
        Appriciation();
        playOnce("put in dust bin.mp3");
    } else {
        playOnce("put in dust bin.mp3");
        dustPan->setLocalZOrder(100);
    }
    burstAt(sweepParticle, bin->getPosition());
    sparkleAfter(this, 1.0f);

    // The item is handed back to the layer before the pan is parked, so it stays behind and can
    // fly to a target in window coordinates.
    pan.letOut(item, this);
    dustPan->setLocalZOrder(11);
    dustPan->setOpacity(kReady);
    park(dustPan);
    flyIntoBin(item, windowPoint(release.target), 0.5f, release.shrink);
    // Timed to the 0.5 second flight. It parks the pan again in case it was moved meanwhile, and
    // reopens the makeup gate that dragBroom had shut.
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] {
                                   park(dustPan);
                                   makeupGate = kGateOpen;
                                   Appriciation();
                               })));
    openAndCloseBin(bin, release.openImage, release.closeImage);
    // Matches no row of kPanReleases, so another release cannot count the same item again.
    panPhase = kPanEmptied;
    ++itemsBinned;
}

void RoomCleanUp::finishActivity() {
    rememberActivityFinished();
    playOnce("sparkel.mp3");
    if (auto* burst = ParticleSystemQuad::create("PhaseCompleteParticle.plist")) {
        // Half the background's coordinates: a background at (512, 384) puts the burst at (256,
        // 192).
        burst->setPosition(background->getPosition() * 0.5f);
        addChild(burst);
    }
    log("ALL DONE YEAH");
    // The two seconds leave time for the burst and the sound. The callback captures nothing and so
    // does not depend on this layer.
    runAction(Sequence::create(DelayTime::create(2.0f),
                               CallFunc::create([] { replaceSceneOfClass("LevelScreen", 1.0f); })));
}

// Hints

void RoomCleanUp::pointBinArrowAtRed() {
    // Arrives in 0.1 seconds, bobs up 10 and back for one second, then jumps back to its parked
    // place.
    binArrow->runAction(
        Sequence::create(MoveTo::create(0.1f, windowPoint(kRedBinArrowAt)), MoveBy::create(0.5f, Vec2(0, 10)),
                         MoveBy::create(0.5f, Vec2(0, -10)), MoveTo::create(0.0f, kParkedPosition)));
}

void RoomCleanUp::pointBinArrowAt(float designX) {
    ::pointBinArrow(binArrow, windowPoint({designX, kRedBinArrowAt.y, -1}));
}

void RoomCleanUp::hintShow() {
    if (towelState != kTowelHeld) return;
    for (int i = 0; i < kWallDusts; ++i) {
        // Points at the patches still left, each with the arrow and hint row of the same index.
        if (wallDust[i]->getOpacity() == 0) continue;
        const WallArrowHint& hint = kWallArrowHints[i];
        wallArrow[i]->runAction(arrowBob(windowPoint(hint.a), hint.b, hint.c));
    }
}

void RoomCleanUp::Hint_ShowAerro() {
    if (sweeperEnabled != 1) return;
    for (int i = 0; i < kFloorDusts; ++i) {
        if (floorDust[i]->getOpacity() == 0) continue;
        floorArrow[i]->runAction(arrowBob(windowPoint(kFloorArrowAt[i]), Vec2(-10, 0), Vec2(10, 0)));
    }
}

void RoomCleanUp::Hint_hand() {
    // Checked here because this runs from the scheduler, and the gate may have changed since the
    // item was touched.
    if (makeupGate != kGateOpen) return;
    for (int i : kMakeupHintOrder) {
        if (makeup[i]->getScale() == 0) continue;
        // Uses the item's current position, not its home. With POSY at 1, item 1 at y 224 gets its
        // arrow at 274.
        const Vec2 above = makeup[i]->getPosition() + Vec2(0, kMakeupArrowRise[i] * POSY);
        makeupArrow[i]->runAction(
            Sequence::create(Show::create(), MoveTo::create(0.0f, above), MoveBy::create(0.25f, Vec2(0, 10)),
                             MoveBy::create(0.25f, Vec2(0, -10)), MoveTo::create(0.0f, kParkedPosition)));
    }
}

// Idle help: a loaded dust pan goes to its bin; else a tool that is out is the thing to use; else
// the tool buttons whose task is left.
void RoomCleanUp::idleSteps(std::vector<IdleStep>& out) const {
    // A loaded pan is the sole step offered, because the function returns here.
    if ((panPhase == kPanPaper || panPhase == kPanBottle) && dustPan && !::isParked(dustPan)) {
        out.push_back({dustPan});
        return;
    }
    // The scale test matters for the broom, which sweepInto leaves at scale 0. Tools are pushed
    // ahead of the buttons, so the order of the list carries the preference.
    for (const Sprite* tool : {broom, sweeper, towel})
        if (tool && tool->isVisible() && tool->getScaleX() > 0 && tool->getOpacity() > 0 && !::isParked(tool))
            out.push_back({tool});
    // Finished buttons have another opacity and drop out, so the help does not point at a task
    // already done.
    for (const Sprite* button : {broomButton, sweeperButton, towelButton})
        if (button && button->isVisible() && button->getOpacity() == kReady) out.push_back({button});
}

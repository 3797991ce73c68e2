/*
 * Runs the laundry room: two colours of dirty garments are sorted into baskets, then one load at a
 * time is put in the machine, washed and carried back, and the scene ends once both are back. Both
 * colours go through the same methods, which take a Load, a set of references to one colour's
 * members. A touch picks in touchBegan, drags in touchMoved and drops in touchEnded, which then
 * checks whether a stage is complete. Garment opacity doubles as a state mark, read together with
 * isLoadingPhase and isMachineRunning. Index i is the same garment in the dirty, basket and drum
 * arrays.
 */
#include "LaundryCleanUp.h"

#include "GameApplication.h"
#include "HintAnimation.h"
#include "ImageChange.h"
#include "SceneHelpers.h"
#include "SoundAction.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

using namespace engine;

// The constructor passes this same table entry to the frame, so reordering kActivityScenes stops
// the build here instead of opening the wrong room. The string_view makes the comparison one of
// text, not of pointers.
static_assert(std::string_view(kActivityScenes[2].className) == "LaundryCleanUp");

namespace {

// One row of a layout table. For the garment piles, file is a pattern whose %d is filled by
// numbered() with 1 for index 0, 2 for index 1 and so on.
struct Piece {
    const char* file;
    DesignPoint at;
    int z;
};

// Object 3: the princess, placed with the offset the level screen left.
constexpr DesignPoint kPrincessAt{850, 25};
constexpr float kPrincessSkeletonScale = 1.2f;

// Objects 6 to 11.
constexpr int kDoorPiece = 4, kDisplayPanelPiece = 5;
// clang-format off
constexpr Piece kMachineParts[] = {
    {"washbasin_Laundry.png",          {126, 507, -1}, 0},
    {"washinig-machine.png",           {506, 430},     0},
    {"washing_machine_inner_2.png",    {540, 377},     0},
    {"washing_machine_inner_1.png",    {539, 382},     1},
    {"washing_machine_door_close.png", {532, 372},     1},
    // Moved left from x 392 so the power button, grown to a finger's width, stays clear of it.
    {"washing_machine_no.png",         {380, 574},     0},
};
// clang-format on

// Objects 12 and 13 stand at the display panel's position.
constexpr const char* kDisplayDigits = "washing_machine_28.png";
constexpr float kTimerFontSize = 15;

// Objects 14 to 18.
constexpr int kPowerPiece = 0;
// clang-format off
constexpr Piece kMachineButtons[] = {
    {"washing_machine_off.png",   {441, 589}, 0},
    {"washing_machine_plus.png",  {483, 593}, 0},
    {"washing_machine_mines.png", {525, 592}, 0},
    {"washing_machine_btn_2.png", {656, 550}, 0},
    {"washing_machine_btn_1.png", {657, 549}, 0},
};
// clang-format on

// Objects 19 to 21, made with createSprite; the scale replaces the screen scale.
struct WashEffect {
    // Rows are matched by position with the effects array in createMachine, so both must keep the
    // order water, first bubble, second bubble.
    const char* file;
    DesignPoint at;
    float scaleX, scaleY;
};
// clang-format off
constexpr WashEffect kWashEffects[] = {
    {"water.png",    {537, 292}, 1, 0},
    {"buble_1.png",  {535, 363}, 0, 0},
    {"buble_2.png",  {561, 360}, 0, 0},
};
// clang-format on

// Objects 22 to 27; each basket's front stands at its back's position.
constexpr int kWhiteBasketPiece = 2, kColourBasketPiece = 4;
// clang-format off
constexpr Piece kBaskets[] = {
    {"shedow_b&w.png",   {421, 110}, 0},
    {"shedow_clr.png",   {750, 116}, 0},
    {"basket_2.png",     {500, 114}, 1},
    {"basket_1.png",     {500, 114}, 3},
    {"basket_clr_2.png", {818, 121}, 1},
    {"basket_clr_1.png", {818, 121}, 3},
};
// clang-format on

// Objects 28 to 31: the four garment groups; each group is one pile. The two dirty piles lie apart
// on the floor, so that neither covers the other.
constexpr Piece kColourDirtyPile{"colorcloth_dirty_%d.png", {110, 120, -1, true}, 0};
constexpr Piece kWhiteDirtyPile{"blacknwhite_dirty_%d.png", {255, 215, -1, true}, 1};
// Depth 2 puts the basket garments between the basket's back at 1 and its front at 3, so they look
// as if they lie inside. The drop and put-back code writes the same 2 as a literal, so change them
// together.
constexpr Piece kColourBasketPile{"thumb_clr_cth_dirty_%d.png", {754, 129}, 2};
constexpr Piece kWhiteBasketPile{"thumb_cth_dirty_%d.png", {450, 129}, 2};
constexpr float kBasketClothScaleX = 0.8f;
constexpr Piece kWhiteDrumPile{"dirtywmcloth_wht_%d.png", {529, 373}, 0};
constexpr Piece kColourDrumPile{"dirtywmcloth_clr_%d.png", {529, 373}, 0};
constexpr float kDrumClothScale = 0.7f;

// Drop rectangles, raw window points.
constexpr Rect kWhiteBasketRect{370, 120, 90, 70};
constexpr Rect kColourBasketRect{670, 120, 90, 70};
constexpr Rect kDoorRect{510, 354, 70, 70};

// The dragged garment shows this far above the finger.
constexpr Vec2 kDragLift{0, 50};

// Hint arrow places.
constexpr Vec2 kDoorHint{532, 589};
constexpr Vec2 kPowerHint{441, 651};

// Each colour's own values.
struct LoadValues {
    // load() takes the rows by fixed index, 0 for white and 1 for colour, and does not search by
    // this key. Keep the rows in that order.
    int load;
    Vec2 pickHint; // over its basket
    const char* loadVoice;
    const char* drumCleanFile;   // the washed garment in the drum
    const char* basketCleanFile; // the washed garment in the basket
    // The scale the garment swells to halfway through the wash, at 4 s; white reaches 0.9 by 0.8,
    // colour stays at 0.7 by 0.7.
    float spinScaleX, spinScaleY;
};
// clang-format off
constexpr LoadValues kLoadValues[] = {
    {LaundryCleanUp::kWhiteLoad, {423, 222}, "Put the white cloths into the machine.mp3",
     "wm_white_%d.png", "thumb_cth_%d.png", 0.9f, 0.8f},
    {LaundryCleanUp::kColourLoad, {736, 222}, "put the colored cloths into the machine.mp3",
     "wm_clr_%d.png", "thumb_clr_cth_%d.png", 0.7f, 0.7f},
};
// clang-format on

constexpr const char* kSortVoice = "Put these cloths in the correct basket according to their color.mp3";

// The wash cycle's times, from the power press.
constexpr float kWashedAfter = 6.0f;
// The number is lowered before it is shown, so the 20 ticks display 19 down to 0.
constexpr int kCountdownStart = 20;
// Twenty ticks of 0.3 s take 6 s. With the 0.5 s start delay, the first tick comes at 0.5 s and
// the last, showing 0, at 0.5 + 19 * 0.3 = 6.2 s.
constexpr float kTickEvery = 0.3f;
constexpr float kCycleStartsAfter = 0.5f;
// Equal to kWashedAfter, so the load is marked washed by the time the bring-out voice is due. Keep
// this at least as long, or the drum would open on garments that cannot be picked yet.
constexpr float kBringOutAfter = 6.0f;
constexpr float kBringOutVoiceLength = 1.5f;

constexpr float kFinishWait = 2.0f;

Vec2 at(const Piece& piece) { return windowPoint(piece.at); }

Sprite* addPiece(Node* parent, const Piece& piece) {
    Sprite* sprite = Sprite::create(piece.file);
    sprite->setPosition(at(piece));
    parent->addChild(sprite, piece.z);
    return sprite;
}

// Drops the sound id, so it suits sounds that nobody has to stop. The machine's running sound
// calls the engine directly because endWashCycle needs its id.
void playEffectOnce(const char* file) {
    AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

} // namespace

// One colour's view of the scene. The members are references and array pointers, so a Load passed
// by value still writes to the scene's own counters and flags. It holds no state itself and is
// built afresh wherever it is needed.
struct LaundryCleanUp::Load {
    const LoadValues& values;
    Sprite** dirty;
    Sprite** basket;
    Sprite** drum;
    int& dragging;
    int& basketCount;
    int& loadedCount;
    int& washed;
    bool& returned;
    bool& sortVoicePlayed;
    bool& loadVoicePlayed;
    bool& doorClosed;
    const Rect& ownRect;
    const Rect& otherRect;
};

// Any value other than kColourLoad yields the white load, including a loadChoice of 0, so callers
// test the choice first.
LaundryCleanUp::Load LaundryCleanUp::load(int which) {
    if (which == kColourLoad)
        return {kLoadValues[1],   colourDirtyCloth,      colourBasketCloth,     colourDrumCloth,
                isDraggingColour, colourBasketCount,     colourLoadedCount,     colourWashed,
                colourReturned,   colourSortVoicePlayed, colourLoadVoicePlayed, colourDoorClosed,
                colourBasketRect, whiteBasketRect};
    // The initialisers follow the field order of Load. Three sprite arrays, four ints, four bools
    // and two rectangles stand side by side, so swapping neighbours of one type would still
    // compile and mix up the state. The two colours differ in which basket rectangle comes first,
    // own before other.
    return {kLoadValues[0],       whiteDirtyCloth,  whiteBasketCloth, whiteDrumCloth,  isDraggingWhite,
            whiteBasketCount,     whiteLoadedCount, whiteWashed,      whiteReturned,   whiteSortVoicePlayed,
            whiteLoadVoicePlayed, whiteDoorClosed,  whiteBasketRect,  colourBasketRect};
}

Scene* LaundryCleanUp::createScene() { return createSceneWithLayer<LaundryCleanUp>(); }

LaundryCleanUp* LaundryCleanUp::create() { return createObject<LaundryCleanUp>(); }

// The frame sets I5_Width to 132 before the layout; the princess still needs the entry value.
LaundryCleanUp::LaundryCleanUp() : ActivitySceneFrame(kActivityScenes[2]), entryI5Width(I5_Width) {}

// Layout

void LaundryCleanUp::createLayout() {
    // The two flags and the washed marks together give the stage. Both false means sorting;
    // loading true means the door is open for putting in or, once a colour's washed is 1, for
    // taking out; running true with loading false means the wash is under way.
    isLoadingPhase = isMachineRunning = false;
    dragIndex = -1;
    isDraggingWhite = isDraggingColour = 0;
    whiteBasketCount = colourBasketCount = whiteLoadedCount = colourLoadedCount = 0;
    loadChoice = 0;
    whiteWashed = colourWashed = 0;
    whiteReturned = colourReturned = false;

    createPrincess();
    createBackButton();
    createToolParticle();
    createMachine();
    createClothes();

    // Load refers to these members, not to the constants, so they must be filled before the first
    // garment is dropped.
    whiteBasketRect = kWhiteBasketRect;
    colourBasketRect = kColourBasketRect;
    doorRect = kDoorRect;
}

void LaundryCleanUp::createPrincess() {
    // Drawn once per scene: the blink comes every 2, 4 or 6 s.
    idleBlinkDelay = static_cast<float>((random::next() % 3 + 1) * 2);
    princess =
        SkeletonAnimation::createWithJsonFile("Princess.json", "Princess.atlas", kPrincessSkeletonScale);
    // The room works without the princess: no touch or wash step uses her, so a failed load only
    // leaves her out.
    if (!princess) return;
    princess->setPosition(kPrincessAt.x * POSX + static_cast<float>(entryI5Width), kPrincessAt.y * POSY);
    // The negative x scale mirrors her so that she faces the other way.
    princess->setScale(-1.0f, 1.0f);
    addChild(princess, 0);
    // The idle loop runs on track 1 and the blink is added on track 2, so a blink plays over the
    // loop without replacing it.
    princess->setAnimation(1, "Idle", true);
    SkeletonAnimation* girl = princess;
    princess->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(idleBlinkDelay),
                         CallFunc::create([girl] { girl->addAnimation(2, "Idle_EB", false, 0); }))));
}

void LaundryCleanUp::createMachine() {
    for (size_t i = 0; i < std::size(kMachineParts); ++i) {
        Sprite* part = addPiece(this, kMachineParts[i]);
        // The piece constants are row numbers in the table, so a row inserted before the door or
        // the panel must shift them too. The door is kept because its picture and depth change
        // during play, the panel because the digits and the timer copy its position.
        if (i == kDoorPiece) door = part;
        if (i == kDisplayPanelPiece) displayPanel = part;
    }

    Sprite* digits = Sprite::create(kDisplayDigits);
    digits->setPosition(displayPanel->getPosition());
    digits->setOpacity(0);
    addChild(digits, 0);

    timerLabel = Label::createWithSystemFont(std::to_string(kCountdownStart), "arial", kTimerFontSize,
                                             Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
    // Stays hidden until the first countdownTick, and endWashCycle hides it again after each wash.
    timerLabel->setPosition(displayPanel->getPosition());
    timerLabel->setVisible(false);
    addChild(timerLabel, 0);

    for (size_t i = 0; i < std::size(kMachineButtons); ++i) {
        Sprite* button = addPiece(this, kMachineButtons[i]);
        if (i == kPowerPiece) powerButton = button;
    }

    Sprite** effects[] = {&water, &bubble1, &bubble2};
    for (size_t i = 0; i < std::size(kWashEffects); ++i) {
        const WashEffect& e = kWashEffects[i];
        Sprite* sprite = createSprite(this, e.file, windowPoint(e.at));
        if (i == 0) sprite->setAnchorPoint({0.5f, 0.0f}); // the water rises from the drum's bottom
        // Water starts at zero height and the bubbles at zero size, so they exist but do not show
        // until washingClothes scales them up.
        sprite->setScale(e.scaleX, e.scaleY);
        *effects[i] = sprite;
    }

    for (size_t i = 0; i < std::size(kBaskets); ++i) {
        Sprite* basket = addPiece(this, kBaskets[i]);
        if (i == kWhiteBasketPiece) whiteBasketBack = basket;
        if (i == kColourBasketPiece) colourBasketBack = basket;
    }
}

void LaundryCleanUp::createClothes() {
    // Garments are added from index 0 up, while pickDirtyCloth searches from the last index down,
    // so the one added last, and lying on top, is tried first.
    for (int i = 0; i < kClothes; ++i)
        colourDirtyCloth[i] = createSprite(this, numbered(kColourDirtyPile.file, i + 1), at(kColourDirtyPile),
                                           kColourDirtyPile.z);
    for (int i = 0; i < kClothes; ++i)
        whiteDirtyCloth[i] =
            createSprite(this, numbered(kWhiteDirtyPile.file, i + 1), at(kWhiteDirtyPile), kWhiteDirtyPile.z);

    // The basket garments exist from the start but are hidden. dropDirtyCloth shows number i when
    // dirty garment i lands, so the basket fills garment by garment.
    auto basketCloth = [this](const Piece& pile, int i) {
        Sprite* cloth = createSprite(this, numbered(pile.file, i + 1), at(pile), pile.z);
        cloth->setScaleX(kBasketClothScaleX);
        cloth->setVisible(false);
        return cloth;
    };
    for (int i = kClothes - 1; i >= 0; --i) {
        colourBasketCloth[i] = basketCloth(kColourBasketPile, i);
        whiteBasketCloth[i] = basketCloth(kWhiteBasketPile, i);
    }

    // Shown by dropBasketLoad as garments go through the door. The pile shares one position and
    // depth, which lets a single saved place serve the whole heap when it is put back.
    auto drumCloth = [this](const Piece& pile, int i) {
        Sprite* cloth = createSprite(this, numbered(pile.file, i + 1), at(pile), pile.z);
        cloth->setScale(kDrumClothScale);
        cloth->setVisible(false);
        return cloth;
    };
    for (int i = kClothes - 1; i >= 0; --i) {
        whiteDrumCloth[i] = drumCloth(kWhiteDrumPile, i);
        colourDrumCloth[i] = drumCloth(kColourDrumPile, i);
    }
}

// Touch began

// One finger plays at a time: a new finger takes over, and the room's own began sends home what
// the last one held.

bool LaundryCleanUp::onTouchBegan(Touch* touch, Event*) {
    return finger.begin(touch, this, &LaundryCleanUp::touchBegan, nullptr);
}

void LaundryCleanUp::onTouchMoved(Touch* touch, Event*) {
    finger.move(touch, this, &LaundryCleanUp::touchMoved);
}

void LaundryCleanUp::onTouchEnded(Touch* touch, Event*) {
    finger.end(touch, this, &LaundryCleanUp::touchMoved, &LaundryCleanUp::touchEnded);
}

// Returns false when the touch belongs to the back button, before any garment is touched.
// Otherwise it claims the touch even if nothing was hit.
bool LaundryCleanUp::touchBegan(Touch* touch) {
    const Vec2 p = layerPoint(this, touch);
    const BackTap backTap = backButtonTouched(p);
    if (backTap == BackTap::Busy) softTap(); // the way out has started: the touch is only answered
    if (backTapUnclaimed(backTap)) return false;

    // A second finger while one holds a garment: the held one goes back first, so nothing is
    // left marked as held with no finger on it.
    releaseHeldGarments();

    // Power is tried before picking, and its result is not used. If the press starts a wash, the
    // phase flags have already changed when pickSomething runs, so the same touch cannot also lift
    // a basket load.
    pressPowerButton(p);
    // The id is stored only when something was picked, so a finger that holds nothing fails the id
    // test in touchMoved and touchEnded.
    if (pickSomething(p)) holdingTouchId = touch->getID();
    return true;
}

// Tries what the current stage allows: dirty garments while sorting, then the chosen basket while
// the door is open, then a washed load in the drum. Once a basket has been loaded its garments are
// marked kInDrum, so the basket test fails and the touch falls through to the drum.
bool LaundryCleanUp::pickSomething(const Vec2& p) {
    if (!isLoadingPhase) {
        for (int which : {kWhiteLoad, kColourLoad})
            if (pickDirtyCloth(load(which), p)) return true;
    }
    if (isLoadingPhase && !isMachineRunning) {
        // The choice sticks until the load is back or a drop misses, which keeps the other basket
        // out while one load is in progress. With no basket hit it stays 0 and only the drum is
        // tried.
        if (loadChoice == 0) chooseBasketToLoad(p);
        if (loadChoice == kWhiteLoad || loadChoice == kColourLoad) {
            if (pickBasketLoad(load(loadChoice), p)) return true;
        }
    }
    for (int which : {kWhiteLoad, kColourLoad})
        if (pickDrumLoad(load(which), p)) return true;
    return false;
}

// Starts the wash only if a colour is completely in the drum and the door stage is active.
// washingClothes sets the loaded count back to 0, so a later press stops at the count test until
// the next full load.
bool LaundryCleanUp::pressPowerButton(const Vec2& p) {
    if (!powerButton->getBoundingBox().containsPoint(p)) return false;
    if (whiteLoadedCount != kClothes && colourLoadedCount != kClothes) return false;
    log("POWER");
    playVocal("Washing machine On.mp3", 0);
    if (!isLoadingPhase || isMachineRunning) return false;

    if (hintOverlay) hintOverlay->HideArrowHint();
    powerButton->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f)));
    // Both flags change together before the wash is started; endWashCycle turns them back.
    isMachineRunning = true;
    isLoadingPhase = false;
    powerButton->setTexture("washing_machine_on.png");
    for (int which : {kWhiteLoad, kColourLoad}) {
        Load l = load(which);
        // Must be tested before washingClothes, which clears the count.
        if (l.loadedCount != kClothes) continue;
        washingClothes(which);
        // The Load is a local, so the callback keeps the address of the scene's own flag. The
        // action runs on this scene, which owns that flag. Nothing but createLayout sets it back
        // to 0.
        int* washed = &l.washed;
        runAction(
            Sequence::create(DelayTime::create(kWashedAfter), CallFunc::create([washed] { *washed = 1; })));
    }
    return true;
}

// There is one dragIndex and one saved place for both colours, so only one garment can be held at
// a time; touchBegan releases the old one first. The kHeld mark replaces kReady, which keeps the
// garment from being picked again.
void LaundryCleanUp::holdGarment(Sprite* garment, int index, int& dragging) {
    dragging = 1;
    dragIndex = index;
    garment->setOpacity(kHeld);
    savedZOrder = garment->getLocalZOrder();
    savedPosition = garment->getPosition();
}

// A hit needs the touch inside the garment's bounding box, the kReady mark and no garment of this
// colour in hand. Garments already sorted carry kInBasket and are skipped.
bool LaundryCleanUp::pickDirtyCloth(Load l, const Vec2& p) {
    for (int i = kClothes - 1; i >= 0; --i) {
        Sprite* g = l.dirty[i];
        if (!g->getBoundingBox().containsPoint(p) || g->getOpacity() != kReady || l.dragging != 0) continue;
        if (hintOverlay) hintOverlay->ShowArrowHint(l.values.pickHint, 0, 0, 0);
        playVocal("Tap Button.mp3", 0);
        // The sorting instruction is spoken once per colour, on its first pick.
        if (!l.sortVoicePlayed && g->getNumberOfRunningActions() == 0) {
            playVocal(kSortVoice, 0.2f);
            l.sortVoicePlayed = true;
        }
        holdGarment(g, i, l.dragging);
        return true;
    }
    return false;
}

// Only settles which colour is being loaded; the same touch then goes on to pickBasketLoad, which
// lifts the heap. Garments that are not kReady do not count, so a basket of washed clothes cannot
// be chosen again.
void LaundryCleanUp::chooseBasketToLoad(const Vec2& p) {
    for (int i = kClothes - 1; i >= 0; --i) {
        const Sprite* w = whiteBasketCloth[i];
        const Sprite* c = colourBasketCloth[i];
        if (w->getBoundingBox().containsPoint(p) && w->getOpacity() == kReady && isDraggingWhite == 0) {
            loadChoice = kWhiteLoad;
            return;
        }
        if (c->getBoundingBox().containsPoint(p) && c->getOpacity() == kReady && isDraggingColour == 0) {
            loadChoice = kColourLoad;
            return;
        }
    }
}

// The garment hit becomes the handle of the heap: it alone gets kHeld and dragIndex, and
// dragBasketLoad moves the others with it.
bool LaundryCleanUp::pickBasketLoad(Load l, const Vec2& p) {
    if (l.loadedCount > kClothes) return false;
    for (int i = kClothes - 1; i >= 0; --i) {
        Sprite* b = l.basket[i];
        if (!b->getBoundingBox().containsPoint(p) || b->getOpacity() != kReady || l.dragging != 0) continue;
        playVocal("Tap Button.mp3", 0);
        if (!l.loadVoicePlayed && b->getNumberOfRunningActions() == 0) {
            playVocal(l.values.loadVoice, 0.2f);
            l.loadVoicePlayed = true;
        }
        holdGarment(b, i, l.dragging);
        // Dragged garments move at depth 10, so the door at 11 stays in front and the heap seems
        // to pass behind it. Dropping or releasing the heap returns the door to 1.
        door->setLocalZOrder(11);
        return true;
    }
    return false;
}

// Works like pickBasketLoad, with one garment as the handle for the load. Visibility needs no
// test: washed is set only for a colour whose garments were all loaded, and so shown.
bool LaundryCleanUp::pickDrumLoad(Load l, const Vec2& p) {
    if (l.washed != 1) return false;
    for (int i = 0; i < kClothes; ++i) {
        Sprite* d = l.drum[i];
        if (!d->getBoundingBox().containsPoint(p) || d->getOpacity() != kReady || l.dragging != 0) continue;
        if (hintOverlay) hintOverlay->ShowArrowHint(l.values.pickHint, 0, 0, 0);
        playVocal("Tap Button.mp3", 0);
        holdGarment(d, i, l.dragging);
        door->setLocalZOrder(11);
        return true;
    }
    return false;
}

// Touch moved

void LaundryCleanUp::touchMoved(Touch* touch) {
    // Only the finger that picked the garment may move it.
    if (touch->getID() != holdingTouchId) return;
    const Vec2 p = layerPoint(this, touch) + kDragLift;
    // Calls each drag method for both colours and lets their own tests on phase, kHeld and
    // dragging pick the one that applies.
    for (int which : {kWhiteLoad, kColourLoad}) {
        Load l = load(which);
        dragDirtyCloth(l, p);
        dragBasketLoad(l, p);
        dragDrumLoad(l, p);
    }
}

void LaundryCleanUp::dragDirtyCloth(Load l, const Vec2& p) {
    if (isLoadingPhase || dragIndex < 0) return;
    Sprite* g = l.dirty[dragIndex];
    // The opacity shows that this garment, and not the basket or drum garment with the same index,
    // is the one in hand.
    if (g->getOpacity() != kHeld || l.dragging != 1) return;
    // Hidden during a drag so it does not sit in the way; touchEnded and releaseHeldGarments show
    // it again.
    backButton->setVisible(false);
    g->setLocalZOrder(10);
    g->setPosition(p);
}

void LaundryCleanUp::dragBasketLoad(Load l, const Vec2& p) {
    // A colour that has been washed is taken from the drum instead, so its basket heap no longer
    // moves.
    if (!isLoadingPhase || isMachineRunning || l.washed == 1 || dragIndex < 0) return;
    if (l.basket[dragIndex]->getOpacity() != kHeld || l.dragging != 1) return;
    backButton->setVisible(false);
    // The whole basket load travels as one heap; garments already in the drum stay where they are.
    for (int i = 0; i < kClothes; ++i) {
        if (l.basket[i]->getOpacity() == kInDrum) continue;
        l.basket[i]->setLocalZOrder(10);
        l.basket[i]->setPosition(p);
    }
}

void LaundryCleanUp::dragDrumLoad(Load l, const Vec2& p) {
    if (!isLoadingPhase || l.washed != 1 || dragIndex < 0) return;
    if (l.drum[dragIndex]->getOpacity() != kHeld || l.dragging != 1) return;
    backButton->setVisible(false);
    // Garments already back in the basket stay parked.
    for (int i = 0; i < kClothes; ++i) {
        if (isParked(l.drum[i])) continue;
        l.drum[i]->setLocalZOrder(10);
        l.drum[i]->setPosition(p);
    }
}

// Touch ended

void LaundryCleanUp::touchEnded(Touch* touch) {
    backButton->setVisible(true);
    const Vec2 w = touch->getLocation();
    log("Vec2(%.0f * POSX, %.0f * POSY)", w.x, w.y);
    if (hintOverlay) hintOverlay->HideArrowHint();

    // Another finger's end leaves the held garment to its own touch.
    const bool holder = touch->getID() == holdingTouchId;
    // Drops run only for the finger that holds something. They read dragIndex, so it is reset
    // after them, at the end of this method.
    if (dragIndex >= 0 && holder) {
        for (int which : {kWhiteLoad, kColourLoad}) {
            Load l = load(which);
            if (!isLoadingPhase) dropDirtyCloth(l);
            if (isLoadingPhase && !isMachineRunning && l.washed != 1 && l.dragging == 1) dropBasketLoad(l);
            if (isLoadingPhase && l.washed == 1 && l.dragging == 1) dropDrumLoad(l);
        }
    }

    // These checks run at each touch end and decide for themselves whether their stage is
    // complete. They follow the drops because they read the counts and flags the drops have just
    // changed.
    completeSorting();
    closeDoorOverLoad();
    finishWashing();
    if (holder) {
        dragIndex = -1;
        holdingTouchId = -1;
    }
}

// Uses the place saved by holdGarment. The kReady mark comes back too; without it the garment
// could not be picked again.
void LaundryCleanUp::putBack(Sprite* garment) {
    garment->setLocalZOrder(savedZOrder);
    garment->setPosition(savedPosition);
    garment->setOpacity(kReady);
}

// Judges the drop by the garment's box, which hangs above the finger, not by the touch point. The
// own basket is tested first, so a garment touching both rectangles counts as right. Only a clear
// hit on the other basket is answered as wrong; elsewhere the garment just goes home.
void LaundryCleanUp::dropDirtyCloth(Load l) {
    if (l.dragging != 1) return;
    l.dragging = 0;
    Sprite* g = l.dirty[dragIndex];
    const Rect box = g->getBoundingBox();
    if (box.intersectsRect(l.ownRect)) {
        playVocal("object Put.mp3", 0);
        g->runAction(Place::create(kParkedPosition));
        g->setOpacity(kInBasket);
        park(g);
        // The dirty sprite leaves the floor and its counterpart with the same index appears in the
        // basket, so one garment seems to move.
        Sprite* inBasket = l.basket[dragIndex];
        inBasket->setVisible(true);
        if (toolParticle) toolParticle->setPosition(inBasket->getPosition());
        completeParticle();
        Appriciation();
        ++l.basketCount;
    } else {
        if (box.intersectsRect(l.otherRect)) wrongAppriciation();
        putBack(g);
    }
}

// Can load a heap in parts. If one garment's box misses the door while the rest hit, the rest stay
// in the drum, the missed one returns to the basket, and loadedCount stays one short of kClothes.
// The door then stays open until a later drop brings the last one in.
void LaundryCleanUp::dropBasketLoad(Load l) {
    l.dragging = 0;
    // Each garment of the heap is judged by its own box.
    for (int i = kClothes - 1; i >= 0; --i) {
        Sprite* b = l.basket[i];
        if (b->getOpacity() == kInDrum) continue; // went in with an earlier part of the load
        if (b->getBoundingBox().intersectsRect(doorRect)) {
            playVocal("object Put.mp3", 0);
            b->setOpacity(kInDrum);
            // The sprite goes back to its basket place although it is now marked kInDrum, so that
            // the clean garment is already in position when dropDrumLoad brings it back.
            b->setPosition(savedPosition);
            b->setLocalZOrder(2);
            Sprite* inDrum = l.drum[i];
            inDrum->setVisible(true);
            if (toolParticle) toolParticle->setPosition(inDrum->getPosition());
            completeParticle();
            Appriciation();
            ++l.loadedCount;
        } else {
            // A miss clears the choice, so the next touch may start with either basket. When the
            // load is complete the choice stays, and closeDoorOverLoad relies on it.
            loadChoice = 0;
            b->setLocalZOrder(2);
            b->setPosition(savedPosition);
            b->setOpacity(kReady);
        }
    }
    door->setLocalZOrder(1);
}

// The reverse of dropBasketLoad: each garment that reaches its own basket is parked and its basket
// sprite shows in its place, while the others return to the drum. A partly returned load can be
// finished with further drags.
void LaundryCleanUp::dropDrumLoad(Load l) {
    l.dragging = 0;
    for (int i = kClothes - 1; i >= 0; --i) {
        Sprite* d = l.drum[i];
        if (isParked(d)) continue; // already back in the basket
        const Rect box = d->getBoundingBox();
        if (box.intersectsRect(l.ownRect)) {
            playVocal("object Put.mp3", 0);
            d->runAction(Place::create(kParkedPosition));
            park(d);
            Sprite* inBasket = l.basket[i];
            // Marked kInBasket and not kReady, so a washed garment cannot be picked for a second
            // wash.
            inBasket->setOpacity(kInBasket);
            if (toolParticle) toolParticle->setPosition(inBasket->getPosition());
            completeParticle();
            // This counter held the sorted garments earlier; completeSorting set it to 0, so here
            // it counts washed ones.
            ++l.basketCount;
            // Only a whole load counts as back: the other basket waits for it.
            if (l.basketCount == kClothes) {
                loadChoice = 0;
                l.returned = true;
            }
        } else {
            if (box.intersectsRect(l.otherRect)) wrongAppriciation();
            putBack(d);
        }
    }
    door->setLocalZOrder(1);
}

// Ends the sorting stage once both baskets are full, and opens the door.
void LaundryCleanUp::completeSorting() {
    if (isLoadingPhase || whiteBasketCount != kClothes || colourBasketCount != kClothes) return;
    for (Sprite* first : {whiteBasketCloth[0], colourBasketCloth[0]}) {
        auto* burst = ParticleSystemQuad::create("ToolCompleteParticle.plist");
        // The burst is only decoration, so a failed load skips it and the stage still changes.
        if (!burst) continue;
        burst->setPosition(first->getPosition());
        addChild(burst, 1000);
        burst->runAction(
            Sequence::create(DelayTime::create(1.0f), CallFunc::create([burst] { burst->stopSystem(); })));
    }
    if (hintOverlay) hintOverlay->ShowArrowHint(kDoorHint, 0, 0, 0);
    playVocal("sparkel.mp3", 0);
    // Cleared for two reasons: the same counters later count the washed garments coming back, and
    // full counts left here would make a load seem returned too early.
    whiteBasketCount = colourBasketCount = 0;
    isLoadingPhase = true;
    swapDoorPicture("Washing machine door open.mp3", "washing_machine_door_opan.png");
}

// Closes the door once per colour, when its last garment is in. doorClosed stays true afterwards,
// so further touch ends before the power press do not replay the sound and picture change.
void LaundryCleanUp::closeDoorOverLoad() {
    if (!isLoadingPhase || isMachineRunning) return;
    for (int which : {kWhiteLoad, kColourLoad}) {
        Load l = load(which);
        if (loadChoice != which || l.loadedCount != kClothes || l.doorClosed) continue;
        l.doorClosed = true;
        if (hintOverlay) hintOverlay->ShowArrowHint(kPowerHint, 0, 0, 0);
        swapDoorPicture("Washing mashine door close.mp3", "washing_machine_door_close.png");
        return;
    }
}

// The actions have zero length, so the change looks immediate, with the sound started just before
// the new picture. The callback keeps sound as a bare pointer, so pass a string literal or
// something else that outlives the action.
void LaundryCleanUp::swapDoorPicture(const char* sound, const char* picture) {
    door->runAction(Sequence::create(FadeOut::create(0), CallFunc::create([sound] { playEffectOnce(sound); }),
                                     ImageChange::create(picture), FadeIn::create(0)));
}

// Runs after both colours have returned. Both flags stay true, so a second touch end getting here
// would start a second finish; touches are therefore disabled before the wait begins and enabled
// again just before leaving.
void LaundryCleanUp::finishWashing() {
    if (!whiteReturned || !colourReturned) return;
    Touch_Disable();
    playEffectOnce("sparkel.mp3");
    runAction(Sequence::create(CallFunc::create([] {}), DelayTime::create(kFinishWait),
                               CallFunc::create([this] { Touch_Enable(); }),
                               CallFunc::create([this] { completednredirect(); })));
    log("Washing has been Done");
}

// Returns a held garment or heap to where it was picked, without judging a drop. The kHeld mark on
// the three sprites sharing dragIndex tells which stage it came from. Does nothing if no garment
// is in hand.
void LaundryCleanUp::releaseHeldGarments() {
    if (dragIndex < 0) return;
    for (int which : {kWhiteLoad, kColourLoad}) {
        Load l = load(which);
        if (l.dragging != 1) continue;
        l.dragging = 0;
        if (!isLoadingPhase && l.dirty[dragIndex]->getOpacity() == kHeld) putBack(l.dirty[dragIndex]);
        if (l.basket[dragIndex]->getOpacity() == kHeld) putBackBasketLoad(l);
        if (l.drum[dragIndex]->getOpacity() == kHeld) putBackDrumLoad(l);
    }
    backButton->setVisible(true);
    dragIndex = -1;
    holdingTouchId = -1;
}

void LaundryCleanUp::putBackBasketLoad(Load l) {
    // As after a missed drop, the child may choose either basket again.
    loadChoice = 0;
    for (int i = 0; i < kClothes; ++i) {
        Sprite* b = l.basket[i];
        if (b->getOpacity() == kInDrum) continue;
        b->setLocalZOrder(2);
        b->setPosition(savedPosition);
        b->setOpacity(kReady);
    }
    door->setLocalZOrder(1);
}

// Garments already returned are parked and must stay there; putting them back would show them in
// the drum and the basket at once.
void LaundryCleanUp::putBackDrumLoad(Load l) {
    for (int i = 0; i < kClothes; ++i)
        if (!isParked(l.drum[i])) putBack(l.drum[i]);
    door->setLocalZOrder(1);
}

// The wash cycle

void LaundryCleanUp::washingClothes(int which) {
    // Needed because load() would treat an unknown value as white.
    if (which != kWhiteLoad && which != kColourLoad) return;
    Load l = load(which);

    playVocal("leave it for some time.mp3", 0);
    playVocal("Wait until the cloths dry off.mp3", 2);

    // Set anew for each wash, so the second load counts from 20 again.
    countdown = kCountdownStart;
    // Started in a delayed callback so that it begins with the first tick; the id is kept for
    // endWashCycle to stop the sound.
    runAction(Sequence::create(DelayTime::create(kCycleStartsAfter), CallFunc::create([this] {
                                   runSoundId = AudioEngine::getInstance().playEffect(
                                       "Washing mashine run.mp3", false, 1.0f, 0.0f, 1.0f);
                               })));
    runAction(Sequence::create(DelayTime::create(kCycleStartsAfter),
                               Repeat::create(Sequence::create(CallFunc::create([this] { countdownTick(); }),
                                                               DelayTime::create(kTickEvery)),
                                              kCountdownStart)));

    // Paired with the Touch_Enable at the end of the sequence below. Touches stay off for the
    // whole cycle because the flags and garments are in between stages.
    Touch_Disable();

    // The water rises from 0.5 to 1.5 s, stands until 6.5 s and is gone at 7 s.
    water->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(1.0f, 1.0f, 1.0f),
                                      DelayTime::create(5.0f), ScaleTo::create(0.5f, 1.0f, 0.0f)));
    // Both bubbles grow from 1 to 2 s, turn one way and back until 6 s, and vanish at 6.5 s. They
    // turn in opposite directions.
    bubble1->runAction(Sequence::create(DelayTime::create(1.0f), ScaleTo::create(1.0f, 1.0f),
                                        RotateBy::create(2.0f, 360), RotateBy::create(2.0f, -360),
                                        ScaleTo::create(0.5f, 0.0f)));
    bubble2->runAction(Sequence::create(DelayTime::create(1.0f), ScaleTo::create(1.0f, 1.0f),
                                        RotateBy::create(2.0f, -360), RotateBy::create(2.0f, 360),
                                        ScaleTo::create(0.5f, 0.0f)));

    for (int i = 0; i < kClothes; ++i)
        spinDrumCloth(l, i);
    // The garments are still in the drum, but the count has done its work. At 0 it blocks another
    // power press and stops the idle help from pointing at the button.
    l.loadedCount = 0;

    // endWashCycle comes before Touch_Enable, so the first touch accepted already finds the door
    // stage active.
    runAction(Sequence::create(DelayTime::create(kBringOutAfter),
                               SoundAction::create("Bring these cloths out.mp3", kBringOutVoiceLength, 0),
                               CallFunc::create([this] { endWashCycle(); }),
                               CallFunc::create([this] { Touch_Enable(); })));
}

void LaundryCleanUp::spinDrumCloth(Load l, int i) {
    Sprite* d = l.drum[i];
    // The garment turns once each way, from 2 to 4 s and from 4 to 6 s, so it ends at its starting
    // angle. The last scale is 0.7 for both colours, the same as kDrumClothScale, which restores
    // its size for the hit tests that follow.
    d->runAction(Sequence::create(
        DelayTime::create(2.0f),
        Spawn::create(RotateBy::create(2.0f, 360),
                      Sequence::create(ScaleTo::create(1.0f, 0.5f),
                                       ScaleTo::create(1.0f, l.values.spinScaleX, l.values.spinScaleY))),
        Spawn::create(RotateBy::create(2.0f, -360),
                      Sequence::create(ScaleTo::create(1.0f, 0.5f), ScaleTo::create(1.0f, 0.7f, 0.7f))),
        DelayTime::create(0.5f)));
    // The clean picture arrives at 5 s, in the middle of the second turn, when the garment has
    // just shrunk to half scale, so the swap is hardly noticed.
    d->runAction(Sequence::create(DelayTime::create(5.0f),
                                  ImageChange::create(numbered(l.values.drumCleanFile, i + 1), 0)));
    // Invisible now: it shows again when the clean garment comes back.
    l.basket[i]->setTexture(numbered(l.values.basketCleanFile, i + 1));
}

// Called by the repeating action in washingClothes; lowers the number first, then shows it with a
// tick sound.
void LaundryCleanUp::countdownTick() {
    --countdown;
    if (countdown < 0) {
        timerLabel->setVisible(false);
        AudioEngine::getInstance().stopEffect(runSoundId);
        return;
    }
    timerLabel->setVisible(true);
    timerLabel->setString(std::to_string(countdown));
    playEffectOnce("clock timer.mp3");
}

// Returns to the door stage. With the colour's washed mark now 1, the same flags that allowed
// loading now allow its drum load to be picked.
void LaundryCleanUp::endWashCycle() {
    isLoadingPhase = true;
    isMachineRunning = false;
    door->runAction(ImageChange::create("washing_machine_door_opan.png"));
    powerButton->setTexture("washing_machine_off.png");
    // The machine is off: its display goes dark and its running sound stops with it.
    timerLabel->setVisible(false);
    AudioEngine::getInstance().stopEffect(runSoundId);
}

// Idle help: what a stuck child can do next, in the order it is pointed at. Nothing while a garment
// is held or the machine runs.
void LaundryCleanUp::idleSteps(std::vector<IdleStep>& out) const {
    // Both the index and the per-colour marks are tested, so nothing is suggested while something
    // is in hand.
    if (dragIndex >= 0 || isDraggingWhite != 0 || isDraggingColour != 0 || isMachineRunning) return;
    // All three tests matter: basket and drum garments are kReady while still hidden, and a drum
    // garment can keep kReady after it has been parked in its basket.
    const auto ready = [](const Sprite* g) {
        return g->getOpacity() == kReady && g->isVisible() && !isParked(g);
    };
    // Listed first, since a full drum leaves the power button as the next thing to do.
    if (isLoadingPhase && (whiteLoadedCount == kClothes || colourLoadedCount == kClothes))
        out.push_back({powerButton});
    for (int i = kClothes - 1; i >= 0 && !isLoadingPhase; --i) {
        if (ready(whiteDirtyCloth[i])) out.push_back({whiteDirtyCloth[i], kSortVoice});
        if (ready(colourDirtyCloth[i])) out.push_back({colourDirtyCloth[i], kSortVoice});
    }
    for (int i = kClothes - 1; i >= 0 && isLoadingPhase; --i) {
        // Mirrors the picking rule: with no choice made, both baskets are offered; with one load
        // in progress, the other basket is left out.
        if (loadChoice != kColourLoad && ready(whiteBasketCloth[i]))
            out.push_back({whiteBasketCloth[i], "Put the white cloths into the machine.mp3"});
        if (loadChoice != kWhiteLoad && ready(colourBasketCloth[i]))
            out.push_back({colourBasketCloth[i], "put the colored cloths into the machine.mp3"});
    }
    for (int i = 0; i < kClothes; ++i) {
        // washed stays 1 after the load is back, so it is the parked test in ready that ends these
        // suggestions.
        if (whiteWashed == 1 && ready(whiteDrumCloth[i]))
            out.push_back({whiteDrumCloth[i], "Bring these cloths out.mp3"});
        if (colourWashed == 1 && ready(colourDrumCloth[i]))
            out.push_back({colourDrumCloth[i], "Bring these cloths out.mp3"});
    }
}

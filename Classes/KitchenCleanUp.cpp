/*
 * Runs a kitchen-tidying scene in which a finger carries things to their places, wipes dirt with a
 * towel, opens a tap and turns off a stove. Tables supply the pictures and positions from which
 * createLayout builds the sprites. A sprite's opacity doubles as its state: kFree can be picked
 * up, kHeld is in hand or used, kDone is placed and kWashed marks the sink plate as ready.
 * touchBegan claims a thing, touchMoved drags or wipes, and touchEnded drops it. The drops raise
 * counters that allTasksDone compares before endCheck leaves the scene.
 */
#include "KitchenCleanUp.h"

#include "GameApplication.h"
#include "SceneHelpers.h"
#include "SoundAction.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

using namespace engine;

// Ties this class to entry 1 of the scene table: if that table is reordered, the build stops here.
static_assert(std::string_view(kActivityScenes[1].className) == "KitchenCleanUp");

namespace {

using ItemKind = KitchenCleanUp::ItemKind;

// The tables hold design coordinates, and windowPoint converts them when a sprite is made. For the
// rack plates the file is a printf pattern that has to be filled in first.
struct PlacedPicture {
    const char* file;
    DesignPoint at;
    int z;
};

// Fixed scenery, in the table's order; created interleaved with the rest (createLayout).
// clang-format off
constexpr PlacedPicture kPlatform      {"plate-form.png",          {237, 428, -1}, 0};
constexpr PlacedPicture kDoor1Inner    {"door_1_ineer.png",        {416, 625, -1}, 0};
constexpr PlacedPicture kDoor1Frame    {"door_1_close.png",        {418, 626, -1}, 2};
constexpr PlacedPicture kDoor2Inner    {"door_2_iner.png",         {232, 607, -1}, 0};
constexpr PlacedPicture kDoor3Inner    {"door_3_iner.png",         {404, 288, -1}, 0};
constexpr PlacedPicture kSinkInner     {"washBasin_ineer.png",     {353, 417, -1}, 0};
constexpr PlacedPicture kSinkFront     {"washbasin_kitchen.png",   {358, 409, -1}, 2};
constexpr PlacedPicture kStove         {"stove.png",               {172, 384, -1}, 0};
constexpr PlacedPicture kSecondKnob    {"stove_btn_2.png",         {226, 391, -1}, 0};
constexpr PlacedPicture kBurners[] = {
    {"stove_main_1.png", {131, 417, -1}, 0}, // the stove step's burst is placed here
    {"stove_main_2.png", {200, 426, -1}, 0},
};
constexpr PlacedPicture kTable         {"table.png",               {458, 102},     0};
constexpr PlacedPicture kSideBasin     {"washbasin2.png",          {902, 287, +1}, 5};
// clang-format on
constexpr float kSecondKnobRotation = 90;

// Cupboard doors, in the table's order: open at the start, closed later by swapping visibility.
struct DoorRow {
    // A pointer to member lets one loop store each new door in the field its row names.
    Sprite* KitchenCleanUp::*member;
    PlacedPicture picture;
    bool shown;
};

// Places where tidied things appear. Rack plates are numbered 5 down to 1 in creation order.
constexpr PlacedPicture kRackPlateAt{"plate_%d.png", {385, 603, -1}, 0};
constexpr int kRackPlateOrder[] = {5, 4, 3, 2, 1};
// Plates 2 and 1 start hidden: they mark the places where the floor plate and the sink plate will
// appear.
constexpr int kFirstShownRackPlate = 3; // plates 3 to 5 are on the rack at the start

struct TargetRow {
    PlacedPicture picture;
    float scale;
};
// Row i is the slot of item kFirstFood + i, so the order here has to match the order of the foods
// in kItemRows.
constexpr TargetRow kFridgeSlotRows[] = {
    {{"friti_1.png", {707, 347}, 2}, 0.6f},
    {{"friti_2.png", {705, 334}, 2}, 0.6f},
    {{"friti_3.png", {708, 326}, 2}, 0.6f},
};
// These shelf pictures are hidden at first. Their positions already serve as drop targets, and
// placeItem makes them visible when the real item arrives.
constexpr PlacedPicture kShelfMixer{"mixer.png", {390, 294, -1}, 1};
constexpr PlacedPicture kShelfGlass{"glass.png", {234, 571, -1}, 1};
constexpr PlacedPicture kShelfGlass2{"glass-2.png", {217, 582, -1}, 0};

// Working objects.
constexpr PlacedPicture kFridge{"friz_opan.png", {667, 386}, 2};
constexpr PlacedPicture kTap{"washBasin_nal.png", {332, 455, -1}, 0};
constexpr PlacedPicture kSinkPlate{"plate.png", {357, 408, -1}, 0};
constexpr PlacedPicture kSinkDirt{"dust.png", {357, 408, -1}, 0};
constexpr float kSinkScale = 0.6f;
constexpr PlacedPicture kFloorPlate{"plate.png", {373, 77}, 1};
constexpr PlacedPicture kFloorDirt{"dust.png", {365, 77}, 1};
constexpr PlacedPicture kWater{"water_1.png", {347, 454, -1}, 2};
constexpr PlacedPicture kKnob{"stove_btn_1.png", {164, 381, -1}, 0};
// There is no picture file here, because the flicker animation supplies the frames.
constexpr PlacedPicture kFlame{nullptr, {131, 415, -1}, 1};
constexpr float kFlameScaleY = 1.3f;
// Moved up from y 43 so that all of the bin is inside the window; its drop strip moved with it.
constexpr PlacedPicture kDustbin{"dust_bin_opan.png", {861, 90, +1}, 5};
constexpr float kDustbinAwayY = -143;
constexpr PlacedPicture kTowel{"towel_kitchen.png", {610, 110}, 0};

// The items, in the order that decides which one a touch picks. Stains and rubbish are the pattern
// "dust_%d.png" with `dust`; the others have their own picture.
struct ItemRow {
    int dust; // 0: `file`
    const char* file;
    DesignPoint at;
    int z;
    ItemKind kind;
};
// clang-format off
constexpr ItemRow kItemRows[KitchenCleanUp::kItems] = {
    { 2, nullptr, {699,  88},     3, ItemKind::Rubbish},
    { 3, nullptr, { 74, 121},     3, ItemKind::Rubbish},
    { 4, nullptr, { 57, 715, -1}, 3, ItemKind::Rubbish},
    { 5, nullptr, {177, 722, -1}, 3, ItemKind::Rubbish},
    { 6, nullptr, {685, 589},     4, ItemKind::Rubbish},
    { 8, nullptr, {598, 699},     3, ItemKind::Stain},
    { 9, nullptr, {301, 724, -1}, 3, ItemKind::Stain},
    {10, nullptr, {874, 649},     3, ItemKind::Stain},
    {11, nullptr, {625,  40},     3, ItemKind::Stain},   // moved up from y 11 to be wholly inside the window
    {12, nullptr, {813, 168},     3, ItemKind::Rubbish},
    {13, nullptr, {704, 170},     3, ItemKind::Rubbish},
    {14, nullptr, {504, 254},     3, ItemKind::Rubbish},
    {15, nullptr, {588, 401},     4, ItemKind::Stain},
    {16, nullptr, {156,  85},     3, ItemKind::Rubbish},
    {17, nullptr, { 16, 109},     3, ItemKind::Rubbish},
    {18, nullptr, {146, 132},     3, ItemKind::Rubbish},
    {19, nullptr, { 22,  71},     3, ItemKind::Rubbish},
    {20, nullptr, {597, 152},     3, ItemKind::Rubbish},
    {21, nullptr, {121, 109},     3, ItemKind::Rubbish},
    {22, nullptr, {890,  78},     3, ItemKind::Stain},
    {23, nullptr, {199,  40},     3, ItemKind::Stain},   // moved up from y 23 to be wholly inside the window
    {25, nullptr, {464, 107},     4, ItemKind::Rubbish},
    {26, nullptr, {448, 137},     3, ItemKind::Stain},
    {27, nullptr, {195, 154},     3, ItemKind::Rubbish},
    {28, nullptr, { 98,  65},     3, ItemKind::Rubbish},
    { 0, "friti_1.png",    {762, 121}, 2, ItemKind::Food},
    { 0, "friti_2.png",    {295, 109}, 2, ItemKind::Food},
    { 0, "friti_3.png",    {516,  90}, 3, ItemKind::Food},
    { 0, "brad-maker.png", {413, 202}, 2, ItemKind::BreadMaker},
    { 0, "mixer.png",      {352, 190}, 3, ItemKind::Mixer},
    // Moved from (538, 203), where the jar, a banana peel and the fridge hid it, onto the counter.
    { 0, "glass.png",      {410, 490}, 0, ItemKind::Glass},
    { 0, "glass-2.png",    {508, 184}, 0, ItemKind::Glass},
};
// clang-format on
constexpr int kFirstFood = 25, kBreadMakerItem = 28, kMixerItem = 29, kFirstGlass = 30;

// Counts the rows of one kind at compile time, so the asserts below keep the table and the class
// constants in step. With 17 rubbish rows, for example, kRubbish has to be 17; otherwise
// allTasksDone would wait for a total that cannot be reached.
constexpr int countKind(ItemKind kind) {
    int n = 0;
    for (const ItemRow& row : kItemRows)
        n += row.kind == kind;
    return n;
}
static_assert(countKind(ItemKind::Rubbish) == KitchenCleanUp::kRubbish);
static_assert(countKind(ItemKind::Stain) == KitchenCleanUp::kStains);
static_assert(countKind(ItemKind::Food) == KitchenCleanUp::kFoods);
static_assert(countKind(ItemKind::Glass) == KitchenCleanUp::kGlasses);
// The items are created in slices that begin at these indices, and the drop rules find foods and
// glasses by them. Inserting a row above a slice shifts it, and this assert then stops the build.
static_assert(kItemRows[kFirstFood].kind == ItemKind::Food &&
              kItemRows[kBreadMakerItem].kind == ItemKind::BreadMaker &&
              kItemRows[kMixerItem].kind == ItemKind::Mixer &&
              kItemRows[kFirstGlass].kind == ItemKind::Glass);

// Effects and hints.
constexpr const char* kArrowPicture = "Common_ArrowIndication.png";
constexpr int kArrowZ = 10;
// Indexed by the arrow numbers in kKindHints and kDirtHints. The arrows turned by 90 or -90 (5 to
// 8, 11 and 12) are those whose hint rows have vertical set to false, so they bob sideways.
constexpr float kArrowRotation[KitchenCleanUp::kArrows] = {0, 0, 0, 0, 0, 90, -90, 90, 90, 0, 0, 90, -90, 0};
constexpr DesignPoint kPhaseParticleAt{512, 384};
constexpr int kPhaseParticleZ = 1001;
// Widened from 50 x 50 so a finger finds it: 60 x 60 on screen after the layer's 0.8 squeeze.
constexpr float kKnobRectWidth = 75, kKnobRectHeight = 60;
// The strip above the dustbin's mouth, 47 higher than first drawn, with the bin.
constexpr DesignPoint kBinRectOrigin{780, 137, +1};
constexpr float kBinRectWidth = 200, kBinRectHeight = 50;

// Rule positions.
constexpr DesignPoint kWaterDrainAt{347, 404, -1};
constexpr DesignPoint kBreadDropPoint{31, 352, -1};
constexpr DesignPoint kBreadPlace{46, 374, -1};
constexpr float kHeldLift = -50; // plus I5_Width: a held thing rides 82 above the finger
constexpr Vec2 kFloorDirtTowelOffset{0, 30};
constexpr int kHeldZ = 10, kTowelHeldZ = 15, kFridgeClosedZ = 3;
// Each towel move over dirt takes 5 off its opacity, and a rest of 9 or less becomes 0. From 255,
// 49 strokes leave 10 and the 50th leaves 5, which is cleared. Because the limit is larger than
// the stroke, the next subtraction starts from at least 10 and the 8-bit value cannot wrap.
constexpr uint8_t kWipeStroke = 5, kWipedAway = 9;

// Hints by the kind of the held item.
struct KindHint {
    ItemKind kind;
    int arrow;
    DesignPoint at;
    bool vertical;
};
constexpr KindHint kKindHints[] = {
    {ItemKind::Rubbish, 0, {850, 180, +1}, true}, {ItemKind::Glass, 1, {230, 640, -1}, true},
    {ItemKind::Food, 12, {630, 340}, false},      {ItemKind::BreadMaker, 10, {40, 440, -1}, true},
    {ItemKind::Mixer, 11, {490, 310, -1}, false},
};

// Hints at the dirt left when the towel is picked up; item -1 is the floor plate's dirt.
struct DirtHint {
    int item;
    int arrow;
    DesignPoint at;
    bool vertical;
};
// The rows cover the eight stains by their index in kItemRows, plus the floor dirt. Moving a stain
// in that table means changing its index here too.
constexpr DirtHint kDirtHints[] = {
    {19, 2, {900, 150}, true},     {20, 3, {200, 90}, true},  {22, 4, {450, 190}, true},
    {8, 5, {710, 40}, false},      {7, 6, {800, 660}, false}, {5, 7, {670, 710}, false},
    {6, 8, {370, 720, -1}, false}, {12, 9, {580, 460}, true}, {-1, 13, {360, 140}, true},
};

// Eight stains plus one make nine. wipeFloorDirt and dustOpacityChange raise the same counter
// towards this total.
constexpr int kTasksWiped = KitchenCleanUp::kStains + 1; // the stains and the floor plate's dirt

Vec2 heldPosition(const Vec2& finger) { return finger + Vec2(0, static_cast<float>(I5_Width) + kHeldLift); }

// A row with a null file gives an empty sprite that is still placed and added to the parent like
// the others.
Sprite* addPicture(Node* parent, const PlacedPicture& picture) {
    Sprite* sprite = picture.file ? Sprite::create(picture.file) : Sprite::create();
    sprite->setPosition(windowPoint(picture.at));
    parent->addChild(sprite, picture.z);
    return sprite;
}

} // namespace

Scene* KitchenCleanUp::createScene() { return createSceneWithLayer<KitchenCleanUp>(); }

KitchenCleanUp* KitchenCleanUp::create() { return createObject<KitchenCleanUp>(); }

// The index is not checked, so callers must pass 0 to kItems - 1; in particular, they must rule
// out a draggedIndex of -1 first.
KitchenCleanUp::ItemKind KitchenCleanUp::kindOf(int index) { return kItemRows[index].kind; }

// Exact comparison works because things are parked by assigning this same constant, not by adding
// up movements.
bool KitchenCleanUp::isParked(const Node* node) { return node->getPosition() == kParkedPosition; }

Vec2 KitchenCleanUp::breadDropPoint() { return windowPoint(kBreadDropPoint); }
Vec2 KitchenCleanUp::breadPlace() { return windowPoint(kBreadPlace); }
Vec2 KitchenCleanUp::dustbinHome() { return windowPoint(kDustbin.at); }
// Only y differs from the home position, so the bin slides straight down and comes back the same
// way.
Vec2 KitchenCleanUp::dustbinAway() { return windowPoint({kDustbin.at.x, kDustbinAwayY, kDustbin.at.offset}); }

// Set-up

void KitchenCleanUp::createLayout() {
    createScenery();
    createWorkingObjects();
    createEffectsAndHints();

    // The counters start at zero to match the untouched room. The dragged index starts at -1
    // because 0 is a real item.
    touchPoint = Vec2::ZERO;
    draggedIndex = -1;
    savedZ = 0;
    savedPos = Vec2::ZERO;
    towelHeld = plateDrag = 0;
    glassesPlaced = fruitsPlaced = trashBinned = mixerPlaced = breadPlaced = 0;
    stoveOff = sinkSteps = wipedCount = platesDone = phase = 0;
}

void KitchenCleanUp::createScenery() {
    createSprite(this, kPlatform.file, windowPoint(kPlatform.at), kPlatform.z);

    // Open and closed doors are all created now at their final places. Closing a cupboard later
    // only swaps visibility, so every picture of a cupboard has to be switched together.
    const DoorRow cupboard1[] = {
        {&KitchenCleanUp::door1Closed, {"door_1_close-2.png", {416, 626, -1}, 2}, false},
        {&KitchenCleanUp::door1Open, {"door_1_opan.png", {416, 626, -1}, 2}, true},
    };
    const DoorRow cupboard2[] = {
        {&KitchenCleanUp::door2Closed, {"door_2_close.png", {232, 607, -1}, 2}, false},
        {&KitchenCleanUp::door2Open, {"door_2_opan.png", {232, 607, -1}, 2}, true},
        {&KitchenCleanUp::door2Open2, {"door_2_opan-2.png", {232, 607, -1}, 2}, true},
    };
    const DoorRow cupboard3[] = {
        {&KitchenCleanUp::door3Closed, {"door_3_close.png", {404, 288, -1}, 2}, false},
        {&KitchenCleanUp::door3Open, {"door_3_opan.png", {404, 288, -1}, 2}, true},
        {&KitchenCleanUp::door3Open2, {"door_3_opan-2.png", {404, 288, -1}, 2}, true},
    };
    // Besides adding the sprites, this fills the door fields, which the drop methods use without a
    // null check.
    auto addDoors = [this](const DoorRow* rows, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            Sprite* door = addPicture(this, rows[i].picture);
            door->setVisible(rows[i].shown);
            this->*rows[i].member = door;
        }
    };
    addPicture(this, kDoor1Inner);
    addPicture(this, kDoor1Frame);
    addDoors(cupboard1, std::size(cupboard1));
    addPicture(this, kDoor2Inner);
    addDoors(cupboard2, std::size(cupboard2));
    addPicture(this, kDoor3Inner);
    addDoors(cupboard3, std::size(cupboard3));

    char file[32];
    // Number n goes to rackPlate[n - 1]: 5 makes plate_5.png in slot 4, and 1 makes plate_1.png in
    // slot 0, the sink plate's target.
    for (int n : kRackPlateOrder) {
        std::snprintf(file, sizeof file, kRackPlateAt.file, n);
        // The row points into the local buffer, which the next pass overwrites, so it serves for
        // this call only.
        Sprite* plate = addPicture(this, {file, kRackPlateAt.at, kRackPlateAt.z});
        plate->setVisible(n >= kFirstShownRackPlate);
        rackPlate[n - 1] = plate;
    }
}

// The sprite is stored under its table index whatever the order of creation, so kindOf and the
// hint tables can use the same number. A non-zero dust number selects the pattern: row 0 has 2 and
// gets dust_2.png.
void KitchenCleanUp::createItem(int index) {
    const ItemRow& row = kItemRows[index];
    char file[32];
    if (row.dust)
        std::snprintf(file, sizeof file, "dust_%d.png", row.dust);
    else
        std::snprintf(file, sizeof file, "%s", row.file);
    Sprite* item = addPicture(this, {file, row.at, row.z});
    item->setOpacity(kFree);
    items[index] = item;
}

void KitchenCleanUp::createWorkingObjects() {
    // The items are made in slices between the pieces of furniture. Loops over the whole items
    // array may run only after the glasses, the last slice, exist.
    for (int i = 0; i < kFirstFood; ++i)
        createItem(i);

    fridge = addPicture(this, kFridge);
    for (int i = kFirstFood; i < kFirstFood + kFoods; ++i)
        createItem(i);
    for (int i = 0; i < kFridgeSlots; ++i) {
        fridgeSlot[i] = addPicture(this, kFridgeSlotRows[i].picture);
        fridgeSlot[i]->setScale(kFridgeSlotRows[i].scale);
        fridgeSlot[i]->setVisible(false);
    }
    createItem(kBreadMakerItem);
    createItem(kMixerItem);
    shelfMixer = addPicture(this, kShelfMixer);
    shelfMixer->setVisible(false);

    addPicture(this, kSinkInner);
    tap = addPicture(this, kTap);
    // kFree here means that the tap has not been opened yet; turnTapOn changes it to kHeld for
    // good.
    tap->setOpacity(kFree);
    addPicture(this, kSinkFront);
    sinkPlate = addPicture(this, kSinkPlate);
    sinkPlate->setScale(kSinkScale);
    sinkPlate->setOpacity(kFree);
    sinkDirt = addPicture(this, kSinkDirt);
    sinkDirt->setScale(kSinkScale);
    floorPlate = addPicture(this, kFloorPlate);
    floorPlate->setOpacity(kFree);
    floorDirt = addPicture(this, kFloorDirt);
    floorDirt->setOpacity(255);
    water = addPicture(this, kWater);
    // With the anchor at the top edge, the stream grows downwards out of the tap when it is scaled
    // up. At scale 0 it cannot be seen until then.
    water->setAnchorPoint({0.5f, 1.0f});
    water->setScale(0.0f);

    addPicture(this, kStove);
    knob = addPicture(this, kKnob);
    knob->setOpacity(kFree);
    knob->setRotation(0);
    addPicture(this, kSecondKnob)->setRotation(kSecondKnobRotation);

    flame = addPicture(this, kFlame);
    flame->setScale(1.0f, kFlameScaleY);
    auto* flicker = Animation::createWithFiles({"flame_1.png", "flame_2.png"}, 0.2f);
    flame->runAction(RepeatForever::create(Animate::create(flicker)));
    // The sound loops, so its id is kept for turnStoveOff, which needs it to stop the right
    // effect.
    stoveSoundId = AudioEngine::getInstance().playEffect("stove sound.mp3", true, 1.0f, 0.0f, 1.0f);

    for (const PlacedPicture& burner : kBurners)
        addPicture(this, burner);
    addPicture(this, kTable);

    for (int i = kFirstGlass; i < kFirstGlass + kGlasses; ++i)
        createItem(i);
    shelfGlass = addPicture(this, kShelfGlass);
    shelfGlass->setVisible(false);
    shelfGlass2 = addPicture(this, kShelfGlass2);
    shelfGlass2->setVisible(false);

    dustbin = addPicture(this, kDustbin);
    towel = addPicture(this, kTowel);
    towel->setOpacity(kFree);
    // The pulse draws attention to the towel and goes on until wipeWithTowel finds that the last
    // dirt is gone.
    towel->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 0.9f), ScaleTo::create(0.5f, 1.0f))));
    addPicture(this, kSideBasin);
}

void KitchenCleanUp::createEffectsAndHints() {
    createBackButton();
    createToolParticle();

    phaseParticle = ParticleSystemQuad::create("PhaseCompleteParticle.plist");
    if (phaseParticle) {
        phaseParticle->setStartColor(randomOpaqueColour());
        phaseParticle->setEndColor(randomOpaqueColour());
        phaseParticle->setPosition(windowPoint(kPhaseParticleAt));
        // Stopped before it is added, so that the burst waits for endCheck to restart it.
        phaseParticle->stopSystem();
        addChild(phaseParticle, kPhaseParticleZ);
    }

    // Arrows wait at the parked position; showHint brings one in and parks it again afterwards.
    for (int i = 0; i < kArrows; ++i) {
        arrows[i] = Sprite::create(kArrowPicture);
        arrows[i]->setPosition(kParkedPosition);
        arrows[i]->setRotation(kArrowRotation[i]);
        addChild(arrows[i], kArrowZ);
    }

    // The touch area is a fixed rectangle centred on the knob, reaching 37.5 to each side and 30
    // up and down, so it does not depend on the picture's size or rotation.
    const Vec2 knobAt = windowPoint(kKnob.at);
    knobRect =
        Rect(knobAt.x - kKnobRectWidth / 2, knobAt.y - kKnobRectHeight / 2, kKnobRectWidth, kKnobRectHeight);
    // Unlike the knob's rectangle, this one starts at its corner point. It is fixed in the layer
    // and does not follow the bin when the bin slides away.
    const Vec2 binAt = windowPoint(kBinRectOrigin);
    binRect = Rect(binAt.x, binAt.y, kBinRectWidth, kBinRectHeight);
}

// Touch began

// One finger plays at a time: a new finger takes over, and the room's own began sends home what
// the last one held.

bool KitchenCleanUp::onTouchBegan(Touch* touch, Event*) {
    return finger.begin(touch, this, &KitchenCleanUp::touchBegan, nullptr);
}

void KitchenCleanUp::onTouchMoved(Touch* touch, Event*) {
    finger.move(touch, this, &KitchenCleanUp::touchMoved);
}

void KitchenCleanUp::onTouchEnded(Touch* touch, Event*) {
    finger.end(touch, this, &KitchenCleanUp::touchMoved, &KitchenCleanUp::touchEnded);
}

// Targets are tried in a fixed order: back button, items, towel, knob, tap, sink plate, floor
// plate. The order decides which one answers where they overlap.
bool KitchenCleanUp::touchBegan(Touch* touch) {
    if (phase == kFinishedPhase) return false;
    touchPoint = layerPoint(this, touch);
    // This has to come before the resets and before any new pick-up, because it needs the old
    // draggedIndex and the shared savedZ and savedPos, which the next pick-up overwrites.
    letGoOfStrandedThings();
    draggedIndex = -1;
    towelHeld = 0;

    const BackTap backTap = backButtonTouched(touchPoint);
    if (backTap == BackTap::Busy) softTap(); // the way out has started: the touch is only answered
    if (backTapUnclaimed(backTap)) return false;

    const bool picked = pickUpItem();
    if (picked && draggedIndex < 0) return false; // a stain: wiped only with the towel, never moved

    // The towel is tried only when no item was hit, so an item lying over it wins. The knob, the
    // tap and the plates are tested in either case.
    if (!picked && pickUpTowel()) return true;
    if (turnStoveOff()) return true;
    if (tapTouched()) {
        if (!idle(this)) return false; // one of the layer's own sequences is still pending
        turnTapOn();
        return true;
    }
    if (sinkPlateTouched()) {
        // The plate is marked as washed as soon as the tap opens, so this check is what makes the
        // child wait until the dirt has gone.
        if (!idle(sinkDirt)) return false; // its dirt is still fading
        pickUpPlate(sinkPlate, 1);
        return true;
    }
    if (floorPlateTouched()) pickUpPlate(floorPlate, 2);
    return true;
}

// A thing held by a touch that never ended (a second finger took over, or the touch was cancelled)
// goes home as after a wrong drop; left at the held mark it could never be picked up again.
void KitchenCleanUp::letGoOfStrandedThings() {
    // The kHeld test tells a stranded item from one that was already dropped, which carries kFree
    // or kDone by then.
    if (draggedIndex >= 0 && items[draggedIndex]->getOpacity() == kHeld &&
        kindOf(draggedIndex) != ItemKind::Stain)
        returnHeld(items[draggedIndex]);
    // The sink plate goes back as kWashed, the only mark under which sinkPlateTouched lets it be
    // taken again.
    if (plateDrag == 1 && sinkPlate->getOpacity() == kHeld) returnHeld(sinkPlate, kWashed);
    if (plateDrag == 2 && floorPlate->getOpacity() == kHeld) returnHeld(floorPlate);
    plateDrag = 0;
}

// Takes the first item in table order that is still kFree and lies under the finger. Placed items
// are kDone and are passed over. It also returns true for a stain, but then draggedIndex stays -1,
// which is how touchBegan tells the two cases apart.
bool KitchenCleanUp::pickUpItem() {
    for (int i = 0; i < kItems; ++i) {
        Sprite* item = items[i];
        if (item->getOpacity() != kFree || !item->getBoundingBox().containsPoint(touchPoint)) continue;
        // A stain marked this way no longer answers taps, but the towel can still wipe it, since
        // wiping looks only for an opacity other than 0.
        item->setOpacity(kHeld);
        // A stain answers the touch but is never the dragged thing.
        if (kindOf(i) != ItemKind::Stain) {
            draggedIndex = i;
            savedZ = item->getLocalZOrder();
            savedPos = item->getPosition();
        }
        playVocal(kindOf(i) == ItemKind::Glass ? "glass and jar pick.mp3" : "Tap Button.mp3", 0);
        // hintShow chooses its arrow from draggedIndex, so the index has to be set first.
        hintShow();
        return true;
    }
    return false;
}

bool KitchenCleanUp::pickUpTowel() {
    // While the bin is still sliding, the towel can't be taken, which keeps a second slide from
    // starting on top of the first.
    if (!towel->getBoundingBox().containsPoint(touchPoint) || !idle(dustbin)) return false;
    // Set before hintShow, which points at the remaining dirt only while the towel counts as held.
    towelHeld = 1;
    hintShow();
    // The bin leaves the room while the towel is in use, and putTowelBack brings it home.
    dustbin->runAction(MoveTo::create(0.5f, dustbinAway()));
    playVocal("Tap Button.mp3", 0);
    savedZ = towel->getLocalZOrder();
    savedPos = towel->getPosition();
    towel->setOpacity(kHeld);
    return true;
}

bool KitchenCleanUp::turnStoveOff() {
    // The opacity works as a one-time switch: once the knob is kHeld, later touches miss it, so
    // stoveOff stays at the 1 that allTasksDone expects.
    if (!knobRect.containsPoint(touchPoint) || knob->getOpacity() != kFree) return false;
    knob->runAction(RotateBy::create(0.2f, 90));
    knob->setOpacity(kHeld);
    flame->runAction(Sequence::create(ScaleTo::create(0.5f, 1.0f, 0.0f), Place::create(kParkedPosition)));
    playVocal("stove on off.mp3", 0);
    celebrateAt(windowPoint(kBurners[0].at));
    // The id is copied into the callback, which runs half a second later, when the flame has
    // finished shrinking.
    const unsigned int loop = stoveSoundId;
    runAction(Sequence::create(DelayTime::create(0.5f),
                               CallFunc::create([loop] { AudioEngine::getInstance().stopEffect(loop); })));
    ++stoveOff;
    return true;
}

bool KitchenCleanUp::tapTouched() const {
    return tap->getBoundingBox().containsPoint(touchPoint) && tap->getOpacity() == kFree;
}

void KitchenCleanUp::turnTapOn() {
    Sprite* stream = water;
    auto* showStream = CallFunc::create([stream] {
        char file[32];
        for (int n = 1; n <= 10; ++n) {
            std::snprintf(file, sizeof file, "water_%d.png", n);
            stream->setTexture(file);
        }
    });
    // The stream starts after 0.1 s and is full at 0.6 s. The sequence below moves its anchor at
    // 1.2 s, starts shrinking it at 1.4 s and ends at 1.9 s.
    water->runAction(
        Sequence::create(DelayTime::create(0.1f), Spawn::create(ScaleTo::create(0.5f, 1.0f), showStream)));
    water->runAction(SoundAction::create("Water pour in sink.mp3", 1.0f, 0));
    const Vec2 drainAt = windowPoint(kWaterDrainAt);
    // Moving the anchor to the bottom edge and placing it at the drain makes the stream shrink
    // downwards, as if the last water ran out, instead of back up into the tap.
    water->runAction(Sequence::create(DelayTime::create(1.2f), CallFunc::create([stream, drainAt] {
                                          stream->setAnchorPoint({0.5f, 0.0f});
                                          stream->setPosition(drainAt);
                                      }),
                                      DelayTime::create(0.2f), ScaleTo::create(0.5f, 0.0f)));
    tap->setOpacity(kHeld);
    // The first of the two sink steps; wiping the floor plate's dirt is the other, and they can
    // come in either order.
    ++sinkSteps;
    sinkPlate->setOpacity(kWashed);
    // The fade runs from 0.7 s to 1.5 s after the tap opens. Until it ends, sinkDirt is not idle
    // and touchBegan refuses the plate.
    sinkDirt->runAction(Sequence::create(DelayTime::create(0.7f), FadeOut::create(0.8f)));
}

bool KitchenCleanUp::sinkPlateTouched() const {
    return sinkPlate->getBoundingBox().containsPoint(touchPoint) && sinkSteps >= 1 &&
           sinkPlate->getOpacity() == kWashed;
}

// Wiping the floor dirt raises sinkSteps itself, so this plate can be taken even when the tap has
// not been opened.
bool KitchenCleanUp::floorPlateTouched() const {
    return floorPlate->getBoundingBox().containsPoint(touchPoint) && sinkSteps >= 1 &&
           floorPlate->getOpacity() == kFree && floorDirt->getOpacity() == 0;
}

// The second argument is remembered in plateDrag: 1 for the sink plate, 2 for the floor plate,
// with 0 meaning neither. Place and z-order are saved for returnHeld in case the drop misses.
void KitchenCleanUp::pickUpPlate(Sprite* plate, int which) {
    playVocal("Tap Button.mp3", 0);
    savedZ = plate->getLocalZOrder();
    savedPos = plate->getPosition();
    plateDrag = which;
    plate->setOpacity(kHeld);
}

// Touch moved

void KitchenCleanUp::touchMoved(Touch* touch) {
    touchPoint = layerPoint(this, touch);
    dragPlate();
    if (towelHeld == 1 && towel->getOpacity() == kHeld) wipeWithTowel();
    dragItem();
    // Checked on each move because the last stroke of the towel can complete the final task before
    // the finger is lifted.
    endCheck(true);
}

void KitchenCleanUp::dragPlate() {
    Sprite* plate = plateDrag == 1 ? sinkPlate : plateDrag == 2 ? floorPlate : nullptr;
    if (!plate || plate->getOpacity() != kHeld) return;
    // Raised above the scenery for the carry; returnHeld restores the saved z-order after a miss.
    plate->setLocalZOrder(kHeldZ);
    plate->setPosition(heldPosition(touchPoint));
    backButton->setVisible(false);
}

void KitchenCleanUp::wipeWithTowel() {
    towel->setLocalZOrder(kTowelHeldZ);
    towel->setPosition(touchPoint);
    backButton->setVisible(false);
    wipeFloorDirt();
    // Stains are tested against the towel's centre, and each one under it loses a stroke in the
    // same move. Those at opacity 0 are skipped, so they are not counted twice.
    for (int i = 0; i < kItems; ++i) {
        Sprite* stain = items[i];
        if (kindOf(i) != ItemKind::Stain || stain->getOpacity() == 0) continue;
        if (stain->getBoundingBox().containsPoint(towel->getPosition())) dustOpacityChange(stain);
    }
    if (wipedCount == kTasksWiped) {
        log("All dust were removed");
        towel->stopAllActions(); // the pulse ends
    }
}

void KitchenCleanUp::wipeFloorDirt() {
    // The tested point lies 30 above the towel's centre, unlike the stains, which use the centre
    // itself. Clean dirt returns early, so the counters below rise only once.
    if (floorDirt->getOpacity() == 0 ||
        !floorDirt->getBoundingBox().containsPoint(towel->getPosition() + kFloorDirtTowelOffset))
        return;
    floorDirt->setOpacity(static_cast<uint8_t>(floorDirt->getOpacity() - kWipeStroke));
    strokeSound();
    if (floorDirt->getOpacity() > kWipedAway) return;
    floorDirt->setOpacity(0);
    ++wipedCount;
    // Counts as a sink step as well as a wiped spot: allTasksDone needs both totals, and
    // floorPlateTouched needs at least one step.
    ++sinkSteps;
    playVocal("sparkel.mp3", 0.3f);
    celebrateAt(floorDirt->getPosition());
}

// Takes one stroke off a stain and, once it is faint enough, clears it and counts it. The caller
// must skip stains already at 0, since subtracting from 0 would wrap round to a high opacity.
void KitchenCleanUp::dustOpacityChange(Sprite* stain) {
    stain->setOpacity(static_cast<uint8_t>(stain->getOpacity() - kWipeStroke));
    strokeSound();
    if (stain->getOpacity() > kWipedAway) return;
    stain->setOpacity(0);
    ++wipedCount;
    playVocal("sparkel.mp3", 0.3f);
    ParticleSystemQuad* particle = toolParticle;
    if (!particle) return;
    particle->setPosition(stain->getPosition());
    // No praise for a stain: only the burst.
    runAction(Sequence::create(DelayTime::create(0.5f),
                               CallFunc::create([particle] { particle->resetSystem(); }),
                               DelayTime::create(1.0f), CallFunc::create([particle] {
                                   // The emitter is shared with celebrateAt, so it is parked again
                                   // one second after the burst begins.
                                   particle->setPosition(kParkedPosition);
                                   particle->stopSystem();
                               })));
}

// The floor dirt carries the stroke sound, so strokes never overlap it.
void KitchenCleanUp::strokeSound() {
    // The dirt sprite stays in the scene at opacity 0, so it can carry the sound for the stains
    // after it has been wiped itself.
    if (idle(floorDirt)) floorDirt->runAction(SoundAction::create("towel.mp3", 0.5f, 0));
}

void KitchenCleanUp::dragItem() {
    if (draggedIndex < 0 || items[draggedIndex]->getOpacity() != kHeld) return;
    Sprite* item = items[draggedIndex];
    item->setLocalZOrder(kHeldZ);
    item->setPosition(heldPosition(touchPoint));
    backButton->setVisible(false);
}

// Touch ended

void KitchenCleanUp::touchEnded(Touch* touch) {
    touchPoint = layerPoint(this, touch);
    backButton->setVisible(true);
    // Drops are settled before endCheck, so a thing placed by this touch already counts. The held
    // marks are cleared last, because dropItem still needs draggedIndex.
    if (towelHeld == 1 && towel->getBoundingBox().containsPoint(touchPoint)) putTowelBack();
    if (plateDrag == 1) dropPlate(sinkPlate, rackPlate[0], kWashed);
    if (plateDrag == 2) dropPlate(floorPlate, rackPlate[1], kFree);
    closeCupboard1WhenRackIsFull();
    if (draggedIndex >= 0) dropItem();
    endCheck(false);
    draggedIndex = -1;
    towelHeld = 0;
    log("whichDishPick %d", plateDrag);
}

void KitchenCleanUp::putTowelBack() {
    playVocal("object Put.mp3", 0);
    // The place comes from the table and not from savedPos, so the towel always returns to the
    // same spot.
    towel->setPosition(windowPoint(kTowel.at));
    towel->setLocalZOrder(savedZ);
    towel->setOpacity(kFree);
    // A quick release can come while the bin is still sliding out; that move has to stop, or it
    // would pull against the one back home.
    dustbin->stopAllActions();
    dustbin->runAction(MoveTo::create(0.5f, dustbinHome()));
}

// The hidden rack plate marks the spot: the drop counts when its position lies inside the carried
// plate's box. After a miss the plate gets the opacity under which it can be picked up again,
// kWashed for the sink plate and kFree for the floor plate.
void KitchenCleanUp::dropPlate(Sprite* plate, Sprite* rackTarget, uint8_t failedOpacity) {
    if (plate->getBoundingBox().containsPoint(rackTarget->getPosition()) && plate->getOpacity() == kHeld)
        placeItem(plate, rackTarget, nullptr);
    else
        returnHeld(plate, failedOpacity);
    plateDrag = 0;
}

// Runs at the end of each touch and acts once both plates, hidden at the start, are visible. Later
// touches queue the same swap again, which changes nothing, and platesDone is assigned rather than
// added up for the same reason.
void KitchenCleanUp::closeCupboard1WhenRackIsFull() {
    if (!rackPlate[0]->isVisible() || !rackPlate[1]->isVisible()) return;
    Sprite* closed = door1Closed;
    Sprite* open = door1Open;
    runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([closed, open] {
                                   closed->setVisible(true);
                                   open->setVisible(false);
                               })));
    platesDone = 2;
}

void KitchenCleanUp::dropItem() {
    Sprite* held = items[draggedIndex];
    switch (kindOf(draggedIndex)) {
    case ItemKind::Glass:
        dropGlass(held);
        break;
    case ItemKind::Food:
        dropFood(held);
        break;
    case ItemKind::Rubbish:
        dropRubbish(held);
        break;
    case ItemKind::Mixer:
        dropMixer(held);
        break;
    case ItemKind::BreadMaker:
        dropBreadMaker(held);
        break;
    case ItemKind::Stain:
        // pickUpItem never stores a stain in draggedIndex, so this case is here only to complete
        // the switch.
        break; // never claimed
    }
}

void KitchenCleanUp::dropGlass(Sprite* held) {
    if (glassesPlaced > 1) {
        returnHeld(held);
        return;
    }
    Sprite* first = items[kFirstGlass];
    Sprite* second = items[kFirstGlass + 1];
    // A glass let go anywhere in its open cupboard goes to its place there.
    const bool inCupboard = door2Open->getBoundingBox().containsPoint(held->getPosition());
    // Each glass belongs to its own shelf place. Touching the place with its box is enough, and
    // the held glass may also be dropped anywhere over the open door picture.
    if (first->getBoundingBox().containsPoint(shelfGlass->getPosition()) || (held == first && inCupboard)) {
        placeItem(first, shelfGlass, &glassesPlaced);
    } else if (second->getBoundingBox().containsPoint(shelfGlass2->getPosition()) ||
               (held == second && inCupboard)) {
        placeItem(second, shelfGlass2, &glassesPlaced);
    } else {
        wrongAppriciation();
        returnHeld(held);
    }
    // The cupboard closes only after the second glass, and the 1.5 s pause leaves the placed glass
    // in view first.
    if (glassesPlaced != kGlasses) return;
    Sprite* closed = door2Closed;
    Sprite* open = door2Open;
    Sprite* open2 = door2Open2;
    runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([closed, open, open2] {
                                   closed->setVisible(true);
                                   open->setVisible(false);
                                   open2->setVisible(false);
                               })));
}

void KitchenCleanUp::dropFood(Sprite* held) {
    if (fruitsPlaced > kFoods - 1) {
        returnHeld(held);
        return;
    }
    bool placed = false;
    // Food i fits only slot i. The loop stops at the first match, so one drop fills at most one
    // slot and raises the counter once.
    for (int i = 0; i < kFoods && !placed; ++i) {
        Sprite* food = items[kFirstFood + i];
        // Held over its slot, or let go anywhere in the open fridge: it goes to its slot.
        const bool inFridge = food == held && fridge->getBoundingBox().containsPoint(food->getPosition());
        if (!food->getBoundingBox().containsPoint(fridgeSlot[i]->getPosition()) && !inFridge) continue;
        placeItem(food, fridgeSlot[i], &fruitsPlaced);
        placed = true;
    }
    if (!placed) returnHeld(held); // silently: food has no rejection voice
    if (!placed || fruitsPlaced != kFoods) return;
    Sprite* door = fridge;
    runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([door] {
                                   door->setTexture("friz_close.png");
                                   // The slots sit at z 2, so the closed fridge at z 3 covers the
                                   // food inside it.
                                   door->setLocalZOrder(kFridgeClosedZ);
                               })));
    runAction(Sequence::create(DelayTime::create(1.5f), SoundAction::create("Fridge Close.mp3", 0.5f, 0)));
}

void KitchenCleanUp::dropRubbish(Sprite* held) {
    // Overlapping the strip above the bin is enough; the item's centre need not be inside it.
    if (!held->getBoundingBox().intersectsRect(binRect)) {
        returnHeld(held);
        return;
    }
    held->runAction(Sequence::create(ScaleTo::create(0.5f, 0.0f), Place::create(kParkedPosition)));
    // Marked as done at once, so it cannot be picked up again during the half second in which it
    // shrinks.
    held->setOpacity(kDone);
    ++trashBinned;
    put_in_dustbin();
    celebrateAt(dustbin->getPosition() + Vec2(0, 50));
    // Only the 17th piece goes past this point. The bin then closes after 0.5 s, starts to sink at
    // 1.5 s and is gone at 2 s.
    if (trashBinned != kRubbish) return;
    Sprite* bin = dustbin;
    // Straight down out of sight, as on the towel's way (first drawn sliding 132 to the left as well).
    dustbin->runAction(Sequence::create(DelayTime::create(0.5f),
                                        CallFunc::create([bin] { bin->setTexture("dust_bin_closed.png"); }),
                                        DelayTime::create(1.0f), MoveTo::create(0.5f, dustbinAway())));
}

void KitchenCleanUp::dropMixer(Sprite* held) {
    // On its shelf, or let go anywhere in the open cupboard under the sink.
    const bool onShelf = held->getBoundingBox().containsPoint(shelfMixer->getPosition()) ||
                         door3Open->getBoundingBox().containsPoint(held->getPosition());
    if (mixerPlaced != 0 || !onShelf) {
        returnHeld(held);
        return;
    }
    placeItem(held, shelfMixer, &mixerPlaced);
    Sprite* closed = door3Closed;
    Sprite* open = door3Open;
    Sprite* open2 = door3Open2;
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([closed, open, open2] {
                                   closed->setVisible(true);
                                   open->setVisible(false);
                                   open2->setVisible(false);
                               })));
}

// No shelf picture takes over here: the item itself snaps to its place and stays there. The kDone
// mark keeps it from being picked up again.
void KitchenCleanUp::dropBreadMaker(Sprite* held) {
    if (!held->getBoundingBox().containsPoint(breadDropPoint())) {
        returnHeld(held);
        return;
    }
    held->setPosition(breadPlace()); // stays in sight, at the z-order the drag gave it
    held->setOpacity(kDone);
    breadPlaced = 1;
    playVocal("object Put.mp3", 0);
    celebrateAt(held->getPosition());
}

// The counts to reach are 17 pieces of rubbish, 3 foods, 2 glasses, 1 stove, 2 sink steps, 2
// plates, 9 wiped spots, 1 mixer and 1 bread maker. The tests are for equality, so a counter
// raised twice for one task would block the ending.
bool KitchenCleanUp::allTasksDone() const {
    return trashBinned == kRubbish && fruitsPlaced == kFoods && glassesPlaced == kGlasses && stoveOff == 1 &&
           sinkSteps == 2 && platesDone == 2 && wipedCount == kTasksWiped && mixerPlaced == 1 &&
           breadPlaced == 1;
}

void KitchenCleanUp::endCheck(bool byTowelStroke) {
    if (!allTasksDone()) return;
    // From here on touchBegan refuses new touches and idleSteps offers no help, even while the
    // closing sequence is still waiting.
    phase = kFinishedPhase;
    log("Clinik All Clear");
    ParticleSystemQuad* burst = phaseParticle;
    auto* restartBurst = CallFunc::create([burst] {
        // The particle system is missing when its file could not be loaded; the ending then runs
        // without a burst.
        if (burst) burst->resetSystem();
    });
    // When the towel makes the last stroke it is still in hand, so it is put back here. This
    // ending leaves after 3 s; the other adds a sound and takes 4 s.
    if (byTowelStroke) {
        towel->setPosition(windowPoint(kTowel.at));
        runAction(Sequence::create(CallFunc::create([this] { Touch_Disable(); }), DelayTime::create(2.0f),
                                   restartBurst, DelayTime::create(1.0f), CallFunc::create([this] {
                                       Touch_Enable();
                                       completednredirect();
                                   })));
        return;
    }
    runAction(Sequence::create(CallFunc::create([this] { Touch_Disable(); }), DelayTime::create(2.0f),
                               restartBurst, CallFunc::create([] { playOnce("sparkel.mp3"); }),
                               DelayTime::create(2.0f), CallFunc::create([this] {
                                   // Touch is switched on again before the scene is left, undoing
                                   // the Touch_Disable at the start of the sequence.
                                   Touch_Enable();
                                   completednredirect();
                               })));
}

// Shared bits of the rules

void KitchenCleanUp::placeItem(Sprite* item, Sprite* target, int* counter) {
    // The carried sprite is parked and the hidden one at the target takes its place, so the drop
    // always ends up exactly aligned. The counter may be null, as for plates, which
    // closeCupboard1WhenRackIsFull tracks instead.
    item->setPosition(kParkedPosition);
    item->setOpacity(kDone);
    target->setVisible(true);
    if (counter) ++*counter;
    playVocal("object Put.mp3", 0);
    celebrateAt(target->getPosition());
}

void KitchenCleanUp::returnHeld(Sprite* thing, uint8_t opacity) {
    // Place and z-order come from the single saved slot, so this must run before another pick-up
    // fills it. The opacity decides whether the thing can be taken again.
    thing->setLocalZOrder(savedZ);
    thing->setPosition(savedPos);
    thing->setOpacity(opacity);
}

void KitchenCleanUp::celebrateAt(const Vec2& at) {
    // The emitter has to be moved before completeParticle is called, or the effect would not start
    // from the new place.
    if (toolParticle) toolParticle->setPosition(at);
    completeParticle();
}

void KitchenCleanUp::put_in_dustbin() {
    playVocal("put in dust bin.mp3", 0);
    playVocal("sparkel.mp3", 0.3f);
}

// Hints

void KitchenCleanUp::showHint(int arrow, const Vec2& at, bool vertical) {
    const Vec2 bob = vertical ? Vec2(0, 10) : Vec2(10, 0);
    // The two relative moves cancel out, so the arrow ends where it started. It is visible for
    // about 1.1 s and is then parked until the next hint.
    arrows[arrow]->runAction(Sequence::create(MoveTo::create(0.1f, at), MoveBy::create(0.5f, bob),
                                              MoveBy::create(0.5f, -bob), Place::create(kParkedPosition)));
}

void KitchenCleanUp::hintShow() {
    if (draggedIndex >= 0) {
        // At most one arrow appears for a carried item: the first row of its kind. A tapped stain
        // leaves draggedIndex at -1 and gets no arrow.
        for (const KindHint& hint : kKindHints) {
            if (hint.kind != kindOf(draggedIndex)) continue;
            showHint(hint.arrow, windowPoint(hint.at), hint.vertical);
            break;
        }
    }
    if (towelHeld != 1) return;
    for (const DirtHint& hint : kDirtHints) {
        // Index -1 stands for the floor dirt and must be handled before items is indexed. Dirt
        // already wiped has opacity 0 and gets no arrow.
        const Sprite* dirt = hint.item < 0 ? floorDirt : items[hint.item];
        if (dirt->getOpacity() != 0) showHint(hint.arrow, windowPoint(hint.at), hint.vertical);
    }
}

// Idle help: what a stuck child can do next, in the order it is pointed at. Nothing while a thing
// is held.
void KitchenCleanUp::idleSteps(std::vector<IdleStep>& out) const {
    // The steps below are added in order of priority: stove, tap, loose items, the two plates and
    // finally the towel.
    if (draggedIndex >= 0 || towelHeld != 0 || plateDrag != 0 || phase == kFinishedPhase) return;
    if (stoveOff == 0) out.push_back({knob});
    if (tap->getOpacity() != kHeld) out.push_back({tap});
    for (int i = 0; i < kItems; ++i)
        if (items[i]->getOpacity() == kFree && items[i]->isVisible() && !isParked(items[i]) &&
            kindOf(i) != ItemKind::Stain)
            out.push_back({items[i]});
    // The plates are offered under the same opacity and sinkSteps conditions that their pick-up
    // tests use, so the help does not point at one that would not respond.
    if (sinkSteps >= 1 && sinkPlate->getOpacity() == kWashed) out.push_back({sinkPlate});
    if (sinkSteps >= 1 && floorPlate->getOpacity() == kFree && floorDirt->getOpacity() == 0)
        out.push_back({floorPlate});
    // Stains are left out of the item loop, since a tap does not remove them; the towel stands for
    // them all as long as fewer than nine spots are wiped.
    if (wipedCount < kTasksWiped) out.push_back({towel});
}

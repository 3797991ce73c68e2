#pragma once
#include "ActivitySceneFrame.h"

#include "engine/core/Math.h"

#include <cstdint>

namespace engine {
class ParticleSystemQuad;
class Sprite;
} // namespace engine

// The kitchen (level 2): rubbish into the dustbin, food into the fridge, glasses, the mixer and the
// plates into the cupboards, the bread maker onto its place, the stove off, the tap on to wash a plate,
// and the stains wiped with the towel. When all nine tasks are done the scene returns to the level
// screen.
class KitchenCleanUp : public ActivitySceneFrame {
public:
    static engine::Scene* createScene();
    static KitchenCleanUp* create();
    KitchenCleanUp() : ActivitySceneFrame(kActivityScenes[1]) {}

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // One wiping stroke on a stain.
    void dustOpacityChange(engine::Sprite* stain);
    // The dustbin's voices.
    void put_in_dustbin();
    // Arrows at the place where the held thing belongs, or at every stain left when the towel is held.
    void hintShow();

    enum class ItemKind { Stain, Rubbish, Food, BreadMaker, Mixer, Glass };
    static constexpr int kItems = 32, kRackPlates = 5, kFridgeSlots = 3, kArrows = 14;
    static constexpr int kRubbish = 17, kStains = 8, kFoods = 3, kGlasses = 2;
    // Opacity marks of the movable things.
    static constexpr uint8_t kFree = 255, kHeld = 250, kDone = 251, kWashed = 252;
    static constexpr int kFinishedPhase = 7;

    static ItemKind kindOf(int index);

    // Objects, for tests and tools
    engine::Sprite* getItem(int i) const { return items[i]; }
    engine::Sprite* getRackPlate(int n) const { return rackPlate[n - 1]; } // plate number 1 to 5
    engine::Sprite* getFridgeSlot(int n) const { return fridgeSlot[n - 1]; }
    engine::Sprite* getShelfMixer() const { return shelfMixer; }
    engine::Sprite* getShelfGlass() const { return shelfGlass; }
    engine::Sprite* getShelfGlass2() const { return shelfGlass2; }
    engine::Sprite* getDoor1Closed() const { return door1Closed; }
    engine::Sprite* getDoor1Open() const { return door1Open; }
    engine::Sprite* getDoor2Closed() const { return door2Closed; }
    engine::Sprite* getDoor2Open() const { return door2Open; }
    engine::Sprite* getDoor2Open2() const { return door2Open2; }
    engine::Sprite* getDoor3Closed() const { return door3Closed; }
    engine::Sprite* getDoor3Open() const { return door3Open; }
    engine::Sprite* getDoor3Open2() const { return door3Open2; }
    engine::Sprite* getFridge() const { return fridge; }
    engine::Sprite* getTap() const { return tap; }
    engine::Sprite* getSinkPlate() const { return sinkPlate; }
    engine::Sprite* getSinkDirt() const { return sinkDirt; }
    engine::Sprite* getFloorPlate() const { return floorPlate; }
    engine::Sprite* getFloorDirt() const { return floorDirt; }
    engine::Sprite* getWater() const { return water; }
    engine::Sprite* getKnob() const { return knob; }
    engine::Sprite* getFlame() const { return flame; }
    engine::Sprite* getDustbin() const { return dustbin; }
    engine::Sprite* getTowel() const { return towel; }
    engine::Sprite* getArrow(int i) const { return arrows[i]; }
    engine::ParticleSystemQuad* getPhaseParticle() const { return phaseParticle; }
    const engine::Rect& getKnobRect() const { return knobRect; }
    const engine::Rect& getBinRect() const { return binRect; }
    unsigned int getStoveSoundId() const { return stoveSoundId; }
    // Where the bread maker is dropped and where it then stands (layer points).
    static engine::Vec2 breadDropPoint();
    static engine::Vec2 breadPlace();
    // Where the dustbin stands, and where it waits out of the way (layer points).
    static engine::Vec2 dustbinHome();
    static engine::Vec2 dustbinAway();
    // State
    const engine::Vec2& getTouchPoint() const { return touchPoint; }
    int getDraggedIndex() const { return draggedIndex; }
    int getTowelHeld() const { return towelHeld; }
    int getPlateDrag() const { return plateDrag; }
    int getGlassesPlaced() const { return glassesPlaced; }
    int getFruitsPlaced() const { return fruitsPlaced; }
    int getTrashBinned() const { return trashBinned; }
    int getMixerPlaced() const { return mixerPlaced; }
    int getBreadPlaced() const { return breadPlaced; }
    int getStoveOff() const { return stoveOff; }
    int getSinkSteps() const { return sinkSteps; }
    int getWipedCount() const { return wipedCount; }
    int getPlatesDone() const { return platesDone; }
    int getPhase() const { return phase; }
    static bool isParked(const engine::Node* node);

private:
    // The room's own touch rules, for the finger it follows.
    bool touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    PlayingFinger finger;
    void createLayout() override;
    void idleSteps(std::vector<IdleStep>& out) const override; // idle help: the next steps
    void createScenery();
    void createItem(int index);
    void createWorkingObjects();
    void createEffectsAndHints();

    // Touch began
    void letGoOfStrandedThings();
    bool pickUpItem();
    bool pickUpTowel();
    bool turnStoveOff();
    bool tapTouched() const;
    void turnTapOn();
    bool sinkPlateTouched() const;
    void pickUpPlate(engine::Sprite* plate, int which);
    bool floorPlateTouched() const;
    // Touch moved
    void dragPlate();
    void wipeWithTowel();
    void wipeFloorDirt();
    void dragItem();
    // Touch ended
    void putTowelBack();
    void dropPlate(engine::Sprite* plate, engine::Sprite* rackTarget, uint8_t failedOpacity);
    void closeCupboard1WhenRackIsFull();
    void dropItem();
    void dropGlass(engine::Sprite* held);
    void dropFood(engine::Sprite* held);
    void dropRubbish(engine::Sprite* held);
    void dropMixer(engine::Sprite* held);
    void dropBreadMaker(engine::Sprite* held);
    // End check: true when the kitchen is finished.
    bool allTasksDone() const;
    void endCheck(bool byTowelStroke);

    // Shared bits of the rules
    void placeItem(engine::Sprite* item, engine::Sprite* target, int* counter);
    void returnHeld(engine::Sprite* thing, uint8_t opacity = kFree);
    void celebrateAt(const engine::Vec2& at);
    void wiped(engine::Sprite* dirt);
    void strokeSound();
    void showHint(int arrow, const engine::Vec2& at, bool vertical);

    engine::Sprite* items[kItems] = {};
    engine::Sprite* rackPlate[kRackPlates] = {}; // index n - 1 holds plate n
    engine::Sprite* fridgeSlot[kFridgeSlots] = {};
    engine::Sprite* shelfMixer = nullptr;
    engine::Sprite* shelfGlass = nullptr;
    engine::Sprite* shelfGlass2 = nullptr;
    engine::Sprite* door1Closed = nullptr;
    engine::Sprite* door1Open = nullptr;
    engine::Sprite* door2Closed = nullptr;
    engine::Sprite* door2Open = nullptr;
    engine::Sprite* door2Open2 = nullptr;
    engine::Sprite* door3Closed = nullptr;
    engine::Sprite* door3Open = nullptr;
    engine::Sprite* door3Open2 = nullptr;
    engine::Sprite* fridge = nullptr;
    engine::Sprite* tap = nullptr;
    engine::Sprite* sinkPlate = nullptr;
    engine::Sprite* sinkDirt = nullptr;
    engine::Sprite* floorPlate = nullptr;
    engine::Sprite* floorDirt = nullptr;
    engine::Sprite* water = nullptr;
    engine::Sprite* knob = nullptr;
    engine::Sprite* flame = nullptr;
    engine::Sprite* dustbin = nullptr;
    engine::Sprite* towel = nullptr;
    engine::Sprite* arrows[kArrows] = {};
    engine::ParticleSystemQuad* phaseParticle = nullptr;
    unsigned int stoveSoundId = 0;
    engine::Rect knobRect;
    engine::Rect binRect;

    engine::Vec2 touchPoint;
    int draggedIndex = -1;
    int savedZ = 0;
    engine::Vec2 savedPos;
    int towelHeld = 0;
    int plateDrag = 0;
    int glassesPlaced = 0;
    int fruitsPlaced = 0;
    int trashBinned = 0;
    int mixerPlaced = 0;
    int breadPlaced = 0;
    int stoveOff = 0;
    int sinkSteps = 0;
    int wipedCount = 0;
    int platesDone = 0;
    int phase = 0;
};

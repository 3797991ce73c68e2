#pragma once
#include "ActivitySceneFrame.h"

#include "engine/core/Math.h"

#include <cstdint>

namespace engine {
class Label;
class SkeletonAnimation;
class Sprite;
} // namespace engine

// The laundry, first scene (level 3): sort the sixteen dirty clothes into the white and the coloured
// basket, load one basket into the machine, switch it on, take the clean load back to its basket,
// then the same with the other basket. When both loads are back the drying scene follows.
class LaundryCleanUp : public ActivitySceneFrame {
public:
    static engine::Scene* createScene();
    static LaundryCleanUp* create();
    LaundryCleanUp();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The wash cycle of one load: 1 white, 2 coloured.
    void washingClothes(int load);

    static constexpr int kClothes = 8;
    static constexpr int kWhiteLoad = 1, kColourLoad = 2;
    // Garment marks
    static constexpr uint8_t kReady = 255, kHeld = 250, kInBasket = 251, kInDrum = 0;

    // Objects, for tests and tools
    engine::SkeletonAnimation* getPrincess() const { return princess; }
    engine::Sprite* getDoor() const { return door; }
    engine::Sprite* getPowerButton() const { return powerButton; }
    engine::Label* getTimerLabel() const { return timerLabel; }
    engine::Sprite* getWater() const { return water; }
    engine::Sprite* getBubble1() const { return bubble1; }
    engine::Sprite* getBubble2() const { return bubble2; }
    engine::Sprite* getWhiteBasket() const { return whiteBasketBack; }
    engine::Sprite* getColourBasket() const { return colourBasketBack; }
    engine::Sprite* getWhiteDirtyCloth(int i) const { return whiteDirtyCloth[i]; }
    engine::Sprite* getColourDirtyCloth(int i) const { return colourDirtyCloth[i]; }
    engine::Sprite* getWhiteBasketCloth(int i) const { return whiteBasketCloth[i]; }
    engine::Sprite* getColourBasketCloth(int i) const { return colourBasketCloth[i]; }
    engine::Sprite* getWhiteDrumCloth(int i) const { return whiteDrumCloth[i]; }
    engine::Sprite* getColourDrumCloth(int i) const { return colourDrumCloth[i]; }
    const engine::Rect& getWhiteBasketRect() const { return whiteBasketRect; }
    const engine::Rect& getColourBasketRect() const { return colourBasketRect; }
    const engine::Rect& getDoorRect() const { return doorRect; }
    // State
    int getDragIndex() const { return dragIndex; }
    int getWhiteBasketCount() const { return whiteBasketCount; }
    int getColourBasketCount() const { return colourBasketCount; }
    int getWhiteLoadedCount() const { return whiteLoadedCount; }
    int getColourLoadedCount() const { return colourLoadedCount; }
    int getWhiteWashed() const { return whiteWashed; }
    int getColourWashed() const { return colourWashed; }
    bool getWhiteReturned() const { return whiteReturned; }
    bool getColourReturned() const { return colourReturned; }
    int getLoadChoice() const { return loadChoice; }
    bool getIsLoadingPhase() const { return isLoadingPhase; }
    bool getIsMachineRunning() const { return isMachineRunning; }
    int getCountdown() const { return countdown; }
    // Seconds between two of the princess's blinks (2, 4 or 6).
    float getIdleBlinkDelay() const { return idleBlinkDelay; }

private:
    // The room's own touch rules, for the finger it follows.
    bool touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    PlayingFinger finger;
    // One colour's sprites and fields, so that each rule is written once for both colours.
    struct Load;
    Load load(int which);

    void createLayout() override;
    void idleSteps(std::vector<IdleStep>& out) const override; // idle help: the next steps
    void createPrincess();
    void createMachine();
    void createClothes();

    // Touch began
    bool pressPowerButton(const engine::Vec2& p);
    // The sorting, loading and unloading picks, in their order; true when one took a garment.
    bool pickSomething(const engine::Vec2& p);
    bool pickDirtyCloth(Load l, const engine::Vec2& p);
    void chooseBasketToLoad(const engine::Vec2& p);
    bool pickBasketLoad(Load l, const engine::Vec2& p);
    bool pickDrumLoad(Load l, const engine::Vec2& p);
    void holdGarment(engine::Sprite* garment, int index, int& dragging);
    // Touch moved
    void dragDirtyCloth(Load l, const engine::Vec2& p);
    void dragBasketLoad(Load l, const engine::Vec2& p);
    void dragDrumLoad(Load l, const engine::Vec2& p);
    // Touch ended
    void dropDirtyCloth(Load l);
    void dropBasketLoad(Load l);
    void dropDrumLoad(Load l);
    void completeSorting();
    void closeDoorOverLoad();
    void finishWashing();
    // Puts back whatever the current touch holds, as on a drop away from every goal.
    void releaseHeldGarments();
    void putBack(engine::Sprite* garment);
    void putBackBasketLoad(Load l);
    void putBackDrumLoad(Load l);
    // Door pictures
    void swapDoorPicture(const char* sound, const char* picture);
    // Wash cycle
    void countdownTick();
    void endWashCycle();
    void spinDrumCloth(Load l, int i);

    engine::SkeletonAnimation* princess = nullptr;
    engine::Sprite* door = nullptr;
    engine::Sprite* displayPanel = nullptr;
    engine::Sprite* powerButton = nullptr;
    engine::Label* timerLabel = nullptr;
    engine::Sprite* water = nullptr;
    engine::Sprite* bubble1 = nullptr;
    engine::Sprite* bubble2 = nullptr;
    engine::Sprite* whiteBasketBack = nullptr;
    engine::Sprite* colourBasketBack = nullptr;
    engine::Sprite* whiteDirtyCloth[kClothes] = {};
    engine::Sprite* colourDirtyCloth[kClothes] = {};
    engine::Sprite* whiteBasketCloth[kClothes] = {};
    engine::Sprite* colourBasketCloth[kClothes] = {};
    engine::Sprite* whiteDrumCloth[kClothes] = {};
    engine::Sprite* colourDrumCloth[kClothes] = {};
    engine::Rect whiteBasketRect, colourBasketRect, doorRect;

    // I5_Width as the level screen left it; the princess is placed with it.
    int32_t entryI5Width = 0;
    float idleBlinkDelay = 0;

    int dragIndex = -1;
    int isDraggingWhite = 0, isDraggingColour = 0;
    int whiteBasketCount = 0, colourBasketCount = 0;
    int whiteLoadedCount = 0, colourLoadedCount = 0;
    int whiteWashed = 0, colourWashed = 0;
    bool whiteReturned = false, colourReturned = false;
    int loadChoice = 0;
    bool isLoadingPhase = false;
    bool isMachineRunning = false;
    int savedZOrder = 0;
    engine::Vec2 savedPosition;
    int countdown = 0;
    unsigned int runSoundId = 0;
    bool whiteSortVoicePlayed = false, colourSortVoicePlayed = false;
    bool whiteLoadVoicePlayed = false, colourLoadVoicePlayed = false;
    bool whiteDoorClosed = false, colourDoorClosed = false;
    // The touch that holds dragIndex; a second finger takes over instead of stranding it.
    int holdingTouchId = -1;
};

#pragma once
#include "ActivitySceneFrame.h"
#include "RoomMechanics.h"

#include "engine/core/Math.h"

namespace engine {
class ParticleSystemQuad;
class SkeletonAnimation;
class Sprite;
} // namespace engine

// The bathroom (level 1): sweep the pink and blue items into the dust pan and empty it into the bin
// of their colour, vacuum the floor patches, rub the wall patches off with the towel, drag the red
// items into the red bin. When all four are done the scene returns to the level screen.
// Items and patches are numbered from 1, as their pictures are; slot 0 of each array is unused.
class Bath_View : public ActivitySceneFrame {
public:
    static engine::Scene* createScene();
    static Bath_View* create();
    Bath_View() : ActivitySceneFrame(kActivityScenes[0]) {}
    ~Bath_View() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Touch rules
    void Broom_Work();
    void Broom_Work2();
    void broom_run();
    void Sweeper_Work();
    void Towel_Work();
    void RedDustbin_Work();
    // Hints
    void Hint_Show();
    void hintShow1();
    void Hint_ShowAerro();
    void Hint_hand();
    // Debug check: logs whether every patch and item is gone; changes nothing.
    void isLevelCompleted();

    static constexpr int kRedItems = 4, kPinkItems = 3, kBlueItems = 3, kFloorDusts = 5, kWallDusts = 4;
    // Marks
    static constexpr int kSweptTag = 10;
    static constexpr uint8_t kHeld = 250, kReady = 255, kFinished = 100;
    static constexpr int kPanPink = 3, kPanBlue = 4, kPanEmptied = 10;
    static constexpr int kTowelHeld = ::kTowelHeld, kToolPutAway = ::kToolPutAway;
    static constexpr int kGateOpen = ::kGateOpen, kGateReleased = ::kGateReleased,
                         kGateOtherTool = ::kGateOtherTool;
    // The bins' row: below this height the broom does not sweep and a carried pan stops sinking.
    static constexpr float kBinsRowTop = 100;

    // Objects, for tests and tools (numbers from 1)
    engine::Sprite* getBroomButton() const { return broomButton; }
    engine::Sprite* getSweeperButton() const { return sweeperButton; }
    engine::Sprite* getTowelButton() const { return towelButton; }
    engine::SkeletonAnimation* getPrincess() const { return princess; }
    engine::Sprite* getRedItem(int n) const { return redItem[n]; }
    engine::Sprite* getPinkItem(int n) const { return pinkItem[n]; }
    engine::Sprite* getBlueItem(int n) const { return blueItem[n]; }
    engine::Sprite* getFloorDust(int n) const { return floorDust[n]; }
    engine::Sprite* getWallDust(int n) const { return wallDust[n]; }
    engine::Sprite* getWallArrow(int n) const { return wallArrow[n]; }
    engine::Sprite* getRedItemArrow(int n) const { return redItemArrow[n]; }
    engine::Sprite* getFloorArrow(int n) const { return floorArrow[n]; }
    engine::Sprite* getBinArrow() const { return binArrow; }
    engine::Sprite* getBroomHint() const { return broomHint; }
    engine::Sprite* getSweeper() const { return sweeper; }
    engine::Sprite* getBroom() const { return broom; }
    engine::Sprite* getDustPan() const { return dustPan; }
    engine::Sprite* getTowel() const { return towel; }
    engine::Sprite* getBlueBin() const { return blueBin; }
    engine::Sprite* getPinkBin() const { return pinkBin; }
    engine::Sprite* getRedBin() const { return redBin; }
    // State
    const engine::Vec2& getTouchPoint() const { return touchPoint; }
    int getPanPhase() const { return panPhase; }
    int getItemsBinned() const { return itemsBinned; }
    int getItemsDone() const { return itemsDone; }
    int getBroomForPink() const { return broomForPink; }
    int getSweeperState() const { return sweeperState; }
    int getFloordustcount() const { return floordustcount; }
    int getFloorDustDone() const { return floorDustDone; }
    int getTowelState() const { return towelState; }
    int getWallDustRemove() const { return wallDustRemove; }
    int getRedItemGate() const { return redItemGate; }
    int getRedItemsBinned() const { return redItemsBinned; }
    const engine::Vec2& getRedItemHome(int n) const { return redItemHome[n]; }

private:
    // The room's own touch rules, for the finger it follows.
    bool touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    PlayingFinger finger;
    void createLayout() override;
    void idleSteps(std::vector<IdleStep>& out) const override; // idle help: the next steps
    void createItems();
    void createHints();

    // Touch began rules, in order; those returning bool claim the touch when true.
    bool touchPan(const engine::Vec2& p);
    bool takeBroomFromButton(const engine::Vec2& p);
    bool touchSweeper(const engine::Vec2& p);
    bool takeSweeperFromButton(const engine::Vec2& p);
    bool pickUpRedItem(const engine::Vec2& p);
    void hintAtTappedItem(const engine::Vec2& p);
    void tapUnderBroomTip();
    bool takeTowel(const engine::Vec2& p);
    // Touch moved rules
    void rubWithTowel(const engine::Vec2& p);
    void dragSweeper(const engine::Vec2& p);
    void dragBroom(const engine::Vec2& p);
    void dragRedItem(const engine::Vec2& p);
    void dragPan(const engine::Vec2& p);
    // Touch ended rules
    void putTowelBack(const engine::Vec2& p);
    void releaseRedItem();
    // `finger` is where a finger that carried the pan lifted (null when it carried none).
    void releasePan(const engine::Vec2* finger);
    bool releasePanOnBin(const engine::Vec2& finger);
    void carryPanAlongBins(const engine::Vec2& p);
    void keepToolsInWindow();
    void finishActivity();

    void releaseHeldRedItem(int next);
    void sweepInto(engine::Sprite* item, const engine::Vec2& inPan, int phase);
    void floorDustSwept(engine::Sprite* dust);
    void wallDustWiped(engine::Sprite* dust);
    void emptyPan(engine::Sprite* bin, engine::Sprite* item, const engine::Vec2& target,
                  const char* openImage, const char* closeImage);
    void celebrateAt(const engine::Vec2& at);

    engine::Sprite* broomButton = nullptr;
    engine::Sprite* sweeperButton = nullptr;
    engine::Sprite* towelButton = nullptr;
    engine::SkeletonAnimation* princess = nullptr;
    engine::Sprite* blueBin = nullptr;
    engine::Sprite* redBin = nullptr;
    engine::Sprite* pinkBin = nullptr;
    engine::Sprite* redItem[kRedItems + 1] = {};
    engine::Sprite* pinkItem[kPinkItems + 1] = {};
    engine::Sprite* blueItem[kBlueItems + 1] = {};
    engine::Sprite* floorDust[kFloorDusts + 1] = {};
    engine::Sprite* wallDust[kWallDusts + 1] = {};
    engine::Sprite* wallArrow[kWallDusts + 1] = {};
    engine::Sprite* sweeper = nullptr;
    engine::Sprite* broomHint = nullptr;
    engine::Sprite* broom = nullptr;
    engine::Sprite* dustPan = nullptr;
    engine::Sprite* towel = nullptr;
    engine::Sprite* redItemArrow[kRedItems + 1] = {};
    engine::Sprite* floorArrow[kFloorDusts + 1] = {};
    engine::Sprite* binArrow = nullptr;

    engine::Vec2 touchPoint;
    int panPhase = 0;
    int sweptPinkIndex = 0, sweptBlueIndex = 0;
    int itemsBinned = 0;
    int itemsDone = 0;
    int broomForPink = 0;
    int broomForBlue = 0;
    int sweeperState = 0;
    int floordustcount = 0;
    int floorDustDone = 0;
    int towelState = 0;
    int wallDustRemove = 0;
    int PickToolCount = 0;
    int redItemGate = 0;
    engine::Vec2 redItemHome[kRedItems + 1];
    int redItemMoved = 0;
    int redItemsBinned = 0;
    DustPan pan; // pulse slots: pink, blue
    bool panTouched = false, sweeperTouched = false, redItemDragging = false;
    bool redBinBusy = false;
};

#pragma once
#include "ActivitySceneFrame.h"
#include "RoomMechanics.h"

#include "engine/core/Math.h"

namespace engine {
class Action;
class ParticleSystemQuad;
class SkeletonAnimation;
class Sprite;
} // namespace engine

// The bedroom (level 4): sweep papers and bottles into the dust pan and empty it into the pink and
// blue bins, vacuum the floor dust, rub the wall dust off with the towel, drag the makeup into the
// red bin. When all four are done the scene returns to the level screen.
class RoomCleanUp : public ActivitySceneFrame {
public:
    static engine::Scene* createScene();
    static RoomCleanUp* create();
    RoomCleanUp() : ActivitySceneFrame(kActivityScenes[5]) {}
    ~RoomCleanUp() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Touch rules
    void Broom_Work();
    void broom_run();
    void Sweeper_Work();
    void RedDustbin_Work();
    void dustOpacityChange(int index);
    // Hints
    void hintShow();
    void Hint_ShowAerro();
    void Hint_hand();

    static constexpr int kPapers = 4, kBottles = 6, kMakeups = 3, kFloorDusts = 6, kWallDusts = 4;
    // Marks
    static constexpr int kSweptTag = 10;
    static constexpr int kSwallowTag = 30; // the red bin's swallowing action on a makeup item
    static constexpr uint8_t kHeld = 250, kReady = 255, kFinished = 100;
    static constexpr int kPanPaper = 3, kPanBottle = 4, kPanEmptied = 10;
    // The bins' row: below this height the broom does not sweep and a carried pan stops sinking.
    static constexpr float kBinsRowTop = 100;

    // Objects, for tests and tools
    engine::Sprite* getBroomButton() const { return broomButton; }
    engine::Sprite* getSweeperButton() const { return sweeperButton; }
    engine::Sprite* getTowelButton() const { return towelButton; }
    engine::SkeletonAnimation* getPrincess() const { return princess; }
    engine::Sprite* getPaper(int i) const { return paper[i]; }
    engine::Sprite* getBottle(int i) const { return bottle[i]; }
    engine::Sprite* getMakeup(int i) const { return makeup[i]; }
    engine::Sprite* getFloorDust(int i) const { return floorDust[i]; }
    engine::Sprite* getWallDust(int i) const { return wallDust[i]; }
    engine::Sprite* getFloorArrow(int i) const { return floorArrow[i]; }
    engine::Sprite* getMakeupArrow(int i) const { return makeupArrow[i]; }
    engine::Sprite* getWallArrow(int i) const { return wallArrow[i]; }
    engine::Sprite* getBroomHint() const { return broomHint; }
    engine::Sprite* getBinArrow() const { return binArrow; }
    engine::Sprite* getTowel() const { return towel; }
    engine::Sprite* getBroom() const { return broom; }
    engine::Sprite* getDustPan() const { return dustPan; }
    engine::Sprite* getSweeper() const { return sweeper; }
    engine::Sprite* getBlueBin() const { return blueBin; }
    engine::Sprite* getPinkBin() const { return pinkBin; }
    engine::Sprite* getRedBin() const { return redBin; }
    engine::ParticleSystemQuad* getSweepParticle() const { return sweepParticle; }
    // State
    const engine::Vec2& getTouchPoint() const { return touchPoint; }
    int getPanPhase() const { return panPhase; }
    int getItemsBinned() const { return itemsBinned; }
    int getItemsDone() const { return itemsDone; }
    int getFloorDustRemoved() const { return floorDustRemoved; }
    int getFloorDustDone() const { return floorDustDone; }
    int getWallDustRemove() const { return wallDustRemove; }
    int getMakeupBinned() const { return makeupBinned; }
    int getMakeupGate() const { return makeupGate; }
    int getTowelState() const { return towelState; }
    const engine::Vec2& getMakeupHome(int i) const { return makeupHome[i]; }
    bool isParked(const engine::Node* node) const { return ::isParked(node); }

private:
    // The room's own touch rules, for the finger it follows.
    bool touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    PlayingFinger finger;
    void createLayout() override;
    void idleSteps(std::vector<IdleStep>& out) const override; // idle help: the next steps

    // Touch began rules, in order; those returning bool claim the touch when true.
    bool pickUpMakeup(const engine::Vec2& p);
    void sizeBroomHint();
    void takeTowelFromButton(const engine::Vec2& p);
    void touchPan(const engine::Vec2& p);
    void takeBroomFromButton(const engine::Vec2& p);
    void takeSweeperFromButton(const engine::Vec2& p);
    bool holdTowel(const engine::Vec2& p);
    void noteTouchedWallDust(const engine::Vec2& p);
    void hintAtTappedLitter(const engine::Vec2& p);
    // Touch moved rules
    void dragBroom(const engine::Vec2& p);
    void rubWithTowel(const engine::Vec2& p);
    void dragMakeup(const engine::Vec2& p);
    void dragPan(const engine::Vec2& p);
    void dragSweeper(const engine::Vec2& p);
    // Touch ended rules
    void putTowelBack(const engine::Vec2& p);
    // `finger` is where a finger that carried the pan lifted (null when it carried none).
    void releasePan(const engine::Vec2* finger);
    void carryPanAlongBins(const engine::Vec2& p);
    void keepToolsInWindow();
    void releaseMakeup();
    void finishActivity();

    void releaseHeldMakeup(int next);
    void sweepInto(engine::Sprite* item, const engine::Vec2& inPan, bool bottle);
    void floorDustSwept(engine::Sprite* dust);
    void putSweeperAway();
    void emptyPan(int phase);
    void pointBinArrowAtRed();
    void pointBinArrowAt(float designX);

    engine::Sprite* broomButton = nullptr;
    engine::Sprite* sweeperButton = nullptr;
    engine::Sprite* towelButton = nullptr;
    engine::SkeletonAnimation* princess = nullptr;
    engine::Sprite* paper[kPapers] = {};
    engine::Sprite* bottle[kBottles] = {};
    engine::Sprite* makeup[kMakeups] = {};
    engine::Sprite* floorDust[kFloorDusts] = {};
    engine::Sprite* floorArrow[kFloorDusts] = {};
    engine::Sprite* makeupArrow[kMakeups] = {};
    engine::Sprite* broomHint = nullptr;
    engine::Sprite* wallDust[kWallDusts] = {};
    engine::Sprite* towel = nullptr;
    engine::Sprite* blueBin = nullptr;
    engine::Sprite* pinkBin = nullptr;
    engine::Sprite* redBin = nullptr;
    engine::Sprite* wallArrow[kWallDusts] = {};
    engine::Sprite* broom = nullptr;
    engine::Sprite* dustPan = nullptr;
    engine::Sprite* sweeper = nullptr;
    engine::Sprite* binArrow = nullptr;
    engine::ParticleSystemQuad* sweepParticle = nullptr;

    engine::Vec2 touchPoint;
    int touchedWallDust = -1;
    int panPhase = 0;
    int sweptPaperIndex = 0, sweptBottleIndex = 0;
    int itemsBinned = 0;
    int itemsDone = 0;
    int broomForPaper = 0, broomForBottle = 0;
    int floorDustRemoved = 0;
    int sweeper_hide = 0;
    int floorDustDone = 0;
    int sweeperEnabled = 0;
    int sweepingDustIndex = 0;
    int wallDustRemove = 0;
    int towelState = 0;
    int towelSavedZ = 0;
    int makeupBinned = 0;
    int PickToolCount = 0;
    int makeupGate = 0;
    engine::Vec2 makeupHome[kMakeups];
    int makeupMoved = 0;
    int tappedPaperIndex = 0;
    DustPan pan; // pulse slots: paper, bottle
    bool panTouched = false, sweeperTouched = false, makeupDragging = false;
    bool redBinBusy = false;
};

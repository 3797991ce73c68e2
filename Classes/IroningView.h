#pragma once
#include "ActivitySceneFrame.h"

#include "engine/core/Math.h"

namespace engine {
class ParticleSystemQuad;
class SkeletonAnimation;
class Sprite;
} // namespace engine

// The last laundry scene: the player carries the 6 creased clothes one at a time from the cupboard
// to the ironing table, moves the iron onto it and taps the ironed cloth to fold it; after the 6th
// the scene returns to the level screen.
class IroningView : public ActivitySceneFrame {
public:
    static engine::Scene* createScene();
    static IroningView* create();
    IroningView() : ActivitySceneFrame(kActivityScenes[4]) {}

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The princess's idle cycle: queues the twelve animations again whenever the last one plays.
    void randomAnimation();

    static constexpr int kClothes = 6;
    static constexpr uint8_t kReady = 255, kFolded = 250;

    // Objects, for tests and tools
    engine::SkeletonAnimation* getPrincess() const { return princess; }
    engine::Sprite* getCupboardCloth(int i) const { return cupboardCloth[i]; }
    engine::Sprite* getTableCloth(int i) const { return tableCloth[i]; }
    engine::Sprite* getIronedCloth(int i) const { return ironedCloth[i]; }
    engine::Sprite* getFoldedCloth(int i) const { return foldedCloth[i]; }
    engine::Sprite* getIronTool() const { return ironTool; }
    engine::Sprite* getIronShadow() const { return ironShadow; }
    engine::Sprite* getIroningTable() const { return ironingTable; }
    engine::ParticleSystemQuad* getSmoke() const { return smoke; }
    engine::ParticleSystemQuad* getPhaseParticle() const { return phaseParticle; }
    // State
    const engine::Rect& getTableRect() const { return tableRect; }
    engine::Rect ironingSpot() const;
    int getPickedIndex() const { return pickedIndex; }
    int getIsClothTaken() const { return isClothTaken; }
    int getCurrentCloth() const { return currentCloth; }
    int getIsIronHeld() const { return isIronHeld; }
    int getFoldedCount() const { return foldedCount; }
    // The idle cycle, in order.
    static const char* const kAnimationCycle[12];

private:
    // The room's own touch rules, for the finger it follows.
    bool touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    PlayingFinger finger;
    void createLayout() override;
    void idleSteps(std::vector<IdleStep>& out) const override; // idle help: the next steps
    void ironReachesSpot();
    void clothIroned(int cloth);
    bool foldTouched(const engine::Vec2& p);
    void finishActivity();
    // A creased cloth lies on the table and waits for the iron.
    bool ironNeeded() const;
    void pointAtIron();

    engine::SkeletonAnimation* princess = nullptr;
    engine::ParticleSystemQuad* phaseParticle = nullptr;
    engine::Sprite* ironingTable = nullptr;
    engine::ParticleSystemQuad* smoke = nullptr;
    engine::Sprite* ironShadow = nullptr;
    engine::Sprite* ironTool = nullptr;
    engine::Sprite* cupboardCloth[kClothes] = {};
    engine::Sprite* tableCloth[kClothes] = {};
    engine::Sprite* ironedCloth[kClothes] = {};
    engine::Sprite* foldedCloth[kClothes] = {};

    engine::Rect tableRect;
    int pickedIndex = 0;
    int isClothTaken = 0;
    int currentCloth = 0;
    int isIronHeld = 0;
    int foldedCount = 0;
    // The cloth's place before it was taken; the iron goes back to its own home.
    int savedZOrder = 0;
    engine::Vec2 savedPosition;
    engine::Vec2 ironHome;
    bool pointingAtIron = false;
    engine::Vec2 touchPoint;
};

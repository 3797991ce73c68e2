#pragma once
#include "ActivitySceneFrame.h"

#include "engine/core/Math.h"

namespace engine {
class Node;
class ParticleSystemQuad;
class SkeletonAnimation;
class Sprite;
} // namespace engine

class ParticleSetup;

// The second laundry scene: the player hands the 5 washed clothes one by one to the princess, who
// walks along the line and pegs each up; then a clock counts the drying time and the scene moves on
// to the ironing.
class ClothDryingView : public ActivitySceneFrame {
public:
    static engine::Scene* createScene();
    static ClothDryingView* create();
    ClothDryingView() : ActivitySceneFrame(kActivityScenes[3]) {}

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The sky particles and the five clouds, drifting from the right for ever.
    void CloudsShow();

    static constexpr int kClothes = 5;
    static constexpr int kClips = 10;
    static constexpr uint8_t kReady = 255, kHeld = 250;

    // Objects, for tests and tools
    engine::Sprite* getBasketCloth(int i) const { return basketCloth[i]; }
    engine::Sprite* getHungCloth(int i) const { return hungCloth[i]; }
    engine::Sprite* getClothClip(int k) const { return clothClip[k]; }
    engine::Sprite* getCloud(int i) const { return cloud[i]; }
    engine::Sprite* getWater() const { return water; }
    engine::Sprite* getTree() const { return tree; }
    engine::Sprite* getShadow() const { return shadow; }
    engine::Sprite* getBasket() const { return basket; }
    engine::Sprite* getClock() const { return clock; }
    engine::Sprite* getMinuteHand() const { return minuteHand; }
    engine::SkeletonAnimation* getPrincess() const { return princess; }
    engine::Node* getWalker() const { return walker; }
    engine::SkeletonAnimation* getSun() const { return sun; }
    engine::ParticleSystemQuad* getSkyParticle() const { return skyParticle; }
    ParticleSetup* getParticles() const { return particles; }
    // State
    bool getIsCarrying() const { return isCarrying; }
    int getDragIndex() const { return dragIndex; }
    int getHungCount() const { return hungCount; }
    float getHangX(int n) const { return hangX[n]; }
    // Where a cloth must be let go for the princess to take it.
    engine::Vec2 handOverPoint() const;
    engine::Vec2 cloudStartOf(int i) const { return cloudStart[i]; }

private:
    // The room's own touch rules, for the finger it follows.
    bool touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    PlayingFinger finger;
    void createLayout() override;
    void idleSteps(std::vector<IdleStep>& out) const override; // idle help: the next steps
    void startWater();
    void startCloud(int i);
    void handOver(int i);
    // A carried cloth let go where the clothes hang on the line.
    bool carriedOntoLine(const engine::Sprite* cloth) const;
    void peg(int i);
    void startDrying();

    engine::Sprite* water = nullptr;
    engine::SkeletonAnimation* sun = nullptr;
    engine::ParticleSystemQuad* skyParticle = nullptr;
    engine::Sprite* cloud[kClothes] = {};
    engine::Sprite* tree = nullptr;
    engine::Sprite* hungCloth[kClothes] = {};
    engine::Sprite* clothClip[kClips] = {};
    ParticleSetup* particles = nullptr;
    engine::SkeletonAnimation* princess = nullptr;
    engine::Node* walker = nullptr; // the princess, or an empty stand-in when her skeleton is missing
    engine::Sprite* shadow = nullptr;
    engine::Sprite* basket = nullptr;
    engine::Sprite* basketCloth[kClothes] = {};
    engine::Sprite* clock = nullptr;
    engine::Sprite* minuteHand = nullptr;

    bool isCarrying = false;
    int dragIndex = -1;
    int hungCount = 0;
    int savedZOrder = 0;
    engine::Vec2 savedPosition;
    float hangX[kClothes] = {};
    engine::Vec2 cloudStart[kClothes];
    engine::Vec2 touchPoint;
};

#include "ClothDryingView.h"

#include "GameApplication.h"
#include "HintAnimation.h"
#include "ParticleSetup.h"
#include "SceneHelpers.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

using namespace engine;

static_assert(std::string_view(kActivityScenes[3].className) == "ClothDryingView");

namespace {

struct Backdrop {
    const char* file;
    DesignPoint at;
};
// Objects 2 to 4: ground, water and sky, widened to 1.3 times the screen scale.
constexpr Backdrop kBackdrop[] = {
    {"DV_reti.png", {512, 170}},
    {"DV_water.png", {512, 375}},
    {"DV_sky.png", {512, 612}},
};
constexpr int kWaterRow = 1;
constexpr float kBackdropWidening = 1.3f;

// Object 5.
constexpr DesignPoint kSunAt{393, 672};

// Object 6: above the window's centre, in window points.
constexpr float kSkyParticleRise = 480;

// Object 7: start of each cloud, and its scale (0: the screen scale).
struct CloudRow {
    DesignPoint start;
    float scale;
};
constexpr CloudRow kClouds[] = {
    {{1300, 705}, 0}, {{1300, 652}, 0.8f}, {{1300, 600}, 0.6f}, {{1300, 705}, 0}, {{1300, 600}, 0.6f},
};
constexpr float kCloudDrift = 1500;   // window points to the left
constexpr float kCloudWait = 3;       // before each drift
constexpr float kCloudDriftTime = 22; // seconds
constexpr float kCloudStagger = 5;    // between the starts of two clouds

// Objects 9 to 14.
struct Scenery {
    const char* file;
    DesignPoint at;
    bool widened; // horizontal scale 1.3 in place of the screen scale
};
constexpr Scenery kPaving{"DV_tiles.png", {511, 144}, true};
constexpr Scenery kWall{"DV_pali.png", {513, 301}, true};
constexpr Scenery kTree{"DV_tree.png", {113, 546, -1}, false};
constexpr Scenery kRightTree{"DV_tree_1.png", {983, 340, +1}, false};
constexpr Scenery kLeftTree{"DV_tree_2.png", {43, 340, -1}, false};
constexpr Scenery kClothesline{"DV_dori.png", {490, 587}, true};
constexpr float kTreeSway = 1; // degrees each way, 2 s each

// Objects 15 and 16: each cloth's place on the line and its two pegs.
struct LinePlace {
    DesignPoint cloth;
    DesignPoint pegs[2];
};
constexpr LinePlace kLinePlaces[] = {
    {{112, 417}, {{67, 584}, {130, 584}}},  {{334, 450}, {{272, 584}, {335, 584}}},
    {{535, 434}, {{490, 589}, {548, 587}}}, {{729, 468}, {{697, 587}, {764, 588}}},
    {{911, 453}, {{879, 589}, {939, 591}}},
};

// Where the princess walks for the 1st ... 5th cloth (window x).
constexpr float kHangX[] = {98, 300, 516, 728, 906};

// Objects 18 and 19.
constexpr DesignPoint kPrincessAt{512, 0};
constexpr Vec2 kShadowAt{-20, 60};
constexpr float kShadowScaleX = 2.5f, kShadowScaleY = 3;

// Objects 20 to 24.
struct BasketPart {
    const char* file;
    DesignPoint at;
    int z;
};
constexpr BasketPart kTable{"DV_table.png", {88, -10, -1}, 1};
constexpr BasketPart kBasketShadow{"DV_basket_shedow.png", {146, 179, -1}, 1};
constexpr BasketPart kBasket{"DV_basket.png", {146, 179, -1}, 1};
constexpr BasketPart kBasketRim{"DV_basket_up.png", {155, 184, -1}, 2};
constexpr DesignPoint kBasketClothAt{153, 200, -1};
constexpr int kBasketClothZ = 1;

// Object 25 and the clock's two stops, in window points.
constexpr Vec2 kClockHidden{512, -300};
constexpr Vec2 kClockShown{512, 300};

// Hand-over: the princess's hands, and the arrow that points at them.
constexpr Vec2 kHandsAbovePrincess{0, 384};
constexpr Vec2 kArrowFromPrincess{135, 460};
constexpr float kArrowRotation = 45;
constexpr int kDragZ = 10;

// Walk and pegging.
constexpr float kWalkTime = 1;
constexpr float kGestureTime = 1;
constexpr float kBurstRise = 140;
constexpr Vec2 kStepAside{400, 0};
constexpr float kStepAsideTime = 0.8f;

// The drying clock.
constexpr float kTicksFrom = 1.5f;
constexpr int kTicks = 11;
constexpr float kTickGap = 0.3f;
constexpr float kClockDropTime = 1;
constexpr float kHandTurns = 4; // full turns of 1 s each, then the last part turn
constexpr float kHandLastTurn = 340;
constexpr float kClockLeavesAt = 6;
constexpr float kClockRiseTime = 1;
constexpr float kRedirectAfterRise = 2;

Sprite* createScenery(Node* parent, const Scenery& s) {
    Sprite* sprite = createSprite(parent, s.file, windowPoint(s.at));
    if (sprite && s.widened) sprite->setScaleX(kBackdropWidening);
    return sprite;
}

Sprite* createBasketPart(Node* parent, const BasketPart& part) {
    return createSprite(parent, part.file, windowPoint(part.at), part.z);
}

} // namespace

Scene* ClothDryingView::createScene() { return createSceneWithLayer<ClothDryingView>(); }

ClothDryingView* ClothDryingView::create() { return createObject<ClothDryingView>(); }

Vec2 ClothDryingView::handOverPoint() const { return walker->getPosition() + kHandsAbovePrincess; }

void ClothDryingView::createLayout() {
    isCarrying = false;
    for (int n = 0; n < kClothes; ++n)
        hangX[n] = kHangX[n];
    dragIndex = -1;
    hungCount = 0;

    // The backdrop: ground, water and sky (no frame background picture in this scene).
    for (int k = 0; k < static_cast<int>(std::size(kBackdrop)); ++k) {
        Sprite* part = createSprite(this, kBackdrop[k].file, windowPoint(kBackdrop[k].at));
        if (part) part->setScaleX(POSX * kBackdropWidening);
        if (k == kWaterRow) water = part;
    }
    startWater();

    sun = SkeletonAnimation::createWithJsonFile("sun.json", "sun.atlas", 1.0f);
    if (sun) {
        sun->setPosition(windowPoint(kSunAt));
        sun->setAnimation(1, "Tap", true);
        addChild(sun, 0);
    }
    CloudsShow();

    createBackButton();
    createScenery(this, kPaving);
    createScenery(this, kWall);
    tree = createScenery(this, kTree);
    if (tree) {
        tree->setAnchorPoint({0.5f, 0.0f});
        tree->setPositionY(tree->getPositionY() - tree->getContentSize().height / 2);
        tree->runAction(RepeatForever::create(
            Sequence::create(RotateBy::create(2, kTreeSway), RotateBy::create(2, -kTreeSway))));
    }
    createScenery(this, kRightTree);
    createScenery(this, kLeftTree);
    createScenery(this, kClothesline);
    for (int i = 0; i < kClothes; ++i) {
        hungCloth[i] =
            createSprite(this, numbered("DV_clip_clothes_%d.png", i + 1), windowPoint(kLinePlaces[i].cloth));
        hungCloth[i]->setVisible(false);
    }
    for (int k = 0; k < kClips; ++k)
        clothClip[k] = createSprite(this, "DV_clip.png", windowPoint(kLinePlaces[k / 2].pegs[k % 2]));

    particles = ParticleSetup::create();
    if (particles) addChild(particles, 0);

    princess = SkeletonAnimation::createWithJsonFile("Back.json", "Back.atlas", 1.0f);
    // Without her skeleton an empty node still walks and takes the clothes, so the scene can end.
    walker = princess ? static_cast<Node*>(princess) : Node::create();
    walker->setPosition(windowPoint(kPrincessAt));
    if (princess) {
        princess->setAnimation(1, "Idle", true);
        for (int i = 0; i < kClothes; ++i)
            HideSlot(princess, numbered("Cloth_%d", i + 1));
    }
    addChild(walker, 0);
    shadow = createSprite(walker, "Char_Shadow.png", kShadowAt, -1);
    if (shadow) shadow->setScale(kShadowScaleX, kShadowScaleY);

    createBasketPart(this, kTable);
    createBasketPart(this, kBasketShadow);
    basket = createBasketPart(this, kBasket);
    createBasketPart(this, kBasketRim);
    for (int i = kClothes - 1; i >= 0; --i) {
        basketCloth[i] = createSprite(this, numbered("DV_basket_cloth_%d.png", i + 1),
                                      windowPoint(kBasketClothAt), kBasketClothZ);
        basketCloth[i]->setOpacity(kReady);
    }
    ScaleInOutEffect(basketCloth[0]);

    clock = createSprite(this, "DV_clock.png", kClockHidden);
    const Size face = clock->getContentSize();
    const Vec2 centre(face.width / 2, face.height / 2);
    minuteHand = createSprite(clock, "DV_minuteHand.png", centre);
    createSprite(clock, "DV_sencondHourHand.png", centre);
}

void ClothDryingView::startWater() {
    if (!water) return;
    std::vector<std::string> frames;
    for (int n = 1; n <= 19; ++n)
        frames.push_back(numbered("water_animation_%d.png", n));
    water->runAction(RepeatForever::create(Animate::create(Animation::createWithFiles(frames, 0.1f))));
}

void ClothDryingView::CloudsShow() {
    const Size win = Director::getInstance()->getWinSize();
    skyParticle = ParticleSystemQuad::create("SkyParticle.plist");
    if (skyParticle) {
        skyParticle->setScale(POSX, POSY);
        skyParticle->setPosition(win.width / 2, win.height / 2 + kSkyParticleRise);
        addChild(skyParticle, 0);
    }

    for (int i = 0; i < kClothes; ++i) {
        cloudStart[i] = windowPoint(kClouds[i].start);
        cloud[i] = createSprite(this, "Common_cloud.png", cloudStart[i]);
        if (kClouds[i].scale > 0) cloud[i]->setScale(kClouds[i].scale);
    }

    // The clouds start one after the other; without the sky particles they start from the layer.
    Node* starter = skyParticle ? static_cast<Node*>(skyParticle) : static_cast<Node*>(this);
    std::vector<FiniteTimeAction*> starts;
    for (int i = 0; i < kClothes; ++i) {
        if (i > 0) starts.push_back(DelayTime::create(kCloudStagger));
        starts.push_back(CallFunc::create([this, i] { startCloud(i); }));
    }
    starter->runAction(Sequence::createWithVector(starts));
}

void ClothDryingView::startCloud(int i) {
    const Vec2 start = cloudStart[i];
    cloud[i]->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(kCloudWait), MoveTo::create(kCloudDriftTime, start - Vec2(kCloudDrift, 0)),
        Place::create(start))));
}

// Touch began

// One finger plays at a time: a new finger first lets go of what the last one held.

bool ClothDryingView::onTouchBegan(Touch* touch, Event*) {
    return finger.begin(touch, this, &ClothDryingView::touchBegan, &ClothDryingView::touchEnded);
}

void ClothDryingView::onTouchMoved(Touch* touch, Event*) {
    finger.move(touch, this, &ClothDryingView::touchMoved);
}

void ClothDryingView::onTouchEnded(Touch* touch, Event*) {
    finger.end(touch, this, &ClothDryingView::touchMoved, &ClothDryingView::touchEnded);
}

bool ClothDryingView::touchBegan(Touch* touch) {
    touchPoint = layerPoint(this, touch);
    // Touches are refused while the clock counts the drying.
    if (clock->getNumberOfRunningActions() != 0) return false;
    const BackTap backTap = backButtonTouched(touchPoint);
    if (backTap == BackTap::Busy) softTap(); // the way out has started: the touch is only answered
    if (backTap != BackTap::Missed) return false;

    for (int i = 0; i < kClothes; ++i) {
        Sprite* cloth = basketCloth[i];
        if (isCarrying || cloth->getOpacity() != kReady || !cloth->getBoundingBox().containsPoint(touchPoint))
            continue;
        TapSound();
        isCarrying = true;
        if (hintOverlay)
            hintOverlay->ShowArrowHint(walker->getPosition() + kArrowFromPrincess, kArrowRotation, 0, 0);
        cloth->stopAllActions();
        cloth->setScale(1);
        dragIndex = i;
        savedPosition = cloth->getPosition();
        savedZOrder = cloth->getLocalZOrder();
        break;
    }
    return true;
}

void ClothDryingView::touchMoved(Touch* touch) {
    touchPoint = layerPoint(this, touch);
    if (dragIndex < 0) return;
    Sprite* cloth = basketCloth[dragIndex];
    cloth->setLocalZOrder(kDragZ);
    cloth->setOpacity(kHeld);
    cloth->setPosition(touchPoint);
    backButton->setVisible(false);
}

void ClothDryingView::touchEnded(Touch* touch) {
    touchPoint = layerPoint(this, touch);
    backButton->setVisible(true);
    if (dragIndex >= 0) {
        playOnce("object Put.mp3");
        Sprite* cloth = basketCloth[dragIndex];
        // Held up to her hands, or carried onto the princess and let go anywhere on her: she takes
        // it (a tap on the basket while she stands over it is no hand-over).
        const bool onPrincess = princess && cloth->getOpacity() == kHeld &&
                                princess->getBoundingBox().containsPoint(cloth->getPosition());
        if (cloth->getBoundingBox().containsPoint(handOverPoint()) || onPrincess || carriedOntoLine(cloth)) {
            handOver(dragIndex);
        } else {
            // Back to the basket; no rejection voice in this scene.
            cloth->setOpacity(kReady);
            cloth->setPosition(savedPosition);
            cloth->setLocalZOrder(savedZOrder);
            if (hungCount == 0) ScaleInOutEffect(cloth);
            if (hintOverlay) hintOverlay->HideArrowHint();
            isCarrying = false;
        }
    }
    dragIndex = -1;
}

// The start voice asks to hang the cloths on the line: a cloth carried up where the clothes hang
// is handed to the princess as well.
bool ClothDryingView::carriedOntoLine(const Sprite* cloth) const {
    if (cloth->getOpacity() != kHeld) return false;
    for (const Sprite* place : hungCloth)
        if (place->getBoundingBox().containsPoint(cloth->getPosition())) return true;
    return false;
}

// The princess takes cloth i, walks to the next free place and pegs it there.
void ClothDryingView::handOver(int i) {
    if (hintOverlay) hintOverlay->HideHint();
    Appriciation();
    Sprite* cloth = basketCloth[i];
    cloth->setLocalZOrder(savedZOrder);
    cloth->setPosition(kParkedPosition);
    ShowSlot(princess, numbered("Cloth_%d", i + 1));
    SkeletonAnimation* girl = princess;
    walker->runAction(
        Sequence::create(MoveTo::create(kWalkTime, Vec2(hangX[hungCount], 0)), CallFunc::create([girl] {
                             if (!girl) return;
                             girl->clearTracks();
                             girl->setAnimation(1, "Cloth", false);
                             girl->addAnimation(1, "Idle", true, 0);
                         }),
                         DelayTime::create(kGestureTime), CallFunc::create([this, i] { peg(i); })));
}

void ClothDryingView::peg(int i) {
    playOnce("clip.mp3");
    if (particles)
        particles->ResetParticle(false, hungCloth[hungCount]->getPosition() + Vec2(0, kBurstRise), 0);
    HideSlot(princess, numbered("Cloth_%d", i + 1));
    ++hungCount;
    hungCloth[i]->setVisible(true);
    isCarrying = false;
    if (hungCount >= kClothes) startDrying();
}

// The clock drops in, ticks while its minute hand turns, rises again and the ironing follows.
void ClothDryingView::startDrying() {
    walker->runAction(MoveBy::create(kStepAsideTime, kStepAside));
    auto& audio = AudioEngine::getInstance();
    audio.stopAllEffects();
    playOnce("Wait until the cloths dry off.mp3");

    clock->runAction(Sequence::create(
        DelayTime::create(kTicksFrom),
        Repeat::create(Sequence::create(CallFunc::create([] { playOnce("clock timer.mp3"); }),
                                        DelayTime::create(kTickGap)),
                       kTicks)));
    clock->runAction(EaseBounceOut::create(MoveTo::create(kClockDropTime, kClockShown)));

    std::vector<FiniteTimeAction*> turns{DelayTime::create(kTicksFrom)};
    for (int t = 0; t < static_cast<int>(kHandTurns); ++t)
        turns.push_back(RotateBy::create(1, 360));
    turns.push_back(RotateBy::create(1, kHandLastTurn));
    minuteHand->runAction(Sequence::createWithVector(turns));

    clock->runAction(Sequence::create(
        DelayTime::create(kClockLeavesAt), CallFunc::create([] { playOnce("Take the dress for iron.mp3"); }),
        EaseBounceOut::create(MoveTo::create(kClockRiseTime, kClockHidden)), CallFunc::create([] {}),
        DelayTime::create(kRedirectAfterRise), CallFunc::create([this] { completednredirect(); })));
}

// Idle help: the next cloth to hand to the princess. Nothing while one is carried or the clock counts.
void ClothDryingView::idleSteps(std::vector<IdleStep>& out) const {
    if (isCarrying || clock->getNumberOfRunningActions() != 0) return;
    for (const Sprite* cloth : basketCloth)
        if (cloth->getOpacity() == kReady && cloth->isVisible())
            out.push_back({cloth, "Hang these cloths on the thread.mp3"});
}

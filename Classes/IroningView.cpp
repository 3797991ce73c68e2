#include "IroningView.h"

#include "GameApplication.h"
#include "HintAnimation.h"
#include "SceneHelpers.h"
#include "SoundAction.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <cstdio>
#include <string>
#include <string_view>

using namespace engine;

static_assert(std::string_view(kActivityScenes[4].className) == "IroningView");

const char* const IroningView::kAnimationCycle[12] = {
    "Idle", "Idle_Eb", "Idle", "Idle", "Happy", "Idle", "Idle", "Happy_Eb", "Idle", "Idle", "Idle_Eb", "Idle",
};

namespace {

// Object 3.
constexpr DesignPoint kPrincessAt{384, -203, -1};
constexpr int kPrincessZ = 10;

// Object 6.
constexpr DesignPoint kPhaseParticleAt{512, 384};
constexpr int kPhaseParticleZ = 1001;

// Objects 7 to 14.
struct Furniture {
    const char* file;
    DesignPoint at;
    int z;
};
constexpr Furniture kPhotoFrame{"IV_Photoframe.png", {102, 633, -1}, 0};
constexpr Furniture kCupboard{"IV_kabat.png", {949, 436, +1}, 1};
constexpr const char* kCupboardFront = "IV_part.png"; // at the cupboard's place
constexpr int kCupboardFrontZ = 3;
constexpr Furniture kTableShadow{"IV_shadow.png", {435, 119, -1}, 3};
constexpr const char* kIroningTable = "IV_table.png"; // at the table shadow's place
constexpr int kIroningTableZ = 3;
constexpr int kSmokeZ = 10;
// The iron rests on the floor right of the table, clear of the princess (it stood mostly behind
// her) and of the folded pile, and is drawn in front of her while it is carried past her.
constexpr Furniture kIronShadow{"IV_tool_shadow.png", {837, 160, -1}, kPrincessZ + 1};
constexpr Furniture kIron{"IV_tool.png", {848, 215, -1}, kPrincessZ + 1};
constexpr const char* kIronInUse = "IV_use.png";

// Object 15: the clothes. Cupboard x = i * 50 (scaled) + 720 (not scaled) + I5_Width.
constexpr float kCupboardStep = 50, kCupboardLeft = 720, kCupboardY = 535;
constexpr int kCupboardClothZ = 2; // cloth i goes back to z i + 2
constexpr DesignPoint kOnTableAt{365, 210, -1};
constexpr int kTableClothZ = 3;
// Folded clothes: x = design x - I5_Width + 20.
constexpr float kFoldX = 430, kPileX = 100, kFoldY = 210, kFoldShift = 20;
constexpr int kFoldedZ = 4;

// The drop place on the table, right of the creased cloth's place, and the spot the iron must reach.
constexpr float kTableRectShift = 50, kTableRectSize = 50;
constexpr float kSpotX = 570, kSpotY = 270, kSpotSize = 50;

// Hints and effects.
constexpr DesignPoint kFirstArrowAt{607, 564, +1};
constexpr float kFirstArrowRotation = -90;
constexpr Vec2 kTableArrowAt{317, 318};
constexpr DesignPoint kFoldArrowAt{317, 318, -1};
constexpr Vec2 kSmokeAt{358, 232};
constexpr int kDragZ = 10;
constexpr float kIroningTime = 2;
constexpr float kFoldDelay = 0.5f, kFoldSlideTime = 1;
// The fold voice starts when the sparkle of the ironed cloth has ended.
constexpr float kFoldVoiceDelay = 0.8f;
constexpr const char* kFoldVoices[] = {"Now fold it.mp3", "Fold this one.mp3"};
// The queued fold voice, dropped when its cloth is folded or another one is taken.
constexpr int kFoldVoiceTag = 71;
constexpr int kIroningTag = 72;

Sprite* createFurniture(Node* parent, const Furniture& f) {
    return createSprite(parent, f.file, windowPoint(f.at), f.z);
}

Vec2 foldedAt(float designX) {
    return {designX * POSX - static_cast<float>(I5_Width) + kFoldShift, kFoldY * POSY};
}

} // namespace

Scene* IroningView::createScene() { return createSceneWithLayer<IroningView>(); }

IroningView* IroningView::create() { return createObject<IroningView>(); }

Rect IroningView::ironingSpot() const {
    return {kSpotX - static_cast<float>(I5_Width), kSpotY, kSpotSize, kSpotSize};
}

void IroningView::createLayout() {
    pickedIndex = 0;
    isIronHeld = 0;
    isClothTaken = 0;

    princess = SkeletonAnimation::createWithJsonFile("charecter.json", "charecter.atlas", 1.0f);
    if (princess) {
        princess->setPosition(windowPoint(kPrincessAt));
        princess->setAnimation(1, "Idle", false);
        addChild(princess, kPrincessZ);
        schedule([this](float) { randomAnimation(); }, "randomAnimation");
    }

    createBackButton();
    createToolParticle();
    phaseParticle = ParticleSystemQuad::create("PhaseCompleteParticle.plist");
    if (phaseParticle) {
        phaseParticle->setPosition(windowPoint(kPhaseParticleAt));
        phaseParticle->setStartColor(randomOpaqueColour());
        phaseParticle->setEndColor(randomOpaqueColour());
        phaseParticle->stopSystem();
        addChild(phaseParticle, kPhaseParticleZ);
    }

    createFurniture(this, kPhotoFrame);
    Sprite* cupboard = createFurniture(this, kCupboard);
    createSprite(this, kCupboardFront, cupboard->getPosition(), kCupboardFrontZ);
    Sprite* tableShadow = createFurniture(this, kTableShadow);
    ironingTable = createSprite(this, kIroningTable, tableShadow->getPosition(), kIroningTableZ);

    smoke = ParticleSystemQuad::create("IronSmoke.plist");
    if (smoke) {
        smoke->setPosition(kParkedPosition);
        addChild(smoke, kSmokeZ);
    }
    ironShadow = createFurniture(this, kIronShadow);
    ironTool = createFurniture(this, kIron);
    ironHome = ironTool->getPosition();

    for (int i = 0; i < kClothes; ++i) {
        const Vec2 inCupboard(static_cast<float>(i) * kCupboardStep * POSX + kCupboardLeft +
                                  static_cast<float>(I5_Width),
                              kCupboardY * POSY);
        cupboardCloth[i] =
            createSprite(this, numbered("kabat_creas_cloth_%d.png", i + 1), inCupboard, kCupboardClothZ);
        tableCloth[i] =
            createSprite(this, numbered("creas_cloth_%d.png", i + 1), windowPoint(kOnTableAt), kTableClothZ);
        tableCloth[i]->setVisible(false);
        ironedCloth[i] =
            createSprite(this, numbered("small_cloth_%d.png", i + 1), windowPoint(kOnTableAt), kTableClothZ);
        ironedCloth[i]->setVisible(false);
        foldedCloth[i] =
            createSprite(this, numbered("complete_cloth_%d.png", i + 1), foldedAt(kPileX), kTableClothZ);
        foldedCloth[i]->setVisible(false);
        foldedCloth[i]->setFlippedX(true);
        foldedCloth[i]->setOpacity(kReady);
    }
    const Vec2 onTable = tableCloth[0]->getPosition();
    tableRect = Rect(onTable.x + kTableRectShift, onTable.y, kTableRectSize, kTableRectSize);

    if (hintOverlay) hintOverlay->ShowArrowHint(windowPoint(kFirstArrowAt), kFirstArrowRotation, 0, 0);
}

void IroningView::randomAnimation() {
    if (!princess) return;
    const skeleton::TrackEntry* current = princess->getCurrent(1);
    if (current && current->getNext()) return;
    for (const char* name : kAnimationCycle)
        princess->addAnimation(1, name, false, 0);
}

// Touch began

// One finger plays at a time: a new finger first lets go of what the last one held.

bool IroningView::onTouchBegan(Touch* touch, Event*) {
    return finger.begin(touch, this, &IroningView::touchBegan, &IroningView::touchEnded);
}

void IroningView::onTouchMoved(Touch* touch, Event*) { finger.move(touch, this, &IroningView::touchMoved); }

void IroningView::onTouchEnded(Touch* touch, Event*) {
    finger.end(touch, this, &IroningView::touchMoved, &IroningView::touchEnded);
}

bool IroningView::touchBegan(Touch* touch) {
    touchPoint = layerPoint(this, touch);
    const Vec2 p = touchPoint;

    const BackTap backTap = backButtonTouched(p);
    if (backTap == BackTap::Busy) softTap(); // the way out has started: the touch is only answered
    if (backTap != BackTap::Missed) return false;

    // The iron has its own home, its stand; the cloth's saved place is never the iron's.
    if (ironTool->getBoundingBox().containsPoint(p) && isIronHeld == 0) {
        isIronHeld = 1;
        if (hintOverlay && pointingAtIron) hintOverlay->HideArrowHint();
        pointingAtIron = false;
        return true;
    }

    for (int i = kClothes - 1; i >= 0; --i) {
        Sprite* cloth = cupboardCloth[i];
        if (isClothTaken != 0 || !cloth->getBoundingBox().containsPoint(p)) continue;
        playVocal("Tap Button.mp3", 0);
        if (hintOverlay) {
            hintOverlay->HideArrowHint();
            hintOverlay->ShowArrowHint(kTableArrowAt, 0, 0, 0);
        }
        pointingAtIron = false;
        stopActionByTag(kFoldVoiceTag);
        pickedIndex = i;
        isClothTaken = 1;
        currentCloth = i;
        savedZOrder = cloth->getLocalZOrder();
        savedPosition = cloth->getPosition();
        return true;
    }

    if (foldTouched(p)) return foldedCount < kClothes;
    return true;
}

// The tap that folds the ironed cloth; true when it folded one.
bool IroningView::foldTouched(const Vec2& p) {
    Sprite* ironed = ironedCloth[currentCloth];
    Sprite* folded = foldedCloth[currentCloth];
    if (!ironed->getBoundingBox().containsPoint(p) || !ironed->isVisible() || folded->getOpacity() != kReady)
        return false;

    // Whether the scene was idle is taken before the fold's own tap voice, which runs as an action.
    stopActionByTag(kFoldVoiceTag); // its cloth is folded: the voice asking for it is dropped
    const bool wasIdle = idle(this);
    if (hintOverlay) hintOverlay->HideArrowHint();
    playVocal("Tap Button.mp3", 0);
    isClothTaken = 0;
    ++foldedCount;
    ironed->setVisible(false);
    ironed->setPosition(kParkedPosition);

    folded->setPosition(foldedAt(kFoldX));
    folded->setVisible(true);
    folded->setLocalZOrder(kFoldedZ);
    folded->setOpacity(kFolded);
    folded->runAction(
        Sequence::create(DelayTime::create(kFoldDelay), MoveTo::create(kFoldSlideTime, foldedAt(kPileX))));

    if (princess) princess->clearTracks();
    if (wasIdle) {
        if (random::next() % 2 == 1) {
            if (princess) princess->addAnimation(1, "Happy", false, 0);
            playVocal("One more.mp3", 0);
        } else {
            if (princess) princess->addAnimation(1, "Happy_Eb", false, 0);
            playVocal("Take another.mp3", 0);
        }
    }
    if (foldedCount >= kClothes) finishActivity();
    return true;
}

void IroningView::finishActivity() {
    log("All Done");
    runAction(Sequence::create(CallFunc::create([this] { Touch_Disable(); }), DelayTime::create(2.0f),
                               CallFunc::create([this] {
                                   if (phaseParticle) phaseParticle->resetSystem();
                                   playVocal("sparkel.mp3", 0);
                               }),
                               DelayTime::create(2.0f), CallFunc::create([this] { Touch_Enable(); }),
                               CallFunc::create([this] { completednredirect(); })));
}

bool IroningView::ironNeeded() const {
    return isClothTaken == 1 && tableCloth[currentCloth]->isVisible() &&
           !ironedCloth[currentCloth]->isVisible() && !getActionByTag(kIroningTag);
}

// The arrow stands just above the iron on its stand, its tip towards it.
void IroningView::pointAtIron() {
    if (!hintOverlay) return;
    const float lift = ironTool->getBoundingBox().size.height / 2 +
                       hintOverlay->getHintArrow()->getBoundingBox().size.height / 2;
    const Vec2 world = convertToWorldSpace(ironHome + Vec2(0, lift));
    hintOverlay->ShowArrowHint(hintOverlay->convertToNodeSpace(world), 0, 0, 0);
    pointingAtIron = true;
}

// Touch moved

void IroningView::touchMoved(Touch* touch) {
    touchPoint = layerPoint(this, touch);
    const Vec2 p = touchPoint;

    if (pickedIndex >= 0 && isClothTaken == 1 && isIronHeld == 0) {
        backButton->setVisible(false);
        cupboardCloth[pickedIndex]->setPosition(p);
        cupboardCloth[pickedIndex]->setLocalZOrder(kDragZ);
    }

    // The iron moves only while a creased cloth lies on the table: a cloth still in the other
    // finger is not ironed before it is put down.
    if (isIronHeld == 1 && isClothTaken == 1 && !ironedCloth[currentCloth]->isVisible() &&
        tableCloth[currentCloth]->isVisible()) {
        backButton->setVisible(false);
        ironTool->setLocalZOrder(kDragZ);
        ironTool->setTexture(kIronInUse);
        ironTool->setPosition(p);
        ironShadow->setPosition(kParkedPosition);
        // A child irons on the cloth itself as well as on the spot beside it.
        const Vec2 at = ironTool->getPosition();
        if (ironingSpot().containsPoint(at) || tableCloth[currentCloth]->getBoundingBox().containsPoint(at))
            ironReachesSpot();
    }
}

// Every move with the iron inside the spot starts the ironing again.
void IroningView::ironReachesSpot() {
    ironTool->setVisible(false);
    ironShadow->setVisible(false);
    unschedule("randomAnimation");
    if (princess) {
        princess->clearTracks();
        princess->setAnimation(1, "Iron", false);
    }
    if (smoke) smoke->setPosition(kSmokeAt);
    if (idle(this)) runAction(SoundAction::create("iron.mp3", 0.5f, 0));
    const int cloth = currentCloth;
    auto* ironing = Sequence::create(DelayTime::create(kIroningTime),
                                     CallFunc::create([this, cloth] { clothIroned(cloth); }));
    ironing->setTag(kIroningTag);
    runAction(ironing);
}

void IroningView::clothIroned(int cloth) {
    ironTool->setVisible(true);
    ironShadow->setVisible(true);
    // A late callback of a cloth already folded, or of an earlier cloth, leaves the table alone.
    if (cloth != currentCloth || foldedCloth[cloth]->getOpacity() != kReady) return;
    const bool firstTime = !ironedCloth[cloth]->isVisible();

    tableCloth[cloth]->setOpacity(0);
    tableCloth[cloth]->setPosition(kParkedPosition);
    runAction(Sequence::create(DelayTime::create(0.3f), SoundAction::create("sparkel.mp3", 0.5f, 0)));
    if (hintOverlay) hintOverlay->ShowArrowHint(windowPoint(kFoldArrowAt), 0, 0, 0);
    pointingAtIron = false;

    if (toolParticle) {
        toolParticle->setPosition(windowPoint(kOnTableAt));
        ParticleSystemQuad* particle = toolParticle;
        runAction(Sequence::create(DelayTime::create(0.5f),
                                   CallFunc::create([particle] { particle->resetSystem(); }),
                                   DelayTime::create(1.0f), CallFunc::create([particle] {
                                       particle->setPosition(kParkedPosition);
                                       particle->stopSystem();
                                   })));
    }
    ironedCloth[cloth]->setVisible(true);
    if (firstTime) {
        const std::string voice = kFoldVoices[random::next() % 2];
        auto* queued = Sequence::create(DelayTime::create(kFoldVoiceDelay),
                                        CallFunc::create([this, voice] { playVocal(voice, 0); }));
        queued->setTag(kFoldVoiceTag);
        runAction(queued);
    }
}

// Touch ended

void IroningView::touchEnded(Touch* touch) {
    touchPoint = layerPoint(this, touch);
    const Vec2 p = touchPoint;
    backButton->setVisible(true);

    if (isIronHeld == 1) {
        ironTool->setTexture("IV_tool.png");
        ironTool->setPosition(ironHome);
        ironTool->setLocalZOrder(kIron.z);
        ironShadow->setPosition(windowPoint(kIronShadow.at));
        isIronHeld = 0;
        if (smoke) smoke->setPosition(kParkedPosition);
    }

    if (pickedIndex >= 0 && isClothTaken == 1) {
        playVocal("object Put.mp3", 0);
        if (hintOverlay) hintOverlay->HideArrowHint();
        pointingAtIron = false;
        Sprite* cloth = cupboardCloth[pickedIndex];
        // On the drop place, or let go anywhere on the ironing table.
        if (cloth->getBoundingBox().intersectsRect(tableRect) ||
            ironingTable->getBoundingBox().containsPoint(cloth->getPosition())) {
            cloth->setPosition(kParkedPosition);
            tableCloth[pickedIndex]->setVisible(true);
            Appriciation();
            pointAtIron();
        } else {
            isClothTaken = 0;
            cloth->setPosition(savedPosition);
            for (int i = 0; i < kClothes; ++i)
                cupboardCloth[i]->setLocalZOrder(i + kCupboardClothZ);
        }
    }

    if (ironNeeded() && !pointingAtIron && isIronHeld == 0) pointAtIron();
    const Vec2 w = convertToWorldSpace(p);
    log("Vec2(%.0f * POSX, %.0f * POSY)", w.x, w.y);
    pickedIndex = -1;
}

// Idle help: fold the ironed cloth, else iron the one on the table, else take one from the cupboard.
// Nothing while the iron or a cloth is held.
void IroningView::idleSteps(std::vector<IdleStep>& out) const {
    if (isIronHeld != 0 || (pickedIndex >= 0 && isClothTaken == 1)) return;
    if (foldedCount >= kClothes) return;
    const int c = currentCloth;
    if (ironedCloth[c]->isVisible() && foldedCloth[c]->getOpacity() == kReady) {
        out.push_back({ironedCloth[c], "Fold this one.mp3"});
    } else if (isClothTaken == 1 && tableCloth[c]->isVisible() && tableCloth[c]->getOpacity() != 0) {
        out.push_back({ironTool, "Its time to iron the cloths.mp3"});
    } else if (isClothTaken == 0) {
        for (int i = kClothes - 1; i >= 0; --i)
            if (cupboardCloth[i]->isVisible() && cupboardCloth[i]->getPosition() != kParkedPosition)
                out.push_back({cupboardCloth[i], "Take the dress for iron.mp3"});
    }
}

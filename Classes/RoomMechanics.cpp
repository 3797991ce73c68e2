/*
 * Shared building blocks for the cleaning rooms: small functions that build or start timed action
 * sequences, and a dust pan that carries one swept item at a time. The room decides when something
 * happens and passes in positions and times; the code here turns them into actions and returns at
 * once, so effects play out over later frames. An item's path is takeIn, then letOut, then
 * flyIntoBin, and moving it between parents is what marks the pan as full or empty. The pan must
 * be attached to a sprite before its other methods are used.
 */
#include "RoomMechanics.h"

#include "GameApplication.h"
#include "ImageChange.h"
#include "SoundAction.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace engine;

SkeletonAnimation* addRoomPrincess(Node* room, const DesignPoint& at) {
    SkeletonAnimation* princess =
        SkeletonAnimation::createWithJsonFile("Princess.json", "Princess.atlas", 1.0f);
    if (!princess) return nullptr;
    princess->setPosition(windowPoint(at));
    princess->setScale(0.9f * POSX, 0.9f * POSY);
    princess->setAnimation(0, "Idle_EB", true);
    room->addChild(princess, 0);
    return princess;
}

bool scaleIsOne(const Node* node) { return node->getScaleX() == 1.0f && node->getScaleY() == 1.0f; }

FiniteTimeAction* soundAction(const char* file) { return SoundAction::create(file, 0.5f, 0); }

void reparentInPlace(Node* node, Node* newParent, int z) {
    Node* oldParent = node->getParent();
    // A node without a parent has its position taken as a world position already.
    const Vec2 world = oldParent ? oldParent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    const Vec2 local = newParent->convertToNodeSpace(world);
    // Removing the node drops its old parent's reference, which may be the last one, so it is held
    // until the new parent has it. Passing false to the removal keeps its running actions.
    node->retain();
    node->removeFromParentAndCleanup(false);
    newParent->addChild(node, z);
    node->setPosition(local);
    node->release();
}

// The offset is added unscaled and unrotated, in the space of the tool's parent, so the tool and
// the target should share a parent space for over() to be meaningful.
Vec2 ToolTip::at() const { return tool->getPosition() + offset; }

bool ToolTip::over(const Node* target) const { return target->getBoundingBox().containsPoint(at()); }

FiniteTimeAction* pictureSteps(const char* first, const char* second, const char* third) {
    return Sequence::create(ImageChange::create(first, 0.1f), ImageChange::create(second, 0.1f),
                            ImageChange::create(third, 0.1f));
}

bool rubStroke(Sprite* patch) {
    // From 255, stroke 49 leaves 10 and returns false; stroke 50 leaves 5, which is cleared to 0
    // and returns true. Below 5 the byte wraps (0 becomes 251), so a worn patch must not be rubbed
    // again.
    patch->setOpacity(static_cast<uint8_t>(patch->getOpacity() - 5));
    if (patch->getOpacity() > 9) return false;
    patch->setOpacity(0);
    return true;
}

void burstAt(ParticleSystemQuad* particle, const Vec2& at) {
    if (!particle) return;
    particle->setPosition(at);
    particle->resetSystem();
    particle->runAction(
        Sequence::create(DelayTime::create(1.0f), CallFunc::create([particle] { particle->stopSystem(); })));
}

void sparkleAfter(Node* runner, float delay) {
    runner->runAction(Sequence::create(DelayTime::create(delay), soundAction("sparkel.mp3")));
}

FiniteTimeAction* delayedBurst(ParticleSystemQuad* particle, std::function<void()> first) {
    return Sequence::create(DelayTime::create(0.5f), CallFunc::create([particle, first = std::move(first)] {
                                // The callback runs before the restart so that it can still place
                                // the particle.
                                if (first) first();
                                if (particle) particle->resetSystem();
                            }),
                            DelayTime::create(1.0f), CallFunc::create([particle] {
                                if (!particle) return;
                                park(particle);
                                particle->stopSystem();
                            }));
}

// Only the slots' own references are dropped; the pan sprite is not touched, so it may already be
// gone.
DustPan::~DustPan() {
    for (Action*& slot : slots_)
        safeRelease(slot);
}

// A pulsing pan is below 1 for nearly the whole cycle, so the exact comparison holds sweeps back
// until hold() has brought it to full size.
bool DustPan::readyForSweep() const { return pan_->getChildrenCount() == 0 && scaleIsOne(pan_); }

// Replaces the slot's action but does not run the new one; the caller does that. The extra
// reference keeps the pointer valid for a later stopAction, even if the pan has dropped the
// action.
void DustPan::store(int slot, Action* action) {
    if (slots_[slot]) {
        pan_->stopAction(slots_[slot]);
        slots_[slot]->release();
    }
    slots_[slot] = action;
    safeRetain(action);
}

void DustPan::pulse(int slot) {
    auto* pulse =
        RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 0.8f), ScaleTo::create(0.5f, 1.0f)));
    store(slot, pulse);
    pan_->runAction(pulse);
}

void DustPan::hold() {
    for (int slot : {0, 1}) {
        // The first step brings a pan caught in mid-pulse, say at 0.9, back to 1 in 0.5 s; later
        // steps keep it there.
        auto* hold =
            RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.0f), ScaleTo::create(0.5f, 1.0f)));
        store(slot, hold);
        pan_->runAction(hold);
    }
}

void DustPan::stopPulses() {
    for (Action*& slot : slots_) {
        if (!slot) continue;
        pan_->stopAction(slot);
        safeRelease(slot);
    }
}

void DustPan::takeIn(Sprite* item, const Vec2& inPan) {
    // Reparenting comes first because `inPan` is in the pan's own coordinates. It also makes the
    // pan count as full at once, before the item has moved.
    reparentInPlace(item, pan_, 20);
    item->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.2f, inPan)));
}

void DustPan::letOut(Sprite* item, Node* layer) {
    if (item->getParent() == pan_) reparentInPlace(item, layer, 11);
}

bool DustPan::over(const Node* bin, float rise) const {
    return pan_->getBoundingBox().containsPoint(bin->getPosition() + Vec2(0, rise));
}

void flyIntoBin(Sprite* item, const Vec2& target, float moveTime, float shrinkTime) {
    // The item is only shrunk, not removed, so it stays a child of its parent.
    item->runAction(Sequence::create(MoveTo::create(moveTime, target), ScaleTo::create(shrinkTime, 0.0f)));
}

void openAndCloseBin(Sprite* bin, const char* openImage, const char* closeImage) {
    bin->runAction(Sequence::create(ImageChange::create(openImage, 0.0f), DelayTime::create(0.7f),
                                    ImageChange::create(closeImage, 0.0f)));
}

FiniteTimeAction* arrowBob(const Vec2& a, const Vec2& b, const Vec2& c) {
    return Sequence::create(MoveTo::create(0.1f, a), MoveBy::create(0.5f, b), MoveBy::create(0.5f, c),
                            MoveTo::create(0.0f, kParkedPosition));
}

void pointBinArrow(Sprite* arrow, const Vec2& at) {
    arrow->setScale(1.0f);
    // The closing wait keeps the parked arrow busy: the sequence lasts 3 s in all, and idle() is
    // false until then.
    arrow->runAction(Sequence::create(MoveTo::create(0.0f, at), MoveBy::create(0.5f, Vec2(0, 10)),
                                      MoveBy::create(0.5f, Vec2(0, -10)),
                                      MoveTo::create(0.0f, kParkedPosition), DelayTime::create(2.0f)));
}

void showBroomHint(Sprite* hint, const Vec2& at) {
    hint->setPosition(at);
    hint->setScale(0.5f * POS_MEAN);
    // The wait after hiding spaces out repeats for a caller that checks idle(): 0.8 + 0.9 gives
    // 1.7 s.
    hint->runAction(
        Sequence::create(Show::create(), DelayTime::create(0.8f), Hide::create(), DelayTime::create(0.9f)));
    hint->setGlobalZOrder(1);
}

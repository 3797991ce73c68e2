/*
 * Runs the common life of an activity scene from its row of values. init works through the row's
 * choices in a fixed order around createLayout, then connects keys, touches and a scheduled poll;
 * from there input and timers drive the scene. Queued clips, praise, rejections and idle reminders
 * share voiceSoundId, so a new one takes the place of the last, and scheduleDuckEnd arranges for
 * the music to come back. The back button, the back key and completednredirect leave the scene,
 * and they cancel its actions and callbacks before the replacement starts.
 */
#include "ActivitySceneFrame.h"

#include "FinishedLevels.h"
#include "GameApplication.h"
#include "GoogleAnalytics.h"
#include "HintAnimation.h"
#include "RoomMechanics.h"
#include "SceneHelpers.h"
#include "SceneTable.h"
#include "SoundAction.h"
#include "demoClass.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Transition.h"
#include "engine/scene/Sprite.h"

#include <cstring>
#include <iterator>

using namespace engine;

const char* const ActivitySceneFrame::kPraiseClips[7] = {
    "Good Job.mp3",  "great.mp3",     "Perfect.mp3",   "Too Good.mp3",
    "Very good.mp3", "Well Done.mp3", "Wonderful.mp3",
};

const char* const ActivitySceneFrame::kRejectionClips[5] = {
    "Oppppsss.mp3", "ow not there.mp3", "That's Not a right one.mp3", "THAT'S NOT RIGHT.mp3", "Try again.mp3",
};

// A search by exact name. The result points into the constant table itself, so it stays valid for
// the whole run and is not the caller's to free.
const ActivitySceneValues* activitySceneValues(const std::string& className) {
    for (const auto& row : kActivityScenes)
        if (className == row.className) return &row;
    return nullptr;
}

bool ActivitySceneFrame::init() {
    if (!Layer::init()) return false;
    const ActivitySceneValues& v = values_;
    if (v.startLogLine) log("%s", v.startLogLine);
    if (v.hintOverlay == HintOverlayAt::AfterLayerInit) createHintOverlay();

    GoogleAnalytics::sendScreen(v.analyticsName);
    demoClass::ZEMPromotion_ShowHomeScreenPopup(false);
    if (v.hintOverlay == HintOverlayAt::AfterAnalytics) createHintOverlay();

    // A flag value other than 1 means silence. RoomCleanUp's row skips this block and keeps the
    // volumes it finds.
    if (v.setsVolumes) {
        auto& audio = AudioEngine::getInstance();
        audio.setBackgroundMusicVolume(music == 1 ? 1.0f : 0.0f);
        audio.setEffectsVolume(effects == 1 ? 1.0f : 0.0f);
    }

    // The row picks one of three points (here, after the background, after the layout), so the
    // sounds are scheduled once.
    if (v.startSoundsAt == StartSoundsAt::BeforeBackground) scheduleStartSounds();
    if (v.backgroundFile) createBackgroundSprite();
    if (v.startSoundsAt == StartSoundsAt::AfterBackground) scheduleStartSounds();

    // Wide screen: the layer is squeezed to 80 % of the window about its centre.
    setScaleX(0.8f);
    // 0.8 * 1.3 = 1.04, so the background ends 4 % wider than its plain POSX scale in spite of the
    // squeeze. This replaces the x scale from createBackgroundSprite and leaves y alone; a row
    // without a background file has no sprite here yet.
    if (background) background->setScaleX(POSX * 1.3f);
    // createBackButton reads this offset, so it must be set before createLayout runs.
    I5_Width = 132;

    createLayout();
    if (v.startSoundsAt == StartSoundsAt::BeforeKeyListener) scheduleStartSounds();

    auto& dispatcher = EventDispatcher::instance();
    keyListener = listenForKeys();
    gateKeyBack(this, keyListener, [this] { EnableKeyBack(); });

    listenForTouches();
    startIdleHelp();
    if (v.switchesInputOn) dispatcher.setEnabled(true);

    if (v.hidesMoreButton) demoClass::ZEMPromotion_HideMoreButton();
    return true;
}

void ActivitySceneFrame::createHintOverlay() {
    hintOverlay = HintAnimation::create();
    if (hintOverlay) addChild(hintOverlay, 100);
}

// Both sounds are scheduled callbacks, so leaving the scene within the first second also cancels
// the start voice.
void ActivitySceneFrame::scheduleStartSounds() {
    if (values_.musicStarter == MusicStarter::Leval_Sound)
        scheduleOnce([this](float) { Leval_Sound(); }, 0.0f, "Leval_Sound");
    else
        scheduleOnce([this](float) { Entry_Sound(); }, 0.0f, "Entry_Sound");
    scheduleOnce([this](float) { Start_Vocal(); }, 1.0f, "Start_Vocal");
}

void ActivitySceneFrame::createBackgroundSprite() {
    const Size win = Director::getInstance()->getWinSize();
    background = Sprite::create(values_.backgroundFile);
    background->setPosition(win.width / 2, win.height / 2);
    if (values_.scalesBackground) background->setScale(POSX, POSY);
    addChild(background, 0);
}

Sprite* ActivitySceneFrame::createBackButton() {
    backButton = Sprite::create("Menu.png");
    // Without its picture the button still keeps a way out where it would stand.
    const Size size = backButton->getContentSize();
    if (size.width <= 0 || size.height <= 0)
        backButton->setContentSize(Size(kBackButtonSide, kBackButtonSide));
    // With POSX 1, x 53 and sign -1 give 53 - 132 = -79, outside the layer's own left edge; the
    // 0.8 squeeze about the centre draws it back inwards. The kitchen row gives 972 + 132 = 1104
    // on the other side.
    backButton->setPosition(values_.backButtonX * POSX + values_.backButtonOffsetSign * I5_Width,
                            values_.backButtonY * POSY);
    addChild(backButton, values_.backButtonZ);
    return backButton;
}

ParticleSystemQuad* ActivitySceneFrame::createToolParticle() {
    if (!values_.hasToolParticle) return nullptr;
    toolParticle = ParticleSystemQuad::create("ToolCompleteParticle.plist");
    if (!toolParticle) return nullptr;
    toolParticle->setPosition(kParkedPosition);
    // A row value of 0 (Bath_View) keeps the particle file's own size.
    if (values_.toolParticleScale > 0) toolParticle->setScale(values_.toolParticleScale * POS_MEAN);
    toolParticle->stopSystem();
    addChild(toolParticle, values_.toolParticleZ);
    return toolParticle;
}

void ActivitySceneFrame::Entry_Sound() {
    AudioEngine::getInstance().playBackgroundMusic("level screen.mp3", true);
}

void ActivitySceneFrame::Leval_Sound() { Entry_Sound(); }

// Rows that choose PlayVocal also need hasPlayVocal, or playVocal only logs the clip. A directly
// played voice does not have its id stored in voiceSoundId.
void ActivitySceneFrame::Start_Vocal() {
    if (values_.startVoiceBy == StartVoiceBy::PlayVocal)
        playVocal(values_.startVoice, 0.0f);
    else
        scheduleDuckEnd(AudioEngine::getInstance().playVoice(values_.startVoice));
}

void ActivitySceneFrame::playVocal(const std::string& file, float delay) {
    if (!values_.hasPlayVocal) {
        log("%s has no queued voices: %s not played", values_.className, file.c_str());
        return;
    }
    // The wait is an action of the layer, so stopAllActions drops a clip that has not started. The
    // file name is captured by copy because the caller's string may be gone by then.
    runAction(
        Sequence::create(DelayTime::create(delay), CallFunc::create([this, file] { playInSlot(file); })));
}

void ActivitySceneFrame::playInSlot(const std::string& file) {
    auto& audio = AudioEngine::getInstance();
    if (!isSpokenClip(file)) {
        audio.playEffect(file, false, 1.0f, 0.0f, 1.0f);
        return;
    }
    voiceSoundId = audio.replaceVoice(voiceSoundId, file);
    scheduleDuckEnd(voiceSoundId);
}

void ActivitySceneFrame::scheduleDuckEnd(unsigned id) {
    const double left = AudioEngine::getInstance().voiceTimeLeft(id);
    // Nothing left to play means there is no end to wait for. Otherwise the 0.02 s margin puts the
    // update just after the end: 1.5 s left gives a timer of 1.52 s. The id in the key gives each
    // voice its own timer.
    if (left <= 0) return;
    // The music comes back when the voice ends, even if nothing else calls the audio engine then.
    scheduleOnce([](float) { AudioEngine::getInstance().updateDucking(); }, static_cast<float>(left) + 0.02f,
                 "musicDuck" + std::to_string(id));
}

void ActivitySceneFrame::Appriciation() {
    playGuardedVoice(values_.praiseGuard, kPraiseClips, std::size(kPraiseClips));
}

void ActivitySceneFrame::wrongAppriciation() {
    if (values_.rejectionGuard < 0) return; // this scene answers no wrong moves
    playGuardedVoice(values_.rejectionGuard, kRejectionClips, std::size(kRejectionClips));
}

// Praise and rejection share one guard, so either is dropped while the other's time runs. The
// guard is a fixed time from the row, not the clip's length: with 2.0 s, a success 1.5 s after the
// last one gets no answer.
void ActivitySceneFrame::playGuardedVoice(float guard, const char* const* clips, size_t count) {
    if (isPlaying) return;
    isPlaying = true;
    scheduleOnce([this](float) { resetIsPlaying(); }, guard, "resetIsPlaying");
    auto& audio = AudioEngine::getInstance();
    // An even draw is the silent half: it cuts the voice in the slot and starts none, yet the
    // guard is already running.
    if (random::next() % 2 == 0) {
        audio.stopEffect(voiceSoundId);
        return;
    }
    // The second draw picks the clip by remainder: 9 % 7 = 2 gives "Perfect.mp3", and 9 % 5 = 4
    // gives "Try again.mp3".
    voiceSoundId = audio.replaceVoice(voiceSoundId, clips[random::next() % count]);
    scheduleDuckEnd(voiceSoundId);
}

void ActivitySceneFrame::resetIsPlaying() { isPlaying = false; }

// Without hasTouchSwitch both calls do nothing. While input is off, updateIdleHelp sees no steps,
// so the idle arrow is hidden too.
void ActivitySceneFrame::Touch_Enable() {
    if (values_.hasTouchSwitch) EventDispatcher::instance().setEnabled(true);
}

void ActivitySceneFrame::Touch_Disable() {
    if (values_.hasTouchSwitch) EventDispatcher::instance().setEnabled(false);
}

void ActivitySceneFrame::EnableKeyBack() { keyListener->setEnabled(true); }

void ActivitySceneFrame::DisableKeyBack() { keyListener->setEnabled(false); }

void ActivitySceneFrame::completeParticle() {
    // Rows with no sparkle get no praise or burst from here either.
    if (values_.stepSparkle == StepSparkle::None) return;
    if (values_.stepSparkle == StepSparkle::SoundAction)
        runAction(Sequence::create(DelayTime::create(0.3f), SoundAction::create("sparkel.mp3", 0.5f, 0)));
    else
        playVocal("sparkel.mp3", 0.2f);

    runAction(delayedBurst(toolParticle, [this] { Appriciation(); }));
}

void ActivitySceneFrame::rememberActivityFinished() {
    FinishedLevels::markFinished(FinishedLevels::levelFinishedBy(values_.className));
}

void ActivitySceneFrame::completednredirect() {
    // Rows without a next scene return before the level is noted, so such a scene must call
    // rememberActivityFinished itself, as Bath_View does in finishActivity.
    if (!values_.redirectTarget) return;
    rememberActivityFinished();
    stopAllActions();
    unscheduleAllCallbacks();
    AudioEngine::getInstance().stopAllEffects();
    replaceSceneOfClass(values_.redirectTarget, 1.0f);
}

Vec2 ActivitySceneFrame::touchToLayer(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

ActivitySceneFrame::BackTap ActivitySceneFrame::backButtonTouched(const Vec2& point) {
    if (!backButton || !backButton->getBoundingBox().containsPoint(point)) return BackTap::Missed;
    // The wobble started below keeps an action running on the button, so a second tap ends here
    // and cannot queue another scene change.
    if (backButton->getNumberOfRunningActions() != 0) return BackTap::Busy;

    // Must come before the tap sound and the delayed scene change, which these calls would
    // otherwise cancel.
    unscheduleAllCallbacks();
    stopAllActions();
    auto& audio = AudioEngine::getInstance();
    audio.stopAllEffects();
    audio.playEffect("Other button.mp3", false, 1.0f, 0.0f, 1.0f);
    backButton->runAction(createBusyForeverWobble());
    const float fade = values_.backButtonFade;
    runAction(Sequence::create(DelayTime::create(values_.backButtonWait),
                               CallFunc::create([fade] { replaceSceneOfClass("LevelScreen", fade); })));
    return BackTap::Leaving;
}

void ActivitySceneFrame::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::KEY_BACK) return;
    // Unlike the button, the key leaves without a wait and stops the music as well.
    if (values_.backKeyClock) stopClockForBackKey();
    stopAllActions();
    unscheduleAllCallbacks();
    auto& audio = AudioEngine::getInstance();
    audio.stopAllEffects();
    audio.stopBackgroundMusic(false);
    replaceSceneOfClass("LevelScreen", 1.0f);
}

void ActivitySceneFrame::stopClockForBackKey() {
    Sprite* clock = nullptr;
    // Looks at direct children only and takes the first sprite with the row's picture name.
    for (Node* child : getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite && sprite->getFileName() == values_.backKeyClock) {
            clock = sprite;
            break;
        }
    }
    if (clock) {
        clock->stopAllActions();
        // Keeps the scene's touches refused while it fades out.
        clock->runAction(DelayTime::create(10.0f));
    } else {
        log("%s: back key finds no %s", values_.className, values_.backKeyClock);
    }
    // Done even when no clock was found, so a repeated press does not start the way out again.
    DisableKeyBack();
}

// Idle help: after kIdleHintAfter seconds in which the scene's next steps stayed the same, an arrow
// points at the first of them, with a short spoken reminder at most every kIdleVoiceEvery seconds.
// Any touch hides it; one that changes nothing lets it come back kIdleAfterAnyTouch seconds later.
void ActivitySceneFrame::startIdleHelp() {
    idleArrow = Sprite::create("Common_ArrowIndication.png");
    idleArrow->setPosition(kParkedPosition);
    idleArrow->setScale(1.0f / 0.8f, 1.0f); // round again inside the squeezed layer
    addChild(idleArrow, 4000);
    idleSince = clock::now();

    // Added after the scene's own listener, so it hears every touch first; it never claims one.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch*, Event*) {
        lastTouchAt = clock::now();
        hideIdleHint();
        return false;
    };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, this);
    // Runs under the scheduler, so unscheduleAllCallbacks on the way out also ends the idle help.
    schedule([this](float) { updateIdleHelp(); }, "idleHelp");
}

void ActivitySceneFrame::updateIdleHelp() {
    const double t = clock::now();
    std::vector<IdleStep> steps;
    const auto& dispatcher = EventDispatcher::instance();
    // Disabled or locked input leaves the list empty, which restarts the countdown below.
    if (dispatcher.isEnabled() && !dispatcher.isInputLocked()) idleSteps(steps);

    std::vector<std::pair<const Node*, long long>> signature;
    for (const IdleStep& step : steps) {
        const Vec2 p = step.target->getPosition();
        // Packs whole-point position, opacity and visibility into one number. Opacity up to 255
        // and the visible bit fill at most 255 * 2 + 1 = 511, just under the factor 512. Position
        // (100, 200), fully opaque and visible, gives (409900 + 200) * 512 + 511 = 209971711.
        // Scale and rotation are left out, so a target that merely pulses in size does not count
        // as a change.
        const long long where = (static_cast<long long>(p.x) * 4099 + static_cast<long long>(p.y)) * 512 +
                                step.target->getOpacity() * 2 + (step.target->isVisible() ? 1 : 0);
        signature.emplace_back(step.target, where);
    }
    // A step added, removed, reordered, moved or faded restarts the wait and hides the arrow.
    if (steps.empty() || signature != idleSignature_) {
        idleSignature_ = std::move(signature);
        idleSince = t;
        hideIdleHint();
        return;
    }
    // Both waits must be over: steps unchanged since second 10 and a touch at second 17 give the
    // hint at 19, not 18.
    if (idleHintShown || t - idleSince < kIdleHintAfter || t - lastTouchAt < kIdleAfterAnyTouch) return;
    showIdleHint(steps.front());
}

void ActivitySceneFrame::showIdleHint(const IdleStep& step) {
    // The target's box in this layer's points, wherever in the tree it sits.
    const Rect box = step.target->getBoundingBox();
    const Node* parent = step.target->getParent();
    Vec2 low(box.getMinX(), box.getMinY()), high(box.getMaxX(), box.getMaxY());
    // The box is in the parent's points, so a target deeper in the tree goes through world space
    // to reach this layer's.
    if (parent && parent != this) {
        low = convertToNodeSpace(parent->convertToWorldSpace(low));
        high = convertToNodeSpace(parent->convertToWorldSpace(high));
    }
    const float arrowHeight = idleArrow->getContentSize().height;
    const float cx = (low.x + high.x) / 2;
    // Above the target, pointing down at it; below it, pointing up, when there is no room above.
    const bool above = high.y + arrowHeight + 10 <= Director::getInstance()->getWinSize().height;
    const Vec2 at(cx, above ? high.y + arrowHeight / 2 + 5 : low.y - arrowHeight / 2 - 5);
    const Vec2 bob(0, above ? 15.0f : -15.0f);
    idleArrow->stopAllActions();
    idleArrow->setRotation(above ? 0.0f : 180.0f);
    idleArrow->setPosition(at);
    // Both moves go to absolute points, so the bobbing does not drift however long it repeats.
    idleArrow->runAction(
        RepeatForever::create(Sequence::create(MoveTo::create(0.5f, at + bob), MoveTo::create(0.5f, at))));
    idleHintShown = true;

    const double t = clock::now();
    // The arrow is already up at this point; only the voice is held back. After a reminder at
    // second 20, a hint at 35 is silent and one at 50 speaks. The far negative start value lets
    // the first hint speak.
    if (t - lastReminderAt < kIdleVoiceEvery) return;
    lastReminderAt = t;
    auto& audio = AudioEngine::getInstance();
    voiceSoundId = audio.replaceVoice(voiceSoundId, step.voice ? step.voice : kIdleReminder);
    scheduleDuckEnd(voiceSoundId);
}

void ActivitySceneFrame::hideIdleHint() {
    // updateIdleHelp calls this on each pass without steps, so the flag keeps it from stopping and
    // parking the arrow again.
    if (!idleHintShown) return;
    idleHintShown = false;
    idleArrow->stopAllActions();
    idleArrow->setPosition(kParkedPosition);
}

/*
 * Runs the title screen: it builds the picture, plays a zoom-in and then answers taps on the girl,
 * the title and four buttons. Running actions serve as the state: while the layer has one, taps
 * are refused, and a button that is still wobbling ignores its own. Play leads to the level screen
 * after a short wait, the two sound buttons flip the music and effects flags that the level screen
 * reads too, and share saves a picture of the scene before the share sheet opens. The girl and the
 * particles may be null, and their users test for it.
 */
#include "MainScreen.h"

#include "GameApplication.h"
#include "GoogleAnalytics.h"
#include "LevelScreen.h"
#include "SceneHelpers.h"
#include "ScreenMechanics.h"
#include "SoundAction.h"
#include "demoClass.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Transition.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace engine;

namespace {

// 0.2 to 0.5 s, for the title's squashes.
float squashTime() { return 0.2f + 0.3f * randomRatio(); }
} // namespace

Scene* MainScreen::createScene() { return createSceneWithLayer<MainScreen>(); }

MainScreen* MainScreen::create() { return createObject<MainScreen>(); }

bool MainScreen::init() {
    if (!Layer::init()) return false;

    log("MAIN SCREEN");
    GoogleAnalytics::sendScreen("Vellomar : MainScreen");

    // The intro's setScale below replaces this for a moment and then shrinks the layer back to the
    // same 0.8.
    setScaleX(0.8f);
    const Size win = Director::getInstance()->getWinSize();
    auto& audio = AudioEngine::getInstance();

    background = Sprite::create("MainBG.png");
    background->setPosition(win.width / 2, win.height / 2);
    background->setScale(POSX * 1.3f, POSY);
    addChild(background, 0);
    // Set before the buttons, whose x adds or subtracts it unscaled: with POSX 1 the play button
    // lands at 626 + 132 = 758 and the music button at 158 - 132 = 26. The level screen sets the
    // same global to 44.
    I5_Width = 132;

    dirt1 = Sprite::create("Dirt_1.png");
    dirt1->setPosition(182 * POSX, 53 * POSY);
    addChild(dirt1, 0);
    dirt2 = Sprite::create("Dirt_2.png");
    dirt2->setPosition(419 * POSX, 51 * POSY);
    addChild(dirt2, 0);

    playButton = Sprite::create("play-button.png");
    playButton->setPosition(626 * POSX + I5_Width, 198 * POSY);
    addChild(playButton, 0);
    shareButton = Sprite::create("Share.png");
    shareButton->setPosition(783 * POSX + I5_Width, 159 * POSY);
    addChild(shareButton, 0);

    // Picture and volume both come from the flag, so an earlier choice still shows when the player
    // returns to this screen.
    musicButton = Sprite::create(music == 1 ? "Sound_ob.png" : "Sound_Off.png");
    audio.setBackgroundMusicVolume(music == 1 ? 1.0f : 0.0f);
    musicButton->setPosition(158 * POSX - I5_Width, 710 * POSY);
    addChild(musicButton, 0);
    voiceButton = Sprite::create(effects == 1 ? "Vocal_On.png" : "Vocal_Off.png");
    audio.setEffectsVolume(effects == 1 ? 1.0f : 0.0f);
    voiceButton->setPosition(60 * POSX - I5_Width, 710 * POSY);
    addChild(voiceButton, 0);

    title = Sprite::create("Title copy.png");
    title->setPosition(618 * POSX, 502 * POSY);
    addChild(title, 0);

    tapParticles = ParticleSystemQuad::create("ToolCompleteParticle.plist");
    if (tapParticles) {
        tapParticles->setPosition(kParkedPosition);
        tapParticles->stopSystem();
        addChild(tapParticles, 100);
    }

    girl = SkeletonAnimation::createWithJsonFile("girl.json", "girl.atlas", 1.0f);
    if (girl) {
        girl->setPosition(-500 * POSX - I5_Width, 25 * POSY);
        // Idle loops on track 1, the blink goes on track 2 and the tap on track 3, so that neither
        // of them replaces the idle loop.
        girl->setAnimation(1, "Idle", true);
        addChild(girl, 0);

        // The remainder plus 1 is 1, 2 or 3, which makes a blink every 2, 4 or 6 s. The delay is
        // drawn once and stays the same for this girl.
        const float blink = 2.0f * static_cast<float>(random::next() % 3 + 1);
        SkeletonAnimation* g = girl;
        girl->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(blink), CallFunc::create([g] { g->addAnimation(2, "Idle_EB", false, 0); }))));
    } else {
        log("MainScreen: the girl skeleton could not be loaded");
    }

    scheduleOnce([this](float) { Start_Vocal(); }, 1.0f, "Start_Vocal");
    scheduleOnce([this](float) { Entry_Sound(); }, 0.5f, "Entry_Sound");

    keyListener = listenForKeys();
    gateKeyBack(this, keyListener, [this] { EnableKeyBack(); });

    listenForTouches();

    const float t1 = squashTime(), t2 = squashTime(), t3 = squashTime();
    // The turns of +10, -20 and +10 add up to 0, so the title doesn't tilt further with each
    // round. MoveTo has a fixed goal: it shifts the title in the first round and is a half-second
    // pause afterwards. The three random times are drawn once and then repeat.
    title->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(2.0f), MoveTo::create(0.5f, Vec2(618 * POSX + I5_Width, 502 * POSY)),
        ScaleTo::create(t1, 0.96f, 1.0f), ScaleTo::create(t2, 0.8f, 1.2f), RotateBy::create(0.5f, 10),
        RotateBy::create(0.5f, -20), RotateBy::create(0.5f, 10), ScaleTo::create(t3, 0.8f, 1.0f))));

    // The intro: from a close-up the layer zooms out to its place, then the girl walks in.
    setPosition(getPosition() + Vec2(-220, -200));
    // Twice the resting scale of 0.8 by 1.0 in both directions, so the zoom keeps the proportions.
    setScale(1.6f, 2.0f);
    SkeletonAnimation* g = girl;
    // One second still, one second of zoom, then the girl's walk of one second. The walk runs on
    // the girl, so this sequence occupies the layer for only 2 s; the separate wait below covers
    // the walk as well.
    runAction(
        Sequence::create(DelayTime::create(1.0f),
                         Spawn::create(ScaleTo::create(1.0f, 0.8f, 1.0f), MoveTo::create(1.0f, Vec2(0, 0))),
                         CallFunc::create([g] {
                             if (g) g->runAction(MoveTo::create(1.0f, Vec2(145.6f, 25)));
                         })));
    // Taps are refused while the layer runs any action: this keeps the first 3 s inert.
    runAction(DelayTime::create(3.0f));
    return true;
}

void MainScreen::Entry_Sound() { AudioEngine::getInstance().playBackgroundMusic("main screen.mp3", true); }

// Scheduled 1 s after init, about when the zoom starts.
void MainScreen::Start_Vocal() {
    AudioEngine::getInstance().playEffect("my vellomar.mp3");
    demoClass::ZEMPromotion_ShowMoreButton();
    demoClass::ZEMPromotion_ShowHomeScreenPopup(true);
}

void MainScreen::EnableKeyBack() { keyListener->setEnabled(true); }

void MainScreen::playParticle(const Vec2& position) {
    if (!tapParticles) return;
    ParticleSystemQuad* particles = tapParticles;
    // The play button is the one caller and keeps the layer busy for 0.6 s, so a second burst
    // can't begin before this one is put away after 0.5 s.
    particles->setPosition(position);
    particles->resetSystem();
    particles->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([particles] {
                                              particles->setPosition(kParkedPosition);
                                              particles->stopSystem();
                                          })));
}

// Whatever action is started on a node also locks it for this test. An endless action on the layer
// would refuse every tap for good.
bool MainScreen::isIdle(Node* node) const { return node->getNumberOfRunningActions() == 0; }

// The loop that takes over once the title has been tapped. It has no MoveTo, so the title stays
// where it is, and each round ends at the caller's end scale. Each call draws new times.
Action* MainScreen::titleLoop(float wait, float scale1X, float scale1Y, float endX, float endY) {
    const float t1 = squashTime(), t2 = squashTime(), t3 = squashTime();
    return RepeatForever::create(Sequence::create(
        DelayTime::create(wait), ScaleTo::create(t1, scale1X, scale1Y), ScaleTo::create(t2, 1.0f, 1.2f),
        RotateBy::create(0.5f, 10), RotateBy::create(0.5f, -20), RotateBy::create(0.5f, 10),
        ScaleTo::create(t3, endX, endY)));
}

// The boxes are tried in the order girl, title, play, share, music, voice, and where two overlap
// the earlier one takes the touch. A tap that hits none of them is claimed but changes nothing.
bool MainScreen::onTouchBegan(Touch* touch, Event*) {
    touchPoint = convertToNodeSpace(touch->getLocation());
    if (!isIdle(this)) return false;
    auto& audio = AudioEngine::getInstance();

    if (girl && girl->getBoundingBox().containsPoint(touchPoint)) {
        // Run on the layer and not on the girl, so that further taps are refused until the sound
        // action ends.
        runAction(SoundAction::create("Animation_Tap.mp3", 1.0f, 0));
        girl->addAnimation(3, "Tap", false, 0);
        return true;
    }
    if (title->getBoundingBox().containsPoint(touchPoint)) {
        // Stopping the title's actions also cuts a spoken title that is still playing.
        title->stopAllActions();
        // A second tap within 2 s finds the background busy, skips the speech and only restarts
        // the loop below.
        if (isIdle(background)) {
            // The background's wait keeps the spoken title from restarting within 2 s.
            background->runAction(DelayTime::create(2.0f));
            title->runAction(Sequence::create(SoundAction::create("my vellomar.mp3", 2.0f, 0),
                                              ScaleTo::create(0.2f, 0.8f),
                                              ScaleTo::create(0.2f, 1.0f, 1.2f)));
        }
        // Needed on each tap, because stopAllActions above has ended the previous endless loop.
        title->runAction(titleLoop(1.0f, 1.2f, 1.0f, 1.0f, 1.0f));
        return true;
    }
    if (playButton->getBoundingBox().containsPoint(touchPoint)) {
        if (!isIdle(playButton)) return false;
        demoClass::ZEMPromotion_HideMoreButton();
        // Cuts a greeting that is still playing. It must come before the button sound, or it would
        // silence that too.
        audio.stopAllEffects();
        audio.playEffect("play button.mp3");
        playButton->runAction(createButtonWobble());
        playParticle(playButton->getPosition());
        // The wait runs on the layer, which also locks out other taps until the level screen is
        // built.
        runAction(Sequence::create(DelayTime::create(0.6f), CallFunc::create([] {
                                       if (Scene* level = LevelScreen::createScene())
                                           Director::getInstance()->replaceScene(
                                               TransitionRoundFade::create(0.5f, level));
                                   })));
        return true;
    }
    if (shareButton->getBoundingBox().containsPoint(touchPoint)) {
        if (!isIdle(shareButton)) return false;
        demoClass::ZEMPromotion_HideMoreButton();
        audio.playEffect("Other button.mp3");
        // The More button hidden above comes back when the wobble ends. shareClicked doesn't wait
        // for that; it runs within this same touch.
        shareButton->runAction(Sequence::create(
            createButtonWobble(), CallFunc::create([] { demoClass::ZEMPromotion_ShowMoreButton(); })));
        shareClicked();
        return true;
    }
    if (musicButton->getBoundingBox().containsPoint(touchPoint)) {
        if (!isIdle(musicButton)) return false;
        audio.playEffect("Other button.mp3");
        musicButton->runAction(createButtonWobble());
        music = music == 1 ? 0 : 1;
        musicButton->setTexture(music == 1 ? "Sound_ob.png" : "Sound_Off.png");
        // Only the volume changes: a track switched off plays on at 0, so switching it on needs no
        // restart.
        audio.setBackgroundMusicVolume(music == 1 ? 1.0f : 0.0f);
        return true;
    }
    if (voiceButton->getBoundingBox().containsPoint(touchPoint)) {
        if (!isIdle(voiceButton)) return false;
        audio.playEffect("Other button.mp3");
        voiceButton->runAction(createButtonWobble());
        effects = effects == 1 ? 0 : 1;
        voiceButton->setTexture(effects == 1 ? "Vocal_On.png" : "Vocal_Off.png");
        audio.setEffectsVolume(effects == 1 ? 1.0f : 0.0f);
        return true;
    }
    return true;
}

void MainScreen::onTouchMoved(Touch* touch, Event*) { touchPoint = convertToNodeSpace(touch->getLocation()); }

void MainScreen::onTouchEnded(Touch* touch, Event*) { touchPoint = convertToNodeSpace(touch->getLocation()); }

// Changes the scale, hides the buttons, draws the scene into a texture and undoes both changes
// within one call, so the player never sees a frame without the buttons.
void MainScreen::shareClicked() {
    TextureCache::getInstance()->removeAllTextures();
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    // The picture is taken at a vertical scale of 1. Afterwards the scene goes back to ScalePixels
    // percent; a value of 90, for example, gives 0.9.
    scene->setScaleY(1.0f);

    const Size win = Director::getInstance()->getWinSize();
    RenderTexture* target = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (target) {
        target->setPosition(win.width / 2, win.height / 2);
        Sprite* buttons[] = {playButton, shareButton, musicButton, voiceButton};
        for (Sprite* b : buttons)
            b->setVisible(false);
        target->render(scene);
        for (Sprite* b : buttons)
            b->setVisible(true);
    }
    // Comes before the failure test, so that the scale is put back even when there is no render
    // target.
    scene->setScaleY(ScalePixels / 100.0f);

    // A null target stops the test before saveToFile is called on it. The share sheet opens only
    // after a save that reported success.
    if (!target || !target->saveToFile(kShareImageFile, false)) {
        log("MainScreen: the screenshot \"%s\" could not be saved", kShareImageFile);
        return;
    }
    demoClass::Open_Share_Sheet();
}

void MainScreen::onKeyReleased(KeyCode key, Event*) {
    if (key == KeyCode::KEY_BACK) demoClass::getInstance();
}

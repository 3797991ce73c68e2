/*
 * Shows a full-window picture with a play button and moves on to the main screen when a finger is
 * released over the button. init lays out both sprites by the window's size and then registers for
 * touches and keys. A successful release turns input off, plays the tap sound and schedules
 * ReplaceScene, which turns input on again.
 */
#include "SplashScreen.h"

#include "MainScreen.h"
#include "demoClass.h"

#include "engine/audio/AudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

Scene* SplashScreen::createScene() { return createSceneWithLayer<SplashScreen>(); }

SplashScreen* SplashScreen::create() { return createObject<SplashScreen>(); }

bool SplashScreen::init() {
    if (!Layer::init()) return false;

    demoClass::ZEMPromotion_ShowHomeScreenPopup(false);
    EventDispatcher::instance().setEnabled(true);

    winSize = Director::getInstance()->getWinSize();
    demoClass::ZEMPromotion_HideMoreButton();
    // The layout is written for 1024 x 768: in a 2048 x 1536 window both factors are 2 and the
    // button stands at (1076, 406).
    sx = winSize.width / 1024.0f;
    sy = winSize.height / 768.0f;

    splash = Sprite::create(kSplashPicture);
    splash->setPosition(winSize.width / 2, winSize.height / 2);
    splash->setScale(sx, sy);
    addChild(splash, 0);

    playButton = Sprite::create(kPlayPicture);
    playButton->setPosition(538 * sx, 203 * sy);
    playButton->setScale(sx, sy);
    addChild(playButton, 0);

    listenForTouches();

    EnabledKeyBack();
    return true;
}

void SplashScreen::EnabledKeyBack() { listenForKeys(); }

bool SplashScreen::onTouchBegan(Touch* touch, Event*) {
    touchPoint = convertToNodeSpace(touch->getLocation());
    // Every touch is claimed, wherever it begins, so a finger that slides onto the button and
    // lifts there also counts.
    return true;
}

void SplashScreen::onTouchMoved(Touch* touch, Event*) {
    touchPoint = convertToNodeSpace(touch->getLocation());
}

void SplashScreen::onTouchEnded(Touch* touch, Event*) {
    touchPoint = convertToNodeSpace(touch->getLocation());
    if (!playButton->getBoundingBox().containsPoint(touchPoint)) return;
    // Blocks further taps during the 0.3 s that let the sound start before the scene changes.
    EventDispatcher::instance().setEnabled(false);
    AudioEngine::getInstance().playEffect("Tap Button.mp3");
    schedule([this](float) { ReplaceScene(); }, 0.3f, "ReplaceScene");
}

void SplashScreen::ReplaceScene() {
    // Comes before the scene is made, so input returns even if createScene gives null.
    EventDispatcher::instance().setEnabled(true);
    if (Scene* main = MainScreen::createScene()) Director::getInstance()->replaceScene(main);
}

void SplashScreen::onKeyReleased(KeyCode key, Event*) {
    if (key == KeyCode::KEY_BACK) demoClass::getInstance();
}

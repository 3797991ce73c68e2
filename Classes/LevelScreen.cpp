/*
 * Builds the level menu and leads from it to one of four activities or back to the main screen.
 * One table gives the picture, place and scene class for each level, and the building, tapping,
 * tick and lookup code all work from it. A tap goes from onTouchBegan to selectLevel, which plays
 * a one-second flourish, and then to levelSelected, which changes the scene. Taps and the back key
 * count only while the home button is at kReady, so a choice sets kBusy before it queues the
 * change.
 */
#include "LevelScreen.h"

#include "FinishedLevels.h"
#include "GameApplication.h"
#include "GoogleAnalytics.h"
#include "MainScreen.h"
#include "SceneHelpers.h"
#include "SceneTable.h"
#include "ScreenMechanics.h"
#include "demoClass.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Transition.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <iterator>
#include <utility>

using namespace engine;

namespace {

// Row i must hold level i + 1: levelSceneName finds a level by position, while the tap and tick
// code read the level field, so a row out of place would open the wrong activity. A fifth row
// would also need larger levelButtons and finishedMarks arrays, which have four slots.
struct LevelButton {
    int level;
    const char* file;
    float x;       // design x, before the offset
    int widthSign; // +I5_Width or -I5_Width
    float y;
    const char* scene;
};

// In the order the buttons are added and hit-tested.
constexpr LevelButton kLevelButtons[] = {
    {1, "Bath_View.png", 836, +1, 211, "Bath_View"},
    {2, "Kitchen.png", 353, -1, 212, "KitchenCleanUp"},
    {3, "Laoundry.png", 823, +1, 548, "LaundryCleanUp"},
    {4, "Rooom.png", 446, -1, 547, "RoomCleanUp"},
};

} // namespace

Scene* LevelScreen::createScene() { return createSceneWithLayer<LevelScreen>(); }

LevelScreen* LevelScreen::create() { return createObject<LevelScreen>(); }

bool LevelScreen::init() {
    if (!Layer::init()) return false;

    GoogleAnalytics::sendScreen("Vellomar : LevelScreen");
    demoClass::ZEMPromotion_ShowHomeScreenPopup(false);

    auto& audio = AudioEngine::getInstance();
    // 1 means on. The choices made on the main screen are applied here before the first sound
    // starts.
    audio.setBackgroundMusicVolume(music == 1 ? 1.0f : 0.0f);
    audio.setEffectsVolume(effects == 1 ? 1.0f : 0.0f);
    audio.playBackgroundMusic("level screen.mp3", true);

    const Size win = Director::getInstance()->getWinSize();
    background = Sprite::create("BG.png");
    background->setPosition(win.width / 2, win.height / 2);
    background->setScale(POSX * 1.3f, POSY);
    addChild(background, 0);
    // Set before the level buttons are placed, since their x uses it. The shift is not scaled by
    // POSX: with POSX 1 the first button lands at 836 + 44 = 880, the second at 353 - 44 = 309.
    // The value is global and outlives this screen.
    I5_Width = 44;

    homeButton = Sprite::create("Home.png");
    homeButton->setPosition(53 * POSX - 122, 710 * POSY);
    // The step from 254 to 255 can't be seen; the fade serves as a two-second timer for the ready
    // flag.
    homeButton->setOpacity(kBusy);
    homeButton->runAction(FadeTo::create(2.0f, kReady));
    addChild(homeButton, 0);

    for (size_t i = 0; i < std::size(kLevelButtons); ++i) {
        const LevelButton& b = kLevelButtons[i];
        Sprite* button = Sprite::create(b.file);
        button->setPosition(b.x * POSX + b.widthSign * I5_Width, b.y * POSY);
        button->setScaleX(1.2f);
        addChild(button, 0);
        levelButtons[i] = button;
    }
    // Has to follow the loop, because the ticks are placed by the bounding boxes of the scaled
    // buttons.
    addFinishedMarks();

    tapParticles = ParticleSystemQuad::create("ToolCompleteParticle.plist");
    if (tapParticles) {
        tapParticles->setPosition(kParkedPosition);
        tapParticles->setScale(POS_MEAN * 0.5f);
        tapParticles->stopSystem();
        addChild(tapParticles, 1000);
    }

    // Squeezes everything on the layer to 0.8 of its width. The children are widened to make up
    // for it: the background's 1.3 comes out as 1.04, a button's 1.2 as 0.96.
    setScaleX(0.8f);

    scheduleOnce([this](float) { Entry_Sound(); }, 0.0f, "Entry_Sound");
    scheduleOnce([this](float) { Start_Vocal(); }, 1.0f, "Start_Vocal");

    keyListener = listenForKeys();
    gateKeyBack(this, keyListener, [this] { EnableKeyBack(); });

    listenForTouches();

    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { showFullAd(); })));
    return true;
}

// Null for a number outside 1 to 4 as well as for a scene that can't be made. levelSelected asks
// for the name first and so tells the two apart.
Scene* LevelScreen::createLevelScene(int n) {
    const char* name = levelSceneName(n);
    return name ? createSceneOfClass(name) : nullptr;
}

const char* LevelScreen::levelSceneName(int n) {
    return n >= 1 && n <= static_cast<int>(std::size(kLevelButtons)) ? kLevelButtons[n - 1].scene : nullptr;
}

void LevelScreen::levelSelected(int n) {
    const char* name = levelSceneName(n);
    if (!name) return;
    // Built before anything is replaced, so a failure leaves this screen running.
    Scene* next = createLevelScene(n);
    if (!next) {
        log("levelSelected: level %d (%s) is not available yet", n, name);
        // Let the player choose again instead of leaving a screen that ignores every tap.
        homeButton->setOpacity(kReady);
        return;
    }
    Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, next));
}

void LevelScreen::showFullAd() {
    demoClass::ZEMPromotion_ShowMoreButton();
    demoClass::ShowFullScreenAd();
}

void LevelScreen::Entry_Sound() { AudioEngine::getInstance().playBackgroundMusic("level screen.mp3", true); }

void LevelScreen::Tap_Sound() { AudioEngine::getInstance().playEffect("sparkel.mp3"); }

// The level screen has no spoken greeting: nothing is played.
void LevelScreen::Start_Vocal() {}

namespace {

// One stroke of the tick from `from` to `to`: a bar of that length, turned along it.
void addStroke(Node* mark, Vec2 from, Vec2 to, float thickness, const Color4B& colour) {
    const Vec2 d = to - from;
    // One thickness longer than the distance, half of it at each end, so that the two strokes
    // overlap at the joint. For the short stroke d is (22, -22), about 31.1 long, and the white
    // bar becomes 53.1.
    const float length = std::sqrt(d.x * d.x + d.y * d.y) + thickness;
    LayerColor* bar = LayerColor::create(colour);
    bar->setContentSize(Size(length, thickness));
    bar->setIgnoreAnchorPointForPosition(false);
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setPosition((from + to) * 0.5f);
    // atan2 counts anticlockwise and setRotation clockwise, hence the minus: d = (22, -22) gives
    // -45 degrees and so a turn of +45, down to the right.
    bar->setRotation(-std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
    mark->addChild(bar);
}

} // namespace

void LevelScreen::addFinishedMarks() {
    // A green tick, outlined in white, in the card's top left corner.
    const Vec2 joint(0, -18), shortEnd(-22, 4), longEnd(34, 30);
    for (size_t i = 0; i < std::size(kLevelButtons); ++i) {
        if (!FinishedLevels::isFinished(kLevelButtons[i].level)) continue;
        const Rect box = levelButtons[i]->getBoundingBox();
        Node* mark = Node::create();
        // White goes first and green on top of it. The widths 22 and 12 leave a white rim of 5
        // along both sides, and at the ends too, since addStroke lengthens each bar by its own
        // thickness.
        for (const auto& [thickness, colour] :
             {std::pair{22.0f, Color4B{255, 255, 255, 255}}, std::pair{12.0f, Color4B{40, 170, 60, 255}}}) {
            addStroke(mark, shortEnd, joint, thickness, colour);
            addStroke(mark, joint, longEnd, thickness, colour);
        }
        mark->setScale(1.0f / 0.8f, 1.0f); // drawn upright although the layer is squeezed
        mark->setPosition(box.getMinX() + 55, box.getMaxY() - 55);
        addChild(mark, 10);
        finishedMarks[i] = mark;
    }
}

void LevelScreen::EnableKeyBack() { keyListener->setEnabled(true); }

bool LevelScreen::onTouchBegan(Touch* touch, Event*) {
    // Undoes the layer's squeeze, so that the point can be compared with the children's bounding
    // boxes.
    touchPoint = convertToNodeSpace(touch->getLocation());
    // A refused touch on a button (the first 2 s, a busy button, a screen on its way out) is
    // answered with a soft tap and nothing else.
    auto onAButton = [this] {
        if (homeButton->getBoundingBox().containsPoint(touchPoint)) return true;
        for (const Sprite* button : levelButtons)
            if (button->getBoundingBox().containsPoint(touchPoint)) return true;
        return false;
    };
    if (homeButton->getOpacity() != kReady) {
        if (onAButton()) softTap();
        return false;
    }

    if (homeButton->getBoundingBox().containsPoint(touchPoint)) {
        if (homeButton->getNumberOfRunningActions() == 0)
            goHome();
        else
            softTap();
        return false;
    }
    for (size_t i = 0; i < std::size(kLevelButtons); ++i) {
        Sprite* button = levelButtons[i];
        if (!button->getBoundingBox().containsPoint(touchPoint)) continue;
        if (button->getNumberOfRunningActions() == 0)
            selectLevel(kLevelButtons[i].level, button);
        else
            softTap();
        // One touch chooses at most one button, the first hit in table order.
        break;
    }
    return true;
}

void LevelScreen::onTouchMoved(Touch* touch, Event*) {
    touchPoint = convertToNodeSpace(touch->getLocation());
}

void LevelScreen::onTouchEnded(Touch* touch, Event*) {
    touchPoint = convertToNodeSpace(touch->getLocation());
}

void LevelScreen::selectLevel(int n, Sprite* button) {
    demoClass::ZEMPromotion_HideMoreButton();
    homeButton->setOpacity(kBusy);
    // Both halves together last 1.0 s, as long as the wait before levelSelected, and end at the
    // button's resting scale from init.
    button->runAction(Sequence::create(ScaleTo::create(0.5f, 1.1f, 0.9f), ScaleTo::create(0.5f, 1.2f, 1.0f)));
    demoClass::ZEMPromotion_HideMoreButton();
    if (tapParticles) {
        ParticleSystemQuad* particles = tapParticles;
        // The emitter runs this itself: it jumps to the button, bursts for 1 s and goes back to
        // its parked place.
        particles->runAction(Sequence::create(
            Place::create(button->getPosition()), CallFunc::create([particles] { particles->resetSystem(); }),
            DelayTime::create(1.0f), CallFunc::create([particles] { particles->stopSystem(); }),
            Place::create(kParkedPosition)));
    }
    Tap_Sound();
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this, n] { levelSelected(n); })));
}

void LevelScreen::goHome() {
    demoClass::ZEMPromotion_HideMoreButton();
    homeButton->setOpacity(kBusy);
    // The layer is cleared before the new wait is queued; stopAllActions after the last runAction
    // would cancel the scene change. The effects are likewise stopped before the button sound,
    // which would otherwise be cut off.
    unscheduleAllCallbacks();
    stopAllActions();
    auto& audio = AudioEngine::getInstance();
    audio.stopAllEffects();
    audio.playEffect("Other button.mp3");
    homeButton->runAction(createBusyForeverWobble());
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([] {
                                   if (Scene* main = MainScreen::createScene())
                                       Director::getInstance()->replaceScene(
                                           TransitionRoundFade::create(1.0f, main));
                               })));
}

void LevelScreen::onKeyReleased(KeyCode key, Event*) {
    // The flag that guards the taps guards the key too, so a second release during the change is
    // ignored. Unlike goHome, this path stops the music and changes the scene without the
    // half-second wait.
    if (key != KeyCode::KEY_BACK || homeButton->getOpacity() != kReady) return;
    homeButton->setOpacity(kBusy);
    stopAllActions();
    unscheduleAllCallbacks();
    auto& audio = AudioEngine::getInstance();
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    if (Scene* main = MainScreen::createScene())
        Director::getInstance()->replaceScene(TransitionRoundFade::create(1.0f, main));
}

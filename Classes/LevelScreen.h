#pragma once
#include "engine/core/Math.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"

#include <cstdint>

namespace engine {
class EventListenerKeyboard;
class ParticleSystemQuad;
class Sprite;
} // namespace engine

// The hub: four level buttons lead to the activities, the home button back to the main screen.
// The home button's opacity is the ready flag: 254 busy, 255 ready.
class LevelScreen : public engine::Layer {
public:
    static engine::Scene* createScene();
    static LevelScreen* create();
    bool init() override;

    // Replaces the running scene by level n's activity (1 bathroom, 2 kitchen, 3 laundry, 4 bedroom).
    void levelSelected(int n);
    // A new scene of level n's activity, or null when that activity is not in the game yet.
    static engine::Scene* createLevelScene(int n);
    // The class name of level n's activity ("Bath_View", ...), null for a number that is no level.
    static const char* levelSceneName(int n);
    void showFullAd();
    void Entry_Sound();
    void Tap_Sound();
    void Start_Vocal();
    void EnableKeyBack();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    static constexpr uint8_t kBusy = 254;
    static constexpr uint8_t kReady = 255;

    engine::Sprite* getHomeButton() const { return homeButton; }
    // Level n's button, 1 to 4.
    engine::Sprite* getLevelButton(int n) const { return n >= 1 && n <= 4 ? levelButtons[n - 1] : nullptr; }
    engine::ParticleSystemQuad* getTapParticles() const { return tapParticles; }
    engine::EventListenerKeyboard* getKeyListener() const { return keyListener; }
    // The mark on level n's button (1 to 4) once that level has been finished, else null.
    engine::Node* getFinishedMark(int n) const { return n >= 1 && n <= 4 ? finishedMarks[n - 1] : nullptr; }

private:
    void selectLevel(int n, engine::Sprite* button);
    void goHome();
    void addFinishedMarks();

    engine::Sprite* background = nullptr;
    engine::Sprite* homeButton = nullptr;
    engine::Sprite* levelButtons[4] = {};
    engine::Node* finishedMarks[4] = {};
    engine::ParticleSystemQuad* tapParticles = nullptr;
    engine::EventListenerKeyboard* keyListener = nullptr;
    engine::Vec2 touchPoint;
};

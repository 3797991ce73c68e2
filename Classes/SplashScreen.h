#pragma once
#include "engine/core/Math.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
}

// The maker's splash with a play button; releasing a tap on the button opens the main screen.
class SplashScreen : public engine::Layer {
public:
    // The layout's pictures: the splash, then the play button (a first frame may decode them ahead).
    static constexpr const char* kSplashPicture = "splash_orvendi_landscape.png";
    static constexpr const char* kPlayPicture = "play_portrait.png";

    static engine::Scene* createScene();
    static SplashScreen* create();
    bool init() override;

    void EnabledKeyBack();
    void ReplaceScene();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    engine::Sprite* getPlayButton() const { return playButton; }

private:
    engine::Size winSize;
    engine::Sprite* splash = nullptr;
    engine::Sprite* playButton = nullptr;
    float sx = 1, sy = 1;
    engine::Vec2 touchPoint;
};

#pragma once
#include "engine/core/Math.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"

namespace engine {
class EventListenerKeyboard;
class ParticleSystemQuad;
class SkeletonAnimation;
class Sprite;
} // namespace engine

// The title screen: the intro zoom, the girl, the title, the play and share buttons and the music
// and voice switches.
class MainScreen : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MainScreen* create();
    bool init() override;

    void Entry_Sound();
    void Start_Vocal();
    void EnableKeyBack();
    void playParticle(const engine::Vec2& position);
    // Saves the screen without its buttons to "Image_Save.png" and opens the host's share sheet.
    void shareClicked();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    engine::Sprite* getBackground() const { return background; }
    engine::Sprite* getPlayButton() const { return playButton; }
    engine::Sprite* getShareButton() const { return shareButton; }
    engine::Sprite* getMusicButton() const { return musicButton; }
    engine::Sprite* getVoiceButton() const { return voiceButton; }
    engine::Sprite* getTitle() const { return title; }
    engine::SkeletonAnimation* getGirl() const { return girl; }
    engine::ParticleSystemQuad* getTapParticles() const { return tapParticles; }
    engine::EventListenerKeyboard* getKeyListener() const { return keyListener; }

private:
    // The title's idle loop: wait, two squashes, a rock, and back; t1 to t3 drawn once.
    engine::Action* titleLoop(float wait, float scale1X, float scale1Y, float endX, float endY);
    bool isIdle(engine::Node* node) const;

    engine::Sprite* background = nullptr;
    engine::Sprite* dirt1 = nullptr;
    engine::Sprite* dirt2 = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* shareButton = nullptr;
    engine::Sprite* musicButton = nullptr;
    engine::Sprite* voiceButton = nullptr;
    engine::Sprite* title = nullptr;
    engine::ParticleSystemQuad* tapParticles = nullptr;
    engine::SkeletonAnimation* girl = nullptr;
    engine::EventListenerKeyboard* keyListener = nullptr;
    engine::Vec2 touchPoint;
};

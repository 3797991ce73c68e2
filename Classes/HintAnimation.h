#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Scene.h"

#include <cstdint>

namespace engine {
class Sprite;
}

// An overlay layer with one arrow that bobs where the player should act next.
class HintAnimation : public engine::Layer {
public:
    static HintAnimation* create();
    bool init() override;

    // After `delay` seconds the arrow jumps to `position`, turned by `rotation` degrees, and bobs once
    // a second towards the offset of `direction` (0 to 7; any other value stands still).
    void ShowArrowHint(const engine::Vec2& position, float rotation, float delay, int direction);
    // Stops the arrow and parks it, marked hidden (opacity 254).
    void HideArrowHint();
    // Stops the arrow, parks it and centres its anchor; the opacity stays.
    void HideHint();

    engine::Sprite* getHintArrow() const { return hintArrow; }

    static constexpr engine::Vec2 kParked{10000, 10000};
    static constexpr uint8_t kHiddenOpacity = 254;
    static constexpr uint8_t kShownOpacity = 255;

private:
    engine::Sprite* hintArrow = nullptr;
};

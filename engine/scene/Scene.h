#pragma once
#include "engine/scene/Node.h"

namespace engine {

// Root of a screen; fills the design window.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // A transition scene (which shows two scenes) answers true.
    virtual bool isTransition() const { return false; }
};

// A full-window container; the game's screens derive from it.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// A layer filled with one colour.
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    bool init(const Color4B& color);
    using Layer::init;
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t displayedOpacity) override;
};

} // namespace engine

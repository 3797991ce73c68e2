#pragma once
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

class EventListenerKeyboard;
class EventListenerTouchOneByOne;

// The design window that scenes and layers fill; the director keeps it in step with its design
// resolution.
Size getDesignWindowSize();
void setDesignWindowSize(const Size& size);

// Root of a screen; fills the design window.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // A transition scene (which shows two scenes) answers true.
    virtual bool isTransition() const { return false; }
};

// A new scene holding one new layer made by L::create(); null when the layer fails to initialise.
template <typename L> Scene* createSceneWithLayer() {
    L* layer = L::create();
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

// A full-window container; the game's screens derive from it.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    // The screen's touch and key callbacks; a began that returns true claims the touch.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);
    // Registers a listener on this layer (scene-graph priority) that calls the callbacks above.
    EventListenerTouchOneByOne* listenForTouches();
    EventListenerKeyboard* listenForKeys();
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

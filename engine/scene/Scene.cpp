/*
 * Sets up scenes and layers as nodes of design-window size and connects layers to input and colour
 * drawing. The window size is shared file state that init copies, so it has to be set before the
 * nodes are created. A layer gets input only after listenForTouches or listenForKeys, whose
 * listeners forward to its virtual callbacks.
 */
#include "engine/scene/Scene.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
Size designWindow{1024, 768};
} // namespace

Size getDesignWindowSize() { return designWindow; }
// Nodes that already exist keep the size they were given.
void setDesignWindowSize(const Size& size) { designWindow = size; }

Scene* Scene::create() { return createObject<Scene>(); }

bool Scene::init() {
    // At position (0, 0) a 1024x768 scene covers the window from its bottom-left corner, yet
    // scales and rotates about its centre, (512, 384).
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(designWindow);
    return true;
}

Layer* Layer::create() { return createObject<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(designWindow);
    return true;
}

// By default a layer claims no touch; a subclass overrides this to take one.
bool Layer::onTouchBegan(Touch*, Event*) { return false; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

// The lambdas hold a bare pointer to the layer, whose destructor removes its listeners. Each call
// registers another listener, so one call per layer is enough.
EventListenerTouchOneByOne* Layer::listenForTouches() {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, this);
    return listener;
}

EventListenerKeyboard* Layer::listenForKeys() {
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [this](KeyCode key, Event* e) { onKeyReleased(key, e); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, this);
    return listener;
}

LayerColor* LayerColor::create(const Color4B& color) { return createObject<LayerColor>(color); }

bool LayerColor::init(const Color4B& color) {
    if (!Layer::init()) return false;
    // The alpha becomes the node's opacity, so later setOpacity calls and a cascading parent fade
    // the fill.
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& t, uint8_t opacity) {
    const Size s = getContentSize();
    const Color3B c = getColor();
    // Corners go bottom-left, bottom-right, top-left, top-right. Each is transformed by itself, so
    // a rotated layer stays correct.
    const Vec2 p[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}),
                       t.apply({s.width, s.height})};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i)
        quad[i] = {p[i].x, p[i].y, 0, 0, c.r, c.g, c.b, opacity};
    renderer.addQuad(nullptr, BlendMode::Alpha, quad);
}

} // namespace engine

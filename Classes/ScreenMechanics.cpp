#include "ScreenMechanics.h"

#include "SceneHelpers.h"

#include "engine/actions/Actions.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// 4294967295 idle seconds: busy for good.
constexpr unsigned int kForever = 4294967295u;

} // namespace

void park(Node* node) {
    if (node) node->setPosition(kParkedPosition);
}

bool isParked(const Node* node) { return node && node->getPosition() == kParkedPosition; }

void gateKeyBack(Layer* layer, EventListenerKeyboard* keys, std::function<void()> enableKeyBack) {
    keys->setEnabled(false);
    layer->scheduleOnce([enable = std::move(enableKeyBack)](float) { enable(); }, 2.0f, "EnableKeyBack");
}

FiniteTimeAction* createBusyForeverWobble() {
    return Sequence::create(createButtonWobble(), Repeat::create(DelayTime::create(1.0f), kForever));
}

// The kitchen mid-wipe (kitchen_full at 18.5 s): food, glasses, bread maker and mixer put away, the
// sink plate on the rack, the towel held on the first stain and stroking it every frame, a
// celebration burst flying. The stain is made dirty again before it would go, so every frame wipes.
#include "BenchSupport.h"
#include "KitchenCleanUp.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace bench;

namespace {

engine::Sprite* wipedStain = nullptr; // the stain under the towel

const BusyState kKitchen{
    [](GameWorld& w, std::string& why) {
        if (!w.launch() || !w.playReplay(VELLOMAR_SOURCE_DIR "/tests/replays/kitchen_full.replay", 18.5))
            return false;
        auto* kitchen = w.layer<KitchenCleanUp>();
        if (!kitchen) return why = "not in the kitchen", false;
        wipedStain = nullptr;
        for (int i = 0; i < KitchenCleanUp::kItems; ++i) {
            engine::Sprite* item = kitchen->getItem(i);
            if (KitchenCleanUp::kindOf(i) == KitchenCleanUp::ItemKind::Stain && item->getOpacity() > 0 &&
                item->getBoundingBox().containsPoint(kitchen->getTowel()->getPosition()))
                wipedStain = item;
        }
        return wipedStain ? true : (why = "the towel is on no stain", false);
    },
    [](GameWorld& w) {
        wipedStain->setOpacity(255);
        if (engine::ParticleSystemQuad* burst = w.layer<KitchenCleanUp>()->getToolParticle()) {
            burst->setPosition(wipedStain->getPosition());
            burst->resetSystem();
        }
    },
    [](GameWorld& w, int frame) { // the replay's stroke: to and fro by a point
        if (wipedStain->getOpacity() < 30) wipedStain->setOpacity(255);
        w.touch(engine::TouchPhase::Moved, frame % 2 ? 461.6f : 460.8f, 137);
    },
    [](GameWorld& w, std::string& why) {
        auto* kitchen = w.layer<KitchenCleanUp>();
        if (!kitchen || !kitchen->getTowelHeld() || wipedStain->getOpacity() == 0 ||
            !wipedStain->getBoundingBox().containsPoint(kitchen->getTowel()->getPosition()))
            return why = "the towel is not held on the stain", false;
        return true;
    },
};

} // namespace

VELLOMAR_SCENE_BENCHES(Kitchen, kKitchen);
VELLOMAR_BENCH_MAIN();

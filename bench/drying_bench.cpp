// The drying yard in the middle of play (laundry_chain at 47.9 s): four cloths on the line, three
// clouds drifting, the water and the sun animating, a burst flying, and the princess walking along
// the line with the fifth cloth in her hands (to and fro for ever, so every cycle looks alike).
#include "BenchSupport.h"
#include "ClothDryingView.h"
#include "ParticleSetup.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

using namespace bench;

namespace {

const BusyState kDrying{
    [](GameWorld& w, std::string& why) {
        if (!w.launch() || !w.playReplay(VELLOMAR_SOURCE_DIR "/tests/replays/laundry_chain.replay", 47.9))
            return false;
        auto* view = w.layer<ClothDryingView>();
        if (!view) return why = "not in the drying yard", false;
        engine::Node* walker = view->getWalker();
        walker->stopAllActions();
        walker->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveTo::create(1.0f, engine::Vec2(view->getHangX(4), 0)),
                                     engine::MoveTo::create(1.0f, engine::Vec2(view->getHangX(0), 0)))));
        return true;
    },
    [](GameWorld& w) { // a burst as after a pegging; only the newest two are kept
        auto* view = w.layer<ClothDryingView>();
        view->getParticles()->ResetParticle(false,
                                            view->getHungCloth(0)->getPosition() + engine::Vec2(0, 140), 0);
        while (view->getParticles()->getChildrenCount() > 2)
            view->getParticles()->getChildren().front()->removeFromParent();
    },
    {},
    [](GameWorld& w, std::string& why) {
        auto* view = w.layer<ClothDryingView>();
        if (!view || view->getWalker()->getNumberOfRunningActions() != 1)
            return why = "the princess is not walking", false;
        return true;
    },
};

} // namespace

VELLOMAR_SCENE_BENCHES(Drying, kDrying);
VELLOMAR_BENCH_MAIN();

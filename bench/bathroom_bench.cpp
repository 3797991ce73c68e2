// The bathroom in the middle of play (bathroom_full at 25.7 s): the red items binned, the four wall
// patches rubbed away, the sweeper's tip held on the first floor patch, a completion burst flying and
// the princess idling.
#include "BenchSupport.h"
#include "Bath_View.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace bench;

namespace {

const BusyState kBathroom{
    [](GameWorld& w, std::string& why) {
        if (!w.launch() || !w.playReplay(VELLOMAR_SOURCE_DIR "/tests/replays/bathroom_full.replay", 25.7))
            return false;
        auto* bath = w.layer<Bath_View>();
        if (!bath || bath->getWallDustRemove() != 4) return why = "not in the bathroom with the walls rubbed", false;
        return true;
    },
    [](GameWorld& w) { // a burst at the sweeper's tip, as after a finished patch
        auto* bath = w.layer<Bath_View>();
        engine::ParticleSystemQuad* burst = bath->getToolParticle();
        burst->setPosition(bath->getSweeper()->getPosition() - engine::Vec2(14, 110));
        burst->resetSystem();
    },
    {},
};

} // namespace

VELLOMAR_SCENE_BENCHES(Bathroom, kBathroom);
VELLOMAR_BENCH_MAIN();

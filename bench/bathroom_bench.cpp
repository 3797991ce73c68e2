// The bathroom in the middle of play (bathroom_full at 25.7 s): the red items binned, the four wall
// patches rubbed away, the sweeper's tip held on the first floor patch, a completion burst flying and
// the princess idling.
#include "Bath_View.h"
#include "BenchSupport.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace bench;

namespace {

const BusyState kBathroom{
    [](GameWorld& w, std::string& why) {
        if (!w.launch() || !w.playReplay(VELLOMAR_SOURCE_DIR "/tests/replays/bathroom_full.replay", 25.7))
            return false;
        return w.layer<Bath_View>() ? true : (why = "not in the bathroom", false);
    },
    [](GameWorld& w) { // a burst at the sweeper's tip, as after a finished patch
        auto* bath = w.layer<Bath_View>();
        engine::ParticleSystemQuad* burst = bath->getToolParticle();
        burst->setPosition(bath->getSweeper()->getPosition() - engine::Vec2(14, 110));
        burst->resetSystem();
    },
    {},
    [](GameWorld& w, std::string& why) {
        auto* bath = w.layer<Bath_View>();
        if (!bath || bath->getWallDustRemove() != 4 || bath->getFloorDustDone() != 0)
            return why = "not the walls rubbed and the floor still to sweep", false;
        return true;
    },
};

} // namespace

VELLOMAR_SCENE_BENCHES(Bathroom, kBathroom);
VELLOMAR_BENCH_MAIN();

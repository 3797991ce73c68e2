// The ironing room in the middle of play (laundry_chain at 61.31 s): the first creased cloth on the
// table, the iron held and moved to and fro over the table every frame (clear of the ironing spot),
// the princess in her idle cycle, the smoke emitting.
#include "BenchSupport.h"
#include "IroningView.h"

#include "engine/scene/Sprite.h"

using namespace bench;

namespace {

IroningView* ironing = nullptr;

const BusyState kIroning{
    [](GameWorld& w, std::string& why) {
        if (!w.launch() || !w.playReplay(VELLOMAR_SOURCE_DIR "/tests/replays/laundry_chain.replay", 61.31))
            return false;
        ironing = w.layer<IroningView>();
        return ironing ? true : (why = "not in the ironing room", false);
    },
    {},
    [](GameWorld& w, int frame) { // 1 s along the table and 1 s back
        const float t = static_cast<float>(frame % 120) / 60.0f;
        const engine::Vec2 p =
            ironing->convertToWorldSpace(engine::Vec2(150 + 230 * (t < 1 ? t : 2 - t), 330));
        w.touch(engine::TouchPhase::Moved, p.x, p.y);
    },
    [](GameWorld& w, std::string& why) { // held, following the finger, never ironing
        if (w.layer<IroningView>() != ironing || ironing->getIsIronHeld() != 1 ||
            !ironing->getIronTool()->isVisible())
            return why = "the iron is not held over the table", false;
        return true;
    },
};

} // namespace

VELLOMAR_SCENE_BENCHES(Ironing, kIroning);
VELLOMAR_BENCH_MAIN();

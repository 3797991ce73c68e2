// The laundry during the wash cycle, its busiest moment (laundry_wash 2.5 s after the power press):
// water up, both bubbles turning, eight garments spinning in the drum, the countdown ticking and the
// princess idling. The 7.5 s wash is started over each cycle and run to 2.5 s in again.
#include "BenchSupport.h"
#include "LaundryCleanUp.h"

#include "engine/scene/Sprite.h"

using namespace bench;

namespace {

constexpr double kPowerPress = 16.45, kIntoWash = 2.5;

const BusyState kLaundryWash{
    [](GameWorld& w, std::string& why) {
        if (!w.launch() ||
            !w.playReplay(VELLOMAR_SOURCE_DIR "/tests/replays/laundry_wash.replay", kPowerPress + kIntoWash))
            return false;
        return w.layer<LaundryCleanUp>() ? true : (why = "not in the laundry", false);
    },
    [](GameWorld& w) { // the coloured wash again from the power press, with the same sprites
        auto* room = w.layer<LaundryCleanUp>();
        room->stopAllActions();
        for (int i = 0; i < LaundryCleanUp::kClothes; ++i) {
            engine::Sprite* d = room->getColourDrumCloth(i);
            d->stopAllActions();
            d->setRotation(0);
            d->setScale(0.7f);
        }
        for (engine::Sprite* s : {room->getWater(), room->getBubble1(), room->getBubble2()})
            s->stopAllActions();
        room->washingClothes(LaundryCleanUp::kColourLoad);
        w.run(kIntoWash);
    },
    {},
    [](GameWorld& w, std::string& why) { // the wash's end is an action of the room
        auto* room = w.layer<LaundryCleanUp>();
        if (!room || room->getNumberOfRunningActions() == 0 || !room->getWater()->getNumberOfRunningActions())
            return why = "no wash running", false;
        return true;
    },
};

} // namespace

VELLOMAR_SCENE_BENCHES(LaundryWash, kLaundryWash);
VELLOMAR_BENCH_MAIN();

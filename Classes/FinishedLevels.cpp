/*
 * Keeps finished levels as bits of one stored integer: a scene's class name gives a level number,
 * whose bit is set on finishing and tested later.
 */
#include "FinishedLevels.h"

#include "engine/core/Log.h"
#include "engine/storage/UserDefault.h"

using engine::UserDefault;

namespace {

constexpr int kAllLevels = 0xF;

// Bits above the lowest four are dropped on reading, so the next write stores the mask without
// them.
int storedMask() { return UserDefault::getInstance().getIntegerForKey(FinishedLevels::kKey, 0) & kAllLevels; }

} // namespace

int FinishedLevels::levelFinishedBy(std::string_view sceneClass) {
    if (sceneClass == "Bath_View") return 1;
    if (sceneClass == "KitchenCleanUp") return 2;
    if (sceneClass == "IroningView") return 3;
    if (sceneClass == "RoomCleanUp") return 4;
    return 0;
}

void FinishedLevels::markFinished(int n) {
    if (n < 1 || n > 4) return;
    const int mask = storedMask();
    // Level 3 gives 4; with levels 1 and 2 stored as 3, the new mask is 7.
    const int bit = 1 << (n - 1);
    if (mask & bit) return;
    auto& store = UserDefault::getInstance();
    store.setIntegerForKey(kKey, mask | bit);
    store.flush();
}

bool FinishedLevels::isFinished(int n) { return n >= 1 && n <= 4 && (storedMask() & (1 << (n - 1))) != 0; }

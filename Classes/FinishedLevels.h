#pragma once
#include <string_view>

// Which of the four levels the player has finished, kept in the store under "FinishedLevels" (one bit
// per level, bit 0 for level 1). The level screen marks those levels' buttons.
class FinishedLevels {
public:
    static constexpr const char* kKey = "FinishedLevels";

    // The level an activity scene finishes: 1 Bath_View, 2 KitchenCleanUp, 3 IroningView (the last
    // scene of the laundry chain), 4 RoomCleanUp; 0 for any other class.
    static int levelFinishedBy(std::string_view sceneClass);
    // Notes level n (1 to 4) as finished; writes the store only the first time.
    static void markFinished(int n);
    static bool isFinished(int n);
};

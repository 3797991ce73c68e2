#pragma once
#include "Launch.h"

#include <string>

struct PlayerOptions {
    LaunchOptions launch;
    std::string record; // replay file to write the session's input to; empty for none
};

// Plays in a resizable SDL window: the left mouse button is the finger, Escape and Backspace the
// back key, F11 full screen; losing focus or minimising sends the game to the background.
int runWindow(const PlayerOptions& options);

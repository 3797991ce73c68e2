#pragma once

class GameApplication;
struct ReplayEvent;

// Hands one replay event to the game as the device would: touches and the back key to the input
// queue (handled by the next frame), trips to the background to the application. Shots and quit are
// the runner's business and do nothing here.
void deliverReplayEvent(const ReplayEvent& event, GameApplication& app);

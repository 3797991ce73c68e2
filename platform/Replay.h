#pragma once
#include <optional>
#include <string>
#include <vector>

// One line of a replay: an input or a command at a time in seconds since launch.
struct ReplayEvent {
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, KeyBack, Background, Foreground, Shot, Quit };
    double time = 0;
    Kind kind = Kind::Quit;
    float x = 0, y = 0; // touches: design window points, origin bottom-left
    std::string file;   // shots
    int line = 0;
};

struct ReplayError {
    int line = 0;
    std::string reason;
};

// Parses replay text; the first malformed line gives an error with its number and the reason.
bool parseReplay(const std::string& text, std::vector<ReplayEvent>& events, ReplayError& error);
bool loadReplay(const std::string& path, std::vector<ReplayEvent>& events, ReplayError& error);

// The replay line for an event, as the recorder writes it.
std::string formatReplayEvent(const ReplayEvent& event);

// Index of the frame (of 1/60 s, counted from 0) that first starts at or after a time.
long long frameAtOrAfter(double seconds);

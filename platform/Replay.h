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
    int id = 0;         // touches: which finger
    std::string file;   // shots
    int line = 0;
};

struct ReplayError {
    int line = 0;
    std::string reason;
};

// Limits of what a replay may say: a simulated day, a point far outside any window, a finger id,
// and the size of a replay file.
inline constexpr double kMaxReplaySeconds = 86400;
inline constexpr double kMaxReplayCoordinate = 1e6;
inline constexpr int kMaxTouchId = 1000;
inline constexpr size_t kMaxReplayBytes = 64u << 20;

// Parses replay text; the first malformed line gives an error with its number and the reason.
bool parseReplay(const std::string& text, std::vector<ReplayEvent>& events, ReplayError& error);
bool loadReplay(const std::string& path, std::vector<ReplayEvent>& events, ReplayError& error);

// Text with its control bytes written as \xNN, fit to print to a terminal.
std::string printableText(const std::string& text);

// Why a shot may not be written under that name (empty when it may): the name must be a regular file
// or a new one, below the current folder (links resolved), and not the store file.
std::string shotTargetProblem(const std::string& name, const std::string& storePath);

// The replay line for an event, as the recorder writes it.
std::string formatReplayEvent(const ReplayEvent& event);

// Index of the frame (of 1/60 s, counted from 0) that first starts at or after a time.
long long frameAtOrAfter(double seconds);

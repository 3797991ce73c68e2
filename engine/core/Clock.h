#pragma once

namespace engine::clock {

// Game time in seconds since launch: the sum of the frame times given to the director,
// counted whether or not the director is paused.
double now();
void advance(double dt);
void reset();

} // namespace engine::clock

/*
 * Keeps one time total that moves only through advance and reset.
 */
#include "engine/core/Clock.h"

namespace engine::clock {

namespace {
double current = 0;
}

double now() { return current; }
void advance(double dt) { current += dt; }
void reset() { current = 0; }

} // namespace engine::clock

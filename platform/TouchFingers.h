#pragma once
#include "engine/core/Math.h"
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Touch-screen fingers as the engine's finger ids: a finger that comes down gets the lowest free id
// from 1 (0 is the mouse) and keeps it until it lifts. Shared by the window player and the page.
class TouchFingers {
public:
    // The engine id of a finger event (the platform's finger id), remembering where the finger is; -1
    // for an event with no finger to speak of (a press of a finger already down, a move or lift of one
    // never pressed). A lift forgets the finger.
    int track(engine::TouchPhase phase, int64_t finger, engine::Vec2 at) {
        auto it = std::find_if(down_.begin(), down_.end(),
                               [finger](const Finger& f) { return f.finger == finger; });
        if (phase == engine::TouchPhase::Began) {
            if (it != down_.end()) return -1;
            int id = 1;
            while (std::any_of(down_.begin(), down_.end(), [id](const Finger& f) { return f.id == id; }))
                ++id;
            down_.push_back({finger, id, at});
            return id;
        }
        if (it == down_.end()) return -1;
        const int id = it->id;
        it->at = at;
        if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Cancelled) down_.erase(it);
        return id;
    }
    // Calls each(id, where it was last seen) for every finger down, then forgets them all.
    template <class Each> void liftAll(Each&& each) {
        for (const Finger& f : down_)
            each(f.id, f.at);
        down_.clear();
    }

private:
    struct Finger {
        int64_t finger;
        int id;
        engine::Vec2 at;
    };
    std::vector<Finger> down_;
};

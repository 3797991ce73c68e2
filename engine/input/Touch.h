#pragma once
#include "engine/core/Math.h"

namespace engine {

// One finger. Locations are engine coordinates (design points, origin bottom-left).
class Touch {
public:
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // The point in view coordinates (origin top-left) as the platform gave it.
    Vec2 getLocationInView() const { return view_; }

    void setTouchInfo(int id, Vec2 location, Vec2 view, bool begin) {
        id_ = id;
        previous_ = begin ? location : location_;
        if (begin) start_ = location;
        location_ = location;
        view_ = view;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_, view_;
};

enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_PAUSE = 1,
    KEY_SCROLL_LOCK = 2,
    KEY_PRINT = 3,
    KEY_SYSREQ = 4,
    KEY_BREAK = 5,
    // The device back key and the escape key are one key.
    KEY_ESCAPE = 6,
    KEY_BACK = 6,
    KEY_BACKSPACE = 7,
    KEY_TAB = 8,
    KEY_RETURN = 35,
    KEY_SPACE = 59,
    KEY_F11 = 57,
    KEY_MENU = 15,
};

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    bool stopped_ = false;
};

} // namespace engine

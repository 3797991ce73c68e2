/*
 * Routes a message for the player to the installed handler or, while none is set, to the log.
 */
#include "engine/storage/MessageBox.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
// Built at first use, so static initialisers elsewhere can already call it.
MessageBoxHandler& handler() {
    static MessageBoxHandler h;
    return h;
}
} // namespace

void messageBox(const std::string& text, const std::string& title) {
    if (handler())
        handler()(text, title);
    else
        log("message box \"%s\": %s", title.c_str(), text.c_str());
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler h) {
    MessageBoxHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

} // namespace engine

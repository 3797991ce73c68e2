#pragma once
#include <functional>
#include <string>

namespace engine {

using MessageBoxHandler = std::function<void(const std::string& text, const std::string& title)>;

// Shows a message to the player: a dialog where the window player installed one, else a log line.
void messageBox(const std::string& text, const std::string& title);

// Replaces the handler; an empty function restores the log line. Returns the previous handler.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

} // namespace engine

/*
 * Remembers the application object built last, which getInstance returns until that object is
 * destroyed; destroying an earlier one changes nothing.
 */
#include "engine/runtime/Application.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
Application* current = nullptr;
}

Application::Application() {
    if (current) log("Application: a second application object replaces the first");
    current = this;
}

Application::~Application() {
    if (current == this) current = nullptr;
}

Application* Application::getInstance() { return current; }

} // namespace engine

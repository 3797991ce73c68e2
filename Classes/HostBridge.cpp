/*
 * Keeps one installed host and forwards calls to the method it finds by class and name.
 */
#include "HostBridge.h"

namespace {
HostBridge* currentHost = nullptr;
}

void HostBridge::setCurrent(HostBridge* host) { currentHost = host; }

HostBridge* HostBridge::getCurrent() { return currentHost; }

bool HostBridge::invoke(const std::string& hostClass, const std::string& name, const Arguments& args) {
    if (!currentHost) return false;
    Method method = currentHost->findMethod(hostClass, name);
    // An empty std::function would throw when called.
    if (!method) return false;
    method(args);
    return true;
}

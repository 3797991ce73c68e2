#pragma once
#include "HostBridge.h"

#include <functional>
#include <string>

// The host on a desktop: it has every host method the game calls, shows nothing (no ads, no
// network) and reports each call to a sink (the trace). The share call logs the saved file's path.
class DesktopHost : public HostBridge {
public:
    using Sink = std::function<void(const std::string& method, const Arguments& args)>;

    explicit DesktopHost(Sink sink = {}) : sink_(std::move(sink)) {}
    Method findMethod(const std::string& hostClass, const std::string& name) override;

    // True when a host class has a method of that name on this host.
    static bool hasMethod(const std::string& hostClass, const std::string& name);

private:
    Sink sink_;
};

/*
 * Forwards a screen name to the host's analytics class through HostBridge.
 */
#include "GoogleAnalytics.h"

#include "HostBridge.h"

void GoogleAnalytics::sendScreen(const std::string& name) {
    HostBridge::invoke(hostclass::kAnalytics, "sendScreen", {name});
}

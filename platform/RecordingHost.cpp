/*
 * Records bridge calls for tests: findMethod hands out closures that append to one call list,
 * which the query methods read.
 */
#include "RecordingHost.h"

#include "DesktopHost.h"

HostBridge::Method RecordingHost::findMethod(const std::string& hostClass, const std::string& name) {
    const bool has = restricted_ ? only_.count(name) > 0 : DesktopHost::hasMethod(hostClass, name);
    if (!has) return {};
    // The closure holds this, so it must not outlive the host. The call is stored before the
    // listener runs.
    return [this, hostClass, name](const Arguments& args) {
        calls_.push_back({hostClass, name, args});
        if (listener_) listener_(calls_.back());
    };
}

std::vector<RecordingHost::Call> RecordingHost::callsOf(const std::string& name) const {
    std::vector<Call> out;
    for (const Call& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}

std::vector<std::string> RecordingHost::names() const {
    std::vector<std::string> out;
    for (const Call& c : calls_)
        out.push_back(c.name);
    return out;
}

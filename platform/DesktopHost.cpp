/*
 * Answers lookups of host methods from a fixed table of class and name pairs. A pair in the table
 * gives a callable that reports to the sink, and any other pair gives an empty Method.
 */
#include "DesktopHost.h"

#include "demoClass.h"

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <iterator>

namespace {

struct HostMethod {
    const char* hostClass;
    const char* name;
};

constexpr HostMethod kMethods[] = {
    {hostclass::kActivity, "getInstance"},
    {hostclass::kActivity, "call_multilang"},
    {hostclass::kActivity, "showMore"},
    {hostclass::kActivity, "hideMore"},
    {hostclass::kActivity, "mainScreenTrue"},
    {hostclass::kActivity, "mainScreenFalse"},
    {hostclass::kBaseActivity, "showInterstitialAd"},
    {hostclass::kJniBridge, "Open_Share_Sheet"},
    {hostclass::kJniBridge, "resumeCallback"},
    {hostclass::kJniBridge, "taskbarRemoveCallback"},
    {hostclass::kAnalytics, "sendScreen"},
};

} // namespace

bool DesktopHost::hasMethod(const std::string& hostClass, const std::string& name) {
    for (const HostMethod& m : kMethods)
        if (hostClass == m.hostClass && name == m.name) return true;
    return false;
}

HostBridge::Method DesktopHost::findMethod(const std::string& hostClass, const std::string& name) {
    if (!hasMethod(hostClass, name)) return {};
    // The name alone is enough here, as the table lists it under one class.
    const bool share = name == "Open_Share_Sheet";
    // The callable keeps a copy of the name but only a pointer to this host, so it must not be
    // called after the host is gone.
    return [this, name, share](const Arguments& args) {
        if (sink_) sink_(name, args);
        if (share && !args.empty())
            engine::log("share: %s%s", engine::FileUtils::instance().getWritablePath().c_str(),
                        args[0].c_str());
    };
}

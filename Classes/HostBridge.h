#pragma once
#include <functional>
#include <string>
#include <vector>

// The game's only way to the host: host methods are looked up by class and name at each call, and a
// method the host does not have turns the call into a no-op. The platform installs one host.
class HostBridge {
public:
    using Arguments = std::vector<std::string>;
    using Method = std::function<void(const Arguments& args)>;

    virtual ~HostBridge() = default;

    // The host's static method `name` of the host class `hostClass`; empty when it has none.
    virtual Method findMethod(const std::string& hostClass, const std::string& name) = 0;

    // The installed host (not owned), or null: then every call is a no-op.
    static void setCurrent(HostBridge* host);
    static HostBridge* getCurrent();

    // Looks the method up on the installed host and calls it; false when there is nothing to call.
    static bool invoke(const std::string& hostClass, const std::string& name, const Arguments& args = {});
};

// Host class names by role.
namespace hostclass {
inline constexpr const char* kActivity = "AppActivity";
inline constexpr const char* kBaseActivity = "BaseActivity";
inline constexpr const char* kJniBridge = "SaveImageAndroidJNI";
inline constexpr const char* kAnalytics = "GoogleAnalyticsBridge";
} // namespace hostclass

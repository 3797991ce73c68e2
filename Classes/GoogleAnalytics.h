#pragma once
#include <string>

// Analytics screen names, reported through the host.
class GoogleAnalytics {
public:
    static void sendScreen(const std::string& name);
};

#pragma once
#include <string>
#include <vector>

// What JNI_OnLoad registers: every native method the Java side must declare, by class.
namespace jnientry {

struct Registration {
    std::string javaClass; // "org/vellomar/VellomarNative"
    std::string name;
    std::string signature;
};

std::vector<Registration> registrations();

} // namespace jnientry

#pragma once
#include "HostBridge.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A host for tests: it records every call it receives. By default it has the desktop host's methods;
// given a list, it has only those (names alone), so a test can leave a method out.
class RecordingHost : public HostBridge {
public:
    struct Call {
        std::string hostClass;
        std::string name;
        Arguments args;
    };

    RecordingHost() = default;
    explicit RecordingHost(std::set<std::string> only) : only_(std::move(only)), restricted_(true) {}

    Method findMethod(const std::string& hostClass, const std::string& name) override;

    // Told of every call as it is recorded (a test's trace, for example).
    void setListener(std::function<void(const Call&)> listener) { listener_ = std::move(listener); }

    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    // Calls of that method name, in order.
    std::vector<Call> callsOf(const std::string& name) const;
    size_t count(const std::string& name) const { return callsOf(name).size(); }
    // Method names in call order.
    std::vector<std::string> names() const;

private:
    std::set<std::string> only_;
    bool restricted_ = false;
    std::vector<Call> calls_;
    std::function<void(const Call&)> listener_;
};

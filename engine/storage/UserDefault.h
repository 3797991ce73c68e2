#pragma once
#include <functional>
#include <map>
#include <string>

namespace engine {

// The persistent key-value store: bool, int, float and string values under string keys, kept in an
// XML file in the writable directory. Writes change memory; flush() saves by writing a new file and
// renaming it over the old one, so a crash leaves either the old or the new complete file. A damaged
// file is moved aside to "<file>.damaged" and the store starts empty.
class UserDefault {
public:
    using TraceListener = std::function<void(const std::string& key, const std::string& value)>;

    static UserDefault& getInstance();

    // A missing key, or a value that does not read as the asked type, gives the default.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.f);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Saves every value; false (with a log line) when the file cannot be written.
    bool flush();

    // Uses another file and loads it; empty restores "UserDefault.xml" in the writable directory.
    void setFilePath(const std::string& path);
    // Drops the values in memory and reads the file again.
    void reload();
    std::string getFilePath() const;

    // Called on every set with the value as text (bools true/false, floats %g).
    void setTraceListener(TraceListener listener) { trace_ = std::move(listener); }

private:
    enum class Type { Bool, Int, Float, String };
    struct Entry {
        Type type = Type::String;
        std::string text;
    };

    UserDefault() = default;
    ~UserDefault();
    void ensureLoaded();
    void load();
    void moveAside(const std::string& path, const std::string& reason);
    void removeStrayTemps(const std::string& path);
    void set(const std::string& key, Type type, std::string text, const std::string& traceText);
    const Entry* find(const std::string& key);

    std::map<std::string, Entry> values_;
    std::string filePath_;
    bool loaded_ = false;
    bool dirty_ = false;
    TraceListener trace_;
};

} // namespace engine

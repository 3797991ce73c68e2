#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace engine {

// The persistent key-value store: bool, int, float and string values under string keys, kept in an
// XML file in the writable directory. Writes change memory; flush() saves by writing a new file and
// renaming it over the old one, so a crash leaves either the old or the new complete file. A damaged
// file is moved aside to "<file>.damaged" (then ".damaged.2", ... up to kDamagedCopies, replacing the
// oldest) and the store starts empty; a file with some unreadable entries keeps the rest and leaves
// a copy the same way. Text that XML cannot carry as it is goes base64, so every saved file reads back.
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

    // Saves every value; false (with a log line) when the file cannot be written. Inside a batch it
    // only marks the values for the batch's end.
    bool flush();

    // Flushes asked for between begin and end are made once, at the outermost end. For long runs of
    // writes that nothing reads from the file in between.
    void beginBatch();
    void endBatch();

    static constexpr int kDamagedCopies = 10;
    // A larger file is not read: it is kept aside as damaged.
    static constexpr uintmax_t kMaxFileBytes = 16u << 20;

    // Uses another file, read at the first use; empty restores "UserDefault.xml" in the writable directory.
    void setFilePath(const std::string& path);
    // Drops the values in memory and reads the file again.
    void reload();
    std::string getFilePath() const;
    // Files written since the process started (each one synced to the disk).
    uint64_t savesWritten() const { return savesWritten_; }

    // Called on every set with the value as text (bools true/false, floats %g).
    void setTraceListener(TraceListener listener) { trace_ = std::move(listener); }

private:
    enum class Type { Bool, Int, Float, String };
    struct Entry {
        Type type = Type::String;
        std::string text;
    };

    UserDefault();
    ~UserDefault();
    void ensureLoaded();
    void load();
    void moveAside(const std::string& path, const std::string& reason);
    // A free name for a copy of a damaged file (or the oldest copy's, when all are taken).
    std::string damagedCopyName(const std::string& path) const;
    bool save();
    void removeStrayTemps(const std::string& path);
    void set(const std::string& key, Type type, std::string text, const std::string& traceText);
    const Entry* find(const std::string& key);

    std::map<std::string, Entry> values_;
    std::string filePath_;
    bool loaded_ = false;
    bool dirty_ = false;
    int batchDepth_ = 0;
    bool flushPending_ = false;
    // Failed saves since the last one that worked, and the reason logged for them.
    int failedSaves_ = 0;
    uint64_t savesWritten_ = 0;
    std::string failedReason_;
    TraceListener trace_;
};

} // namespace engine

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Asset lookup over a list of search folders, and the writable directory.
class FileUtils {
public:
    static FileUtils& instance();

    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Full path of an asset name, searched in order; an existing absolute or relative path is
    // returned as it is. Empty when no file is found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    std::optional<std::vector<uint8_t>> getData(const std::string& name) const;
    std::optional<std::string> getString(const std::string& name) const;

    // Folder for the store and saved files, with a trailing '/'. Created when missing.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Writes to a temporary file beside path, syncs it, renames it over path and syncs the folder, so
    // that neither a crash nor a power loss leaves a half file. False (and no file left behind) on any
    // failure, with the system's reason in `reason` when given.
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                                    std::string* reason = nullptr);
    // While one lives, writeFileAtomically on its thread still writes beside and renames, but syncs
    // neither the file nor the folder, and removes the old file just before the rename: for files
    // whose loss to a power cut costs nothing (a replay's shots), never for the store.
    class UnsyncedWrites {
    public:
        UnsyncedWrites();
        ~UnsyncedWrites();
        UnsyncedWrites(const UnsyncedWrites&) = delete;
        UnsyncedWrites& operator=(const UnsyncedWrites&) = delete;

    private:
        bool was_;
    };
    static bool createDirectories(const std::string& path);
    // A new, empty folder in the system's temporary directory whose name starts with `prefix`; its
    // path without a trailing '/', or empty (and a log line) when it cannot be made.
    static std::string createTemporaryDirectory(const std::string& prefix);

private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

} // namespace engine

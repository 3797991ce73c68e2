/*
 * Finds asset files and reads them whole, picks the writable folder, and replaces files without
 * leaving a half-written one under the final name. Reads go from getString through getData to
 * fullPathForFilename, so one lookup order serves them all. Writes go through writeFileAtomically,
 * which takes its durability from a per-thread flag that UnsyncedWrites sets and restores.
 * Failures come back as empty results or false.
 */
#include "engine/storage/FileUtils.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }

void FileUtils::addSearchPath(const std::string& path) { searchPaths_.push_back(path); }

// Checks with an error_code, so an unreadable folder counts as a miss instead of throwing. A
// directory of that name is no match.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    std::error_code ec;
    const fs::path given(name);
    if (given.is_absolute()) return fs::is_regular_file(given, ec) ? name : std::string();
    for (const std::string& dir : searchPaths_) {
        fs::path candidate = fs::path(dir) / given;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    // The name as given is tried last, relative to the working directory, so a file in a search
    // folder wins over it.
    if (fs::is_regular_file(given, ec)) return name;
    return {};
}

// An empty file gives an empty vector, which callers can tell from nullopt for a file not found or
// not opened.
std::optional<std::vector<uint8_t>> FileUtils::getData(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes;
}

std::optional<std::string> FileUtils::getString(const std::string& name) const {
    auto bytes = getData(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Worked out again at each call: the path that was set, then XDG_DATA_HOME, then HOME, then a
// folder under the working directory. A variable that is set but empty is passed over.
std::string FileUtils::getWritablePath() const {
    std::string path = writablePath_;
    if (path.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            path = std::string(xdg) + "/vellomar";
        else if (const char* home = std::getenv("HOME"); home && *home)
            path = std::string(home) + "/.local/share/vellomar";
        else
            path = "./vellomar-data";
    }
    if (path.back() != '/') path += '/';
    createDirectories(path);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) { writablePath_ = path; }

bool FileUtils::createDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // An error does not matter if the folder is there anyway.
    if (ec && !fs::is_directory(path)) {
        log("cannot create folder %s: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

namespace {
// mkdtemp replaces these six characters with a unique name.
constexpr const char* kMkdtempSuffix = "XXXXXX";
} // namespace

std::string FileUtils::createTemporaryDirectory(const std::string& prefix) {
    std::error_code ec;
    const std::string name = prefix + kMkdtempSuffix;
    std::string pattern = (fs::temp_directory_path(ec) / name).string();
    if (ec) pattern = "/tmp/" + name;
    // mkdtemp writes the final name into the buffer it is given, so pattern has to be a modifiable
    // string.
    if (!::mkdtemp(pattern.data())) {
        log("cannot create a temporary folder %s: %s", pattern.c_str(), std::strerror(errno));
        return {};
    }
    return pattern;
}

namespace {
thread_local bool unsynced = false;
} // namespace

// Remembers the earlier state, so that the end of a nested scope leaves the outer one still
// unsynced.
FileUtils::UnsyncedWrites::UnsyncedWrites() : was_(unsynced) { unsynced = true; }
FileUtils::UnsyncedWrites::~UnsyncedWrites() { unsynced = was_; }

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size,
                                    std::string* reason) {
    // UserDefault::removeStrayTemps recognises leftovers by this ".tmp" and process id; change
    // both together.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    int error = 0;
    // Keeps the first error, as later steps and the cleanup may overwrite errno.
    auto failed = [&error](bool ok) {
        if (!ok && error == 0) error = errno ? errno : EIO;
        return !ok;
    };
    errno = 0;
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (failed(f != nullptr)) {
        if (reason) *reason = std::strerror(error);
        return false;
    }
    bool bad = failed(size == 0 || std::fwrite(data, 1, size, f) == size);
    // failed() stands left of || so that the step runs even after an earlier failure; otherwise
    // the file would stay open.
    bad = failed(std::fflush(f) == 0) || bad;
    if (!unsynced) bad = failed(::fsync(::fileno(f)) == 0) || bad;
    bad = failed(std::fclose(f) == 0) || bad;
    // Unsynced, the old file goes first: ext4 starts writing out at once a file renamed over
    // another (so that a replaced file is not lost to a crash), the very wait an unsynced write
    // does without. A crash in between may lose the old file, as it may lose the new one.
    if (!bad && unsynced) ::unlink(path.c_str());
    if (!bad) bad = failed(std::rename(temp.c_str(), path.c_str()) == 0);
    if (bad) {
        std::remove(temp.c_str());
        if (reason) *reason = std::strerror(error);
        return false;
    }
    if (unsynced) return true;
    // The rename lives in the folder: sync it too so a power cut cannot undo it.
    const size_t slash = path.find_last_of('/');
    // "a/b.xml" gives "a", "/b.xml" gives "/" and "b.xml" gives ".".
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

} // namespace engine

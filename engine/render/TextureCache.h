#pragma once
#include "engine/render/PictureDecoder.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {

class Texture2D;

// Textures by full path. A missing picture is logged once and gives null.
//
// Pictures can also be decoded ahead of their first draw, on worker threads (a new scene's while the
// fade hides it): the pixels wait here, within a memory budget, until a backend takes them for its
// upload. Nothing about a picture's texture or the log changes with it; only when the work is done.
class TextureCache {
public:
    static TextureCache* getInstance();
    Texture2D* addImage(const std::string& file);
    // The same without a log line: null for a missing or unreadable picture, which is not
    // remembered, so that a later addImage reports it as usual.
    Texture2D* addImageQuietly(const std::string& file);
    Texture2D* getTextureForKey(const std::string& file) const;
    // Every texture, and every picture decoded ahead.
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

    // Decoded pixels kept at most; past it the oldest unclaimed pictures go.
    static constexpr size_t kDecodedBudgetBytes = size_t(48) << 20;

    // Starts decoding these files (full paths) on the workers, unless already decoded or under way.
    void decodeAhead(const std::vector<std::string>& paths);
    // The picture of a file decoded ahead, handed over (and forgotten here). A picture being decoded
    // is waited for when `wait` is set; one still queued is taken off the queue. Null when there is
    // none: the caller decodes the file itself. Any thread.
    std::unique_ptr<DecodedPicture> takeDecoded(const std::string& path, bool wait);
    // Waits until no picture is queued or being decoded (benchmarks, tests).
    void waitForDecodes();
    // The byte order of opaque pictures decoded for drawing, here and by the backends (the others
    // come in RGBA): the target's, where opaque pictures are drawn from its own format. Rgba until
    // the platform sets it.
    void setDecodeOrder(PixelOrder order);
    PixelOrder decodeOrder() const;
    // Bytes of decoded pixels held now.
    size_t decodedBytes() const;
    // Whether a file (full path) is queued, being decoded or decoded ahead.
    bool isAhead(const std::string& path) const;

    // Pictures the running scene is about to draw (an animation's coming frames), by file name.
    // The director takes them when it draws, decodes them ahead and uploads them a little each
    // frame; without a renderer they are dropped.
    void showSoon(const std::vector<std::string>& files);
    std::vector<std::string> takeShowSoon() { return std::exchange(soon_, {}); }

private:
    TextureCache() = default;
    void work();
    // The texture of a file, made and kept on first use; null for a missing (path left empty) or
    // unreadable (why says why) picture.
    Texture2D* load(const std::string& file, std::string& path, std::string& why);
    void trimLocked();

    std::unordered_map<std::string, Texture2D*> textures_;
    std::unordered_set<std::string> reportedMissing_;
    std::vector<std::string> soon_;

    struct Ahead {
        enum class State { Queued, Decoding, Ready } state = State::Queued;
        std::unique_ptr<DecodedPicture> picture;
        uint64_t order = 0;
    };
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::unordered_map<std::string, Ahead> ahead_;
    std::deque<std::string> queue_;
    std::vector<std::thread> workers_; // started on first use, never stopped (the cache lives on)
    size_t decodedBytes_ = 0;
    uint64_t nextOrder_ = 0;
    int busy_ = 0;
    PixelOrder order_ = PixelOrder::Rgba;
};

} // namespace engine

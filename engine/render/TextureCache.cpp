/*
 * Keeps one retained texture per full path, and separately a store of pictures decoded on worker
 * threads before they are needed. A path given to decodeAhead goes into ahead_ and queue_, a
 * worker moves its entry from Queued through Decoding to Ready, and takeDecoded hands the pixels
 * over and drops the entry. mutex_ guards that store and the decode order. The texture map, the
 * missing-file set and soon_ are used without it, so calls that touch them must not run at the
 * same time.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>

namespace engine {

namespace {
constexpr unsigned kMaxWorkers = 4;

size_t bytesOf(const DecodedPicture& p) { return p.pixels.size(); }
} // namespace

TextureCache* TextureCache::getInstance() {
    // Never destroyed: textures may still be released by nodes torn down at exit, and the workers
    // wait for work to the end.
    static auto* cache = new TextureCache();
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    std::string path, why;
    Texture2D* texture = load(file, path, why);
    // insert reports true only the first time a name is added, so repeated requests for a bad file
    // log once until removeAllTextures clears the set.
    if (!texture && reportedMissing_.insert(file).second) {
        if (path.empty())
            log("missing picture: %s", file.c_str());
        else
            log("unreadable picture: %s (%s)", path.c_str(), why.c_str());
    }
    return texture;
}

Texture2D* TextureCache::addImageQuietly(const std::string& file) {
    std::string path, why;
    return load(file, path, why);
}

Texture2D* TextureCache::load(const std::string& file, std::string& path, std::string& why) {
    path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) return nullptr;
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    Texture2D* texture = Texture2D::createWithFile(path, &why);
    if (!texture) return nullptr;
    // This is the cache's own reference, given back in removeAllTextures; without it the
    // autoreleased texture could die while still in the map.
    texture->retain();
    textures_.emplace(path, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    for (auto& [path, texture] : textures_)
        texture->release();
    textures_.clear();
    reportedMissing_.clear();
    soon_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    // Pictures being decoded finish as they are (the files are the same) and wait like the others.
    for (auto it = ahead_.begin(); it != ahead_.end();)
        it = it->second.state == Ahead::State::Decoding ? std::next(it) : ahead_.erase(it);
    // Zero is exact: only Ready pictures are counted and all of them were just erased. One still
    // decoding adds its bytes when it finishes.
    decodedBytes_ = 0;
}

void TextureCache::decodeAhead(const std::vector<std::string>& paths) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // No threads to decode on (a browser build without them): pictures are decoded when first drawn.
    (void)paths;
    return;
#endif
    std::lock_guard<std::mutex> lock(mutex_);
    bool added = false;
    for (const std::string& path : paths) {
        if (path.empty() || ahead_.count(path)) continue;
        ahead_[path].order = nextOrder_++;
        queue_.push_back(path);
        added = true;
    }
    if (!added) return;
    // hardware_concurrency may return 0 when the count is unknown, which gives one worker here; 8
    // gives four.
    const unsigned threads = std::min(kMaxWorkers, std::max(1u, std::thread::hardware_concurrency()));
    while (workers_.size() < threads && workers_.size() < queue_.size()) {
        workers_.emplace_back([this] { work(); });
        workers_.back().detach();
    }
    changed_.notify_all();
}

void TextureCache::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queue_.empty(); });
        const std::string path = std::move(queue_.front());
        queue_.pop_front();
        auto it = ahead_.find(path);
        // A queued path can be stale, because takeDecoded erases the entry but leaves the path in
        // queue_. If the path was added again, the first copy decodes it and the second is skipped
        // here.
        if (it == ahead_.end() || it->second.state != Ahead::State::Queued) continue;
        it->second.state = Ahead::State::Decoding;
        ++busy_;
        const PixelOrder order = order_;
        // Decoding runs unlocked so that other workers and callers are not held up; the order was
        // copied beforehand for the same reason.
        lock.unlock();
        auto picture = std::make_unique<DecodedPicture>();
        std::string error;
        const bool ok = decodePictureFile(path, *picture, error, order);
        lock.lock();
        --busy_;
        // The map may have changed while unlocked, so the old iterator cannot be reused.
        it = ahead_.find(path);
        if (it != ahead_.end() && it->second.state == Ahead::State::Decoding) {
            if (ok) {
                decodedBytes_ += bytesOf(*picture);
                it->second.picture = std::move(picture);
                it->second.state = Ahead::State::Ready;
                trimLocked();
            } else {
                ahead_.erase(it); // the backend decodes it again and logs why it cannot
            }
        }
        // Workers, takeDecoded and waitForDecodes all wait on this one condition, so waking a
        // single thread might wake the wrong one.
        changed_.notify_all();
    }
}

// The caller must hold mutex_. With three Ready pictures of 20 MiB, the total of 60 exceeds 48, so
// the one with the lowest order goes and 40 remains. The picture just finished can itself be
// dropped.
void TextureCache::trimLocked() {
    while (decodedBytes_ > kDecodedBudgetBytes) {
        auto oldest = ahead_.end();
        for (auto it = ahead_.begin(); it != ahead_.end(); ++it)
            if (it->second.state == Ahead::State::Ready &&
                (oldest == ahead_.end() || it->second.order < oldest->second.order))
                oldest = it;
        if (oldest == ahead_.end()) return;
        decodedBytes_ -= bytesOf(*oldest->second.picture);
        ahead_.erase(oldest);
    }
}

std::unique_ptr<DecodedPicture> TextureCache::takeDecoded(const std::string& path, bool wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        auto it = ahead_.find(path);
        if (it == ahead_.end()) return nullptr;
        switch (it->second.state) {
        case Ahead::State::Ready: {
            std::unique_ptr<DecodedPicture> picture = std::move(it->second.picture);
            decodedBytes_ -= bytesOf(*picture);
            ahead_.erase(it);
            return picture;
        }
        case Ahead::State::Queued:
            if (!wait) return nullptr;
            ahead_.erase(it); // the worker skips it; the caller decodes it now
            return nullptr;
        case Ahead::State::Decoding:
            if (!wait) return nullptr;
            // Waiting releases the mutex, so the loop looks the path up again: the picture may be
            // Ready, or gone because it failed, was trimmed or was taken by another caller.
            changed_.wait(lock);
            break;
        }
    }
}

void TextureCache::waitForDecodes() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] {
        // Failed and trimmed pictures have no entry, so a finished wait does not mean that every
        // requested picture is available.
        if (busy_ > 0) return false;
        for (const auto& [path, a] : ahead_)
            if (a.state != Ahead::State::Ready) return false;
        return true;
    });
}

bool TextureCache::isAhead(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ahead_.count(path) != 0;
}

void TextureCache::showSoon(const std::vector<std::string>& files) {
    soon_.insert(soon_.end(), files.begin(), files.end());
}

void TextureCache::setDecodeOrder(PixelOrder order) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Decodes already under way keep the order they copied at their start.
    order_ = order;
}

PixelOrder TextureCache::decodeOrder() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return order_;
}

size_t TextureCache::decodedBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return decodedBytes_;
}

} // namespace engine

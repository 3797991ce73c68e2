#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/FileUtils.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    // Never destroyed: textures may still be released by nodes torn down at exit.
    static auto* cache = new TextureCache();
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        if (reportedMissing_.insert(file).second) log("missing picture: %s", file.c_str());
        return nullptr;
    }
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    std::string why;
    Texture2D* texture = Texture2D::createWithFile(path, &why);
    if (!texture) {
        if (reportedMissing_.insert(file).second) log("unreadable picture: %s (%s)", path.c_str(), why.c_str());
        return nullptr;
    }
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
}

} // namespace engine

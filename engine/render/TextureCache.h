#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class Texture2D;

// Textures by full path. A missing picture is logged once and gives null.
class TextureCache {
public:
    static TextureCache* getInstance();
    Texture2D* addImage(const std::string& file);
    Texture2D* getTextureForKey(const std::string& file) const;
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

private:
    std::unordered_map<std::string, Texture2D*> textures_;
    std::unordered_set<std::string> reportedMissing_;
};

} // namespace engine

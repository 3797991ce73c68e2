#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine::skeleton {

// A picture of a texture atlas.
struct AtlasPage {
    std::string name; // file name of the picture, relative to the atlas file
    int width = 0, height = 0;
    std::string format = "RGBA8888";
    std::string minFilter = "Nearest", magFilter = "Nearest";
    std::string repeat = "none";
    bool premultipliedAlpha = false;
};

// A named rectangle of a page. width and height are the packed picture upright; a region stored turned
// by `degrees` counter-clockwise covers height x width pixels of the page when degrees is 90 or 270.
struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0; // top-left corner in the page, pixels
    int width = 0, height = 0;
    int degrees = 0; // 0, 90, 180 or 270
    // Whitespace stripped by the packer: where the packed picture sits inside the original one,
    // measured from the original's bottom-left corner.
    float offsetX = 0, offsetY = 0;
    float originalWidth = 0, originalHeight = 0;
    int index = -1;
    // Texture coordinates of the picture's corners, bottom-left, bottom-right, top-left, top-right
    // (u, v pairs, v from the page's top), already turned back when the region is stored rotated.
    float uvs[8] = {};
};

// A libGDX-style text atlas: pages and their regions. Reads both the older syntax (xy, size, orig,
// offset, rotate: true/false) and the newer one (bounds, offsets, rotate: degrees).
class Atlas {
public:
    // Null on any fault, with the reason in *error (the atlas name is left to the caller).
    static std::shared_ptr<Atlas> parse(const std::string& text, std::string* error);
    // Reads the file through FileUtils; null and one log line naming the file on any fault.
    static std::shared_ptr<Atlas> createFromFile(const std::string& file);

    const std::vector<AtlasPage>& getPages() const { return pages_; }
    const std::vector<AtlasRegion>& getRegions() const { return regions_; }
    // First region of that name, or null.
    const AtlasRegion* findRegion(const std::string& name) const;
    // Full path of the atlas file when it was read from one.
    const std::string& getPath() const { return path_; }

private:
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
    std::string path_;
};

} // namespace engine::skeleton

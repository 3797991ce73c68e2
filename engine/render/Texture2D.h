#pragma once
#include "engine/core/Ref.h"

#include <string>

namespace engine {

class RenderBackend;

// A picture known by path and pixel size. Pixels are decoded and uploaded lazily by the render
// backend the first time it draws the texture, so logic code needs nothing but the PNG header.
class Texture2D : public Ref {
public:
    // Null when the file is missing or is not a PNG/JPEG whose size can be read.
    static Texture2D* createWithFile(const std::string& path);

    const std::string& getPath() const { return path_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }

    // Backend data; owned and released by the backend that set it.
    void* backendHandle = nullptr;
    RenderBackend* backendOwner = nullptr;
    bool premultipliedAlpha = false;

    ~Texture2D() override;

    // Texture made by a backend from pixels it already has (labels, render targets).
    static Texture2D* createFromBackend(RenderBackend* owner, void* handle, int width, int height,
                                        const std::string& name);

private:
    std::string path_;
    int width_ = 0;
    int height_ = 0;
};

// Reads width and height from a PNG (IHDR) or JPEG (SOF) header without decoding.
bool readImageSize(const std::string& path, int& width, int& height);

} // namespace engine

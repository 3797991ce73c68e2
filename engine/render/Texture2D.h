#pragma once
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class RenderBackend;

// A picture known by path and pixel size. Pixels are decoded and uploaded lazily by the render
// backend the first time it draws the texture, so logic code needs nothing but the PNG header.
// A texture may instead carry its own RGBA pixels (labels, render targets, decoded image data).
class Texture2D : public Ref {
public:
    // Null when the file is not a PNG whose header reads and is within the size limit: the reason
    // goes to whyNot, or to the log when whyNot is null.
    static Texture2D* createWithFile(const std::string& path, std::string* whyNot = nullptr);
    // Straight-alpha RGBA pixels, rows from the top; null when the size and the data disagree.
    static Texture2D* createWithPixels(int width, int height, std::vector<uint8_t> rgba,
                                       const std::string& name);
    // A PNG in memory (nothing else), decoded at once; null (and a log line) when it does not decode.
    static Texture2D* createWithImageData(const uint8_t* data, size_t size, const std::string& name);

    const std::string& getPath() const { return path_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // The texture's own pixels (empty for a file texture, which backends decode from the path).
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    bool hasPixels() const { return !pixels_.empty(); }

    // Backend data of the first backend that uploaded this texture; owned by that backend.
    void* backendHandle = nullptr;
    RenderBackend* backendOwner = nullptr;
    bool premultipliedAlpha = false;

    // Backend data for any backend (a window backend and a render target may both draw a texture).
    void* handleFor(const RenderBackend* owner) const;
    void setHandle(RenderBackend* owner, void* handle);
    // Forgets the owner's data without calling it back (the owner releases the data itself).
    void clearHandle(const RenderBackend* owner);

    ~Texture2D() override;

    // Texture made by a backend from pixels it already has.
    static Texture2D* createFromBackend(RenderBackend* owner, void* handle, int width, int height,
                                        const std::string& name);

private:
    struct Binding {
        RenderBackend* owner;
        void* handle;
    };
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<Binding> moreBindings_;
};

} // namespace engine

#pragma once
#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// A render backend whose picture can be read back: render targets and shots draw into one.
class OffscreenBackend : public RenderBackend {
public:
    // Starts a frame that keeps what is already drawn (render targets drawn in several passes).
    virtual void beginFrameKeep() = 0;
    // What has been drawn so far: RGBA, rows from the top. False when it cannot be read.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
};

// The platform's maker of w x h offscreen backends (null when the platform has none).
using OffscreenFactory = std::unique_ptr<OffscreenBackend> (*)(int width, int height);
void setOffscreenFactory(OffscreenFactory factory);
// A new offscreen backend, or null with a log line when none is installed or it cannot be made.
std::unique_ptr<OffscreenBackend> createOffscreenBackend(int width, int height);

} // namespace engine

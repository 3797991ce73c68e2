#pragma once
// Shared by the libFuzzer harnesses: a render backend that reads every vertex it is handed, and the
// project's folders (set by CMake) so that harnesses can load the real assets they need.
#include "engine/render/Renderer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

inline const std::string kAssets = std::string(VELLOMAR_SOURCE_DIR) + "/assets/";

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Sums what it is given, so that every vertex value is read as a real backend would read it.
class CaptureBackend : public engine::RenderBackend {
public:
    void beginFrame(engine::Color4B) override {}
    void drawTriangles(engine::Texture2D*, engine::BlendMode, const engine::Vertex* v, int n, const int* idx,
                       int indexCount) override {
        for (int i = 0; i < n; ++i)
            sum += v[i].x + v[i].y + v[i].u + v[i].v + v[i].r + v[i].g + v[i].b + v[i].a;
        for (int i = 0; i < indexCount; ++i)
            if (idx[i] < 0 || idx[i] >= n) __builtin_trap(); // an index outside the batch
        ++calls;
    }
    void endFrame() override {}
    void releaseTexture(engine::Texture2D&) override {}
    double sum = 0;
    int calls = 0;
};

} // namespace fuzzsupport

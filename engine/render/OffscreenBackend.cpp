/*
 * Keeps one process-wide factory and passes each request for an offscreen backend to it; until one
 * is set, requests log a line and return null.
 */
#include "engine/render/OffscreenBackend.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
OffscreenFactory installed = nullptr;
}

void setOffscreenFactory(OffscreenFactory factory) { installed = factory; }

std::unique_ptr<OffscreenBackend> createOffscreenBackend(int width, int height) {
    if (!installed) {
        log("render target: no offscreen renderer installed");
        return nullptr;
    }
    return installed(width, height);
}

} // namespace engine

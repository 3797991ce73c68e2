#include "SdlServices.h"

#include "WindowPlayer.h"

#include "engine/render/sdl/SdlRenderBackend.h"

namespace {

std::unique_ptr<engine::OffscreenBackend> makeOffscreen(int width, int height) {
    return engine::SdlRenderBackend::createOffscreen(width, height);
}

bool savePng(engine::OffscreenBackend& offscreen, const std::string& path, bool withAlpha) {
    auto* sdl = dynamic_cast<engine::SdlRenderBackend*>(&offscreen);
    return sdl && sdl->savePng(path, withAlpha);
}

constexpr SdlVideo kVideo = {&makeOffscreen, &savePng, &runWindow};

} // namespace

const SdlVideo& linkedSdlVideo() { return kVideo; }

// The video module's entry, looked up by name when the program loads it.
extern "C" const SdlVideo* vellomarSdlVideo() { return &kVideo; }

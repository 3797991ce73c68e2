// The engine tests run on the desktop backends, installed before any test as the platform would:
// SDL_ttf for text, SDL's software renderer for render targets, and the build's fonts/ on the lookup.
#include "engine/render/OffscreenBackend.h"
#include "engine/render/TextBackend.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/render/sdl/SdlTextBackend.h"
#include "engine/storage/FileUtils.h"

namespace {

const bool installed = [] {
    static engine::SdlTextBackend text;
    engine::setTextBackend(&text);
    engine::setOffscreenFactory(&engine::SdlRenderBackend::makeOffscreen);
    engine::FileUtils::instance().addSearchPath(VELLOMAR_BINARY_DIR);
    return true;
}();

} // namespace

/*
 * Chooses the engine's picture decoder by name from a table. The name comes from the argument,
 * then the environment, then the first table entry, and a decoder is installed whichever way the
 * search ends.
 */
#include "PictureDecoders.h"

#include "engine/core/Log.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/spng/SpngPictureDecoder.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct PictureDecoderDriver {
    const char* name;
    std::unique_ptr<engine::PictureDecoder> (*create)();
};

// Order matters: entry 0 is both the default and the fallback for an unknown name.
constexpr PictureDecoderDriver kDrivers[] = {
    {"spng", [] { return std::unique_ptr<engine::PictureDecoder>(new engine::SpngPictureDecoder()); }},
    {"null", [] { return std::unique_ptr<engine::PictureDecoder>(new engine::NullPictureDecoder()); }},
};

} // namespace

bool usePictureDecoder(std::string_view name) {
    // An empty environment value leaves the name empty, so the default still applies.
    if (name.empty())
        if (const char* env = std::getenv("VELLOMAR_PICTURE_DECODER")) name = env;
    if (name.empty()) name = kDrivers[0].name;
    for (const PictureDecoderDriver& d : kDrivers)
        if (name == d.name) {
            engine::setPictureDecoder(d.create());
            return true;
        }
    engine::log("picture decoder %s is not available; using %s", std::string(name).c_str(), kDrivers[0].name);
    engine::setPictureDecoder(kDrivers[0].create());
    return false;
}

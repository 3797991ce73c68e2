// The text atlas reader on any bytes.
#include "engine/skeleton/Atlas.h"
#include "FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto atlas = engine::skeleton::Atlas::parse(fuzzsupport::text(data, size), &error);
    if (!atlas) {
        if (error.empty()) __builtin_trap(); // a refusal always says why
        return 0;
    }
    for (const auto& region : atlas->getRegions()) {
        // Regions refer to their page by index, so an index outside the page list would send a
        // later lookup past its end.
        if (region.page < 0 || static_cast<size_t>(region.page) >= atlas->getPages().size()) __builtin_trap();
        for (float uv : region.uvs)
            if (!std::isfinite(uv)) __builtin_trap();
        // Only a missing result fails: the check does not ask for this very region, so a repeated
        // name would pass.
        if (atlas->findRegion(region.name) == nullptr) __builtin_trap();
    }
    return 0;
}

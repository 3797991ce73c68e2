// A particle file on any bytes: the plist, the particle config, the embedded picture's unpacking,
// then a second of emission and a few draws of what it makes.
#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/particles/Inflate.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/storage/Plist.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::ValueMap dict = engine::readPlistString(fuzzsupport::text(data, size), "fuzz.plist");
    engine::ParticleConfig config;
    std::string error;
    if (!engine::ParticleConfig::fromValueMap(dict, config, error)) {
        if (error.empty()) __builtin_trap(); // a refusal always says why
        return 0;
    }
    config.blendMode(true);
    config.blendMode(false);
    std::vector<uint8_t> packed, unpacked;
    if (engine::decodeBase64(config.textureImageData, packed) && !packed.empty())
        engine::inflateWrapped(packed.data(), packed.size(), unpacked);

    engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::createWithConfig(config);
    if (!system) return 0; // a particle count out of range, logged
    system->retain();
    fuzzsupport::CaptureBackend backend;
    engine::Renderer renderer;
    renderer.setBackend(&backend);
    auto draw = [&] {
        system->visit(renderer, engine::AffineTransform::identity(), 255);
        renderer.flush();
    };
    for (int frame = 0; frame < 60; ++frame) {
        system->update(1.0f / 60);
        if (frame % 20 == 0) draw();
    }
    system->update(0.5f);
    draw();
    system->stopSystem();
    system->update(1.0f / 60);
    draw();
    system->release();
    engine::AutoreleasePool::instance().drain();
    return 0;
}

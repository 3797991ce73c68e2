// An atlas and a skeleton file read together from one input: the atlas text up to the first '{',
// the skeleton JSON from there. What both readers accept is posed, mixed and drawn, so regions of any
// shape (turned, stripped, sequences) meet attachments of any kind.
#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzzsupport::text(data, size);
    const size_t split = input.find('{');
    if (split == std::string::npos) return 0;
    std::string error;
    std::shared_ptr<const engine::skeleton::Atlas> atlas =
        engine::skeleton::Atlas::parse(input.substr(0, split), &error);
    if (!atlas) {
        if (error.empty()) __builtin_trap(); // a refusal always says why
        return 0;
    }
    auto skeletonData = engine::skeleton::SkeletonData::parseJson(input.substr(split), atlas, 1.0f, &error);
    if (!skeletonData) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    engine::SkeletonAnimation* node = engine::SkeletonAnimation::createWithData(skeletonData);
    if (!node) __builtin_trap();
    node->retain();
    fuzzsupport::CaptureBackend backend;
    engine::Renderer renderer;
    renderer.setBackend(&backend);
    auto frame = [&](float dt) {
        node->update(dt);
        node->visit(renderer, engine::AffineTransform::identity(), 255);
        renderer.flush();
    };
    frame(0);
    // The first few animations in turn, each mixed from the one before, then queued behind each other.
    node->getState().setDefaultMix(0.1f);
    size_t tried = 0;
    for (const auto& animation : skeletonData->getAnimations()) {
        if (++tried > 6) break;
        node->setAnimation(0, animation.getName(), tried % 2 == 0);
        for (int i = 0; i < 3; ++i)
            frame(1.0f / 30);
        frame(animation.getDuration() * 0.5f);
        node->addAnimation(1, animation.getName(), false, 0.05f);
        frame(animation.getDuration() * 0.75f + 0.1f);
    }
    node->release();
    engine::AutoreleasePool::instance().drain();
    return 0;
}

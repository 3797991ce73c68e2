// The skeleton JSON reader on any bytes; what it accepts is then animated and drawn, so values that
// pass the reader but break the pose or the draw (a NaN colour, an endless curve) show up too.
#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/storage/FileUtils.h"

#include <memory>
#include <vector>

namespace {

using engine::skeleton::Atlas;

// Every atlas of the game and the tests: an input is read against the first one that holds the
// first region it names, so mutations of any shipped skeleton keep finding their pictures.
std::vector<std::shared_ptr<Atlas>>& atlases() {
    static std::vector<std::shared_ptr<Atlas>> all;
    return all;
}

const Atlas* atlasFor(const std::string& json) {
    for (const auto& atlas : atlases())
        if (!atlas->getRegions().empty() &&
            json.find('"' + atlas->getRegions().front().name + '"') != std::string::npos)
            return atlas.get();
    return atlases().front().get();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::instance().addSearchPath(fuzzsupport::kAssets);
    const std::string fixtures = std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/";
    for (const std::string& file :
         {fuzzsupport::kAssets + "girl.atlas", fuzzsupport::kAssets + "Princess.atlas",
          fuzzsupport::kAssets + "charecter.atlas", fuzzsupport::kAssets + "sun.atlas",
          fuzzsupport::kAssets + "Back.atlas", fixtures + "skeleton/two_bone.atlas"})
        if (auto atlas = Atlas::createFromFile(file)) atlases().push_back(std::move(atlas));
    if (atlases().empty()) __builtin_trap(); // run from a checkout with its assets
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string json = fuzzsupport::text(data, size);
    std::string error;
    const Atlas* atlas = atlasFor(json);
    std::shared_ptr<const Atlas> shared;
    for (const auto& a : atlases())
        if (a.get() == atlas) shared = a;
    auto skeletonData = engine::skeleton::SkeletonData::parseJson(json, shared, 1.0f, &error);
    if (!skeletonData) {
        if (error.empty()) __builtin_trap(); // a refusal always says why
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
    // Each animation (of the first few) at its start, a few frames in, through its middle and past
    // its end.
    size_t tried = 0;
    for (const auto& animation : skeletonData->getAnimations()) {
        if (++tried > 8) break;
        node->setAnimation(0, animation.getName(), true);
        for (int i = 0; i < 3; ++i)
            frame(1.0f / 60);
        frame(animation.getDuration() * 0.5f);
        frame(animation.getDuration() * 0.75f);
    }
    node->release();
    engine::AutoreleasePool::instance().drain();
    return 0;
}

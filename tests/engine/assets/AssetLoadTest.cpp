// Every shipped file loads with the engine's own loaders and is not empty.
#include "engine/audio/Mp3Length.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Plist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {
// VELLOMAR_SOURCE_DIR comes from the build, so the tests find the assets whatever directory they
// are run from.
const fs::path kAssets = fs::path(VELLOMAR_SOURCE_DIR) / "assets";

// Looks only at the top level of the folder, and ext must include its dot. A directory is walked
// in no fixed order, so sorting keeps failures in the same order from run to run.
std::vector<fs::path> assetsWithExtension(const std::string& ext) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(kAssets))
        if (e.path().extension() == ext) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

class AssetLoad : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::instance().setSearchPaths({kAssets.string()});
        // The sink captures this fixture, so TearDown must put the old one back before the fixture
        // is destroyed.
        old_ = setLogSink([this](const std::string& l) { log_.push_back(l); });
    }
    void TearDown() override {
        setLogSink(old_);
        FileUtils::instance().setSearchPaths({});
        // Objects from the create functions wait in this pool, and no main loop runs here to empty
        // it.
        AutoreleasePool::instance().drain();
    }
    std::string logText() const {
        std::string s;
        for (const auto& l : log_)
            s += "\n  " + l;
        return s;
    }
    std::vector<std::string> log_;
    LogSink old_;
};
} // namespace

TEST_F(AssetLoad, EveryPictureDecodes) {
    const auto files = assetsWithExtension(".png");
    // A wrong or empty folder would let the loop pass without testing anything; the minimum count
    // prevents that.
    ASSERT_GT(files.size(), 100u);
    for (const auto& f : files) {
        auto bytes = FileUtils::instance().getData(f.filename().string());
        ASSERT_TRUE(bytes.has_value()) << f;
        Texture2D* t = Texture2D::createWithImageData(bytes->data(), bytes->size(), f.filename().string());
        ASSERT_NE(t, nullptr) << f << logText();
        EXPECT_GT(t->getPixelsWide(), 0) << f;
        EXPECT_GT(t->getPixelsHigh(), 0) << f;
    }
}

TEST_F(AssetLoad, EverySoundHasALength) {
    const auto files = assetsWithExtension(".mp3");
    ASSERT_GT(files.size(), 20u);
    for (const auto& f : files) {
        auto bytes = FileUtils::instance().getData(f.filename().string());
        ASSERT_TRUE(bytes.has_value()) << f;
        const auto length = mp3Length(bytes->data(), bytes->size());
        ASSERT_TRUE(length.has_value()) << f;
        EXPECT_GT(*length, 0.05) << f;
        // The two music tracks are told apart by file name. They must last at least 20 s and other
        // sounds less than 30 s, so a new long track has to be added here.
        const bool music = f.filename() == "main screen.mp3" || f.filename() == "level screen.mp3";
        if (music)
            EXPECT_GE(*length, 20.0) << f;
        else
            EXPECT_LT(*length, 30.0) << f;
    }
}

TEST_F(AssetLoad, EverySkeletonLoadsWithItsAtlasAndHasAnimations) {
    const auto files = assetsWithExtension(".json");
    // Every .json file at the top level of assets is taken for a skeleton with an .atlas of the
    // same stem. Adding a skeleton means raising this count, and a .json of another kind would
    // fail the test.
    ASSERT_EQ(files.size(), 5u);
    for (const auto& f : files) {
        const std::string stem = f.stem().string();
        SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(stem + ".json", stem + ".atlas", 1.0f);
        ASSERT_NE(s, nullptr) << stem << logText();
        EXPECT_FALSE(s->getSkeletonData()->getAnimations().empty()) << stem;
        const Rect box = s->getBoundingBox();
        EXPECT_GT(box.size.width, 0) << stem;
        EXPECT_GT(box.size.height, 0) << stem;
    }
    // A loader may return an object and still complain, so any logged line fails the test as well.
    EXPECT_TRUE(log_.empty()) << logText();
}

TEST_F(AssetLoad, EveryPlistReadsAndEveryParticleFileMakesASystem) {
    const auto files = assetsWithExtension(".plist");
    ASSERT_GE(files.size(), 6u);
    for (const auto& f : files) {
        const std::string name = f.filename().string();
        EXPECT_FALSE(readPlistFile(name).empty()) << name << logText();
        // This one holds no particle settings, so it only has to be readable.
        if (name == "MultiLanguage.plist") continue;
        ParticleSystemQuad* p = ParticleSystemQuad::create(name);
        ASSERT_NE(p, nullptr) << name << logText();
    }
    EXPECT_TRUE(log_.empty()) << logText();
}

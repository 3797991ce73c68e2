/*
 * Decodes picture files directly with decodePictureFile, and also indirectly by drawing sprites
 * and loading particle systems, where a refusal has to show in the log. The decoder in use is one
 * setting shared by the whole program: it is installed during static initialisation, and a test
 * that swaps it has to put it back. Loads of damaged or hostile fixtures run under a deadline.
 * Decoded pixels are compared with literal bytes or with a colour formula, which also makes the
 * picture where the test writes its own.
 */
#include "engine/render/PictureDecoder.h"
#include "RenderTestSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/render/spng/SpngPictureDecoder.h"
#include "engine/scene/Sprite.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

using namespace engine;
using namespace enginetest;

// The engine tests draw real pictures: the decoder the programs use by default.
[[maybe_unused]] static const bool kDecoderSet =
    (setPictureDecoder(std::make_unique<SpngPictureDecoder>()), true);

namespace {
const std::string kPictures = std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/pictures/";
const std::string kParticles = std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/particles/";

// Runs `work` with a deadline: a decoder that loops fails the test instead of stalling the run.
template <class Work> void withinSeconds(double seconds, Work work, const char* what) {
    // std::launch::async forces a thread of its own; a deferred task would not start until get(),
    // and the wait below would never see it become ready.
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready) {
        ADD_FAILURE() << what << " did not finish in " << seconds << " s";
        // _Exit skips the flushing a normal exit does, so the failure message has to be pushed out
        // first. Returning is no way out either: the destructor of a future made by std::async
        // waits for its thread.
        std::fflush(nullptr);
        std::_Exit(1); // the stuck thread cannot be stopped
    }
    // Rethrows here whatever exception the work ended with, so it reaches the test.
    done.get();
}
} // namespace

class PictureDecoderTest : public ScreenshotTest {};

TEST_F(PictureDecoderTest, DamagedAndOversizedPicturesAreRefusedWithAReason) {
    struct Case {
        const char* file;
        const char* reason; // in the log line
    };
    const Case cases[] = {
        {"bkgd_past_end.png", "cannot decode"},      // the header reads, the pixels never come
        {"wide_4097.png", "over the limit of 4096"}, // refused before any pixel is read
        {"tall_4097.png", "over the limit of 4096"},
    };
    for (const Case& c : cases) {
        logLines.clear();
        // With the cache emptied the picture is loaded anew for this case. The log is cleared as
        // well, because two cases expect the same reason and an old line could pass for a new one.
        TextureCache::getInstance()->removeAllTextures();
        Sprite* s = Sprite::create(kPictures + c.file);
        scene->addChild(s);
        s->setPosition(200, 200);
        withinSeconds(
            10, [&] { shoot(); }, c.file);
        EXPECT_TRUE(logged(c.reason)) << c.file;
        // The sprite goes before the next case, so the next shot does not draw this picture again.
        s->removeFromParent();
    }
    // A side of exactly 4096 is within the limit.
    DecodedPicture p;
    std::string error;
    EXPECT_TRUE(decodePictureFile(kPictures + "side_4096.png", p, error)) << error;
    EXPECT_EQ(p.width, 4096);
    EXPECT_TRUE(p.opaque);
    EXPECT_FALSE(decodePictureFile(kPictures + "bkgd_past_end.png", p, error));
}

TEST_F(PictureDecoderTest, EmbeddedParticleTexturesArePngOnly) {
    // An XCF header asking for a 2^20 x 2^20 picture and a small SVG, both gzipped into the plist.
    for (const char* file : {"embedded_xcf.plist", "embedded_svg.plist"}) {
        logLines.clear();
        // Filled in by the lambda on the other thread. Reading it afterwards is in order, since
        // withinSeconds returns only once the work is done.
        ParticleSystemQuad* p = nullptr;
        withinSeconds(
            10, [&] { p = ParticleSystemQuad::create(kParticles + file); }, file);
        ASSERT_NE(p, nullptr) << file; // the particles still run, as plain squares
        EXPECT_EQ(p->getTexture(), nullptr) << file;
        EXPECT_TRUE(logged("not a PNG")) << file;
    }
}

TEST_F(PictureDecoderTest, DecodesThePixelsOfAPng) {
    // Red follows x, green follows y, and only the pixel at (1, 1) has an alpha below 255. A
    // swapped axis, a flipped row order or swapped channels would each change the bytes.
    ASSERT_TRUE(writePng(dir + "quarters.png", 2, 2, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x ? 255 : 0), static_cast<uint8_t>(y ? 255 : 0), 7,
                       static_cast<uint8_t>(x && y ? 128 : 255)};
    }));
    DecodedPicture p;
    std::string error;
    ASSERT_TRUE(decodePictureFile(dir + "quarters.png", p, error)) << error;
    ASSERT_EQ(p.pixels.size(), 16u);
    EXPECT_FALSE(p.opaque);
    // Rows from the top, R, G, B, A: (0,0), (1,0), then (0,1), (1,1). That is 2 * 2 * 4 = 16
    // bytes.
    const std::vector<uint8_t> expected = {0, 0, 7, 255, 255, 0, 7, 255, 0, 255, 7, 255, 255, 255, 7, 128};
    EXPECT_EQ(p.pixels, expected);
}

TEST_F(PictureDecoderTest, OpaquePicturesComeInTheOrderAskedForAndOthersInRgba) {
    struct Case {
        std::string file;
        int width, height;
        bool opaque;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        Color4B (*colourAt)(int x, int y);
        bool written; // by the test; else a fixture
    };
    const Case cases[] = {
        {dir + "opaque.png", 3, 2, true,
         [](int x, int y) {
             return Color4B{uint8_t(10 * x), uint8_t(100 + y), 200, 255};
         },
         true},
        // The first row opaque, the second not: the first row is turned back.
        {dir + "last_row_clear.png", 3, 2, false,
         [](int x, int y) {
             // Only the very last pixel, (2, 1), is clear, so the decoder cannot know the picture
             // is not opaque until it reaches the end.
             return Color4B{uint8_t(10 * x), uint8_t(100 + y), 200, uint8_t(y == 1 && x == 2 ? 0 : 255)};
         },
         true},
        {kPictures + "interlaced_5x5.png", 5, 5, true,
         [](int x, int y) {
             return Color4B{uint8_t(40 * x), uint8_t(40 * y), 200, 255};
         },
         false},
    };
    for (const Case& c : cases) {
        if (c.written) {
            ASSERT_TRUE(writePng(c.file, c.width, c.height, c.colourAt));
        }
        for (PixelOrder asked : {PixelOrder::Rgba, PixelOrder::Bgra}) {
            DecodedPicture p;
            std::string error;
            ASSERT_TRUE(decodePictureFile(c.file, p, error, asked)) << c.file << ": " << error;
            EXPECT_EQ(p.opaque, c.opaque) << c.file;
            // BGRA is handed out only when it was asked for and the picture is opaque; in the
            // other three combinations the bytes stay RGBA.
            const bool bgra = c.opaque && asked == PixelOrder::Bgra;
            EXPECT_EQ(p.order, bgra ? PixelOrder::Bgra : PixelOrder::Rgba) << c.file;
            ASSERT_EQ(p.pixels.size(), size_t(4) * c.width * c.height) << c.file;
            for (int i = 0; i < c.width * c.height; ++i) {
                const Color4B want = c.colourAt(i % c.width, i / c.width);
                const uint8_t* got = &p.pixels[4 * i];
                // Puts the bytes back into RGBA before comparing. Pixel (1, 0) of opaque.png is
                // 10, 100, 200, 255; in BGRA it is stored as 200, 100, 10, 255, so red is read
                // from byte 2 and blue from byte 0.
                const Color4B seen{got[bgra ? 2 : 0], got[1], got[bgra ? 0 : 2], got[3]};
                EXPECT_TRUE(seen == want) << c.file << " pixel " << i;
            }
        }
    }
}

TEST(NullPictureDecoder, RefusesEveryPictureButKeepsItsSize) {
    setPictureDecoder(nullptr); // the null decoder
    EXPECT_STREQ(pictureDecoder().name(), "null");
    DecodedPicture p;
    std::string error;
    const std::string file = kPictures + "side_4096.png";
    EXPECT_FALSE(decodePictureFile(file, p, error));
    EXPECT_EQ(error, "no picture decoder");
    int w = 0, h = 0;
    EXPECT_TRUE(readPngFileSize(file, w, h, error));
    EXPECT_EQ(w, 4096);
    // Later tests in the same program need a working decoder, so the null one must not stay
    // installed.
    setPictureDecoder(std::make_unique<SpngPictureDecoder>());
}

/*
 * Checks particle systems from the file to the drawn vertices, plus the Base64 and inflate
 * helpers. A system is loaded from a fixture, added to the running scene, and then emits, ages and
 * drops particles with each step(), one sixtieth of a second. The tests read particles straight
 * from the system, or give the shared renderer a capturing backend, draw, and look at the
 * vertices. That backend is local to a test, so the renderer is set back to nullptr before it goes
 * out of scope.
 */
#include "engine/particles/ParticleSystem.h"
#include "../EngineTestSupport.h"
#include "engine/core/Random.h"
#include "engine/particles/Inflate.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

#include <cmath>

using namespace engine;
using namespace enginetest;

namespace {
const std::string kFixtures = std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/particles/";

// Keeps the vertices of the last frame's particle batch.
class CaptureBackend : public RenderBackend {
public:
    void beginFrame(Color4B) override {
        vertices.clear();
        calls = 0;
    }
    // Copies the vertices so that they can be read after drawScene(). A second batch in the same
    // frame would replace the first, while calls counts both.
    void drawTriangles(Texture2D* t, BlendMode b, const Vertex* v, int n, const int*, int) override {
        texture = t;
        blend = b;
        vertices.assign(v, v + n);
        ++calls;
    }
    void endFrame() override {}
    void releaseTexture(Texture2D&) override {}
    std::vector<Vertex> vertices;
    Texture2D* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    int calls = 0;
};
} // namespace

class ParticleSystemTest : public EngineTest {
protected:
    // Returns null after a reported failure, because gtest's fatal assertions work only in
    // functions returning void.
    ParticleSystemQuad* load(const std::string& name) {
        ParticleSystemQuad* p = ParticleSystemQuad::create(kFixtures + name);
        EXPECT_NE(p, nullptr) << name;
        return p;
    }
    // Frames until the system has no particles left (capped).
    static int framesUntilEmpty(ParticleSystemQuad* p, int cap) {
        // The count is checked before each step, so 0 means already empty; a result of cap means
        // it was never seen empty.
        for (int i = 0; i < cap; ++i) {
            if (p->getParticleCount() == 0) return i;
            step();
        }
        return cap;
    }
};

TEST_F(ParticleSystemTest, ReadsTheParticleFile) {
    ParticleSystemQuad* p = load("burst.plist");
    ASSERT_TRUE(p);
    const ParticleConfig& c = p->getConfig();
    EXPECT_EQ(c.maxParticles, 30);
    EXPECT_FLOAT_EQ(c.duration, 1.0f);
    EXPECT_FLOAT_EQ(c.lifespan, 0.5f);
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.gravity.y, -50);
    EXPECT_FLOAT_EQ(c.finishSize, 6);
    EXPECT_FLOAT_EQ(c.rotationEnd, 180);
    EXPECT_EQ(c.startColor, Color4F(1, 0.2f, 0.1f, 1));
    EXPECT_EQ(c.finishColor, Color4F(1, 0.8f, 0, 0));
    // maxParticles / lifespan = 30 / 0.5 = 60 per second, the rate that keeps the pool about full.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 60);
    EXPECT_EQ(p->getBlendMode(), BlendMode::Additive);
    ASSERT_NE(p->getTexture(), nullptr); // spark.png beside the file
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 8);
}

TEST_F(ParticleSystemTest, BadFilesGiveNullAndALogLine) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"nowhere.plist", "missing"},
        {"truncated.plist", "truncated.plist"},
        {"no_max.plist", "no maxParticles"},
        {"zero_max.plist", "at least 1"},
    };
    for (const auto& c : cases) {
        // Cleared so that a line logged by an earlier case can't satisfy this one.
        logLines.clear();
        EXPECT_EQ(ParticleSystemQuad::create(kFixtures + c.file), nullptr) << c.file;
        EXPECT_TRUE(logged(c.reason)) << c.file;
    }
}

TEST_F(ParticleSystemTest, EmitsOnlyInTheRunningScene) {
    ParticleSystemQuad* p = load("burst.plist");
    // Held here because no parent keeps it alive during the steps outside the scene.
    p->retain();
    step(10);
    EXPECT_EQ(p->getParticleCount(), 0);
    scene->addChild(p);
    step(10);
    EXPECT_EQ(p->getParticleCount(), 10); // 60 per second
    p->release();
}

TEST_F(ParticleSystemTest, OneSecondBurstEmitsThenDiesOut) {
    ParticleSystemQuad* p = load("burst.plist");
    p->setAutoRemoveOnFinish(true);
    // Auto-removal ends the scene's hold on the system; this one keeps p readable afterwards.
    p->retain();
    scene->addChild(p);
    int most = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        most = std::max(most, p->getParticleCount());
    }
    EXPECT_TRUE(p->isActive());
    // 60 particles per second living about 0.5 s make about 30 at a time; shorter lives can pull
    // the number a little lower.
    EXPECT_GE(most, 25);
    EXPECT_LE(most, 30); // the pool never grows
    // Sixty steps of 1/60 s need not add up to exactly one second in floating point, so two more
    // frames get clearly past the duration.
    step(2);
    EXPECT_FALSE(p->isActive());
    // Lives are at most 0.6 s.
    EXPECT_LE(framesUntilEmpty(p, 60), 37);
    // Allows one more frame for the removal, which follows the death of the last particle.
    step();
    EXPECT_EQ(p->getParent(), nullptr); // removed once finished
    p->release();
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishAndResetStartsAgain) {
    ParticleSystemQuad* p = load("burst.plist");
    scene->addChild(p);
    step(20);
    const int living = p->getParticleCount();
    EXPECT_GT(living, 0);
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    step();
    EXPECT_LE(p->getParticleCount(), living);
    EXPECT_GT(p->getParticleCount(), 0);
    // Lives of up to 0.6 s are 36 frames, and one more is allowed.
    EXPECT_LE(framesUntilEmpty(p, 60), 37);
    // Another full second without particles shows that the stop lasts.
    step(60);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), scene); // no auto-remove by default

    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_FLOAT_EQ(p->getElapsed(), 0);
    step(5);
    // One particle per frame at 60 per second, with nothing carried over from the first run.
    EXPECT_EQ(p->getParticleCount(), 5);
    // A second full second of emission, then it stops again.
    step(57);
    EXPECT_FALSE(p->isActive());
}

TEST_F(ParticleSystemTest, StoppedBeforeEnteringStaysStopped) {
    ParticleSystemQuad* p = load("burst.plist");
    p->stopSystem();
    // Entering the scene starts emission, but must not do so for a system that was stopped while
    // outside.
    scene->addChild(p);
    step(30);
    EXPECT_EQ(p->getParticleCount(), 0);
    p->resetSystem();
    step(3);
    EXPECT_EQ(p->getParticleCount(), 3);
}

TEST_F(ParticleSystemTest, ColoursSetFromCodeReachNewParticlesAndVertices) {
    ParticleSystemQuad* p = load("burst.plist");
    p->setStartColor({0, 0, 1, 1});
    // Zero variance makes the start and end colours exact.
    p->setStartColorVar({0, 0, 0, 0});
    p->setEndColor({0, 1, 0, 1});
    p->setEndColorVar({0, 0, 0, 0});
    scene->addChild(p);
    step();
    ASSERT_EQ(p->getParticleCount(), 1);
    const ParticleSystemQuad::Particle& q = p->getParticle(0);
    // One frame into its life the colour has moved from blue towards green.
    EXPECT_NEAR(q.color.r, 0, 1e-6);
    EXPECT_LT(q.color.b, 1);
    // With a life of about 0.5 s, one frame is about 1/30 of the way, so blue is near 0.97 and, as
    // a byte, near 246.
    EXPECT_GT(q.color.b, 0.9f);
    EXPECT_GT(q.color.g, 0);
    // Green rises as fast as blue falls, so their sum stays 1.
    EXPECT_NEAR(q.color.g + q.color.b, 1, 1e-4);

    CaptureBackend capture;
    Director::getInstance()->getRenderer().setBackend(&capture);
    Director::getInstance()->drawScene();
    Director::getInstance()->getRenderer().setBackend(nullptr);
    // One living particle gives one quad of four corners.
    ASSERT_EQ(capture.vertices.size(), 4u);
    EXPECT_EQ(capture.texture, p->getTexture());
    EXPECT_EQ(capture.vertices[0].r, 0);
    EXPECT_GT(capture.vertices[0].b, 220);
    EXPECT_EQ(capture.vertices[0].a, 255);
}

// Not-finite and out-of-range numbers never reach a cast: blend factors fall back, the rest are
// read as 0 or clamped, and every drawn vertex is a finite point with a real colour.
TEST_F(ParticleSystemTest, HostileNumbersAreRejectedOrClamped) {
    ParticleSystemQuad* p = load("hostile.plist");
    ASSERT_TRUE(p);
    const ParticleConfig& c = p->getConfig();
    EXPECT_EQ(c.blendSource, 770);
    EXPECT_EQ(c.blendDestination, 771);
    EXPECT_EQ(c.startColor.r, 0);
    EXPECT_EQ(c.startColor.g, 0);
    EXPECT_EQ(c.finishColor.b, 0);
    EXPECT_EQ(c.angleVar, 0);
    for (float v : {c.speed, c.startSize, c.gravity.y}) {
        EXPECT_TRUE(std::isfinite(v)) << v;
        EXPECT_LE(std::fabs(v), 1e7f);
    }
    // Set from code, so the checks made while reading the file don't see these NaNs; they have to
    // be caught on the way to the vertices.
    p->setStartColor({NAN, 1, NAN, 1});
    scene->addChild(p);
    CaptureBackend capture;
    Director::getInstance()->getRenderer().setBackend(&capture);
    for (int i = 0; i < 30; ++i) {
        step();
        Director::getInstance()->drawScene();
        for (const Vertex& v : capture.vertices) {
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v));
        }
    }
    Director::getInstance()->getRenderer().setBackend(nullptr);
    // The counter restarts with each frame, so this shows that the last frame drew something and
    // the vertex loop was not idle.
    EXPECT_GT(capture.calls, 0);
}

TEST_F(ParticleSystemTest, EmissionIsDeterministicUnderTheSeed) {
    const auto run = [this]() {
        // Seeded before the load in each run, so both draw the same random numbers from the start.
        random::seed(42);
        ParticleSystemQuad* p = load("burst.plist");
        scene->addChild(p);
        step(20);
        std::vector<float> values;
        for (int i = 0; i < p->getParticleCount(); ++i) {
            const auto& q = p->getParticle(i);
            values.insert(values.end(), {q.pos.x, q.pos.y, q.size, q.color.g, q.timeToLive});
        }
        p->removeFromParent();
        return values;
    };
    const std::vector<float> a = run(), b = run();
    // Two empty vectors would also compare equal.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(ParticleSystemTest, ParticlesStayWhereTheyWereBornAndTakeTheScale) {
    ParticleSystemQuad* p = load("burst.plist");
    p->setPosition(300, 300);
    p->setScale(0.5f);
    scene->addChild(p);
    step();
    ASSERT_EQ(p->getParticleCount(), 1);
    CaptureBackend capture;
    Renderer& r = Director::getInstance()->getRenderer();
    r.setBackend(&capture);
    Director::getInstance()->drawScene();
    ASSERT_EQ(capture.vertices.size(), 4u);
    const auto centre = [&]() {
        // The mean of the four corners is the middle of the quad, whatever its rotation.
        float x = 0, y = 0;
        for (const Vertex& v : capture.vertices)
            x += v.x / 4, y += v.y / 4;
        return Vec2(x, y);
    };
    const Vec2 before = centre();
    // Adds |dx| and |dy| along one edge, which gives the edge length times |cos| + |sin| of its
    // angle. That factor lies between 1 and about 1.42, hence the bounds 0.9 and 1.5 below.
    const float width = std::fabs(capture.vertices[1].x - capture.vertices[0].x) +
                        std::fabs(capture.vertices[1].y - capture.vertices[0].y);
    const ParticleSystemQuad::Particle& q = p->getParticle(0);
    // pos is in the system's own units, so the scale 0.5 applies before the position 300 is added.
    EXPECT_NEAR(before.x, 300 + q.pos.x * 0.5f, 1e-3);
    EXPECT_NEAR(before.y, 300 + q.pos.y * 0.5f, 1e-3);
    EXPECT_LE(width, q.size * 0.5f * 1.5f); // scaled quad (rotated a little)
    EXPECT_GE(width, q.size * 0.5f * 0.9f);

    // The system moves away; the living particle stays put.
    p->setPosition(100000, 100000);
    // Drawn again without a step, so the particle has not aged and only the system's position
    // differs.
    Director::getInstance()->drawScene();
    r.setBackend(nullptr);
    const Vec2 after = centre();
    // Near 100000 neighbouring floats are about 0.008 apart, so the tolerance is wider than the
    // 1e-3 above.
    EXPECT_NEAR(after.x, before.x, 1e-2);
    EXPECT_NEAR(after.y, before.y, 1e-2);
}

TEST_F(ParticleSystemTest, RadialEmitterCirclesInwards) {
    ParticleSystemQuad* p = load("radial.plist");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getConfig().emitterType, ParticleEmitterType::Radial);
    scene->addChild(p);
    step();
    const auto& q = p->getParticle(0);
    EXPECT_NEAR(q.pos.length(), 100, 5); // born on the outer radius
    // Kept as a value, because q refers to a particle that the next steps change.
    const float r0 = q.pos.length();
    step(10);
    EXPECT_LT(p->getParticle(0).pos.length(), r0);
}

TEST_F(ParticleSystemTest, EmbeddedTextureIsUnpacked) {
    ParticleSystemQuad* p = load("endless_embedded.plist");
    ASSERT_TRUE(p);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_TRUE(p->getTexture()->hasPixels());
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(p->getBlendMode(), BlendMode::Alpha);
    // A negative duration has no end, so the system is still active after 180 frames, or three
    // seconds.
    EXPECT_LT(p->getDuration(), 0);
    scene->addChild(p);
    step(180);
    EXPECT_TRUE(p->isActive()); // endless
    EXPECT_GT(p->getParticleCount(), 20);
}

TEST(Inflate, UnpacksStoredFixedAndDynamicBlocks) {
    // This must match the packed text byte for byte, so changing a word here breaks the dynamic
    // case.
    std::string longText;
    for (int i = 0; i < 60; ++i)
        longText += "line " + std::to_string(i) + " of the tidy room, " + std::to_string(i * i % 97) +
                    " dust patches\n";
    const struct {
        const char* what;
        const char* base64;
        std::string expected;
    } cases[] = {
        {"zlib stored", "eAEBEQDu/2hlbGxvIGhlbGxvIGhlbGxvOi4GfQ==", "hello hello hello"},
        {"gzip fixed", "H4sIAAAAAAACA8tIzcnJV8hAkACAiPnlEQAAAA==", "hello hello hello"},
        {"zlib dynamic",
         "eNqN1TtOAzEQBuCeU+wBKOLH+HEcRBYlUiCILAW3B/qvcBv98tjzzWxu1499O233t+247NtxPf9sX/f7+/Pfb+fvx7F9vhyvl/"
         "3xdPv"
         "PJeQSchm5ilxBbiJXVbchGAjmQLAhWHRi11N0x4Fg06MngkNdTGIpCsolq3aiTFdSNj0rKR0GpVP4cvE0nimfKfEkoMJ2SqhrH7"
         "KEku6"
         "ZRRSqnkU0NZpZRFXsWUSTmyujynvKaLK6jIL9lNFQUERN7EVEWRNfRDRUvYgo+"
         "IETUdaAFBENfWiKiJowC79y7JKIEs8kkcaz0EjJKqO"
         "qzlcZFfWzyijxTBnxmtwi7UYV0VDjq4g6/"
         "wNF1HmmiDrvOVeTcVqtHmn1RZFXuxRltfNRFzEjVucj2urMRV+d4xiruxFzYd9+AXkqPdM=",
         longText},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> packed, out;
        ASSERT_TRUE(decodeBase64(c.base64, packed)) << c.what;
        ASSERT_TRUE(inflateWrapped(packed.data(), packed.size(), out)) << c.what;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.expected) << c.what;
        // Cut short or over the output limit: refused.
        EXPECT_FALSE(inflateWrapped(packed.data(), packed.size() / 2, out)) << c.what;
        // Even the shortest text has 17 bytes, so a limit of 4 refuses each case.
        EXPECT_FALSE(inflateWrapped(packed.data(), packed.size(), out, 4)) << c.what;
    }
    std::vector<uint8_t> bytes;
    // '$' is not in the Base64 alphabet.
    EXPECT_FALSE(decodeBase64("abc$", bytes));
    // Three characters are not a full group of four, and there is no padding.
    EXPECT_FALSE(decodeBase64("abc", bytes));
    // gzip begins with 0x1F 0x8B, and the first two bytes of a zlib stream must form a multiple of
    // 31; 'h' and 'e' give 0x6865 = 26725, which leaves 3.
    const uint8_t notPacked[] = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(inflateWrapped(notPacked, sizeof notPacked, bytes));
}

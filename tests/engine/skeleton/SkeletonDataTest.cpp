/*
 * Checks how atlas and skeleton files are read, how a skeleton is posed and how animations are
 * sampled, against figures worked out by hand or by small reference functions. Data comes from
 * fixture files, from text built in the test, or from temporary files when the log line must name
 * the path. A Skeleton is built from shared SkeletonData and has its setup world transforms at
 * once. A later pose goes beginPose, then Animation::apply, which writes local values, then
 * updateWorldTransform where world matrices are compared. The last two tests feed damaged input
 * and expect a refusal with a reason, or data that can still be played.
 */
#include "engine/core/Log.h"
#include "engine/skeleton/AnimationState.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace engine;
using namespace engine::skeleton;

namespace {

// Ends with a slash because the tests append bare file names to it.
const std::string kDir = std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/skeleton/";

// Opened in binary so that the bytes arrive unchanged, which matters where a test cuts the text at
// each offset. A file that cannot be opened gives an empty string and no error, so the failure
// shows only in the parser.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Collects log lines while alive.
struct LogCapture {
    std::vector<std::string> lines;
    // The sink that was in place before this one. Captures can nest as long as they end in the
    // reverse order of their creation, as locals do.
    LogSink previous;
    LogCapture() {
        // The sink holds a pointer to this object, so a capture has to stay where it was built: a
        // copy would receive no lines, and its destructor would put the old sink back too early.
        previous = setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { setLogSink(previous); }
};

// Loads at scale 1, so that expected lengths are the ones in the file. Nothing is asserted here: a
// failed load comes back as null, and each caller checks for that before using the data.
std::shared_ptr<SkeletonData> load(const std::string& json, const std::string& atlas = "two_bone.atlas") {
    return SkeletonData::createFromFiles(kDir + json, kDir + atlas, 1.0f);
}

// Bernstein form of a cubic: s = 0 gives p0 and s = 1 gives p3. With points 0, 0.25, 0.75, 1 and s
// = 0.5 it is (0 + 0.75 + 2.25 + 1) / 8 = 0.5.
float cubic(float p0, float p1, float p2, float p3, float s) {
    const float u = 1 - s;
    return u * u * u * p0 + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * p3;
}

// A bezier key as the editor plays it: the curve sampled at s = 0.1 .. 0.9, the first of those points
// (or the next key) at or after t found in order, and a straight line from the point before it.
float bezierAt(float t, float t0, float v0, float cx1, float cy1, float cx2, float cy2, float t1, float v1) {
    // The point before the one being looked at, starting on the key itself. For the swing curve at
    // t = 0.2 the samples at s = 0.2 and 0.3 lie at times 0.176 and 0.279 with values -9.36 and
    // -19.44, so the result is -9.36 - 10.08 · 0.024 / 0.103 = -11.7.
    float x0 = t0, y0 = v0;
    // Nine sampled points and then the next key. The tenth takes t1 and v1 directly, so the last
    // piece ends exactly on that key and not on a rounded cubic.
    for (int j = 1; j <= 10; ++j) {
        const float s = j / 10.0f;
        const float x1 = j < 10 ? cubic(t0, cx1, cx2, t1, s) : t1,
                    y1 = j < 10 ? cubic(v0, cy1, cy2, v1, s) : v1;
        // From the second pass on, x0 is below t, or the pass before would have returned. The
        // divisor is therefore positive even where the sampled times run backwards.
        if (x1 >= t) return y0 + (y1 - y0) * (t - x0) / (x1 - x0);
        x0 = x1, y0 = y1;
    }
    // Reached when t lies after t1: the value of the next key is held.
    return v1;
}

// Compares with an absolute tolerance of 0.001 in each component. (a, b) is the image of the x
// axis and (c, d) that of the y axis, so a quarter turn reads 0, 1, -1, 0. EXPECT is used so that
// one call reports each component that differs.
void expectTransform(const AffineTransform& got, const AffineTransform& want, const std::string& what) {
    const float g[6] = {got.a, got.b, got.c, got.d, got.tx, got.ty};
    const float w[6] = {want.a, want.b, want.c, want.d, want.tx, want.ty};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(g[i], w[i], 1e-3f) << what << " component " << i;
}

} // namespace

// The two files are first compared with each other, field by field, and then the newer one with
// figures worked out from the page size. The second half is needed because two parsers that were
// wrong in the same way would still agree.
TEST(SkeletonAtlas, BothSyntaxesGiveTheSameRegionsAndTurnRotatedOnesBack) {
    std::string error;
    auto newer = Atlas::parse(readFile(kDir + "two_bone.atlas"), &error);
    ASSERT_TRUE(newer) << error;
    auto older = Atlas::parse(readFile(kDir + "two_bone_old.atlas"), &error);
    ASSERT_TRUE(older) << error;

    ASSERT_EQ(newer->getPages().size(), 1u);
    const AtlasPage& page = newer->getPages()[0];
    EXPECT_EQ(page.name, "page.png");
    EXPECT_EQ(page.width, 64);
    EXPECT_EQ(page.minFilter, "Linear");
    EXPECT_EQ(older->getPages()[0].format, "RGBA8888");

    // Both counts are asserted first, since the loop below indexes the two lists with the same i.
    // This also makes the order of the regions part of what is checked.
    ASSERT_EQ(newer->getRegions().size(), 2u);
    ASSERT_EQ(older->getRegions().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const AtlasRegion& a = newer->getRegions()[i];
        const AtlasRegion& b = older->getRegions()[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.degrees, b.degrees);
        EXPECT_EQ(a.originalWidth, b.originalWidth);
        for (int k = 0; k < 8; ++k)
            EXPECT_FLOAT_EQ(a.uvs[k], b.uvs[k]) << a.name << " uv " << k;
    }

    // Upright region: corners bottom-left, bottom-right, top-left, top-right; v grows downwards.
    const AtlasRegion* upper = newer->findRegion("upper");
    // A 20 x 50 region in the top left corner of a 64 x 64 page: u runs from 0 to 20/64, and the
    // bottom corners have the larger v, 50/64.
    const float upperUv[8] = {0, 50 / 64.f, 20 / 64.f, 50 / 64.f, 0, 0, 20 / 64.f, 0};
    for (int k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ(upper->uvs[k], upperUv[k]) << "upper uv " << k;
    // 16 x 40 picture stored turned a quarter counter-clockwise: it covers 40 x 16 pixels at (20, 0), and
    // its bottom-left corner lies at the page rectangle's bottom-right.
    const AtlasRegion* lower = newer->findRegion("lower");
    EXPECT_EQ(lower->degrees, 90);
    const float u = 20 / 64.f, u2 = 60 / 64.f, v = 0, v2 = 16 / 64.f;
    // Same corner order as for the upright region. The picture's bottom edge lies along the right
    // side of the rectangle, so its two corners share u2, and the top edge lies along the left
    // side, sharing u.
    const float lowerUv[8] = {u2, v2, u2, v, u, v2, u, v};
    for (int k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ(lower->uvs[k], lowerUv[k]) << "lower uv " << k;
}

// Each text breaks one rule, and the error has to contain the given fragment. In the first case
// outside the page, 60 + 10 passes the width of 64. In the rotated case 60 x 10 would fit a 64 x
// 32 page upright, but turned it needs a height of 60, so the check has to take the rotation into
// account although it is listed after the bounds.
TEST(SkeletonAtlas, RejectsBadFilesWithTheLineAndReason) {
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"", "no pages"},
        {"size: 64,64\n", "property before any page name"},
        {"p.png\nr\n  bounds: 0,0,1,1\n", "before its page's size"},
        {"p.png\nsize: 64,64\nr\n  bounds: 60, 0, 10, 10\n", "outside its page"},
        {"p.png\nsize: 64,32\nr\n  bounds: 0, 0, 60, 10\n  rotate: 90\n", "outside its page"},
        {"p.png\nsize: 64,64\nr\n  xy: 1, x\n  size: 2, 2\n", "line 4: bad xy"},
        {"p.png\nsize: 64,64\nr\n  rotate: 45\n  bounds: 0,0,1,1\n", "bad rotate"},
        {"p.png\nsize: 64,64\nr\n  xy: 0, 0\n", "no position and size"},
        {"p.png\nsize: 64\n", "bad page size"},
        {"p.png\nformat: RGBA8888\n", "has no size"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Atlas::parse(c.text, &error)) << c.text;
        // Only a fragment is looked for, so the wording around it can change without touching the
        // table.
        EXPECT_NE(error.find(c.fault), std::string::npos) << "got '" << error << "' for:\n" << c.text;
    }
    // Created after the loop, so that only the load of the absent file is counted.
    LogCapture log;
    EXPECT_FALSE(Atlas::createFromFile(kDir + "absent.atlas"));
    // An assertion, because the next check reads the first line of the list.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("absent.atlas"), std::string::npos);
}

TEST(SkeletonData, ReadsHeaderBonesSlotsSkinsAndAnimationsInFileOrder) {
    auto data = load("two_bone.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getVersion(), "4.1.24");
    EXPECT_EQ(data->getHash(), "h4");
    EXPECT_EQ(data->getHeight(), 130);
    ASSERT_EQ(data->getBones().size(), 4u);
    // Bones are reached by their place in the file: root, upper, lower, hat. Moving one in the
    // fixture changes what these indices mean.
    EXPECT_EQ(data->getBones()[3].inherit, Inherit::OnlyTranslation);
    ASSERT_EQ(data->getSlots().size(), 2u);
    const SlotData& lower = data->getSlots()[1];
    EXPECT_EQ(lower.blend, BlendMode::Additive);
    EXPECT_NEAR(lower.color.a, 128 / 255.f, 1e-6f);
    // The slot holds a reference that has to be resolved by the data it came from, not the text
    // itself.
    EXPECT_EQ(data->getAttachmentName(lower.attachmentName), "lower");

    const std::pair<const char*, float> animations[] = {
        {"swing", 1}, {"steps", 1}, {"bez", 1}, {"wrap", 1}, {"colors", 2}};
    ASSERT_EQ(data->getAnimations().size(), std::size(animations));
    // The list sizes were asserted equal above, so i is valid in both. Names are compared by
    // position, which is what pins down the file order.
    for (size_t i = 0; i < std::size(animations); ++i) {
        EXPECT_EQ(data->getAnimations()[i].getName(), animations[i].first);
        EXPECT_FLOAT_EQ(data->getAnimations()[i].getDuration(), animations[i].second);
    }
}

// At scale 0.5 the lower bone's length of 40 becomes 20, and the setup box, y 10 to 140 at full
// size, becomes y 5 to 70: a height of 65.
TEST(SkeletonData, ScaleMultipliesLengthsPositionsAndSizes) {
    auto data = SkeletonData::createFromFiles(kDir + "two_bone.json", kDir + "two_bone.atlas", 0.5f);
    ASSERT_TRUE(data);
    Skeleton sk(data);
    EXPECT_FLOAT_EQ(data->getBones()[2].length, 20);
    EXPECT_NEAR(sk.getBounds().size.height, 65, 1e-3f);
    EXPECT_NEAR(sk.getBounds().origin.y, 5, 1e-3f);
}

TEST(SkeletonPose, SetupWorldTransformsFollowTheParentChain) {
    for (const char* file : {"two_bone.json", "two_bone_38.json"}) {
        auto data = load(file);
        ASSERT_TRUE(data) << file;
        // World transforms are read below with no update call, so this also checks that
        // construction leaves the skeleton in its setup pose.
        Skeleton sk(data);
        // upper turns 90 degrees at (0, 10); lower sits 50 along it, stretched 2x along its own x; the hat
        // takes only lower's position (its tip, 40 along lower's x) and none of its turn or stretch.
        expectTransform(sk.findBone("root")->world, {}, "root");
        expectTransform(sk.findBone("upper")->world, {0, 1, -1, 0, 0, 10}, "upper");
        expectTransform(sk.findBone("lower")->world, {0, 2, -1, 0, 0, 60}, "lower");
        // Lower's x axis has length 2, so 40 along it from y 60 ends at 60 + 2 · 40 = 140. The
        // axes stay unturned and of length 1.
        expectTransform(sk.findBone("hat")->world, {1, 0, 0, 1, 0, 140}, "hat");

        // Region quads: upper spans x -10..10, y 10..60 upright; lower x -8..8, y 60..140.
        Vec2 q[4];
        Skeleton::computeQuad(*sk.findSlot("upper"), q);
        // Corners run bottom-left, bottom-right, top-left, top-right, the same order as the
        // region's texture coordinates.
        const Vec2 upperQuad[4] = {{-10, 10}, {10, 10}, {-10, 60}, {10, 60}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(q[i].x, upperQuad[i].x, 1e-3f) << file << " corner " << i;
            EXPECT_NEAR(q[i].y, upperQuad[i].y, 1e-3f) << file << " corner " << i;
        }
        // The box encloses both quads: upper is the wider one and gives both x limits and the
        // bottom, while lower reaches higher and gives the top.
        const Rect box = sk.getBounds();
        EXPECT_NEAR(box.getMinX(), -10, 1e-3f);
        EXPECT_NEAR(box.getMaxX(), 10, 1e-3f);
        EXPECT_NEAR(box.getMinY(), 10, 1e-3f);
        EXPECT_NEAR(box.getMaxY(), 140, 1e-3f);
    }
}

// Builds the skeleton text in memory: the root, then each parent followed by five children, one
// for each inheritance mode. A child is named after its parent and mode, and the expected table
// uses these names to find it.
TEST(SkeletonPose, InheritanceModesMatchTheEditorUnderStretchedShearedAndMirroredParents) {
    // Parents at (10, 20) turned 30 degrees; each child at (50, 10), turned 20, scaled (1.5, 0.8).
    const struct {
        const char* name;
        const char* pose;
    } parents[] = {{"nonuni", R"("scaleX": 2, "scaleY": 0.5)"},
                   {"shear", R"("scaleX": 2, "scaleY": 0.5, "shearX": 10, "shearY": -5)"},
                   {"flip", R"("scaleX": -1)"},
                   {"flipnu", R"("scaleX": -2, "scaleY": 0.7)"}};
    const char* modes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale",
                           "noScaleOrReflection"};
    std::string bones = R"({"name": "root"})";
    for (const auto& p : parents) {
        // The parent is written before its children because the loader refuses a bone whose parent
        // is not defined before it.
        bones += std::string(R"(, {"name": ")") + p.name +
                 R"(", "parent": "root", "x": 10, "y": 20, "rotation": 30, )" + p.pose + "}";
        for (const char* m : modes)
            bones += std::string(R"(, {"name": ")") + p.name + "_" + m + R"(", "parent": ")" + p.name +
                     R"(", "x": 50, "y": 10, "rotation": 20, "scaleX": 1.5, "scaleY": 0.8, "inherit": ")" +
                     m + "\"}";
    }
    std::string error;
    // The parser is handed an atlas, but these bones carry no attachments, so one page without
    // regions is enough.
    auto data = SkeletonData::parseJson("{\"bones\": [" + bones + "]}",
                                        Atlas::parse("p.png\nsize: 1,1\n", nullptr), 1, &error);
    ASSERT_TRUE(data) << error;
    Skeleton sk(data);
    // World point = (a·x + b·y + wx, c·x + d·y + wy), as the editor's runtime gives it.
    const struct {
        const char* bone;
        // A parent's five rows share wx and wy, since the mode changes only the axes. For nonuni,
        // whose axes are (1.732051, 1) and (-0.25, 0.433013), wx is 10 + 50 · 1.732051 - 10 · 0.25
        // = 94.1025.
        float a, b, c, d, wx, wy;
    } cases[] = {
        {"nonuni_normal", 2.313136f, -0.661856f, 1.631688f, 0.051903f, 94.10254f, 74.33012f},
        {"nonuni_onlyTranslation", 1.409539f, -0.273616f, 0.513030f, 0.751754f, 94.10254f, 74.33012f},
        {"nonuni_noRotationOrReflection", 2.623724f, 0.043652f, 1.364424f, 0.480066f, 94.10254f, 74.33012f},
        {"nonuni_noScale", 1.225730f, -0.461136f, 0.864631f, 0.653723f, 94.10254f, 74.33012f},
        {"nonuni_noScaleOrReflection", 1.225730f, -0.461136f, 0.864631f, 0.653723f, 94.10254f, 74.33012f},
        {"shear_normal", 2.051131f, -0.578057f, 2.044550f, -0.011094f, 84.49136f, 88.81030f},
        {"shear_onlyTranslation", 1.409539f, -0.273616f, 0.513030f, 0.751754f, 84.49136f, 88.81030f},
        {"shear_noRotationOrReflection", 2.318805f, 0.185828f, 1.622262f, 0.629881f, 84.49136f, 88.81030f},
        {"shear_noScale", 1.062363f, -0.564776f, 1.058954f, 0.566594f, 84.49136f, 88.81030f},
        {"shear_noScaleOrReflection", 1.062363f, -0.564776f, 1.058954f, 0.566594f, 84.49136f, 88.81030f},
        {"flip_normal", -1.477212f, -0.138919f, -0.260472f, 0.787846f, -38.30127f, 3.66025f},
        {"flip_onlyTranslation", 1.409539f, -0.273616f, 0.513030f, 0.751754f, -38.30127f, 3.66025f},
        {"flip_noRotationOrReflection", 1.409539f, -0.273616f, 0.513030f, 0.751754f, -38.30127f, 3.66025f},
        {"flip_noScale", -1.477212f, -0.138919f, -0.260472f, 0.787846f, -38.30127f, 3.66025f},
        {"flip_noScaleOrReflection", -1.477212f, 0.138919f, -0.260472f, -0.787846f, -38.30127f, 3.66025f},
        {"flipnu_normal", -2.620954f, 0.210803f, -1.098531f, 0.729343f, -80.10254f, -23.93782f},
        {"flipnu_onlyTranslation", 1.409539f, -0.273616f, 0.513030f, 0.751754f, -80.10254f, -23.93782f},
        {"flipnu_noRotationOrReflection", 2.649771f, -0.035132f, 1.319308f, 0.616525f, -80.10254f,
         -23.93782f},
        {"flipnu_noScale", -1.383400f, -0.309243f, -0.579830f, 0.737814f, -80.10254f, -23.93782f},
        {"flipnu_noScaleOrReflection", -1.383400f, 0.309243f, -0.579830f, -0.737814f, -80.10254f, -23.93782f},
    };
    // The table has the x axis in a and c, while AffineTransform keeps it in its first two
    // members, so b and c trade places in the call.
    for (const auto& c : cases)
        expectTransform(sk.findBone(c.bone)->world, {c.a, c.c, c.b, c.d, c.wx, c.wy}, c.bone);
}

TEST(SkeletonAnimation, SamplesLinearSteppedAndBezierKeys) {
    auto data = load("two_bone.json");
    ASSERT_TRUE(data);
    Skeleton sk(data);
    // Keys are offsets from the setup pose: the bone rests at 90, and the curve takes that down by
    // 90 to 0. The two lambdas below work the same way, with setup positions 50 and 0.
    const auto swing = [](float t) { return 90 + bezierAt(t, 0, 0, 0.25f, 0, 0.75f, -90, 1, -90); };
    const auto bx = [](float t) { return 50 + bezierAt(t, 0, 0, 0.25f, 0, 0.75f, 10, 1, 10); };
    const auto by = [](float t) { return bezierAt(t, 0, 0, 0.25f, 0, 0.75f, 20, 1, 20); };
    // These values index the array of results built in the loop, so both have to keep the same
    // order.
    enum Field { Rotation, X, Y, ScaleX };
    // At 3 s swing is past its last key and holds it. Stepped keys hold 90 until exactly 1.
    // Rotations are compared as plain degrees, so the wrap case expects 270 and would not accept
    // -90.
    const struct {
        const char* animation;
        float time;
        const char* bone;
        Field field;
        float want;
    } cases[] = {
        {"swing", 0, "upper", Rotation, 90},
        {"swing", 0.2f, "upper", Rotation, swing(0.2f)},
        {"swing", 0.5f, "upper", Rotation, swing(0.5f)},
        {"swing", 0.9f, "upper", Rotation, swing(0.9f)},
        {"swing", 3, "upper", Rotation, 0},
        {"steps", 0.99f, "upper", Rotation, 90},
        {"steps", 1, "upper", Rotation, 120},
        {"bez", 0.3f, "lower", X, bx(0.3f)},
        {"bez", 0.3f, "lower", Y, by(0.3f)},
        {"bez", 0.3f, "lower", ScaleX, 2}, // before the first scale key: setup
        {"bez", 0.7f, "lower", ScaleX, 1},
        {"wrap", 0.5f, "upper", Rotation, 90 + 180},
    };
    for (const auto& c : cases) {
        // The cases share one skeleton. Without this, a channel keyed by an earlier case would
        // still hold its value where setup is expected.
        sk.beginPose();
        data->findAnimation(c.animation)->apply(sk, c.time);
        const Bone& b = *sk.findBone(c.bone);
        // Local values are read, which apply writes directly, so no world update is needed.
        const float got[] = {b.rotation, b.x, b.y, b.scaleX};
        EXPECT_NEAR(got[c.field], c.want, 0.05f) << c.animation << " at " << c.time << " field " << c.field;
    }
    // The curve is not a straight line: the sample differs from linear interpolation.
    EXPECT_GT(std::fabs(swing(0.2f) - (90 - 18)), 5);
}

TEST(SkeletonAnimation, BezierControlTimesOutsideTheKeyAreUsedAsTheyAre) {
    // 4.x control times 1.6 and -0.6 lie outside the key's 0..1: the polyline runs back in time, and the
    // first point at or after t decides. Clamped control times would give another curve.
    const std::string json = R"({"skeleton": {"spine": "4.1"}, "bones": [{"name": "b"}], "animations": {"o":
        {"bones": {"b": {"rotate": [{"curve": [1.6, 0, -0.6, 100]}, {"time": 1, "value": 100}]}}}}})";
    std::string error;
    auto data = SkeletonData::parseJson(json, Atlas::parse("p.png\nsize: 1,1\n", nullptr), 1, &error);
    ASSERT_TRUE(data) << error;
    Skeleton sk(data);
    for (float t : {0.05f, 0.3f, 0.5f, 0.7f, 0.95f}) {
        sk.beginPose();
        data->findAnimation("o")->apply(sk, t);
        // At t = 0.5 the samples at s = 0.1 and 0.2 lie at times 0.3736 and 0.5648 with values 2.8
        // and 10.4, so the result is about 7.8. The curve passes 0.5 again further on, but the
        // first hit counts.
        EXPECT_NEAR(sk.findBone("b")->rotation, bezierAt(t, 0, 0, 1.6f, 0, -0.6f, 100, 1, 100), 1e-3f) << t;
        // Close to the keys the two curves nearly meet: at 0.05 they are only about 0.2 apart,
        // less than the gap asked for here.
        if (t > 0.1f && t < 0.9f) {
            EXPECT_GT(std::fabs(sk.findBone("b")->rotation - bezierAt(t, 0, 0, 1, 0, 0, 100, 1, 100)), 0.5f)
                << t;
        }
    }
}

// Plays each animation of the newer file on both skeletons and compares bones and slots at the
// same moments. The times cover the first key, points between keys, 1.0, and 1.5, which lies past
// the end of the clips that last 1 s.
TEST(SkeletonAnimation, OlderAndNewerFilesPoseAlike) {
    auto newer = load("two_bone.json");
    auto older = load("two_bone_38.json", "two_bone_old.atlas");
    ASSERT_TRUE(newer && older);
    Skeleton a(newer), b(older);
    for (const Animation& anim : newer->getAnimations()) {
        for (float t : {0.0f, 0.1f, 0.3f, 0.5f, 0.6f, 0.8f, 1.0f, 1.5f}) {
            a.beginPose();
            b.beginPose();
            anim.apply(a, t);
            // Looked up by name, so the two files need not list their animations in the same
            // order.
            older->findAnimation(anim.getName())->apply(b, t);
            a.updateWorldTransform();
            b.updateWorldTransform();
            const std::string what = anim.getName() + " at " + std::to_string(t);
            for (size_t i = 0; i < a.getBones().size(); ++i)
                expectTransform(a.getBones()[i].world, b.getBones()[i].world,
                                what + " " + a.getBones()[i].getName());
            for (size_t i = 0; i < a.getSlots().size(); ++i) {
                const Slot &sa = a.getSlots()[i], &sb = b.getSlots()[i];
                // Each reference is resolved through its own data and only the names are compared,
                // since the two were loaded separately.
                EXPECT_EQ(newer->getAttachmentName(sa.attachmentName),
                          older->getAttachmentName(sb.attachmentName))
                    << what;
                // A slot that shows nothing counts as "-", so an empty slot matches only another
                // empty slot and null is never dereferenced.
                EXPECT_EQ(sa.attachment ? sa.attachment->region->name : "-",
                          sb.attachment ? sb.attachment->region->name : "-")
                    << what;
                EXPECT_NEAR(sa.color.r, sb.color.r, 1e-4f) << what;
                EXPECT_NEAR(sa.color.a, sb.color.a, 1e-4f) << what;
            }
        }
    }
}

TEST(SkeletonAnimation, AttachmentAndColourKeys) {
    auto data = load("two_bone.json");
    ASSERT_TRUE(data);
    Skeleton sk(data);
    // Both references are taken once and read again after each pose, so the checks see what
    // beginPose and apply did to the same slots.
    Slot& lower = *sk.findSlot("lower");
    Slot& upper = *sk.findSlot("upper");
    upper.color.a = 0.3f; // set from outside: an rgb timeline must leave it alone
    const Animation& colors = *data->findAnimation("colors");
    // Red falls from 1 to 0 and blue rises from 0 to 1 over the first second, while alpha goes
    // from 128/255 to 1: at 0.25 that is 0.50196 + 0.25 · 0.49804 = 0.62647. At 1.5 the last key
    // is held. A null attachment means that the slot must be empty.
    const struct {
        float time;
        const char* attachment;
        Color4F color;
    } cases[] = {
        {0.25f, "lower", {0.75f, 0, 0.25f, 0.5019608f + 0.25f * (1 - 0.5019608f)}},
        {0.6f, "patch", {0.4f, 0, 0.6f, 0.5019608f + 0.6f * (1 - 0.5019608f)}},
        {0.8f, nullptr, {0.2f, 0, 0.8f, 0.5019608f + 0.8f * (1 - 0.5019608f)}},
        {1.5f, nullptr, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        sk.beginPose();
        colors.apply(sk, c.time);
        if (c.attachment)
            EXPECT_EQ(lower.attachment->name, c.attachment) << c.time;
        else
            EXPECT_EQ(lower.attachment, nullptr) << c.time;
        EXPECT_NEAR(lower.color.r, c.color.r, 1e-4f) << c.time;
        EXPECT_NEAR(lower.color.b, c.color.b, 1e-4f) << c.time;
        EXPECT_NEAR(lower.color.a, c.color.a, 1e-4f) << c.time;
        EXPECT_EQ(upper.color, Color4F(0, 1, 0, 0.3f)) << c.time;
    }
    // Once nothing keys them, keyed channels and attachments go back to setup; the alpha set from
    // outside stays.
    sk.beginPose();
    // Compared exactly, because setup has to be put back in one go and not approached.
    EXPECT_EQ(lower.color, data->getSlots()[1].color);
    EXPECT_EQ(lower.attachment->name, "lower");
    // The reset works by channel: the keyed rgb returns to white, and the alpha, which no timeline
    // touched, keeps 0.3.
    EXPECT_EQ(upper.color, Color4F(1, 1, 1, 0.3f));
}

// Writes each broken text to its own file and loads it by path, because the single log line has to
// give both the file name and the fault. The texts are built from parts that are sound on their
// own, so that the part changed in a case is the one reported.
TEST(SkeletonData, RejectsMalformedFilesWithOneLogLine) {
    const std::string okBones = R"("bones": [{"name": "root"}, {"name": "arm", "parent": "root"}])";
    const std::string okSlots = R"("slots": [{"name": "s", "bone": "arm", "attachment": "upper"}])";
    const std::string okSkins = R"("skins": [{"name": "default", "attachments": {"s": {"upper": {}}}}])";
    // The first three arguments are complete members including their key. The last is only the
    // inside of the animations object, so an empty string means no animations.
    auto file = [&](const std::string& bones, const std::string& slots, const std::string& skins,
                    const std::string& animations) {
        return "{" + bones + "," + slots + "," + skins + ", \"animations\": {" + animations + "}}";
    };
    const struct {
        // Also the stem of the temporary file, and looked for in the log line, so names must be
        // unique and usable in a path.
        const char* name;
        // In short_curve, translate needs eight numbers because x and y have four each. In
        // float_overflow, 1e39 lies above the largest float, about 3.4e38.
        std::string text;
        const char* fault;
    } cases[] = {
        {"truncated", R"({"bones": [{"name": "root"})", "not valid JSON"},
        {"array_top", "[1, 2]", "top level is not an object"},
        {"no_bones", R"({"slots": []})", "no 'bones' array"},
        {"parent_after_child",
         file(R"("bones": [{"name": "root"}, {"name": "a", "parent": "b"}, {"name": "b", "parent": "root"}])",
              okSlots, okSkins, ""),
         "bone 'a' names parent 'b', which is not defined before it"},
        {"slot_missing_bone", file(okBones, R"("slots": [{"name": "s", "bone": "leg"}])", okSkins, ""),
         "slot 's' names missing bone 'leg'"},
        {"missing_region",
         file(okBones, okSlots,
              R"("skins": [{"name": "default", "attachments": {"s": {"upper": {"path": "ghost"}}}}])", ""),
         "names missing region 'ghost'"},
        {"bone_x_string",
         file(R"("bones": [{"name": "root", "x": "3"}])", "\"slots\": []", "\"skins\": []", ""),
         "bone 'root': 'x' is not a number"},
        {"bad_colour",
         file(okBones, R"("slots": [{"name": "s", "bone": "arm", "color": "fff"}])", okSkins, ""),
         "hex colour"},
        {"skin_missing_slot", file(okBones, okSlots, R"("skins": {"default": {"t": {"upper": {}}}})", ""),
         "names missing slot 't'"},
        {"setup_attachment_nowhere",
         file(okBones, R"("slots": [{"name": "s", "bone": "arm", "attachment": "hat"}])", okSkins, ""),
         "attachment 'hat', which no skin has"},
        {"keys_out_of_order",
         file(okBones, okSlots, okSkins,
              R"("a": {"bones": {"arm": {"rotate": [{"time": 1}, {"time": 0.5}]}}})"),
         "animation 'a', bone 'arm' rotate key 1: keys are not in time order"},
        {"animation_missing_bone",
         file(okBones, okSlots, okSkins, R"("a": {"bones": {"leg": {"rotate": []}}})"),
         "animation 'a' names missing bone 'leg'"},
        {"key_missing_attachment",
         file(okBones, okSlots, okSkins, R"("a": {"slots": {"s": {"attachment": [{"name": "hat"}]}}})"),
         "attachment 'hat', which no skin has"},
        {"short_curve",
         file(okBones, okSlots, okSkins,
              R"("a": {"bones": {"arm": {"translate": [{"curve": [0.1, 0.2, 0.3, 0.4]}, {"time": 1}]}}})"),
         "animation 'a', bone 'arm' translate key 0: 'curve' has 4 numbers, expected 8"},
        // Finite as doubles, not as floats: refused after narrowing, never played as inf or NaN.
        {"huge_curve",
         file(okBones, okSlots, okSkins,
              R"("a": {"slots": {"s": {"alpha": [{"curve": [0.1, 1e300, 0.3, 0.4]}, {"time": 1}]}}})"),
         "animation 'a', slot 's' alpha key 0: 'curve' holds a non-number or a huge one"},
        {"float_overflow",
         file(R"("bones": [{"name": "root", "x": 1e39}])", "\"slots\": []", "\"skins\": []", ""),
         "bone 'root': 'x' is out of range"},
        {"keys_not_array",
         file(okBones, okSlots, okSkins, R"("a": {"bones": {"arm": {"rotate": {"time": 1}}}})"),
         "is not an array of keys"},
    };
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vellomar_skeleton_faults";
    // Accepts a directory that is already there, and each write below replaces the old contents,
    // so files left by an earlier run do no harm.
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        const std::string path = (dir / (std::string(c.name) + ".json")).string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it.
        std::ofstream(path) << c.text;
        // A new capture for each case, so the count below starts at zero.
        LogCapture log;
        EXPECT_FALSE(SkeletonData::createFromFiles(path, kDir + "two_bone.atlas", 1)) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_NE(log.lines[0].find(std::string(c.name) + ".json"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.fault), std::string::npos) << log.lines[0];
    }
    std::filesystem::remove_all(dir);
}

TEST(SkeletonData, EveryTruncationOrRetypingOfTheFixturesFailsCleanly) {
    const std::string atlasText = readFile(kDir + "two_bone.atlas");
    const std::pair<const char*, const char*> fixtures[] = {
        {"two_bone.json", "two_bone.atlas"},  {"mesh.json", "two_bone.atlas"},
        {"clip.json", "two_bone.atlas"},      {"ik.json", "two_bone.atlas"},
        {"transform.json", "two_bone.atlas"}, {"features.json", "features.atlas"},
        {"path.json", "two_bone.atlas"},      {"physics.json", "two_bone.atlas"}};
    // Whatever is read plays: every animation posed at a few times, every vertex computed.
    auto play = [](const std::shared_ptr<SkeletonData>& data) {
        // A skeleton of its own for each accepted variant, so no pose carries over from one
        // damaged text to the next.
        Skeleton sk(data);
        std::vector<float> world;
        for (const Animation& anim : data->getAnimations())
            for (float t : {0.0f, 0.3f, 1.0f, 5.0f}) {
                sk.beginPose();
                anim.apply(sk, t);
                sk.updateWorldTransform();
                for (const Slot& slot : sk.getSlots())
                    if (slot.attachment && slot.attachment->vertexCount > 0) {
                        // Two floats, x and y, for each vertex. The buffer is shared between slots
                        // and set to the right size before each write.
                        world.resize(size_t(slot.attachment->vertexCount) * 2);
                        sk.computeWorldVertices(slot, *slot.attachment, world.data());
                    }
            }
    };
    for (const auto& [jsonFile, atlasFile] : fixtures) {
        const std::string json = readFile(kDir + jsonFile);
        auto atlas = Atlas::parse(readFile(kDir + atlasFile), nullptr);
        ASSERT_TRUE(atlas);
        // Cuts stop before the last closing brace. A cut after it would remove only trailing
        // characters, and the text would still be valid.
        const size_t end = json.find_last_of('}');
        for (size_t n = 0; n < end; ++n) {
            std::string error;
            EXPECT_FALSE(SkeletonData::parseJson(json.substr(0, n), atlas, 1, &error))
                << jsonFile << " " << n;
            EXPECT_FALSE(error.empty());
        }
        // Every number of the file swapped for a value of another type or a huge one: read or refused,
        // never a crash; a wrong type is refused wherever it is read.
        for (size_t i = 1; i < json.size(); ++i) {
            // Finds the first digit of each run, and starts at 1 so that there is a character
            // before it. The cast is needed because isdigit is undefined for negative char values.
            if (!std::isdigit(static_cast<unsigned char>(json[i])) ||
                std::isdigit(static_cast<unsigned char>(json[i - 1])))
                continue;
            size_t j = i;
            // Takes digits and dots together, so that 12.5 is replaced as one value.
            while (j < json.size() && (std::isdigit(static_cast<unsigned char>(json[j])) || json[j] == '.'))
                ++j;
            const char before = json[i - 1];
            // A dot before the digit means the fraction of a number already replaced from its
            // first digit. Digits after a minus sign are passed over too.
            if (before == '"' || before == '-' || before == '.' ||
                std::isalpha(static_cast<unsigned char>(before)))
                continue; // inside a string
            for (const char* other : {"\"7\"", "null", "[1]", "{}", "1e30", "-1e-30"}) {
                std::string error;
                auto data =
                    SkeletonData::parseJson(json.substr(0, i) + other + json.substr(j), atlas, 1, &error);
                // The first character tells the type. A string, array or object must be refused,
                // while null and the two numbers may be accepted or not.
                if (other[0] == '"' || other[0] == '[' || other[0] == '{') {
                    EXPECT_FALSE(data) << jsonFile << " accepted " << other << " at " << i;
                }
                // 1e30 still fits a float, so it can pass the range check and reach the posing
                // code. No values are checked here: playing only has to finish.
                if (data) play(data);
            }
        }
    }
    // Unlike the skeleton text, a shortened atlas can still be complete, so a null result is as
    // good as a parsed one.
    for (size_t n = 0; n < atlasText.size(); ++n) {
        auto cut = Atlas::parse(atlasText.substr(0, n), nullptr);
        if (!cut) continue;
        // What was accepted must lie inside its page, which puts each coordinate between 0 and 1.
        // A NaN would fail as well, since both comparisons are false for it.
        for (const AtlasRegion& r : cut->getRegions())
            for (float uv : r.uvs)
                EXPECT_TRUE(uv >= 0 && uv <= 1) << n;
    }
}

/*
 * Feeds a fixture file and hand-made plist strings to the reader and compares the Value trees that
 * come back. Readable input has to match value by value without a log line, while bad input has to
 * yield whatever could be read plus a line naming the source. The log sink and the search paths
 * are shared by the whole process, so the fixture swaps them in before a test and puts them back
 * after it.
 */
#include "engine/storage/Plist.h"

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

class PlistTest : public testing::Test {
protected:
    void SetUp() override {
        // Must be read before the next call replaces the list, or TearDown would have nothing to
        // restore.
        savedPaths_ = engine::FileUtils::instance().getSearchPaths();
        engine::FileUtils::instance().setSearchPaths(
            {std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/plist"});
        engine::setLogSink([this](const std::string& line) { logs_.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, which is destroyed after the test, so it has to be
        // detached while the object still exists.
        engine::setLogSink(nullptr);
        engine::FileUtils::instance().setSearchPaths(savedPaths_);
    }
    std::vector<std::string> logs_;
    std::vector<std::string> savedPaths_;
};

// Wraps a body in the XML declaration and the plist root. The two together take 42 characters,
// which the truncated case below relies on for its cut.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

TEST_F(PlistTest, ReadsEveryKindOfValue) {
    const ValueMap map = engine::readPlistFile("Everything.plist");
    // The message after << is evaluated on failure alone, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(logs_.empty()) << logs_.front();
    EXPECT_EQ(map.at("title"), Value("Tidy & shine <3"));
    EXPECT_EQ(map.at("greeting").asString(), "héllo 日本");
    EXPECT_EQ(map.at("empty"), Value(""));
    EXPECT_EQ(map.at("maxParticles"), Value(120));
    EXPECT_EQ(map.at("negative"), Value(-7));
    // Too large for a 32-bit int, so it is read as a double, which holds it exactly.
    EXPECT_EQ(map.at("big").asDouble(), 9999999999.0);
    EXPECT_EQ(map.at("duration"), Value(-1.0));
    EXPECT_EQ(map.at("speed").asFloat(), 0.25f);
    EXPECT_EQ(map.at("exponent").asDouble(), 1e-05);
    EXPECT_EQ(map.at("on"), Value(true));
    EXPECT_EQ(map.at("off"), Value(false));
    EXPECT_EQ(map.at("when"), Value("2024-05-01T10:00:00Z"));
    EXPECT_EQ(map.at("textureImageData"), Value("H4sIAAAAAAAD"));

    const ValueVector& levels = map.at("levels").asValueVector();
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0], Value(1));
    const ValueVector& inner = levels[1].asValueVector();
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(inner[0], Value("nested"));
    EXPECT_TRUE(inner[1].asValueMap().at("deep").asBool());
    // The type is checked separately because asValueMap() gives an empty map for other types too,
    // as ConversionsNeverFail shows, so emptiness alone would prove little.
    EXPECT_EQ(levels[2].getType(), Value::Type::Map);
    EXPECT_TRUE(levels[2].asValueMap().empty());
    EXPECT_EQ(map.at("nested").asValueMap().at("inner").asValueMap().at("value").asFloat(), 2.5f);
}

TEST_F(PlistTest, ConversionsNeverFail) {
    struct Case {
        Value value;
        std::string asString;
        int asInt;
        float asFloat;
        bool asBool;
    };
    // Each row gives a value and its four conversions. Fractions are cut toward zero (-2.75 gives
    // -2) and 1e300 is held at INT_MAX and FLT_MAX. Strings yield their leading number, so "
    // 12.5px" gives 12 and 12.5, but text such as "nan" or "1e999" gives 0. The truth of a string
    // is judged apart from its number: "yes" is 0 and still true. Containers convert to empty,
    // zero and false.
    const Case cases[] = {
        {Value(), "", 0, 0, false},
        {Value(true), "true", 1, 1, true},
        {Value(12), "12", 12, 12, true},
        {Value(0.25), "0.25", 0, 0.25f, true},
        {Value(-2.75), "-2.75", -2, -2.75f, true},
        {Value(1e300), "1e+300", INT_MAX, FLT_MAX, true}, // narrowed within float's range
        {Value("nan"), "nan", 0, 0, true},
        {Value("1e999"), "1e999", 0, 0, true},
        {Value("12"), "12", 12, 12, true},
        {Value(" 12.5px"), " 12.5px", 12, 12.5f, true},
        {Value("+3"), "+3", 3, 3, true},
        {Value("abc"), "abc", 0, 0, false},
        {Value("yes"), "yes", 0, 0, true},
        {Value("0"), "0", 0, 0, false},
        {Value(""), "", 0, 0, false},
        {Value(ValueVector{Value(1)}), "", 0, 0, false},
        {Value(ValueMap{{"a", Value(1)}}), "", 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.asString(), c.asString) << c.asString;
        EXPECT_EQ(c.value.asInt(), c.asInt) << c.asString;
        EXPECT_EQ(c.value.asFloat(), c.asFloat) << c.asString;
        EXPECT_EQ(c.value.asBool(), c.asBool) << c.asString;
    }
    // Asking a scalar for a container gives an empty one rather than an exception.
    EXPECT_TRUE(Value(5).asValueMap().empty());
    EXPECT_TRUE(Value("x").asValueVector().empty());
}

TEST_F(PlistTest, MalformedInputGivesWhatCanBeReadAndALogLine) {
    struct Case {
        const char* what;
        std::string text;
        ValueMap expected;
    };
    // The truncated text stops at character 60: 42 for the wrapper, 6 for the dict tag and 12 for
    // the key element, so key a is left without a value. Further down, a stray key or value costs
    // just itself, and its neighbours are kept. A number that does not parse, or is not finite,
    // stays in the map as its original string, so nothing is lost.
    const Case cases[] = {
        {"truncated", plist("<dict><key>a</key><integer>1</integer>").substr(0, 60), {}},
        {"not xml", "\x01\x02 binary plist? bplist00", {}},
        {"empty", "", {}},
        {"wrong root", "<?xml version=\"1.0\"?><dict><key>a</key><true/></dict>", {}},
        {"top value not a dict", plist("<array><string>a</string></array>"), {}},
        {"plist without value", plist(""), {}},
        {"key without value",
         plist("<dict><key>a</key><key>b</key><integer>2</integer><key>c</key></dict>"),
         {{"b", Value(2)}}},
        {"value without key",
         plist("<dict><integer>1</integer><key>b</key><false/></dict>"),
         {{"b", Value(false)}}},
        {"unknown element",
         plist("<dict><key>a</key><float>1</float><key>b</key><real>2</real></dict>"),
         {{"b", Value(2.0)}}},
        {"bad numbers",
         plist("<dict><key>i</key><integer>1.5</integer><key>r</key><real>fast</real></dict>"),
         {{"i", Value("1.5")}, {"r", Value("fast")}}},
        {"numbers that are not finite",
         plist("<dict><key>n</key><real>nan</real><key>i</key><real>-inf</real><key>o</key><real>1e400</"
               "real></dict>"),
         {{"n", Value("nan")}, {"i", Value("-inf")}, {"o", Value("1e400")}}},
    };
    for (const Case& c : cases) {
        // Lines from the previous case would otherwise satisfy the check that this one logged
        // something.
        logs_.clear();
        EXPECT_EQ(engine::readPlistString(c.text, "broken.plist"), c.expected) << c.what;
        ASSERT_FALSE(logs_.empty()) << c.what;
        for (const std::string& line : logs_)
            EXPECT_NE(line.find("broken.plist"), std::string::npos) << line;
    }
}

TEST_F(PlistTest, MissingFileAndDeepNesting) {
    EXPECT_TRUE(engine::readPlistFile("NoSuchFile.plist").empty());
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("NoSuchFile.plist"), std::string::npos);

    // Nesting this deep would be a risk for a reader that recurses without a limit. The test wants
    // the key kept, a line logged and the sibling after it still read.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    for (int i = 0; i < 5000; ++i)
        deep += "</array>";
    logs_.clear();
    const ValueMap map = engine::readPlistString(
        plist("<dict><key>deep</key>" + deep + "<key>after</key><true/></dict>"), "deep.plist");
    EXPECT_TRUE(map.at("after").asBool());
    EXPECT_EQ(map.count("deep"), 1u);
    EXPECT_FALSE(logs_.empty());
}

} // namespace

#include "engine/audio/Mp3Length.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> fixture(const std::string& name) {
    std::ifstream in(std::string(VELLOMAR_SOURCE_DIR) + "/tests/fixtures/audio/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An ID3v2.3 tag of 20 payload bytes, as tagging tools put before the first frame; the payload holds
// sync-like bytes that must not be taken for a frame.
std::vector<uint8_t> id3v2() {
    std::vector<uint8_t> tag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    for (int i = 0; i < 20; ++i)
        tag.push_back(i % 2 ? 0xFF : 0xFB);
    return tag;
}

TEST(Mp3Length, ReadsFrameHeadersAndTags) {
    const auto cbrHalf = fixture("tone_0_5s.mp3");     // 22 frames of 576 samples at 22050 Hz, no tag frame
    const auto vbrHalf = fixture("tone_0_5s_vbr.mp3"); // Xing frame count and LAME delay/padding
    const auto cbrTwo = fixture("tone_2s.mp3");        // 79 frames
    ASSERT_FALSE(cbrHalf.empty());
    ASSERT_FALSE(vbrHalf.empty());
    std::vector<uint8_t> id3v1 = bytes("TAG");
    id3v1.resize(128, 0xFF);
    const std::vector<uint8_t> cutCbr(cbrHalf.begin(), cbrHalf.begin() + cbrHalf.size() / 2);

    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        double seconds;
    };
    const Case cases[] = {
        {"cbr frames", cbrHalf, 22 * 576 / 22050.0},
        {"xing count less encoder delay", vbrHalf, 0.5},
        {"two seconds", cbrTwo, 79 * 576 / 22050.0},
        {"id3v2 before, id3v1 after", concat(concat(id3v2(), cbrHalf), id3v1), 22 * 576 / 22050.0},
        {"id3v2 before a xing frame", concat(id3v2(), vbrHalf), 0.5},
    };
    for (const Case& c : cases) {
        auto length = engine::mp3Length(c.data.data(), c.data.size());
        ASSERT_TRUE(length.has_value()) << c.what;
        EXPECT_NEAR(*length, c.seconds, 1e-9) << c.what;
    }
    // A file cut short counts the whole frames that are left.
    auto cut = engine::mp3Length(cutCbr.data(), cutCbr.size());
    ASSERT_TRUE(cut.has_value());
    EXPECT_DOUBLE_EQ(*cut, 11 * 576 / 22050.0);
}

TEST(Mp3Length, NonMp3DataHasNoLength) {
    std::vector<uint8_t> wav = bytes("RIFF\x24\x08\x00\x00WAVEfmt ");
    wav.resize(2000, 0);
    // A lone sync word with a valid-looking header but no second frame after it.
    std::vector<uint8_t> lone = {0xFF, 0xF3, 0x40, 0xC4};
    lone.resize(50, 0x55);
    const std::vector<uint8_t> cases[] = {{},  bytes("ID3"), bytes("hello, this is text"),
                                          wav, lone,         std::vector<uint8_t>(4096, 0xFF)};
    for (const auto& data : cases)
        EXPECT_FALSE(engine::mp3Length(data.data(), data.size())) << data.size();
}

} // namespace

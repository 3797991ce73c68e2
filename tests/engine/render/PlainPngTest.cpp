// The plain-picture path beside libspng: the game's pictures and every row filter decode to
// libspng's very bytes; anything it does not take is left to libspng.
#include "engine/render/spng/PlainPng.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/spng/SpngPictureDecoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace engine;

namespace {

const std::string kSource = VELLOMAR_SOURCE_DIR;

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file through the plain path, if it takes it.
bool plain(const std::vector<uint8_t>& bytes, PixelOrder order, DecodedPicture& out) {
    std::string error;
    if (!readPngSize(bytes.data(), bytes.size(), out.width, out.height, error)) return false;
    return decodePlainPng(bytes.data(), bytes.size(), order, out);
}

DecodedPicture byLibspng(const std::vector<uint8_t>& bytes, PixelOrder order) {
    DecodedPicture p;
    std::string error;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one. After a failure the picture is still returned, and the comparison
    // by the caller fails as well.
    EXPECT_TRUE(readPngSize(bytes.data(), bytes.size(), p.width, p.height, error)) << error;
    EXPECT_TRUE(SpngPictureDecoder(true).decodePng(bytes.data(), bytes.size(), order, p, error)) << error;
    return p;
}

void expectSame(const DecodedPicture& a, const DecodedPicture& b, const std::string& what) {
    EXPECT_EQ(a.opaque, b.opaque) << what;
    EXPECT_EQ(a.order, b.order) << what;
    // The vectors are compared inside EXPECT_TRUE so that a mismatch prints the file's name and
    // not the contents of two whole pictures.
    EXPECT_TRUE(a.pixels == b.pixels) << what;
}

} // namespace

TEST(PlainPng, TheGamesPicturesAndEveryRowFilterDecodeToLibspngsBytes) {
    std::vector<std::string> files = {kSource + "/tests/fixtures/pictures/filters_rgb.png",
                                      kSource + "/tests/fixtures/pictures/filters_rgba.png"};
    for (const auto& e : std::filesystem::recursive_directory_iterator(kSource + "/assets"))
        if (e.path().extension() == ".png") files.push_back(e.path().string());
    // Without a lower bound, an assets folder that is nearly empty would let the test pass after
    // comparing next to nothing.
    ASSERT_GT(files.size(), 100u);
    for (const std::string& file : files) {
        const std::vector<uint8_t> bytes = readFile(file);
        for (PixelOrder order : {PixelOrder::Rgba, PixelOrder::Bgra}) {
            DecodedPicture p;
            ASSERT_TRUE(plain(bytes, order, p)) << file << " is not plain";
            expectSame(p, byLibspng(bytes, order), file);
        }
    }
}

TEST(PlainPng, OtherPicturesAndDamagedOnesAreLeftToLibspng) {
    const std::vector<uint8_t> good = readFile(kSource + "/tests/fixtures/pictures/filters_rgba.png");
    // The edits below reach up to byte 50 and cut 12 bytes off the end, so a missing or tiny
    // fixture has to stop the test here.
    ASSERT_GT(good.size(), 60u);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Edits a copy, so `good` stays intact for the cases that follow.
    auto changed = [&good](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    // A header byte changed, its CRC made right again (the header's data is bytes 16 to 28).
    auto header = [&changed](size_t at, uint8_t value) {
        std::vector<uint8_t> b = changed(at, value);
        // A PNG chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from
        // offset 12. It is stored at bytes 29 to 32, highest byte first, hence the shifts 24, 16,
        // 8, 0. With a valid CRC, the changed field itself has to be the reason for the refusal.
        const uint32_t crc = static_cast<uint32_t>(crc32(0, b.data() + 12, 17));
        for (int i = 0; i < 4; ++i)
            b[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        return b;
    };
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    // An IEND chunk is 12 bytes: 4 of length, 4 of type, no data and 4 of CRC.
    std::vector<uint8_t> cut(good.begin(), good.end() - 12); // no IEND
    // Entries 0, 1 and 4 are used again by index at the end of the test, so new cases belong after
    // the last one.
    std::vector<Case> cases = {
        {"interlaced", readFile(kSource + "/tests/fixtures/pictures/interlaced_5x5.png")},
        {"a tRNS colour key", readFile(kSource + "/tests/fixtures/pictures/rgb_keyed.png")},
        {"a damaged ancillary chunk", readFile(kSource + "/tests/fixtures/pictures/bkgd_past_end.png")},
        {"16 bits a channel", header(24, 16)},
        {"grey and alpha", header(25, 4)},
        {"another filter method", header(27, 1)},
        {"a height the decoder was not told", header(23, good[23] + 1)},
        {"a damaged header CRC", changed(29, good[29] ^ 1)},
        {"a damaged pixel byte", changed(50, good[50] ^ 1)},
        {"bytes after IEND", trailing},
        {"no IEND", cut},
    };
    for (const Case& c : cases) {
        DecodedPicture p;
        EXPECT_FALSE(plain(c.bytes, PixelOrder::Rgba, p)) << c.what;
        // A refusal must leave no pixels behind, even when the damage lies past the header.
        EXPECT_TRUE(p.pixels.empty()) << c.what;
    }
    // Through the decoder in use, such a picture still decodes (or not) as libspng says.
    setPictureDecoder(std::make_unique<SpngPictureDecoder>());
    DecodedPicture p;
    std::string error;
    EXPECT_TRUE(decodePicture(cases[0].bytes.data(), cases[0].bytes.size(), p, error)) << error;
    EXPECT_TRUE(decodePicture(cases[1].bytes.data(), cases[1].bytes.size(), p, error)) << error;
    EXPECT_FALSE(p.opaque); // the key colour is see-through
    // Entry 4 has a header that says grey and alpha over the unchanged data of an RGBA picture,
    // and libspng refuses it too.
    EXPECT_FALSE(decodePicture(cases[4].bytes.data(), cases[4].bytes.size(), p, error));
    EXPECT_FALSE(error.empty());
}

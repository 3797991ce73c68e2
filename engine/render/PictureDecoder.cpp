/*
 * Checks PNG bytes before and after handing them to one replaceable decoder, and gives decoders
 * pixel helpers that settle the byte order. A file is read whole and then takes the same path as a
 * picture in memory: its header is checked first, so a bad signature or an oversized picture never
 * reaches the decoder. Failures return false with a reason, and the caller's picture is written
 * only on success. The decoder is shared without a lock, so it must be set before threads start
 * decoding.
 */
#include "engine/render/PictureDecoder.h"

#include <sys/stat.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// A picture file bigger than this is not one of ours (the largest 4096 x 4096 PNG that compresses
// at all stays far below it).
constexpr long long kMaxPictureFileBytes = 64ll << 20;

// Built on first use, so even a call during static initialisation finds a decoder; the pointer is
// never null, as setPictureDecoder replaces null.
std::unique_ptr<PictureDecoder>& currentDecoder() {
    static std::unique_ptr<PictureDecoder> decoder = std::make_unique<NullPictureDecoder>();
    return decoder;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open the file";
        return false;
    }
    struct stat st {};
    // Asks the open handle, not the path, so the file checked is the file read.
    bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    if (!ok)
        error = "not a regular file";
    else if (st.st_size > kMaxPictureFileBytes)
        ok = false, error = "the file is over 64 MB";
    if (ok) {
        bytes.resize(static_cast<size_t>(st.st_size));
        // An empty file passes here and is refused later as not a PNG; a short read fails.
        ok = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (!ok) error = "cannot read the file";
    }
    std::fclose(f);
    return ok;
}

} // namespace

const PictureDecoder& pictureDecoder() { return *currentDecoder(); }

void setPictureDecoder(std::unique_ptr<PictureDecoder> decoder) {
    // The replaced decoder is destroyed here, which ends any reference pictureDecoder() gave out
    // before.
    currentDecoder() = decoder ? std::move(decoder) : std::make_unique<NullPictureDecoder>();
}

bool readPngSize(const uint8_t* data, size_t size, int& width, int& height, std::string& error,
                 bool* alphaChannel) {
    // Signature, then IHDR first with its 13 bytes: 8 + 4 + 4 + 13.
    if (!data || size < 29 || std::memcmp(data, kPngSignature, 8) != 0) {
        error = "not a PNG";
        return false;
    }
    if (pngUint32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        error = "a PNG without its header";
        return false;
    }
    const uint32_t w = pngUint32(data + 16), h = pngUint32(data + 20);
    if (w == 0 || h == 0) {
        error = "a PNG of no pixels";
        return false;
    }
    // Compared unsigned, before the casts to int: a width of 0x80000000 is refused instead of
    // turning negative.
    if (w > static_cast<uint32_t>(kMaxPictureSide) || h > static_cast<uint32_t>(kMaxPictureSide)) {
        error = std::to_string(w) + " x " + std::to_string(h) + " is over the limit of " +
                std::to_string(kMaxPictureSide) + " on a side";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    // Colour types 0 (grey) and 2 (RGB) have no alpha channel; 3 has a palette, 4 and 6 alpha.
    if (alphaChannel) *alphaChannel = data[25] != 0 && data[25] != 2;
    return true;
}

bool readPngFileSize(const std::string& path, int& width, int& height, std::string& error,
                     bool* alphaChannel) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open the file";
        return false;
    }
    uint8_t head[29];
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // For a file under 29 bytes, n makes readPngSize refuse it before it looks at the unfilled
    // part of head.
    return readPngSize(head, n, width, height, error, alphaChannel);
}

bool decodePicture(const uint8_t* data, size_t size, DecodedPicture& out, std::string& error,
                   PixelOrder opaqueOrder) {
    DecodedPicture picture;
    if (!readPngSize(data, size, picture.width, picture.height, error)) return false;
    if (!pictureDecoder().decodePng(data, size, opaqueOrder, picture, error)) return false;
    if (picture.pixels.size() !=
        static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4) {
        error = "the decoder gave a picture of the wrong size";
        return false;
    }
    out = std::move(picture);
    return true;
}

bool decodePictureFile(const std::string& path, DecodedPicture& out, std::string& error,
                       PixelOrder opaqueOrder) {
    std::vector<uint8_t> bytes;
    return readWholeFile(path, bytes, error) &&
           decodePicture(bytes.data(), bytes.size(), out, error, opaqueOrder);
}

// Both on whole words where the machine is little-endian, so that the compiler vectorises them:
// alpha is then the top byte, red and blue the bottom two of three.
bool pixelsOpaque(const uint8_t* pixels, size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t alpha = 0xFFu;
        for (size_t i = 0; i < count; ++i) {
            uint32_t v;
            std::memcpy(&v, pixels + 4 * i, 4);
            // One alpha below 255 clears a bit for good: 0xFF & 0x80 leaves 0x80. No pixels at all
            // count as opaque.
            alpha &= v >> 24;
        }
        return alpha == 0xFFu;
    } else {
        uint8_t alpha = 0xFF;
        for (size_t i = 0; i < count; ++i)
            alpha &= pixels[4 * i + 3];
        return alpha == 0xFF;
    }
}

// Needs each row once, in order from 0. With width 100 and the first see-through pixel in row 3,
// the 300 pixels of rows 0 to 2 are swapped back, and row 3 and all later ones stay RGBA.
void RowOrder::rowDone(size_t y) {
    uint8_t* row = pixels_ + 4 * width_ * y;
    if (opaque_ && !pixelsOpaque(row, width_)) {
        opaque_ = false;
        if (swap_) swapRedAndBlue(pixels_, width_ * y);
    }
    if (opaque_ && swap_) swapRedAndBlue(row, width_);
}

void swapRedAndBlue(uint8_t* pixels, size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        for (size_t i = 0; i < count; ++i) {
            uint32_t v;
            std::memcpy(&v, pixels + 4 * i, 4);
            // Bytes 11 22 33 44 load as 0x44332211; green and alpha stay, red and blue trade
            // places, and 0x44112233 is stored as 33 22 11 44.
            v = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
            std::memcpy(pixels + 4 * i, &v, 4);
        }
    } else {
        for (size_t i = 0; i < count; ++i)
            std::swap(pixels[4 * i], pixels[4 * i + 2]);
    }
}

} // namespace engine

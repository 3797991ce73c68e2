#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The largest picture side the engine takes; a bigger picture is refused before its pixels are read.
constexpr int kMaxPictureSide = 4096;

// The order of a decoded pixel's four bytes. Bgra is the offscreen target's (ARGB8888 on a
// little-endian machine), so that an opaque picture decoded for it is drawn from as it is.
enum class PixelOrder : uint8_t { Rgba, Bgra };

// A decoded picture: straight alpha, rows from the top, 4 bytes a pixel in `order`.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    bool opaque = false; // every pixel's alpha is 255
    PixelOrder order = PixelOrder::Rgba;
    std::vector<uint8_t> pixels;
};

// Turns PNG bytes into pixels. The engine checks the signature, the header and the size limit
// before it asks; a decoder must still refuse anything malformed, never loop, and be callable from
// several threads at once (pictures are decoded side by side).
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    // The driver's name, as platform/ picks it ("spng", "null").
    virtual const char* name() const = 0;
    // Fills out.pixels with the picture's out.width x out.height pixels, and out.opaque and
    // out.order: RGBA, or `opaqueOrder` when every pixel is opaque. False with a reason.
    virtual bool decodePng(const uint8_t* data, size_t size, PixelOrder opaqueOrder, DecodedPicture& out,
                           std::string& error) const = 0;
};

// Decodes nothing: every picture is refused, so sprites keep their size and draw as nothing.
class NullPictureDecoder : public PictureDecoder {
public:
    const char* name() const override { return "null"; }
    bool decodePng(const uint8_t*, size_t, PixelOrder, DecodedPicture&, std::string& error) const override {
        error = "no picture decoder";
        return false;
    }
};

// The decoder in use: the null one until platform/ sets another. Set it before any picture is
// decoded (decoding threads read it without a lock).
const PictureDecoder& pictureDecoder();
void setPictureDecoder(std::unique_ptr<PictureDecoder> decoder);

// The eight bytes every PNG starts with, and the big-endian four-byte numbers of its chunks.
inline constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
inline uint32_t pngUint32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Width and height from a PNG's signature and IHDR; false with a reason when the bytes are not a
// PNG or the picture is over kMaxPictureSide on a side. `alphaChannel`, if given, tells whether the
// colour type has one (or a palette); a picture without may still be see-through by a tRNS chunk.
bool readPngSize(const uint8_t* data, size_t size, int& width, int& height, std::string& error,
                 bool* alphaChannel = nullptr);
// The same for the first bytes of a file.
bool readPngFileSize(const std::string& path, int& width, int& height, std::string& error,
                     bool* alphaChannel = nullptr);

// A PNG in memory, or a PNG file, through the current decoder; false with a reason. An opaque
// picture comes in `opaqueOrder`, any other in RGBA. Thread-safe.
bool decodePicture(const uint8_t* data, size_t size, DecodedPicture& out, std::string& error,
                   PixelOrder opaqueOrder = PixelOrder::Rgba);
bool decodePictureFile(const std::string& path, DecodedPicture& out, std::string& error,
                       PixelOrder opaqueOrder = PixelOrder::Rgba);

// Whether all `count` pixels' alpha (the fourth byte) is 255, and the swap of each pixel's first
// and third bytes (RGBA to BGRA and back).
bool pixelsOpaque(const uint8_t* pixels, size_t count);
void swapRedAndBlue(uint8_t* pixels, size_t count);

// For decoders: told of each RGBA row of a picture as it is decoded, top to bottom, while it is in
// the cache, it turns the row to the opaque order while every row so far is opaque, and turns those
// rows back at the first see-through one (in most pictures with any, the first row).
class RowOrder {
public:
    RowOrder(uint8_t* pixels, size_t width, PixelOrder opaqueOrder)
        : pixels_(pixels), width_(width), swap_(opaqueOrder == PixelOrder::Bgra) {}
    void rowDone(size_t y);
    bool opaque() const { return opaque_; }
    PixelOrder order() const { return opaque_ && swap_ ? PixelOrder::Bgra : PixelOrder::Rgba; }

private:
    uint8_t* pixels_;
    size_t width_;
    bool swap_;
    bool opaque_ = true;
};

} // namespace engine

#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The largest picture side the engine takes; a bigger picture is refused before its pixels are read.
constexpr int kMaxPictureSide = 4096;

// A decoded picture: straight-alpha RGBA, rows from the top.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    bool opaque = false; // every pixel's alpha is 255
    std::vector<uint8_t> rgba;
};

// Turns PNG bytes into pixels. The engine checks the signature, the header and the size limit
// before it asks; a decoder must still refuse anything malformed, never loop, and be callable from
// several threads at once (pictures are decoded side by side).
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    // The driver's name, as platform/ picks it ("spng", "null").
    virtual const char* name() const = 0;
    // RGBA pixels of width x height, or false with a reason.
    virtual bool decodePng(const uint8_t* data, size_t size, int width, int height,
                           std::vector<uint8_t>& rgba, std::string& error) const = 0;
};

// Decodes nothing: every picture is refused, so sprites keep their size and draw as nothing.
class NullPictureDecoder : public PictureDecoder {
public:
    const char* name() const override { return "null"; }
    bool decodePng(const uint8_t*, size_t, int, int, std::vector<uint8_t>&,
                   std::string& error) const override {
        error = "no picture decoder";
        return false;
    }
};

// The decoder in use: the null one until platform/ sets another. Set it before any picture is
// decoded (decoding threads read it without a lock).
const PictureDecoder& pictureDecoder();
void setPictureDecoder(std::unique_ptr<PictureDecoder> decoder);

// Width and height from a PNG's signature and IHDR; false with a reason when the bytes are not a
// PNG or the picture is over kMaxPictureSide on a side.
bool readPngSize(const uint8_t* data, size_t size, int& width, int& height, std::string& error);
// The same for the first bytes of a file.
bool readPngFileSize(const std::string& path, int& width, int& height, std::string& error);

// A PNG in memory, or a PNG file, through the current decoder; false with a reason. Thread-safe.
bool decodePicture(const uint8_t* data, size_t size, DecodedPicture& out, std::string& error);
bool decodePictureFile(const std::string& path, DecodedPicture& out, std::string& error);

} // namespace engine

#pragma once
#include "engine/render/PictureDecoder.h"

namespace engine {

// PNG decoding with libspng: reads from memory only, checks every chunk length against the data and
// every CRC, and stops at the first fault, so no input can keep it busy. The game's own plain
// pictures go through decodePlainPng first where it is built in (not in the browser), unless
// `libspngOnly` (to hold the two against each other).
class SpngPictureDecoder : public PictureDecoder {
public:
    explicit SpngPictureDecoder(bool libspngOnly = false) : libspngOnly_(libspngOnly) {}
    // No chunk of a picture of ours comes near this; a bigger one is refused instead of buffered.
    static constexpr size_t kMaxChunkBytes = 16u << 20;
    const char* name() const override { return "spng"; }
    bool decodePng(const uint8_t* data, size_t size, PixelOrder opaqueOrder, DecodedPicture& out,
                   std::string& error) const override;

private:
    bool libspngOnly_;
};

} // namespace engine

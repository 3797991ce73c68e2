// The picture decoder on any bytes: a refusal says why; a picture keeps its header's size, within
// the limit, and its opaque mark matches its pixels; asked for B, G, R, A, an opaque picture comes
// so and any other as it did in R, G, B, A. A picture the plain path takes, libspng takes too, with
// the same bytes.
#include "FuzzSupport.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/spng/PlainPng.h"
#include "engine/render/spng/SpngPictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool decoderSet =
        (engine::setPictureDecoder(std::make_unique<engine::SpngPictureDecoder>()), true);
    (void)decoderSet;
    std::string error;
    for (engine::PixelOrder order : {engine::PixelOrder::Rgba, engine::PixelOrder::Bgra}) {
        engine::DecodedPicture plain, spng;
        if (!engine::readPngSize(data, size, plain.width, plain.height, error)) break;
        if (!engine::decodePlainPng(data, size, order, plain)) continue;
        spng.width = plain.width;
        spng.height = plain.height;
        if (!engine::SpngPictureDecoder(true).decodePng(data, size, order, spng, error) ||
            spng.pixels != plain.pixels || spng.opaque != plain.opaque || spng.order != plain.order)
            __builtin_trap();
    }
    engine::DecodedPicture picture;
    if (!engine::decodePicture(data, size, picture, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    int w = 0, h = 0;
    if (!engine::readPngSize(data, size, w, h, error) || w != picture.width || h != picture.height ||
        w > engine::kMaxPictureSide || h > engine::kMaxPictureSide ||
        picture.pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
        __builtin_trap();
    bool opaque = true;
    for (size_t i = 3; i < picture.pixels.size(); i += 4)
        opaque = opaque && picture.pixels[i] == 255;
    if (opaque != picture.opaque || picture.order != engine::PixelOrder::Rgba) __builtin_trap();
    engine::DecodedPicture turned;
    if (!engine::decodePicture(data, size, turned, error, engine::PixelOrder::Bgra)) __builtin_trap();
    if (turned.opaque != opaque ||
        turned.order != (opaque ? engine::PixelOrder::Bgra : engine::PixelOrder::Rgba) ||
        turned.pixels.size() != picture.pixels.size())
        __builtin_trap();
    if (opaque) engine::swapRedAndBlue(turned.pixels.data(), turned.pixels.size() / 4);
    if (turned.pixels != picture.pixels) __builtin_trap();
    return 0;
}

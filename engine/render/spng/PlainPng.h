#pragma once
#include "engine/render/PictureDecoder.h"

namespace engine {

// The pictures tools/assetgen writes: 8-bit RGB or RGBA, not interlaced, nothing but IHDR, one run
// of IDAT and IEND, every length and CRC right and nothing after IEND. Such a picture is inflated by
// libdeflate, about three times as fast as zlib for these, and unfiltered here. Fills out.pixels,
// out.opaque and out.order as a PictureDecoder does (out.width and out.height are the header's as
// read before). False for any other picture and on any fault, with out.pixels emptied: libspng then
// decodes it or says why not.
bool decodePlainPng(const uint8_t* data, size_t size, PixelOrder opaqueOrder, DecodedPicture& out);

} // namespace engine

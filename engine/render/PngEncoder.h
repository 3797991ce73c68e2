#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Encodes RGBA pixels (rows top to bottom, 4 bytes a pixel) as an 8-bit PNG, RGB when withAlpha is
// false. Built for speed over size: every row is filtered with Sub and packed by a greedy one-probe
// LZ77 with the fixed Huffman codes, which suits screenshots of flat, drawn pictures. Lossless. A
// picture of more than 512 KB is packed in up to eight bands of rows on up to as many threads, each an
// IDAT chunk of its own whose matches stay inside it.
// Empty on a size of zero or one too large for a PNG.
std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height, bool withAlpha);
// The same from pixels stored as the bytes B, G, R, A (SDL's ARGB8888 on a little-endian machine) with
// rows `pitch` bytes apart: a software renderer's own surface, encoded without a copy. Empty also when
// the pitch is shorter than a row.
std::vector<uint8_t> encodePngBgra(const uint8_t* bgra, int width, int height, size_t pitch, bool withAlpha);

// zlib stream (RFC 1950) of `data`, compressed as above.
std::vector<uint8_t> deflateFast(const uint8_t* data, size_t size);

// Writes RGBA pixels (rows from the top) as a PNG: RGB when withAlpha is false. The file is written
// under a temporary name and renamed over the path, so a failed save leaves no half file. False,
// with a log line, on failure.
bool savePngFile(const std::string& path, const uint8_t* rgba, int width, int height, bool withAlpha);

} // namespace engine

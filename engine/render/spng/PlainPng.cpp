#include "engine/render/spng/PlainPng.h"

#include "engine/render/spng/SpngPictureDecoder.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace engine {

namespace {

struct Deflater {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Deflater() { libdeflate_free_decompressor(d); }
};

struct Chunk {
    uint32_t length;
    const uint8_t* type;
    const uint8_t* data;
};

// The chunk at `pos`, its CRC checked; false when it does not fit, is too big or its CRC is wrong.
bool readChunk(const uint8_t* data, size_t size, size_t& pos, Chunk& c) {
    if (size - pos < 12) return false;
    c.length = pngUint32(data + pos);
    // A chunk over the spng driver's limit is libspng's to refuse.
    if (c.length > size - pos - 12 || c.length > SpngPictureDecoder::kMaxChunkBytes) return false;
    c.type = data + pos + 4;
    c.data = data + pos + 8;
    const uLong crc = crc32(crc32(0, nullptr, 0), c.type, c.length + 4);
    if (pngUint32(c.data + c.length) != static_cast<uint32_t>(crc)) return false;
    pos += size_t(12) + c.length;
    return true;
}

bool is(const Chunk& c, const char* type) { return std::memcmp(c.type, type, 4) == 0; }

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes a row's filter in place; `prior` is the row above, unfiltered (zeros for the first).
bool unfilter(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t bytes, size_t bpp) {
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (size_t i = bpp; i < bytes; ++i)
            row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < bytes; ++i)
            row[i] = static_cast<uint8_t>(row[i] + prior[i]);
        return true;
    case 3:
        for (size_t i = 0; i < bytes; ++i)
            row[i] = static_cast<uint8_t>(row[i] + ((i >= bpp ? row[i - bpp] : 0) + prior[i]) / 2);
        return true;
    case 4:
        for (size_t i = 0; i < bytes; ++i)
            row[i] = static_cast<uint8_t>(
                row[i] + paeth(i >= bpp ? row[i - bpp] : 0, prior[i], i >= bpp ? prior[i - bpp] : 0));
        return true;
    default:
        return false;
    }
}

} // namespace

bool decodePlainPng(const uint8_t* data, size_t size, PixelOrder opaqueOrder, DecodedPicture& out) {
    out.pixels.clear();
    if (!data || size < 8 || std::memcmp(data, kPngSignature, 8) != 0) return false;
    size_t pos = 8;
    Chunk c{};
    if (!readChunk(data, size, pos, c) || !is(c, "IHDR") || c.length != 13) return false;
    const uint32_t width = pngUint32(c.data), height = pngUint32(c.data + 4);
    const uint8_t depth = c.data[8], colour = c.data[9];
    if (width != static_cast<uint32_t>(out.width) || height != static_cast<uint32_t>(out.height) ||
        width == 0 || height == 0 || depth != 8 || (colour != 2 && colour != 6) || c.data[10] != 0 ||
        c.data[11] != 0 || c.data[12] != 0)
        return false;

    // One run of IDAT, then IEND at the very end; any other chunk is libspng's to judge.
    std::vector<uint8_t> joined;
    const uint8_t* stream = nullptr;
    size_t streamBytes = 0;
    size_t idats = 0;
    bool ended = false;
    while (!ended) {
        if (!readChunk(data, size, pos, c)) return false;
        if (is(c, "IDAT")) {
            if (idats == 1) joined.assign(stream, stream + streamBytes);
            if (idats >= 1) joined.insert(joined.end(), c.data, c.data + c.length);
            if (idats == 0) stream = c.data;
            streamBytes += c.length;
            ++idats;
        } else if (is(c, "IEND") && idats > 0 && c.length == 0 && pos == size) {
            ended = true;
        } else {
            return false;
        }
    }
    if (idats > 1) stream = joined.data();

    // Inflated into the pixels' own buffer, which saves as much fresh memory again: an RGBA
    // picture's filtered rows from its start (one byte longer a row, so the buffer is `height` bytes
    // longer until the end), an RGB one's at its end. Each row is unfiltered and moved (or widened)
    // to its place, which never reaches a row not yet read; the row above, which unfiltering needs,
    // is that place for RGBA and a copy kept aside for RGB.
    const size_t bpp = colour == 2 ? 3 : 4;
    const size_t rowBytes = size_t(width) * bpp;
    const size_t rawBytes = (rowBytes + 1) * height;
    const size_t outRow = size_t(width) * 4;
    const size_t outBytes = outRow * height;
    std::vector<uint8_t>& pixels = out.pixels;
    pixels.resize(bpp == 4 ? rawBytes : outBytes);
    uint8_t* const raw = pixels.data() + (bpp == 4 ? 0 : outBytes - rawBytes);
    thread_local Deflater deflater;
    size_t in = 0, got = 0;
    if (!deflater.d ||
        libdeflate_zlib_decompress_ex(deflater.d, stream, streamBytes, raw, rawBytes, &in, &got) !=
            LIBDEFLATE_SUCCESS ||
        in != streamBytes || got != rawBytes) {
        pixels.clear();
        return false;
    }

    RowOrder rows(pixels.data(), width, opaqueOrder);
    std::vector<uint8_t> kept(bpp == 3 ? 2 * rowBytes : rowBytes, 0); // RGB: this row and the one above
    uint8_t* row = kept.data();
    uint8_t* above = bpp == 3 ? kept.data() + rowBytes : kept.data(); // zeros above the first row
    for (size_t y = 0; y < height; ++y) {
        uint8_t* filtered = raw + (rowBytes + 1) * y;
        uint8_t* to = pixels.data() + outRow * y;
        bool ok;
        if (bpp == 4) {
            ok = unfilter(filtered[0], filtered + 1, y ? to - outRow : above, rowBytes, 4);
            if (ok) std::memmove(to, filtered + 1, rowBytes);
        } else {
            std::memcpy(row, filtered + 1, rowBytes);
            ok = unfilter(filtered[0], row, above, rowBytes, 3);
            for (size_t x = 0; ok && x < width; ++x) {
                to[4 * x] = row[3 * x];
                to[4 * x + 1] = row[3 * x + 1];
                to[4 * x + 2] = row[3 * x + 2];
                to[4 * x + 3] = 255;
            }
            std::swap(row, above);
        }
        if (!ok) {
            pixels.clear();
            return false;
        }
        // A row is turned only once the row below is unfiltered from it.
        if (y > 0) rows.rowDone(y - 1);
    }
    rows.rowDone(height - 1);
    pixels.resize(outBytes);
    out.opaque = rows.opaque();
    out.order = rows.order();
    return true;
}

} // namespace engine

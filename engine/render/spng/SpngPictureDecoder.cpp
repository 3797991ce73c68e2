#include "engine/render/spng/SpngPictureDecoder.h"

#ifdef VELLOMAR_PLAIN_PNG
#include "engine/render/spng/PlainPng.h"
#endif

#include <spng.h>

namespace engine {

namespace {
constexpr size_t kMaxChunkCacheBytes = 32u << 20;

struct Context {
    spng_ctx* ctx = spng_ctx_new(0);
    ~Context() { spng_ctx_free(ctx); }
};
} // namespace

bool SpngPictureDecoder::decodePng(const uint8_t* data, size_t size, PixelOrder opaqueOrder,
                                   DecodedPicture& out, std::string& error) const {
#ifdef VELLOMAR_PLAIN_PNG
    if (!libspngOnly_ && decodePlainPng(data, size, opaqueOrder, out)) return true;
#endif
    Context c;
    if (!c.ctx) {
        error = "out of memory";
        return false;
    }
    // A damaged ancillary chunk (bKGD, text, ...) is dropped, as other viewers do; a damaged critical
    // one refuses the picture.
    spng_set_crc_action(c.ctx, SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    spng_set_image_limits(c.ctx, static_cast<uint32_t>(kMaxPictureSide),
                          static_cast<uint32_t>(kMaxPictureSide));
    spng_set_chunk_limits(c.ctx, kMaxChunkBytes, kMaxChunkCacheBytes);
    int r = spng_set_png_buffer(c.ctx, data, size);
    spng_ihdr ihdr{};
    if (r == 0) r = spng_get_ihdr(c.ctx, &ihdr);
    if (r == 0 && (ihdr.width != static_cast<uint32_t>(out.width) ||
                   ihdr.height != static_cast<uint32_t>(out.height))) {
        error = "the header changed between reads";
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(out.width) * 4;
    size_t bytes = 0;
    if (r == 0) r = spng_decoded_image_size(c.ctx, SPNG_FMT_RGBA8, &bytes);
    if (r == 0 && bytes != rowBytes * static_cast<size_t>(out.height)) {
        error = "unexpected decoded size";
        return false;
    }
    std::vector<uint8_t>& pixels = out.pixels;
    if (r == 0) pixels.resize(bytes);
    RowOrder rows(pixels.data(), static_cast<size_t>(out.width), opaqueOrder);
    if (r == 0) {
        if (ihdr.interlace_method == SPNG_INTERLACE_NONE) {
            // A row at a time, each looked at while it is still in the cache.
            r = spng_decode_image(c.ctx, nullptr, 0, SPNG_FMT_RGBA8,
                                  SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
            int y = 0;
            while (r == 0 && y < out.height) {
                r = spng_decode_row(c.ctx, pixels.data() + rowBytes * static_cast<size_t>(y), rowBytes);
                if (r != 0 && r != SPNG_EOI) break; // SPNG_EOI comes with the last row
                rows.rowDone(static_cast<size_t>(y++));
            }
            if (r == SPNG_EOI && y == out.height)
                r = 0;
            else if (r == 0 || r == SPNG_EOI)
                r = SPNG_EINTERNAL; // the rows and the header disagree
        } else {
            // Adam7 passes fill every row several times: the rows are looked at once all are in.
            r = spng_decode_image(c.ctx, pixels.data(), pixels.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
            for (int y = 0; r == 0 && y < out.height; ++y)
                rows.rowDone(static_cast<size_t>(y));
        }
    }
    if (r != 0) {
        pixels.clear();
        error = spng_strerror(r);
        return false;
    }
    out.opaque = rows.opaque();
    out.order = rows.order();
    return true;
}

} // namespace engine

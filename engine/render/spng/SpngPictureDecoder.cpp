#include "engine/render/spng/SpngPictureDecoder.h"

#include <spng.h>

namespace engine {

namespace {
// No chunk of a picture of ours comes near this; a bigger one is refused instead of buffered.
constexpr size_t kMaxChunkBytes = 16u << 20;
constexpr size_t kMaxChunkCacheBytes = 32u << 20;

struct Context {
    spng_ctx* ctx = spng_ctx_new(0);
    ~Context() { spng_ctx_free(ctx); }
};
} // namespace

bool SpngPictureDecoder::decodePng(const uint8_t* data, size_t size, int width, int height,
                                   std::vector<uint8_t>& rgba, std::string& error) const {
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
    if (r == 0 &&
        (ihdr.width != static_cast<uint32_t>(width) || ihdr.height != static_cast<uint32_t>(height))) {
        error = "the header changed between reads";
        return false;
    }
    size_t bytes = 0;
    if (r == 0) r = spng_decoded_image_size(c.ctx, SPNG_FMT_RGBA8, &bytes);
    if (r == 0 && bytes != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "unexpected decoded size";
        return false;
    }
    if (r == 0) {
        rgba.resize(bytes);
        r = spng_decode_image(c.ctx, rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    }
    if (r != 0) {
        rgba.clear();
        error = spng_strerror(r);
        return false;
    }
    return true;
}

} // namespace engine

#include "engine/render/PngEncoder.h"

#include "engine/core/Log.h"
#include "engine/render/PictureDecoder.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>

namespace engine {

namespace {

constexpr size_t kWindow = 32768;
constexpr int kHashBits = 15;
constexpr size_t kMaxMatch = 258;

constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

uint32_t reverseBits(uint32_t code, int length) {
    uint32_t r = 0;
    for (int i = 0; i < length; ++i)
        r |= ((code >> i) & 1u) << (length - 1 - i);
    return r;
}

// A symbol's bits as they go into the stream (already reversed), with their count.
struct Code {
    uint32_t bits;
    uint8_t length;
};

Code fixedLiteralCode(int symbol) {
    if (symbol < 144) return {reverseBits(0x30u + symbol, 8), 8};
    if (symbol < 256) return {reverseBits(0x190u + (symbol - 144), 9), 9};
    if (symbol < 280) return {reverseBits(static_cast<uint32_t>(symbol - 256), 7), 7};
    return {reverseBits(0xC0u + (symbol - 280), 8), 8};
}

// Everything the encoder looks up per symbol, made once.
struct Tables {
    std::array<Code, 256> literal{};
    std::array<Code, kMaxMatch + 1> length{};        // code and extra bits of a match length, 3..258
    std::array<uint8_t, kWindow + 1> distanceCode{}; // index into kDistanceBase of a distance, 1..32768
    std::array<Code, 30> distance{};
    Code endOfBlock{};
    std::array<uint32_t, 256> crc{};

    Tables() {
        for (int s = 0; s < 256; ++s)
            literal[s] = fixedLiteralCode(s);
        endOfBlock = fixedLiteralCode(256);
        for (size_t len = 3; len <= kMaxMatch; ++len) {
            size_t i = len == kMaxMatch ? 28 : 0;
            while (len != kMaxMatch && i + 1 < 28 && kLengthBase[i + 1] <= len)
                ++i;
            const Code c = fixedLiteralCode(257 + static_cast<int>(i));
            const uint32_t extra = static_cast<uint32_t>(len - kLengthBase[i]);
            length[len] = {c.bits | (extra << c.length), static_cast<uint8_t>(c.length + kLengthExtra[i])};
        }
        size_t code = 0;
        for (size_t d = 1; d <= kWindow; ++d) {
            while (code + 1 < kDistanceBase.size() && kDistanceBase[code + 1] <= d)
                ++code;
            distanceCode[d] = static_cast<uint8_t>(code);
        }
        for (int i = 0; i < 30; ++i)
            distance[i] = {reverseBits(static_cast<uint32_t>(i), 5), 5};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            crc[n] = c;
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// Least significant bit first, as DEFLATE packs them.
class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : out_(out), start_(out) {}
    void put(uint32_t bits, int count) {
        acc_ |= static_cast<uint64_t>(bits) << used_;
        used_ += count;
        if (used_ >= 32) {
            const uint32_t word = static_cast<uint32_t>(acc_);
            out_[0] = static_cast<uint8_t>(word);
            out_[1] = static_cast<uint8_t>(word >> 8);
            out_[2] = static_cast<uint8_t>(word >> 16);
            out_[3] = static_cast<uint8_t>(word >> 24);
            out_ += 4;
            acc_ >>= 32;
            used_ -= 32;
        }
    }
    // Pads to a whole byte; returns the bytes written.
    size_t finish() {
        while (used_ > 0) {
            *out_++ = static_cast<uint8_t>(acc_);
            acc_ >>= 8;
            used_ = used_ > 8 ? used_ - 8 : 0;
        }
        return static_cast<size_t>(out_ - start_);
    }

private:
    uint8_t* out_;
    uint8_t* start_;
    uint64_t acc_ = 0;
    int used_ = 0;
};

uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

size_t matchLength(const uint8_t* a, const uint8_t* b, size_t limit) {
    size_t n = 0;
    while (n + 8 <= limit) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) return n + static_cast<size_t>(__builtin_ctzll(x ^ y) / 8);
        n += 8;
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

uint32_t adler32(const uint8_t* data, size_t size) {
    uint32_t a = 1, b = 0;
    while (size > 0) {
        const size_t n = std::min<size_t>(size, 5552);
        for (size_t i = 0; i < n; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
        data += n;
        size -= n;
    }
    return (b << 16) | a;
}

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    const auto& table = tables().crc;
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    putBigEndian(out, static_cast<uint32_t>(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    putBigEndian(out, crc32(out.data() + typeAt, size + 4));
}

// Packs `data` as one block of fixed codes (the stream's last when `last`), matching only within
// it. A block that is not the last ends with an empty stored block, so the next one starts on a byte
// and blocks packed apart join into one stream. `out` holds at least packBound(size) bytes; returns
// the bytes written.
size_t packBlock(const uint8_t* data, size_t size, bool last, uint8_t* out) {
    const Tables& t = tables();
    BitWriter bits(out);
    bits.put(last ? 1 : 0, 1);
    bits.put(1, 2); // fixed Huffman codes

    std::vector<uint32_t> head(size_t{1} << kHashBits, 0); // position + 1 of the newest 4-byte run
    size_t i = 0;
    while (i + 4 <= size) {
        const uint32_t v = load32(data + i);
        const uint32_t h = (v * 2654435761u) >> (32 - kHashBits);
        const uint32_t candidate = head[h];
        head[h] = static_cast<uint32_t>(i + 1);
        if (candidate != 0) {
            const size_t from = candidate - 1;
            const size_t distance = i - from;
            if (distance <= kWindow && load32(data + from) == v) {
                const size_t limit = std::min(kMaxMatch, size - i);
                const size_t length = 4 + matchLength(data + from + 4, data + i + 4, limit - 4);
                const Code& lc = t.length[length];
                bits.put(lc.bits, lc.length);
                const uint8_t dc = t.distanceCode[distance];
                const Code& dcode = t.distance[dc];
                bits.put(dcode.bits | (static_cast<uint32_t>(distance - kDistanceBase[dc]) << 5),
                         5 + kDistanceExtra[dc]);
                i += length;
                continue;
            }
        }
        const Code& c = t.literal[data[i]];
        bits.put(c.bits, c.length);
        ++i;
    }
    for (; i < size; ++i)
        bits.put(t.literal[data[i]].bits, t.literal[data[i]].length);
    bits.put(t.endOfBlock.bits, t.endOfBlock.length);
    if (last) return bits.finish();
    bits.put(0, 3); // a stored block, not the last: its length starts on the next byte
    size_t n = bits.finish();
    const uint8_t empty[4] = {0x00, 0x00, 0xFF, 0xFF};
    std::memcpy(out + n, empty, sizeof empty);
    return n + sizeof empty;
}

// Fixed codes spend at most 9 bits on a byte; the empty stored block and the padding fit in the rest.
size_t packBound(size_t size) { return size + size / 8 + 64; }

constexpr uint8_t kZlibHeader[2] = {
    0x78, // deflate, 32 KiB window
    0x01, // fastest; (0x78 * 256 + 0x01) is a multiple of 31
};

// The Adler-32 of two pieces joined, from the sums of each and the second's length.
uint32_t adler32Join(uint32_t first, uint32_t second, size_t secondSize) {
    constexpr uint32_t kMod = 65521;
    const uint64_t n = secondSize % kMod;
    const uint64_t a1 = first & 0xFFFFu, b1 = first >> 16;
    const uint64_t a2 = second & 0xFFFFu, b2 = second >> 16;
    const uint64_t a = (a1 + a2 + kMod - 1) % kMod;
    const uint64_t b = (b1 + b2 + n * a1 + kMod - n) % kMod;
    return static_cast<uint32_t>((b << 16) | a);
}

} // namespace

std::vector<uint8_t> deflateFast(const uint8_t* data, size_t size) {
    // Left uninitialised: a frame packs to a tenth of the bound, and zeroing the rest cost more (in
    // page faults) than the packing itself.
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[2 + packBound(size)]);
    std::memcpy(buffer.get(), kZlibHeader, 2);
    const size_t packed = 2 + packBlock(data, size, true, buffer.get() + 2);
    std::vector<uint8_t> out;
    out.reserve(packed + 4);
    out.assign(buffer.get(), buffer.get() + packed);
    putBigEndian(out, adler32(data, size));
    return out;
}

namespace {

// A band of rows filtered and packed on its own: an IDAT chunk's data, the CRC of that chunk so far
// (type and data) and the Adler-32 of the filtered bytes.
struct Band {
    std::vector<uint8_t> data;
    uint32_t crc = 0;
    uint32_t adler = 1;
    size_t filteredSize = 0;
};

// Below this many filtered bytes a band is not worth a thread of its own.
constexpr size_t kMinBandBytes = size_t{256} << 10;
constexpr unsigned kMaxBands = 8;

// Red and Blue: the bytes of a source pixel that hold red and blue (green and alpha are at 1 and 3);
// fixed at compile time, so the filter loop stays as tight as for one layout.
template <int Red, int Blue>
void packBand(const uint8_t* pixels, int width, int firstRow, int rows, size_t pitch, size_t channels,
              bool first, bool last, Band& band) {
    static constexpr int order[4] = {Red, 1, Blue, 3};
    const size_t rowBytes = 1 + static_cast<size_t>(width) * channels;
    // Filter Sub on every row: each byte minus the same channel of the pixel to its left.
    const size_t size = rowBytes * static_cast<size_t>(rows);
    const std::unique_ptr<uint8_t[]> filtered(new uint8_t[size]);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* src = pixels + static_cast<size_t>(firstRow + y) * pitch;
        uint8_t* dst = filtered.get() + static_cast<size_t>(y) * rowBytes;
        *dst++ = 1;
        uint8_t prev[4] = {0, 0, 0, 0};
        for (int x = 0; x < width; ++x, src += 4, dst += channels) {
            for (size_t c = 0; c < channels; ++c) {
                const uint8_t v = src[order[c]];
                dst[c] = static_cast<uint8_t>(v - prev[c]);
                prev[c] = v;
            }
        }
    }
    // Left uninitialised, as in deflateFast.
    const size_t headerBytes = first ? 2 : 0;
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[headerBytes + packBound(size)]);
    if (first) std::memcpy(buffer.get(), kZlibHeader, 2);
    const size_t packed = headerBytes + packBlock(filtered.get(), size, last, buffer.get() + headerBytes);
    band.data.assign(buffer.get(), buffer.get() + packed);
    band.crc = crc32(band.data.data(), band.data.size(), crc32(reinterpret_cast<const uint8_t*>("IDAT"), 4));
    band.adler = adler32(filtered.get(), size);
    band.filteredSize = size;
}

template <int Red, int Blue>
std::vector<uint8_t> encode(const uint8_t* pixels, int width, int height, size_t pitch, bool withAlpha) {
    if (!pixels || width <= 0 || height <= 0) return {};
    const size_t channels = withAlpha ? 4 : 3;
    const size_t rowBytes = 1 + static_cast<size_t>(width) * channels;
    if (static_cast<size_t>(width) > (std::numeric_limits<uint32_t>::max() >> 3) ||
        static_cast<size_t>(height) > (size_t{1} << 31) / rowBytes)
        return {};

    // A frame is cut into bands of rows packed side by side, each an IDAT chunk of its own: the
    // rows and their filtering are the same as in one piece, only no match reaches across a band.
    // The split depends on the picture's size alone, so a picture always gives the same file.
    const size_t total = rowBytes * static_cast<size_t>(height);
    const size_t wanted = std::max<size_t>(1, std::min<size_t>(total / kMinBandBytes, kMaxBands));
    const int bands = static_cast<int>(std::min<size_t>(wanted, static_cast<size_t>(height)));
    std::vector<Band> packed(static_cast<size_t>(bands));
    std::vector<std::thread> helpers;
    auto run = [&](int k) {
        const int from = static_cast<int>(static_cast<int64_t>(height) * k / bands);
        const int to = static_cast<int>(static_cast<int64_t>(height) * (k + 1) / bands);
        packBand<Red, Blue>(pixels, width, from, to - from, pitch, channels, k == 0, k == bands - 1,
                            packed[static_cast<size_t>(k)]);
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (int k = 1; k < bands; ++k) {
        if (static_cast<unsigned>(k) < cores) helpers.emplace_back(run, k);
    }
    run(0);
    for (int k = static_cast<int>(helpers.size()) + 1; k < bands; ++k)
        run(k); // more bands than cores: the rest here
    for (std::thread& t : helpers)
        t.join();

    uint32_t adler = packed[0].adler;
    size_t idatBytes = 0;
    for (size_t k = 0; k < packed.size(); ++k) {
        if (k > 0) adler = adler32Join(adler, packed[k].adler, packed[k].filteredSize);
        idatBytes += packed[k].data.size() + 12;
    }
    uint8_t adlerBytes[4];
    for (int k = 0; k < 4; ++k)
        adlerBytes[k] = static_cast<uint8_t>(adler >> (24 - 8 * k));

    std::vector<uint8_t> png(std::begin(kPngSignature), std::end(kPngSignature));
    png.reserve(png.size() + idatBytes + 64);
    uint8_t header[13];
    for (int k = 0; k < 4; ++k) {
        header[k] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * k));
        header[4 + k] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * k));
    }
    header[8] = 8;                 // bits per channel
    header[9] = withAlpha ? 6 : 2; // RGBA or RGB
    header[10] = header[11] = header[12] = 0;
    putChunk(png, "IHDR", header, sizeof header);
    for (size_t k = 0; k < packed.size(); ++k) {
        // The stream's Adler-32 ends the last chunk.
        const Band& band = packed[k];
        const bool last = k + 1 == packed.size();
        putBigEndian(png, static_cast<uint32_t>(band.data.size() + (last ? 4 : 0)));
        png.insert(png.end(), {'I', 'D', 'A', 'T'});
        png.insert(png.end(), band.data.begin(), band.data.end());
        if (last) png.insert(png.end(), adlerBytes, adlerBytes + 4);
        putBigEndian(png, last ? crc32(adlerBytes, 4, band.crc) : band.crc);
    }
    putChunk(png, "IEND", nullptr, 0);
    return png;
}

} // namespace

std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height, bool withAlpha) {
    return encode<0, 2>(rgba, width, height, static_cast<size_t>(width > 0 ? width : 0) * 4, withAlpha);
}

std::vector<uint8_t> encodePngBgra(const uint8_t* bgra, int width, int height, size_t pitch, bool withAlpha) {
    if (width > 0 && pitch < static_cast<size_t>(width) * 4) return {};
    return encode<2, 0>(bgra, width, height, pitch, withAlpha);
}

bool savePngFile(const std::string& path, const uint8_t* rgba, int width, int height, bool withAlpha) {
    if (!rgba || width <= 0 || height <= 0 || path.empty()) {
        log("save png %s: nothing to save", path.c_str());
        return false;
    }
    const std::vector<uint8_t> png = encodePng(rgba, width, height, withAlpha);
    if (png.empty()) {
        log("save png %s: cannot encode a %d x %d picture", path.c_str(), width, height);
        return false;
    }
    if (!FileUtils::writeFileAtomically(path, png.data(), png.size())) {
        log("save png %s: cannot write the file", path.c_str());
        return false;
    }
    return true;
}

} // namespace engine

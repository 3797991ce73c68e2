#include "engine/particles/Inflate.h"

#include <array>
#include <cstring>

namespace engine {

bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0, pad = 0, symbols = 0;
    for (const char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+')
            v = 62;
        else if (ch == '/')
            v = 63;
        else if (ch == '=') {
            ++pad;
            ++symbols;
            continue;
        } else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t')
            continue;
        else
            return false;
        if (pad) return false;
        ++symbols;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return pad <= 2 && symbols % 4 == 0;
}

namespace {

class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // -1 past the end.
    int bits(int count) {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i) {
            if (pos_ >= size_) return -1;
            v |= static_cast<uint32_t>((data_[pos_] >> bit_) & 1u) << i;
            if (++bit_ == 8) {
                bit_ = 0;
                ++pos_;
            }
        }
        return static_cast<int>(v);
    }
    void alignToByte() {
        if (bit_) {
            bit_ = 0;
            ++pos_;
        }
    }
    size_t bytePos() const { return pos_; }
    void skipBytes(size_t n) { pos_ += n; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    int bit_ = 0;
};

// Canonical Huffman code: counts per length and symbols in code order.
struct Huffman {
    std::array<uint16_t, 16> counts{};
    std::array<uint16_t, 320> symbols{};

    bool build(const uint8_t* lengths, int n) {
        counts.fill(0);
        for (int i = 0; i < n; ++i)
            ++counts[lengths[i]];
        counts[0] = 0;
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left <<= 1;
            left -= counts[len];
            if (left < 0) return false;
        }
        std::array<uint16_t, 16> offs{};
        for (int len = 1; len < 15; ++len)
            offs[len + 1] = static_cast<uint16_t>(offs[len] + counts[len]);
        for (int i = 0; i < n; ++i)
            if (lengths[i]) symbols[offs[lengths[i]]++] = static_cast<uint16_t>(i);
        return true;
    }

    int decode(BitReader& in) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            const int b = in.bits(1);
            if (b < 0) return -1;
            code |= b;
            const int count = counts[len];
            if (code - count < first) return symbols[index + (code - first)];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        return -1;
    }
};

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

bool inflateBlock(BitReader& in, const Huffman& lit, const Huffman& dist, std::vector<uint8_t>& out,
                  size_t maxOutput) {
    for (;;) {
        const int sym = lit.decode(in);
        if (sym < 0) return false;
        if (sym < 256) {
            if (out.size() >= maxOutput) return false;
            out.push_back(static_cast<uint8_t>(sym));
        } else if (sym == 256) {
            return true;
        } else {
            const int li = sym - 257;
            if (li >= 29) return false;
            const int le = in.bits(kLengthExtra[li]);
            if (le < 0) return false;
            const size_t length = kLengthBase[li] + static_cast<size_t>(le);
            const int di = dist.decode(in);
            if (di < 0 || di >= 30) return false;
            const int de = in.bits(kDistExtra[di]);
            if (de < 0) return false;
            const size_t distance = kDistBase[di] + static_cast<size_t>(de);
            if (distance > out.size() || out.size() + length > maxOutput) return false;
            const size_t from = out.size() - distance;
            for (size_t i = 0; i < length; ++i)
                out.push_back(out[from + i]);
        }
    }
}

bool inflateRaw(BitReader& in, std::vector<uint8_t>& out, size_t maxOutput) {
    for (;;) {
        const int last = in.bits(1);
        const int type = in.bits(2);
        if (last < 0 || type < 0) return false;
        if (type == 0) {
            in.alignToByte();
            const size_t p = in.bytePos();
            if (p + 4 > in.size()) return false;
            const uint8_t* d = in.data() + p;
            const unsigned len = d[0] | (d[1] << 8), nlen = d[2] | (d[3] << 8);
            if ((len ^ 0xFFFFu) != nlen || p + 4 + len > in.size() || out.size() + len > maxOutput)
                return false;
            out.insert(out.end(), d + 4, d + 4 + len);
            in.skipBytes(4 + len);
        } else if (type == 1) {
            static Huffman fixedLit, fixedDist;
            static bool built = false;
            if (!built) {
                uint8_t lengths[288];
                for (int i = 0; i < 144; ++i)
                    lengths[i] = 8;
                for (int i = 144; i < 256; ++i)
                    lengths[i] = 9;
                for (int i = 256; i < 280; ++i)
                    lengths[i] = 7;
                for (int i = 280; i < 288; ++i)
                    lengths[i] = 8;
                fixedLit.build(lengths, 288);
                uint8_t d[30];
                std::memset(d, 5, sizeof d);
                fixedDist.build(d, 30);
                built = true;
            }
            if (!inflateBlock(in, fixedLit, fixedDist, out, maxOutput)) return false;
        } else if (type == 2) {
            const int hlit = in.bits(5), hdist = in.bits(5), hclen = in.bits(4);
            if (hlit < 0 || hdist < 0 || hclen < 0) return false;
            const int nlit = hlit + 257, ndist = hdist + 1, ncode = hclen + 4;
            if (nlit > 286 || ndist > 30) return false;
            static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                   11, 4,  12, 3, 13, 2, 14, 1, 15};
            uint8_t codeLengths[19] = {};
            for (int i = 0; i < ncode; ++i) {
                const int v = in.bits(3);
                if (v < 0) return false;
                codeLengths[kOrder[i]] = static_cast<uint8_t>(v);
            }
            Huffman codes;
            if (!codes.build(codeLengths, 19)) return false;
            uint8_t lengths[320] = {};
            int n = 0;
            while (n < nlit + ndist) {
                const int sym = codes.decode(in);
                if (sym < 0) return false;
                if (sym < 16) {
                    lengths[n++] = static_cast<uint8_t>(sym);
                    continue;
                }
                int repeat = 0;
                uint8_t value = 0;
                if (sym == 16) {
                    if (n == 0) return false;
                    value = lengths[n - 1];
                    const int r = in.bits(2);
                    if (r < 0) return false;
                    repeat = 3 + r;
                } else if (sym == 17) {
                    const int r = in.bits(3);
                    if (r < 0) return false;
                    repeat = 3 + r;
                } else {
                    const int r = in.bits(7);
                    if (r < 0) return false;
                    repeat = 11 + r;
                }
                if (n + repeat > nlit + ndist) return false;
                while (repeat--)
                    lengths[n++] = value;
            }
            if (lengths[256] == 0) return false;
            Huffman lit, dist;
            if (!lit.build(lengths, nlit) || !dist.build(lengths + nlit, ndist)) return false;
            if (!inflateBlock(in, lit, dist, out, maxOutput)) return false;
        } else {
            return false;
        }
        if (last) return true;
    }
}

} // namespace

bool inflateWrapped(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t maxOutput) {
    out.clear();
    if (!data || size < 2) return false;
    size_t start = 0;
    if (data[0] == 0x1F && data[1] == 0x8B) {
        // gzip: fixed header, then optional extra, name, comment and header crc.
        if (size < 18 || data[2] != 8) return false;
        const uint8_t flags = data[3];
        size_t p = 10;
        if (flags & 4) {
            if (p + 2 > size) return false;
            p += 2 + (data[p] | (data[p + 1] << 8));
        }
        for (const uint8_t bit : {uint8_t(8), uint8_t(16)})
            if (flags & bit) {
                while (p < size && data[p])
                    ++p;
                ++p;
            }
        if (flags & 2) p += 2;
        if (p >= size) return false;
        start = p;
    } else if ((data[0] & 0x0F) == 8 && ((data[0] << 8) | data[1]) % 31 == 0 && !(data[1] & 0x20)) {
        start = 2;
    } else {
        return false;
    }
    BitReader in(data + start, size - start);
    return inflateRaw(in, out, maxOutput);
}

} // namespace engine

#include "engine/audio/Mp3Length.h"

namespace engine {

namespace {

struct FrameHeader {
    int version = 0; // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
    bool crc = false;
    bool mono = false;
    int sampleRate = 0;
    int samplesPerFrame = 0;
    size_t length = 0;
};

// Parses the 4-byte header at p; only layer III headers with a usable bitrate and rate are taken.
std::optional<FrameHeader> parseHeader(const uint8_t* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static constexpr int kBitrateV1[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                           112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int kBitrateV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static constexpr int kRateV1[3] = {44100, 48000, 32000};
    FrameHeader h;
    h.version = versionBits == 3 ? 1 : (versionBits == 2 ? 2 : 25);
    h.crc = (p[1] & 1) == 0;
    h.mono = (p[3] >> 6) == 3;
    const int divisor = h.version == 1 ? 1 : (h.version == 2 ? 2 : 4);
    h.sampleRate = kRateV1[rateIndex] / divisor;
    h.samplesPerFrame = h.version == 1 ? 1152 : 576;
    const int kbps = (h.version == 1 ? kBitrateV1 : kBitrateV2)[bitrateIndex];
    const int padding = (p[2] >> 1) & 1;
    // Bytes per frame = samples / 8 * bitrate / rate, plus the padding byte.
    h.length = static_cast<size_t>(h.samplesPerFrame / 8 * kbps * 1000 / h.sampleRate + padding);
    return h;
}

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Bytes of an ID3v2 tag at the start, 0 when there is none.
size_t id3v2Size(const uint8_t* data, size_t size) {
    if (size < 10 || data[0] != 'I' || data[1] != 'D' || data[2] != '3') return 0;
    if ((data[6] | data[7] | data[8] | data[9]) & 0x80) return 0;
    size_t tag = 10 + ((size_t(data[6]) << 21) | (size_t(data[7]) << 14) | (size_t(data[8]) << 7) | data[9]);
    if (data[5] & 0x10) tag += 10; // footer
    return tag;
}

// Frame count (and LAME delay + padding) from a Xing/Info frame; empty when the frame has none.
std::optional<double> xingLength(const uint8_t* frame, size_t available, const FrameHeader& h) {
    // The tag follows the side information: 32/17 bytes for MPEG-1 stereo/mono, 17/9 otherwise.
    const size_t side = h.version == 1 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
    const size_t at = 4 + (h.crc ? 2 : 0) + side;
    const size_t end = h.length < available ? h.length : available;
    if (at + 8 > end) return std::nullopt;
    const uint8_t* x = frame + at;
    const bool xing = x[0] == 'X' && x[1] == 'i' && x[2] == 'n' && x[3] == 'g';
    const bool info = x[0] == 'I' && x[1] == 'n' && x[2] == 'f' && x[3] == 'o';
    if (!xing && !info) return std::nullopt;
    const uint32_t flags = bigEndian32(x + 4);
    if (!(flags & 1) || at + 12 > end) return std::nullopt;
    const double frames = bigEndian32(x + 8);
    double samples = frames * h.samplesPerFrame;
    size_t lame = at + 8 + 4 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    if (lame + 24 <= end && frame[lame] == 'L' && frame[lame + 1] == 'A' && frame[lame + 2] == 'M' &&
        frame[lame + 3] == 'E') {
        const uint8_t* d = frame + lame + 21;
        const int delay = (d[0] << 4) | (d[1] >> 4);
        const int padding = ((d[1] & 0x0F) << 8) | d[2];
        if (delay + padding < samples) samples -= delay + padding;
    }
    return samples / h.sampleRate;
}

} // namespace

std::optional<double> mp3Length(const uint8_t* data, size_t size) {
    // A header counts where it is expected, or after junk only when another header follows it (or
    // the data ends), so stray sync bytes in other data are not taken for frames.
    auto confirmedAt = [&](size_t pos) -> std::optional<FrameHeader> {
        auto h = parseHeader(data + pos);
        if (!h) return std::nullopt;
        const size_t next = pos + h->length;
        if (next == size || (next + 4 <= size && parseHeader(data + next))) return h;
        return std::nullopt;
    };
    size_t pos = id3v2Size(data, size);
    std::optional<FrameHeader> first;
    while (pos + 4 <= size && !(first = confirmedAt(pos)))
        ++pos;
    if (!first) return std::nullopt;
    if (auto fromTag = xingLength(data + pos, size - pos, *first)) return fromTag;

    double seconds = 0;
    bool inStep = true;
    while (pos + 4 <= size) {
        auto h = inStep ? parseHeader(data + pos) : confirmedAt(pos);
        if (!h) {
            inStep = false;
            ++pos;
            continue;
        }
        if (pos + h->length > size) break; // cut-off last frame
        seconds += static_cast<double>(h->samplesPerFrame) / h->sampleRate;
        pos += h->length;
        inStep = true;
    }
    return seconds;
}

} // namespace engine

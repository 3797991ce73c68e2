#include "engine/render/sdl/LinearStretch.h"

#include <cstring>
#include <vector>

namespace engine {

namespace {

constexpr uint32_t kLanes = 0x00FF00FF; // two bytes of a pixel, each in a 16-bit lane
constexpr uint32_t kOne = 128;          // a whole weight (7 bits)

// One axis of the stretch: the source position of output pixel i is start + i * step (16.16), except
// for the first `before` pixels (left of the first source centre) and the last `after` (right of the
// last but one), which take the edge.
struct Axis {
    int start = 0, step = 0, before = 0, after = 0;
};

Axis scaleAxis(int srcN, int dstN) {
    Axis a;
    a.step = static_cast<int>((static_cast<uint32_t>(srcN) << 16) / static_cast<uint32_t>(dstN));
    a.start = static_cast<int>((static_cast<int64_t>(a.step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    int fp = a.start;
    for (int i = 0; i < dstN; ++i, fp += a.step) {
        if (fp < 0)
            ++a.before;
        else if (static_cast<int>(static_cast<uint32_t>(fp) >> 16) > srcN - 2)
            ++a.after;
    }
    return a;
}

// Output pixel i of an axis: the source pixel on its left (or above) and the weight of the next one.
struct Tap {
    int index;
    int weight;
};

Tap tapAt(const Axis& a, int i, int srcN, int dstN) {
    if (i < a.before) return {0, 0};
    if (i > dstN - 1 - a.after) return {srcN - 2, kOne};
    const int fp = a.start + i * a.step;
    return {static_cast<int>(static_cast<uint32_t>(fp) >> 16),
            static_cast<int>((static_cast<uint32_t>(fp) >> 9) & 127)};
}

// Two bytes of a pixel, each in a 16-bit lane, filtered down a column at full precision (14 bits).
inline uint32_t downLanes(uint32_t top, uint32_t bottom, uint32_t weightBottom) {
    return top * (kOne - weightBottom) + bottom * weightBottom;
}

// Two such lanes spread to 32-bit lanes, for the filter across.
inline uint64_t spread(uint32_t lanes) {
    return (lanes & 0xFFFF) | (static_cast<uint64_t>(lanes >> 16) << 32);
}

// Filtered across, back to 8 bits a byte: the two bytes at bits 0 and 32.
inline uint64_t acrossLanes(uint64_t left, uint64_t right, uint64_t weightRight) {
    return ((left * (kOne - weightRight) + right * weightRight) >> 14) & 0x000000FF000000FFull;
}

} // namespace

bool stretchLinearWindow(const uint8_t* src, int srcW, int srcH, int srcPitch, int dstW, int dstH, int winX,
                         int winY, int winW, int winH, uint8_t* out, int outPitch) {
    if (!src || !out || srcW < 2 || srcH < 2 || dstW <= 0 || dstH <= 0 || winW <= 0 || winH <= 0 ||
        winX < 0 || winY < 0 || winX + winW > dstW || winY + winH > dstH)
        return false;
    const Axis across = scaleAxis(srcW, dstW), down = scaleAxis(srcH, dstH);
    std::vector<Tap> columns(static_cast<size_t>(winW));
    for (int j = 0; j < winW; ++j)
        columns[static_cast<size_t>(j)] = tapAt(across, winX + j, srcW, dstW);
    // The source columns the window reads, filtered down each row first.
    const int first = columns.front().index, last = columns.back().index + 1;
    const size_t span = static_cast<size_t>(last - first + 1);
    std::vector<uint64_t> even(span), odd(span); // bytes 0 and 2, bytes 1 and 3
    for (int i = 0; i < winH; ++i) {
        const int y = winY + i;
        const bool edge = y < down.before || y > dstH - 1 - down.after;
        const Tap row = edge ? Tap{y < down.before ? 0 : srcH - 1, 0} : tapAt(down, y, srcH, dstH);
        const uint8_t* top = src + static_cast<size_t>(row.index) * static_cast<size_t>(srcPitch);
        const uint8_t* bottom = edge ? top : top + srcPitch;
        const auto weight = static_cast<uint32_t>(row.weight);
        for (size_t c = 0; c < span; ++c) {
            uint32_t p0, p1;
            std::memcpy(&p0, top + 4 * (static_cast<size_t>(first) + c), 4);
            std::memcpy(&p1, bottom + 4 * (static_cast<size_t>(first) + c), 4);
            even[c] = spread(downLanes(p0 & kLanes, p1 & kLanes, weight));
            odd[c] = spread(downLanes((p0 >> 8) & kLanes, (p1 >> 8) & kLanes, weight));
        }
        uint8_t* o = out + static_cast<size_t>(i) * static_cast<size_t>(outPitch);
        for (int j = 0; j < winW; ++j) {
            const Tap t = columns[static_cast<size_t>(j)];
            const size_t c = static_cast<size_t>(t.index - first);
            const auto w = static_cast<uint64_t>(t.weight);
            const uint64_t e = acrossLanes(even[c], even[c + 1], w), d = acrossLanes(odd[c], odd[c + 1], w);
            const auto p = static_cast<uint32_t>((e & 0xFF) | ((e >> 16) & 0xFF0000) | ((d & 0xFF) << 8) |
                                                 ((d >> 8) & 0xFF000000));
            std::memcpy(o + 4 * j, &p, 4);
        }
    }
    return true;
}

} // namespace engine

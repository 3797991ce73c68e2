#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace engine {

// Playing time in seconds of an MPEG-1/2/2.5 layer III stream, read from its frame headers: the
// Xing/Info frame count when the first frame carries one (less the encoder's delay and padding from
// a LAME tag), else the sum over all frames. Empty when the data holds no layer III stream.
std::optional<double> mp3Length(const uint8_t* data, size_t size);

} // namespace engine

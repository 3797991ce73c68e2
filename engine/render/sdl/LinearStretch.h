#pragma once
#include <cstdint>

namespace engine {

// A window of a picture stretched with bilinear filtering, pixel for pixel what SDL_SoftStretchLinear
// makes of the whole picture on a processor with SSE2 or NEON: 16.16 fixed-point source positions
// centred on the pixels, 7-bit weights down and across with one rounding down at the end, edge rows
// and columns clamped. (SDL's plain C stretch rounds after each direction; callers compare first.) The
// picture (srcW x srcH, 4 bytes a pixel, srcPitch bytes a row) is stretched to dstW x dstH; only the window
// at (winX, winY), winW x winH, inside that, is written to out (outPitch bytes a row). Each byte of a pixel
// is filtered on its own, so the channel order does not matter. Needs srcW and srcH of 2 or more; false
// (nothing written) otherwise.
bool stretchLinearWindow(const uint8_t* src, int srcW, int srcH, int srcPitch, int dstW, int dstH, int winX,
                         int winY, int winW, int winH, uint8_t* out, int outPitch);

} // namespace engine

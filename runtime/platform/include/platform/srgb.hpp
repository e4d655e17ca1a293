#pragma once
// The sRGB transfer curves between sRGB-encoded colour values and linear light, with the IEC
// 61966-2-1 constants in single precision. The canvas's blend and the terrain's light texels both go
// through these. They are compiled once, without fused multiply-adds, so every caller gets the same
// bits whatever its own flags.
//
// The one place the forms in use differ: the linear segment of encode. The standard's form takes it
// for linear <= 0.0031308, the canvas's rule for linear < 0.0031308, and encode here follows the
// canvas. They part only at the cut-off float itself (0.00313080009), where the segment gives
// 0.0404499359 and the curve 0.0404499099; both are byte 10 (x 255 = 10.3147), so no byte written
// anywhere depends on the choice.

#include <cstdint>

namespace platform {

// Encoded byte to linear: c = byte / 255; c <= 0.04045 gives c / 12.92, else ((c + 0.055) / 1.055)^2.4.
float srgb_decode(uint8_t byte);

// Linear to encoded: linear < 0.0031308 gives linear * 12.92, else 1.055 * linear^0.41666666 - 0.055.
float srgb_encode(float linear);

}  // namespace platform

/*
 * Turns float channels into bytes, clamping first so the result fits: 0.5 becomes 127.5 and rounds
 * to 128.
 */
#include "Platform/Math/Color.h"

#include <cmath>

namespace {

std::uint8_t ToByte(float channel) {
    float clamped = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

}  // namespace

Color32 Color32::FromColor(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

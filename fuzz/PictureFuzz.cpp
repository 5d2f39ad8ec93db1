// The picture decoder on any bytes (PNG, JPEG, WebP, BMP, GIF, PNM), with small limits so that
// a run stays fast: every refusal must come back as a reason, never a crash or a hang.
#include "Platform/Rendering/PictureDecoder.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PictureLimits limits{.maxPixels = 1u << 20, .maxDecodeBytes = 32u << 20, .maxJpegScans = 64};
    Result<DecodedPicture> picture = DecodePicture(std::span(data, size), limits);
    if (picture && picture->pixels.size() != static_cast<std::size_t>(picture->width) * picture->height)
        __builtin_trap();
    return 0;
}

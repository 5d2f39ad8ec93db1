/*
 * Draws a QR code as pixels: the encoder gives a square matrix of modules, each dark one is
 * painted as a block into an all-white buffer, and that buffer is encoded as PNG bytes.
 */
#include "Lms/QrCodeImage.h"

#include "Platform/Qr/QrEncoder.h"
#include "Platform/Rendering/PictureDecoder.h"

#include <vector>

namespace Lms {

std::string QrCodePng(std::string_view text, int scale) {
    constexpr int kQuietZone = 4;
    if (scale < 1)
        scale = 1;
    const BitMatrix modules = QrEncoder::Encode(text, QrErrorCorrection::L);  // one pixel per module
    if (modules.empty())
        return {};  // too long for a QR code
    // The quiet zone counts twice, once per side: 21 modules at scale 6 give (21 + 8) * 6 = 174
    // pixels.
    int size = (modules.width() + 2 * kQuietZone) * scale;
    if (modules.width() <= 0 || modules.height() != modules.width())
        return {};
    const Color32 white(255, 255, 255, 255), black(0, 0, 0, 255);
    std::vector<Color32> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), white);
    for (int y = 0; y < modules.height(); ++y) {
        for (int x = 0; x < modules.width(); ++x) {
            if (!modules.get(x, y))
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                // Module row 0 starts below the quiet zone, at pixel row 24 for scale 6.
                Color32* row = pixels.data() + static_cast<std::size_t>((kQuietZone + y) * scale + dy) * size;
                for (int dx = 0; dx < scale; ++dx)
                    row[(kQuietZone + x) * scale + dx] = black;
            }
        }
    }
    const std::vector<std::uint8_t> png = EncodePng(DecodedPicture{size, size, std::move(pixels)});
    return std::string(png.begin(), png.end());
}

}  // namespace Lms

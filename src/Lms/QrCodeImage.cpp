/*
 * Draws a QR code as a PNG held in memory. ZXing lays out the modules at one pixel each, then the
 * code enlarges them into a white square, adds the quiet zone itself and hands the pixels to
 * EncodePng.
 */
#include "Lms/QrCodeImage.h"

#include "Platform/Rendering/PictureDecoder.h"

// Has to stand before the ZXing headers, since a macro has no effect on headers already read.
#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <exception>
#include <vector>

namespace Lms {

std::string QrCodePng(std::string_view text, int scale) {
    constexpr int kQuietZone = 4;
    if (scale < 1)
        scale = 1;
    ZXing::BitMatrix modules;
    try {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
        // No margin from the library, or the quiet zone would be counted twice.
        writer.setEncoding(ZXing::CharacterSet::UTF8).setMargin(0);
        modules = writer.encode(std::string(text), 0, 0);  // one pixel per module
    } catch (const std::exception&) {
        return {};  // too long for a QR code
    }
    // The smallest QR code has 21 modules a side: at scale 6 that is (21 + 8) * 6 = 174 pixels.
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
                // At scale 6 module row 0 starts at pixel row 4 * 6 = 24 and covers rows 24 to 29;
                // columns follow the same rule.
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

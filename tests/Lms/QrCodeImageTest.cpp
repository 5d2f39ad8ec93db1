/*
 * Draws texts as QR code pictures and reads them back with an independent decoder, so the tests
 * check what a scanner would see and not the PNG's exact bytes.
 */
#include "Lms/QrCodeImage.h"

// Has to stand before the ZXing header, which reads it when included.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

/// Decodes the QR code of a PNG picture; empty when there is none.
std::string DecodePng(const std::string& png, int* width = nullptr) {
    int w = 0, h = 0, channels = 0;
    // Asking for one channel gives w * h grey bytes, the layout that ImageFormat::Lum describes;
    // the deleter hands the buffer back to stb.
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()), &w, &h,
                              &channels, 1),
        stbi_image_free);
    if (!pixels)
        return {};
    if (width)
        *width = w;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    ZXing::Result result = ZXing::ReadBarcode({pixels.get(), w, h, ZXing::ImageFormat::Lum}, hints);
    return result.isValid() ? result.text() : std::string();
}

TEST(QrCodeImageTest, PngHoldsTheTextAtTheAskedScale) {
    const std::string kTexts[] = {
        "http://127.0.0.1:8080?qrlogin=3f2a9c0d4b1e8f7a6c5d2e1b0a9f8e7d&userid=5&scoid=7"
        "&linktoactivity=http://127.0.0.1:8080/mod/tamberol/resource.php?id=42",
        "Scénario démo — ça marche",
        "x",
    };
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text);
        std::string png = Lms::QrCodePng(text);
        ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(DecodePng(png), text);
    }
    // The same text gives the same number of modules, so going from scale 2 to 6 must triple the
    // width exactly.
    int small = 0, large = 0;
    DecodePng(Lms::QrCodePng("x", 2), &small);
    DecodePng(Lms::QrCodePng("x", 6), &large);
    EXPECT_EQ(large, small * 3);
}

TEST(QrCodeImageTest, TextTooLongForAQrCodeGivesNoPicture) {
    // Lower-case letters need byte mode, where the largest QR code holds 2953 bytes.
    EXPECT_EQ(Lms::QrCodePng(std::string(8000, 'a')), "");
}

}  // namespace

#include "Lms/QrCodeImage.h"

#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC  // private to this file: another user of stb in the program cannot clash
#include <stb/stb_image_write.h>

#include <exception>
#include <vector>

namespace Lms {

namespace {

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

std::string QrCodePng(std::string_view text, int scale) {
    constexpr int kQuietZone = 4;
    if (scale < 1)
        scale = 1;
    ZXing::BitMatrix modules;
    try {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
        writer.setEncoding(ZXing::CharacterSet::UTF8).setMargin(0);
        modules = writer.encode(std::string(text), 0, 0);  // one pixel per module
    } catch (const std::exception&) {
        return {};  // too long for a QR code
    }
    int size = (modules.width() + 2 * kQuietZone) * scale;
    if (modules.width() <= 0 || modules.height() != modules.width())
        return {};
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 255);
    for (int y = 0; y < modules.height(); ++y) {
        for (int x = 0; x < modules.width(); ++x) {
            if (!modules.get(x, y))
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                unsigned char* row = pixels.data() + static_cast<std::size_t>((kQuietZone + y) * scale + dy) * size;
                for (int dx = 0; dx < scale; ++dx)
                    row[(kQuietZone + x) * scale + dx] = 0;
            }
        }
    }
    std::string png;
    if (!stbi_write_png_to_func(AppendBytes, &png, size, size, 1, pixels.data(), size))
        return {};
    return png;
}

}  // namespace Lms

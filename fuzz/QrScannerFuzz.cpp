// The scan entry on any small picture: two bytes give its size, the rest its grey levels; and
// the thorough scan's look for finder patterns on the same picture cut at mid-grey.
#include "Platform/Qr/BitMatrix.h"
#include "QrScan/FinderCandidates.h"
#include "QrScan/QrScanner.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const int width = 1 + data[0] % 96;
    const int height = 1 + data[1] % 96;
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint8_t grey = 2 + i < size ? data[2 + i] : 255;
        pixels[i] = Color32(grey, grey, grey, 255);
    }
    (void)QrScan::QrScanner::Scan(pixels, width, height, (data[0] & 0x80) != 0);
    BitMatrix matrix(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            matrix.set(x, y, pixels[static_cast<std::size_t>(y) * width + x].r < 128);
    (void)QrScan::FinderCandidates::Any(matrix, (data[1] & 0x80) != 0);
    return 0;
}

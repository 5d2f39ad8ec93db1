#include "QrScan/Sampler.h"

#include "Platform/Qr/BitMatrix.h"
#include "QrScan/PixelIndex.h"

namespace QrScan {

Sampler::Sampler(const BitMatrix& imageValue, const BitMatrix& paramValue, const MappingFunction& mappingValue)
    : image(imageValue), param(paramValue), mapping(mappingValue), qrWidth(paramValue.width()) {}

std::vector<Sample> Sampler::GetSamples(int max) {
    _capacity = max > 0 ? static_cast<std::size_t>(max / 4) : 0;
    std::vector<Sample> topLeft, bottomLeft, alignment, topRight;
    const int w = qrWidth;

    TrySample(3, 3, 2, topLeft);
    TrySample(w - 4, 3, 2, topRight);
    TrySample(3, w - 4, 2, bottomLeft);
    TrySample(w - 7, w - 7, 2, alignment);
    if (w >= 2) {
        // Each region column by column from its outer corner towards the symbol's centre.
        for (int i = 0; i < w / 2; ++i)
            for (int j = 0; j < w / 2; ++j) {
                TrySample(i, j, 1, topLeft);
                TrySample(w - 1 - i, j, 1, topRight);
                TrySample(i, w - 1 - j, 1, bottomLeft);
                TrySample(w - 1 - i, w - 1 - j, 1, alignment);
            }
    }

    std::vector<Sample> samples = std::move(topLeft);
    samples.insert(samples.end(), bottomLeft.begin(), bottomLeft.end());
    samples.insert(samples.end(), alignment.begin(), alignment.end());
    samples.insert(samples.end(), topRight.begin(), topRight.end());
    return samples;
}

bool Sampler::ModuleIsBlack(int x, int y) const {
    if (x < 0 || y < 0 || x >= param.width() || y >= param.height())
        return false;
    return param.get(x, y);
}

bool Sampler::ImageIsBlack(int x, int y) const {
    // Beyond every edge of the picture lies white, as beyond its right edge: a search that
    // runs off the picture ends there instead of ending the scan.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return false;
    return image.get(x, y);
}

bool Sampler::TrySample(int x, int y, int width, std::vector<Sample>& samples) {
    if (samples.size() >= _capacity)
        return false;

    const int w = qrWidth;
    const bool white = !ModuleIsBlack(x, y);
    bool neighbourIsBlack = false;
    if (y - width >= 0)
        neighbourIsBlack = ModuleIsBlack(x, y - width);
    else if (white || x + width < w)
        neighbourIsBlack = ModuleIsBlack(x + width, y);
    else if (y + width < w)
        neighbourIsBlack = ModuleIsBlack(x, y + width);
    else if (x - width >= 0)
        neighbourIsBlack = ModuleIsBlack(x - width, y);
    if (neighbourIsBlack)
        return false;

    const Point p = mapping({x + 0.5, y + 0.5});
    const Point q = mapping({x + width + 0.5, y + width + 0.5});
    const int dist = PixelIndex(Point::Distance(p, q));  // the pixel length of `width` module diagonals
    const int px = PixelIndex(p.x);
    const int py = PixelIndex(p.y);
    const bool colour = ImageIsBlack(px, py);
    int cx = px;
    int cy = py;

    // The first pixel of another colour within `dist` pixels, or the pixel `dist` away. The
    // searches stay on row py and column px; only their start moves.
    auto edge = [&](auto read, int start, int step) {
        for (int k = 0; k < dist; ++k)
            if (read(start + step * k) != colour)
                return start + step * k;
        return start + step * dist;
    };
    auto onRow = [&](int column) { return ImageIsBlack(column, py); };
    auto onColumn = [&](int row) { return ImageIsBlack(px, row); };
    for (int i = 0; i < iterations; ++i) {
        const int left = edge(onRow, cx, -1);
        const int right = edge(onRow, cx, 1);
        const int top = edge(onColumn, cy, -1);
        const int bottom = edge(onColumn, cy, 1);
        cx = (left + right) / 2;
        cy = (top + bottom) / 2;
    }

    samples.emplace_back(Point(cx, cy), Point(x + 0.5, y + 0.5));
    return true;
}

}  // namespace QrScan

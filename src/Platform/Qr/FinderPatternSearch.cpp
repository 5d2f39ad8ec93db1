#include "Platform/Qr/FinderPatternSearch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kRowStep = 3;

/// True when five run lengths read 1:1:3:1:1, each within half a module of the ratio.
bool HasFinderRatio(const int (&runs)[5]) {
    const int total = runs[0] + runs[1] + runs[2] + runs[3] + runs[4];
    if (total < 7)
        return false;
    // In sevenths of a pixel: a module is `total`, half a module total / 2.
    const int module = total;
    const int tolerance = total / 2;
    return std::abs(7 * runs[0] - module) < tolerance && std::abs(7 * runs[1] - module) < tolerance &&
           std::abs(7 * runs[2] - 3 * module) < 3 * tolerance && std::abs(7 * runs[3] - module) < tolerance &&
           std::abs(7 * runs[4] - module) < tolerance;
}

/// The number of pixels of `black` colour from row y + step, y + 2·step … in column x, up
/// to the first pixel of the other colour or the edge of the picture.
int ColumnRun(const BitMatrix& matrix, int x, int y, int step, bool black) {
    const std::uint8_t colour = black ? BitMatrix::Black : BitMatrix::White;
    const std::uint8_t* column = matrix.data() + x;
    const int width = matrix.width();
    int length = 0;
    for (int row = y + step; row >= 0 && row < matrix.height(); row += step, ++length)
        if (column[static_cast<std::size_t>(row) * width] != colour)
            break;
    return length;
}

/// The finder pattern's centre row and height in modules along column x through the black
/// pixel (x, y), when the column reads 1:1:3:1:1 there.
bool ConfirmInColumn(const BitMatrix& matrix, int x, int y, float& centreY, float& moduleSize) {
    const int coreUp = ColumnRun(matrix, x, y, -1, true);
    const int coreDown = ColumnRun(matrix, x, y, 1, true);
    const int top = y - coreUp;
    const int bottom = y + coreDown;
    const int whiteUp = ColumnRun(matrix, x, top, -1, false);
    const int whiteDown = ColumnRun(matrix, x, bottom, 1, false);
    const int blackUp = ColumnRun(matrix, x, top - whiteUp, -1, true);
    const int blackDown = ColumnRun(matrix, x, bottom + whiteDown, 1, true);
    const int runs[5] = {blackUp, whiteUp, coreUp + coreDown + 1, whiteDown, blackDown};
    if (!HasFinderRatio(runs))
        return false;
    centreY = 0.5f * (top + bottom + 1);
    moduleSize = (blackUp + whiteUp + runs[2] + whiteDown + blackDown) / 7.0f;
    return true;
}

/// The first column from x on whose pixel is not `colour`, or `width`; eight pixels at a time
/// through the long runs of plain ground.
int RunEnd(const std::uint8_t* row, int x, int width, std::uint8_t colour) {
    const std::uint64_t plain = colour * 0x0101010101010101ull;
    for (std::uint64_t eight; x + 8 <= width; x += 8) {
        std::memcpy(&eight, row + x, sizeof eight);
        if (eight != plain)
            break;
    }
    while (x < width && row[x] == colour)
        ++x;
    return x;
}

void Merge(std::vector<FinderCandidate>& candidates, std::vector<int>& counts, FinderCandidate found) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        FinderCandidate& c = candidates[i];
        const float reach = 2.0f * std::max(c.moduleSize, found.moduleSize);
        if (std::fabs(c.x - found.x) <= reach && std::fabs(c.y - found.y) <= reach) {
            const float n = static_cast<float>(counts[i]);
            c.x = (c.x * n + found.x) / (n + 1.0f);
            c.y = (c.y * n + found.y) / (n + 1.0f);
            c.moduleSize = (c.moduleSize * n + found.moduleSize) / (n + 1.0f);
            ++counts[i];
            return;
        }
    }
    candidates.push_back(found);
    counts.push_back(1);
}

}  // namespace

std::vector<FinderCandidate> FindFinderCandidates(const BitMatrix& matrix, float minModuleSize) {
    std::vector<FinderCandidate> candidates;
    std::vector<int> counts;
    const int width = matrix.width();
    for (int y = kRowStep / 2; y < matrix.height(); y += kRowStep) {
        const std::uint8_t* row = matrix.data() + static_cast<std::size_t>(y) * width;
        // The last five runs, the newest last; runStarts[4] is where the newest one began.
        int runs[5] = {};
        int runStarts[5] = {};
        int runCount = 0;
        int x = 0;
        while (x < width) {
            const int start = x;
            const std::uint8_t colour = row[x];
            x = RunEnd(row, x, width, colour);
            std::copy(runs + 1, runs + 5, runs);
            std::copy(runStarts + 1, runStarts + 5, runStarts);
            runs[4] = x - start;
            runStarts[4] = start;
            // Runs alternate: when the newest is black, so is the oldest of the five.
            if (++runCount < 5 || colour != BitMatrix::Black || !HasFinderRatio(runs))
                continue;
            const int total = runs[0] + runs[1] + runs[2] + runs[3] + runs[4];
            if (total < 7.0f * minModuleSize)
                continue;
            const int centreX = runStarts[2] + runs[2] / 2;
            FinderCandidate found;
            float columnModule = 0.0f;
            if (!ConfirmInColumn(matrix, centreX, y, found.y, columnModule))
                continue;
            found.x = runStarts[2] + 0.5f * runs[2];
            found.moduleSize = 0.5f * (total / 7.0f + columnModule);
            Merge(candidates, counts, found);
        }
    }
    return candidates;
}

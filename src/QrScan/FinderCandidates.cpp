#include "QrScan/FinderCandidates.h"

#include "Platform/Qr/BitMatrix.h"

#include <array>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace QrScan {

namespace {

/// Whether five runs have finder proportions; the module size through `module`.
bool LooksLikeFinder(const std::array<int, 5>& runs, double& module) {
    int total = 0;
    for (int run : runs) {
        if (run == 0)
            return false;
        total += run;
    }
    // Below two and a half pixels a module, sensor noise at the edges of shading makes such runs
    // anywhere (codes that small are the fast pass's).
    if (total < 18)
        return false;
    module = total / 7.0;
    const double slack = module * 0.6;
    return std::abs(runs[0] - module) < slack && std::abs(runs[1] - module) < slack &&
           std::abs(runs[2] - 3.0 * module) < 3.0 * slack && std::abs(runs[3] - module) < slack &&
           std::abs(runs[4] - module) < slack;
}

/// The five runs across (x, y) along the column, the middle one holding (x, y); false when the
/// column leaves the picture first.
bool ColumnRuns(const BitMatrix& matrix, int x, int y, std::uint8_t dark, std::array<int, 5>& runs) {
    const int width = matrix.width();
    const int height = matrix.height();
    const std::uint8_t* p = matrix.data();
    auto isDark = [&](int row) { return p[static_cast<std::size_t>(row) * width + x] == dark; };
    if (!isDark(y))
        return false;
    runs = {0, 0, 0, 0, 0};
    int row = y;
    while (row >= 0 && isDark(row)) { ++runs[2]; --row; }
    while (row >= 0 && !isDark(row)) { ++runs[1]; --row; }
    while (row >= 0 && isDark(row)) { ++runs[0]; --row; }
    row = y + 1;
    while (row < height && isDark(row)) { ++runs[2]; ++row; }
    while (row < height && !isDark(row)) { ++runs[3]; ++row; }
    while (row < height && isDark(row)) { ++runs[4]; ++row; }
    return true;
}

struct Candidate {
    int x, y;
    double module;
};

/// Whether three places of finder proportions, apart from one another and of alike module
/// sizes, show in one colour: what a code's three finder patterns give.
bool AnyOfColour(const BitMatrix& matrix, std::uint8_t dark) {
    const int width = matrix.width();
    const int height = matrix.height();
    const std::uint8_t* p = matrix.data();
    std::vector<Candidate> found;
    auto add = [&found](Candidate c) {
        int alike = 0;
        for (const Candidate& other : found) {
            const double near = 3.5 * std::max(c.module, other.module);
            if (std::abs(c.x - other.x) < near && std::abs(c.y - other.y) < near)
                return false;  // the same pattern, seen from another row
            alike += c.module < other.module * 2.0 && other.module < c.module * 2.0 ? 1 : 0;
        }
        found.push_back(c);
        return alike >= 2;
    };
    // Every other row: a finder worth the search is at least 17 pixels tall.
    for (int y = 0; y < height; y += 2) {
        const std::uint8_t* row = p + static_cast<std::size_t>(y) * width;
        // The last five runs of this row, oldest first, ending with the run in progress.
        std::array<int, 5> runs{0, 0, 0, 0, 0};
        int count = 0;  // runs seen, the one in progress included
        bool current = false;
        for (int x = 0; x <= width; ++x) {
            const bool isDark = x < width && row[x] == dark;
            if (x < width && count > 0 && isDark == current) {
                ++runs[4];
                continue;
            }
            // A run ended at x (or the row did): check when it was dark and had four before it.
            if (count >= 5 && current) {
                double module = 0.0;
                if (LooksLikeFinder(runs, module)) {
                    const int centre = x - runs[4] - runs[3] - runs[2] / 2 - 1;
                    std::array<int, 5> column{};
                    double columnModule = 0.0;
                    if (ColumnRuns(matrix, centre, y, dark, column) && LooksLikeFinder(column, columnModule) &&
                        columnModule > module * 0.5 && columnModule < module * 2.0 &&
                        add({centre, y, (module + columnModule) * 0.5}))
                        return true;
                }
            }
            if (x == width)
                break;
            runs = {runs[1], runs[2], runs[3], runs[4], 1};
            ++count;
            current = isDark;
        }
    }
    return false;
}

}  // namespace

bool FinderCandidates::Any(const BitMatrix& matrix, bool lightOnDark) {
    if (matrix.width() < 7 || matrix.height() < 7)
        return false;
    return AnyOfColour(matrix, BitMatrix::Black) || (lightOnDark && AnyOfColour(matrix, BitMatrix::White));
}

}  // namespace QrScan

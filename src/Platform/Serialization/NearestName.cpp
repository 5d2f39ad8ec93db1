/*
 * Suggests a known name for a mistyped one. NearestName scores each candidate with Distance, which
 * fills an edit table over letters folded by Lower, and keeps the lowest score within a limit
 * drawn from the typed length.
 */
#include "Platform/Serialization/NearestName.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// The cast is needed because std::tolower is undefined for the negative values a signed char can
// hold.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

/// Edits from a to b (optimal string alignment distance, letter case ignored).
std::size_t Distance(std::string_view a, std::string_view b) {
    // d[i][j] is the cost of turning the first i letters of a into the first j of b.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Swapped neighbours cost one edit: "ab" to "ba" takes d[0][0] + 1 = 1 instead of 2.
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::string NearestName(std::string_view typed, std::span<const std::string> names) {
    std::size_t limit = std::max<std::size_t>(1, typed.size() / 3);
    std::string best;
    // One past the limit, so the strict comparison below refuses anything farther and keeps the
    // first of equals. Seven typed letters give a limit of 2 and a start of 3.
    std::size_t bestDistance = limit + 1;
    for (const std::string& name : names) {
        std::size_t distance = Distance(typed, name);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
    }
    return best;
}

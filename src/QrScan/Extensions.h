#pragma once

#include <algorithm>
#include <vector>

namespace QrScan {

/// Utilities on growable lists. A comparison answers < 0, 0 or > 0, as for sorting.
namespace Extensions {

/// A sorted copy; `list` is unchanged. Equal elements keep their order.
template <typename T, typename Comparison>
std::vector<T> Sorted(const std::vector<T>& list, Comparison comparison) {
    std::vector<T> sorted = list;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const T& a, const T& b) { return comparison(a, b) < 0; });
    return sorted;
}

/// The element that no later one undercuts: starting from the first, an element becomes the
/// current one when comparison(element, current) < 0 (the first is compared with itself).
/// A default value for an empty list.
template <typename T, typename Comparison>
T Min(const std::vector<T>& list, Comparison comparison) {
    if (list.empty())
        return T{};
    const T* current = &list.front();
    for (const T& element : list)
        if (comparison(element, *current) < 0)
            current = &element;
    return *current;
}

/// Sets `snapshot` to a copy of `list` and returns `list` itself.
template <typename T>
std::vector<T>& Snapshot(std::vector<T>& list, std::vector<T>& snapshot) {
    snapshot = list;
    return list;
}

}  // namespace Extensions

}  // namespace QrScan

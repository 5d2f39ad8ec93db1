#pragma once

#include <list>

namespace QrScan {

/// Utilities on doubly linked lists.
namespace LinkedListExtensions {

/// The first element that matches, or a default value.
template <typename T, typename Match>
T Find(const std::list<T>& items, Match match) {
    for (const T& item : items)
        if (match(item))
            return item;
    return T{};
}

/// A new list of the matching elements, in order.
template <typename T, typename Match>
std::list<T> FindAll(const std::list<T>& items, Match match) {
    std::list<T> found;
    for (const T& item : items)
        if (match(item))
            found.push_back(item);
    return found;
}

/// Removes every matching element in one pass from first to last.
template <typename T, typename Match>
void DeleteAll(std::list<T>& items, Match match) {
    for (auto it = items.begin(); it != items.end();)
        it = match(*it) ? items.erase(it) : std::next(it);
}

template <typename T, typename Action>
void ForEach(std::list<T>& items, Action action) {
    for (T& item : items)
        action(item);
}

/// Adds each item at the end, in order.
template <typename T, typename Items>
void AppendRange(std::list<T>& source, const Items& items) {
    for (const auto& item : items)
        source.push_back(item);
}

/// Puts the items at the front in their own order: each goes before the element that was
/// first when the call began (at the end of an empty list).
template <typename T, typename Items>
void PrependRange(std::list<T>& source, const Items& items) {
    const auto first = source.begin();
    for (const auto& item : items)
        source.insert(first, item);
}

}  // namespace LinkedListExtensions

}  // namespace QrScan

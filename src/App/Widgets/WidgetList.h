#pragma once

#include "Platform/Core/Node.h"
#include "Platform/Core/Ref.h"
#include "Vontra/Logging/ALogger.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class NodeTemplate;

/// What the widget kit's lists share: building entries from a template, finding their element
/// components (failures logged on the Menu category, with time stamp) and reading ids.
namespace WidgetList {

/// Destroys every node of `nodes` and empties the list.
void DestroyAll(std::vector<Ref<Node>>& nodes);

/// A copy of `entry` under `parent`; null, with "<owner's node> instantiation error" logged,
/// when nothing could be built.
Node* Instantiate(const NodeTemplate& entry, Node* parent, const Component& owner);

/// Logs "<node> doesn't have <typeName> component".
void LogMissing(const Node& node, std::string_view typeName);

/// The element component of a built entry; null, with the message logged, when it has none.
template <typename T>
T* ElementOf(Node& node, std::string_view typeName) {
    T* element = node.GetComponent<T>();
    if (!element)
        LogMissing(node, typeName);
    return element;
}

/// Every element of the built entries in order, up to the first entry without one (logged).
template <typename T>
std::vector<T*> Elements(const std::vector<Ref<Node>>& nodes, std::string_view typeName) {
    std::vector<T*> elements;
    for (const Ref<Node>& node : nodes) {
        if (!node)
            continue;
        T* element = ElementOf<T>(*node, typeName);
        if (!element)
            break;
        elements.push_back(element);
    }
    return elements;
}

/// The first element whose id (read by `idOf`) is `id`; null when none, or when an entry without
/// the component comes first (logged).
template <typename T, typename IdOf>
T* FindById(const std::vector<Ref<Node>>& nodes, std::string_view typeName, int id, IdOf idOf) {
    for (const Ref<Node>& node : nodes) {
        if (!node)
            continue;
        T* element = ElementOf<T>(*node, typeName);
        if (!element)
            return nullptr;
        if (idOf(*element) == id)
            return element;
    }
    return nullptr;
}

/// A whole text as a 32-bit integer (optional sign, decimal digits); none otherwise.
std::optional<int> ParseInt32(std::string_view text);

}  // namespace WidgetList

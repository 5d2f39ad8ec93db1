/*
 * Backs the list widgets with shared helpers that clear and build entries, log failures and read
 * ids from text.
 */
#include "App/Widgets/WidgetList.h"

#include "Platform/Serialization/NodeTemplate.h"

#include <charconv>

namespace WidgetList {

void DestroyAll(std::vector<Ref<Node>>& nodes) {
    for (Ref<Node>& node : nodes)
        if (node)
            Object::Destroy(node.get());
    nodes.clear();
}

Node* Instantiate(const NodeTemplate& entry, Node* parent, const Component& owner) {
    // The leading `::` picks the platform's Instantiate instead of calling this function again. An
    // empty template and a failed build end in the same log message.
    Node* node = entry ? ::Instantiate(entry, parent) : nullptr;
    if (!node)
        ALogger::Menu.LogError(owner.GetNode().GetName() + " instantiation error", &owner, true);
    return node;
}

void LogMissing(const Node& node, std::string_view typeName) {
    ALogger::Menu.LogError(node.GetName() + " doesn't have " + std::string(typeName) + " component", &node, true);
}

// The plus sign is dropped first because from_chars does not accept one. "+12" gives 12, while
// "12a", "+" and "2147483648" give none.
std::optional<int> ParseInt32(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

}  // namespace WidgetList

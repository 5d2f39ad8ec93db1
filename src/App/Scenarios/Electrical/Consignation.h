#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Serialization/EnumNames.h"

#include <cstdint>
#include <vector>

class Node;

/// The lock-out choice panel (its own node): the learner selects an item, then assigns it one
/// of three states, each shown by one child node of the item. `TaskEnded` is raised after every
/// assignment that leaves all of `goodAnswers` shown.
class Consignation : public Component {
public:
    /// The states, by the index of the item's child that shows each.
    enum class Consign { Alim = 0, Condam = 1, VAT = 2 };

    /// Remembers the item and shows the panel.
    void Select(Node* selected);
    /// Shows only the child of the selected item whose sibling index is `consign`, hides the
    /// panel and checks the answers. With no item selected (none yet, or it was destroyed)
    /// nothing is assigned and nothing changes, with a warning.
    void Assign(std::int32_t consign);

    std::vector<Ref<Node>> goodAnswers;
    Event<> TaskEnded;
    Ref<Node> m_selected;

private:
    /// Raises `TaskEnded` when every node of `goodAnswers` is active in itself (an empty list
    /// passes; a destroyed node doesn't).
    void CheckValid();
};
VONTRA_ENUM_NAMES(Consignation::Consign, Alim, Condam, VAT)

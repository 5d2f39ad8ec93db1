#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

#include <vector>

class InventorySlot;

/// Shows the validate button, frame by frame, exactly while every slot of its list holds an item.
class DragPanelBehaviour : public Component {
public:
    /// True when no slot of the list is empty (an empty list counts as filled).
    bool CheckIfAllInventorySlotLastDroppedItemAreNotNull() const;

    std::vector<Ref<InventorySlot>> inventorySlots;
    Ref<Node> ValidButton;

protected:
    void Update() override;
};

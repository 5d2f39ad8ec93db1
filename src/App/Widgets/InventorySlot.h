#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/UI/PointerEvents.h"

class DraggableItem;

/// A drop target of the slot board: it holds one item (the pool slot any number); a drop on a
/// slot that holds an item swaps the two.
class InventorySlot : public Component, public IDropHandler {
public:
    void OnDrop(PointerEventData& eventData) override;
    /// The slot takes the item: under its node, at its position.
    void SetParenting(DraggableItem* draggableItem);

    bool IsDefautSlot = false;
    Ref<DraggableItem> LastDroppedItem;
};

/*
 * Polls a list of slots every frame and shows or hides the validate button to match, so the slots
 * needn't report their changes.
 */
#include "App/Widgets/DragPanelBehaviour.h"

#include "App/Widgets/DraggableItem.h"
#include "App/Widgets/InventorySlot.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"

bool DragPanelBehaviour::CheckIfAllInventorySlotLastDroppedItemAreNotNull() const {
    for (const Ref<InventorySlot>& slot : inventorySlots)
        if (!slot || !slot->LastDroppedItem)
            return false;
    return true;
}

void DragPanelBehaviour::Update() {
    if (ValidButton)
        ValidButton->SetActive(CheckIfAllInventorySlotLastDroppedItemAreNotNull());
}

void RegisterDragPanelBehaviour(TypeRegistry& registry) {
    registry.Register<DragPanelBehaviour>("DragPanelBehaviour")
        .Describe("Shows the validate button, frame by frame, exactly while every slot of its list holds an item.")
        .Fields(VONTRA_FIELDS(inventorySlots, ValidButton))
        .Property("CheckIfAllInventorySlotLastDroppedItemAreNotNull",
                  &DragPanelBehaviour::CheckIfAllInventorySlotLastDroppedItemAreNotNull);
}

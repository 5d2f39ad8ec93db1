/*
 * Settles a drop by keeping three links in step: the slot's item, the item's slot and the item's
 * parentAfterDrag. OnDrop first deals with the former slot and any item held here, then
 * SetParenting writes the links for the dragged item.
 */
#include "App/Widgets/InventorySlot.h"

#include "App/Widgets/DraggableItem.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/RectTransform.h"

void InventorySlot::OnDrop(PointerEventData& eventData) {
    Node* dragged = eventData.pointerDrag.get();
    DraggableItem* item = dragged ? dragged->GetComponent<DraggableItem>() : nullptr;
    if (!item)
        return;
    InventorySlot* from = item->CurrentInventorySlot.get();
    if (from == this)
        return;  // dropped back where it was: it stays
    DraggableItem* held = LastDroppedItem.get();
    if (!IsDefautSlot && held && held != item) {
        // A swap: the held item goes to the dragged one's slot (or, for an item from no slot, to
        // where the dragged one came from).
        if (from) {
            // With x in slot A and y in slot B, dropping x on B first makes A hold y; the last
            // call then makes B hold x.
            from->SetParenting(held);
        } else if (Node* origin = item->parentAfterDrag.get()) {
            // parentAfterDrag still names the parent from the start of the drag, since
            // SetParenting has not yet run for this item.
            held->GetNode().SetParent(origin);
            held->CurrentInventorySlot = {};
        }
    } else if (from) {
        from->LastDroppedItem = {};
    }
    SetParenting(item);
}

// Does not clear the slot the item leaves; OnDrop sees to that. Setting parentAfterDrag is what
// makes DraggableItem::OnEndDrag leave the item here.
void InventorySlot::SetParenting(DraggableItem* draggableItem) {
    if (!draggableItem)
        return;
    draggableItem->CurrentInventorySlot = Ref<InventorySlot>(this);
    LastDroppedItem = Ref<DraggableItem>(draggableItem);
    draggableItem->parentAfterDrag = Ref<Node>(&GetNode());
    Node& node = draggableItem->GetNode();
    node.SetParent(&GetNode());
    if (RectTransform* rect = node.GetComponent<RectTransform>())
        if (RectTransform* own = GetComponent<RectTransform>())
            rect->SetPosition(own->position());
}

void RegisterInventorySlot(TypeRegistry& registry) {
    registry.Register<InventorySlot>("InventorySlot")
        .Describe("A drop target of the slot board: it holds one item (the pool slot any number); a drop on a slot that holds an item swaps the two.")
        .Fields(VONTRA_FIELDS(IsDefautSlot, LastDroppedItem));
}

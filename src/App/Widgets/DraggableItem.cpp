/*
 * Carries a UI item through a drag. The begin step notes its parent and position and lifts it to
 * the canvas, each move puts it at the pointer, and the end step settles it under parentAfterDrag.
 * InventorySlot overwrites that field when it takes the item, so the end step tells a taken item
 * from one to put back by comparing it with the parent noted at the start.
 */
#include "App/Widgets/DraggableItem.h"

#include "App/Widgets/InventorySlot.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"

namespace {

void MoveTo(Node& node, Vector2 screenPoint) {
    if (RectTransform* rect = node.GetComponent<RectTransform>())
        rect->SetPosition(screenPoint);
}

}  // namespace

void DraggableItem::OnBeginDrag(PointerEventData&) {
    Node& node = GetNode();
    parentAfterDrag = Ref<Node>(node.GetParent());
    _parentBeforeDrag = parentAfterDrag;
    if (RectTransform* rect = GetComponent<RectTransform>())
        _positionBeforeDrag = rect->position();
    if (Canvas* canvas = node.GetRoot()->GetComponentInChildren<Canvas>()) {
        node.SetParent(&canvas->GetNode());
        // The count already includes the item, hence the minus one; the last sibling is drawn over
        // the others.
        node.SetSiblingIndex(canvas->GetNode().GetChildCount() - 1);
    }
    // Otherwise the pointer would hit the item itself and not the slot beneath it. OnEndDrag turns
    // this on again.
    if (image)
        image->raycastTarget = false;
}

void DraggableItem::OnDrag(PointerEventData& eventData) { MoveTo(GetNode(), eventData.position); }

void DraggableItem::OnEndDrag(PointerEventData&) {
    Node& node = GetNode();
    Node* target = parentAfterDrag.get();
    if (target && node.GetParent() != target)
        node.SetParent(target);
    // Back where it was when no slot took it (a slot's drop has placed it already).
    if (target && target == _parentBeforeDrag.get())
        MoveTo(node, _positionBeforeDrag);
    if (image)
        image->raycastTarget = true;
}

void RegisterDraggableItem(TypeRegistry& registry) {
    registry.Register<DraggableItem>("DraggableItem")
        .Describe("A UI item dragged between slots: while dragged it is drawn on top of its canvas, follows the pointer and lets drops through to the slot under the pointer.")
        .Fields(VONTRA_FIELDS(image, parentAfterDrag, CurrentInventorySlot));
}

#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Math/Vector2.h"
#include "Platform/UI/PointerEvents.h"

class Image;
class InventorySlot;

/// A UI item dragged between slots: while dragged it is drawn on top of its canvas, follows the
/// pointer and lets drops through to the slot under the pointer.
class DraggableItem : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    Ref<Image> image;
    Ref<Node> parentAfterDrag;
    Ref<InventorySlot> CurrentInventorySlot;

private:
    Ref<Node> _parentBeforeDrag;
    Vector2 _positionBeforeDrag;
};

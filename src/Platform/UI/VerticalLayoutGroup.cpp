/*
 * Stacks a node's children by rewriting their anchors, pivot, position and width from a running
 * distance below the top edge; their height is read and left alone.
 */
#include "Platform/UI/VerticalLayoutGroup.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/RectTransform.h"

void VerticalLayoutGroup::Arrange() {
    float top = padding;
    for (const auto& child : GetNode().Children()) {
        if (!child->ActiveSelf() || child->IsDestroyPending())
            continue;
        RectTransform* rect = child->GetComponent<RectTransform>();
        if (!rect)
            continue;
        // Anchored to both ends of the top edge, the child's sizeDelta.x is relative to the
        // parent's width and its sizeDelta.y is its plain height.
        rect->anchorMin = {0.0f, 1.0f};
        rect->anchorMax = {1.0f, 1.0f};
        rect->pivot = {0.5f, 1.0f};
        rect->anchoredPosition = {0.0f, -top};
        rect->sizeDelta.x = -2.0f * padding;
        // With padding 10, spacing 5 and a first child 30 high, the children sit at -10 and -45.
        top += rect->sizeDelta.y + spacing;
    }
}

void RegisterVerticalLayoutGroup(TypeRegistry& registry) {
    registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup")
        .Describe("Lays out the active children of its node top to bottom, each frame at its `Update` (and on `Arrange`): each child keeps its height, takes the node's width less the padding, and sits `spacing` pixels below the previous one.")
        .Fields(VONTRA_FIELDS(spacing, padding))
        .Method("Arrange", &VerticalLayoutGroup::Arrange);
}

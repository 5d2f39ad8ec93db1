/*
 * Builds a marker as an ordinary node carrying the component, and registers that component with
 * its colour field.
 */
#include "Platform/Rendering/DebugMarker.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"

Node* DebugMarker::CreateSphere(Vector3 position, float scale, Color color) {
    Node* node = Node::Create("DebugMarker");
    node->SetPosition(position);
    // The scale is the diameter, not the radius: 0.2 gives a sphere 0.2 across.
    node->localScale = Vector3(scale, scale, scale);
    node->AddComponent<DebugMarker>()->color = color;
    return node;
}

void RegisterDebugMarker(TypeRegistry& registry) {
    registry.Register<DebugMarker>("DebugMarker")
        .Describe("A small diagnostic shape shown at its node (a sphere of the node's scale in diameter).")
        .Field("color", &DebugMarker::color);
}

#include "Platform/Rendering/DebugMarker.h"

#include "Platform/Core/Node.h"

Node* DebugMarker::CreateSphere(Vector3 position, float scale, Color color) {
    Node* node = Node::Create("DebugMarker");
    node->SetPosition(position);
    node->localScale = Vector3(scale, scale, scale);
    node->AddComponent<DebugMarker>()->color = color;
    return node;
}

/*
 * Builds a text label under a registered code's node and turns it toward the viewer by one of four
 * angles. The angle comes from comparing the viewer's direction with the node's axes.
 */
#include "App/AR/ShowContent.h"

#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Text.h"

#include <algorithm>
#include <cmath>

float ShowContent::FacingAngle(Vector3 viewer, const Node& node) {
    const float dx = viewer.x - node.GetPosition().x;
    const float dz = viewer.z - node.GetPosition().z;
    const float h = std::sqrt(dx * dx + dz * dz);
    // The largest of b, d, e and g picks the side. On an unrotated node with the viewer at dx = 0,
    // dz = 2, b is 2 and d is 0, giving 180; at dx = 3, dz = 1, d wins and gives -90.
    const Vector3 v(dx, -h, dz);
    const float b = Vector3::Dot(v, node.Forward());
    const float d = Vector3::Dot(v, node.Right());
    const float e = -b;
    const float g = -d;
    const float c = std::max(b, 0.0f);
    const float m = std::max(d, c);
    if (g > std::max(m, e))
        return 90.0f;
    if (e > m)
        return 0.0f;
    if (d > c)
        return -90.0f;
    return b > 0.0f ? 180.0f : 0.0f;
}

void ShowContent::OnCodeRegistered(std::string content, Node* node) {
    if (!node || !textTemplate)
        return;
    Node* label = Instantiate(textTemplate, node);
    if (!label)
        return;
    label->localPosition = Vector3::zero();
    label->localRotation = Quaternion::identity();
    Node* textNode = label->Find("Canvas/Text");
    Text* text = textNode ? textNode->GetComponent<Text>() : nullptr;
    if (text)
        text->SetText(content);
    else
        Debug::LogWarning("ShowContent: the template has no Canvas/Text label");
    const float angle = FacingAngle(GetNode().GetPosition(), *node);
    // The turn is multiplied on the left, so it is applied about the world's up axis, after the
    // rotation inherited from the code.
    label->SetRotation(Quaternion::AngleAxis(angle, Vector3::up()) * label->GetRotation());
}

void RegisterShowContent(TypeRegistry& registry) {
    registry.Register<ShowContent>("ShowContent")
        .Describe("Hangs a label with a registered code's text on the code's node, turned in steps of 90° about world up so that it faces the viewer (this component's node).")
        .Fields(VONTRA_FIELDS(textTemplate))
        .Method("OnCodeRegistered", &ShowContent::OnCodeRegistered);
}

/*
 * Reacts to a code registration by building a marker under the code's node, or logs why it can't.
 */
#include "App/Cleaning/CleaningElementBehaviour.h"

#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"

// The template is tested first, so when both it and the node are missing only the error is logged.
void CleaningElementBehaviour::OnCodeRegistered(std::string /*content*/, Node* node) {
    if (!Cube)
        Debug::LogError(GetNode().GetName() + ": no marker template (Cube) to anchor on the code", this);
    else if (!node)
        Debug::LogWarning(GetNode().GetName() + ": the registered code has no node to anchor a marker on", this);
    else if (Node* marker = Instantiate(Cube, node)) {
        // A zero local pose puts the marker exactly on the code.
        marker->localPosition = Vector3::zero();
        marker->localRotation = Quaternion::identity();
    }
    // Logged for every registration, with or without a marker.
    Debug::Log("OnCodeRegistered", this);
}

void RegisterCleaningElementBehaviour(TypeRegistry& registry) {
    registry.Register<CleaningElementBehaviour>("CleaningElementBehaviour")
        .Describe("Anchors a marker on every code the tracker registers: each registration, of any code and again for a code registered before, builds a new `Cube` on the code's node.")
        .Base<AQRCodeListener>()
        .Fields(VONTRA_FIELDS(Cube));
}

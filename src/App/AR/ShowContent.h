#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Serialization/NodeTemplate.h"

#include <string>

class Node;

/// Hangs a label with a registered code's text on the code's node, turned in steps of 90° about
/// world up so that it faces the viewer (this component's node). Bound in the scene to the
/// tracker's code-registered Event.
class ShowContent : public Component {
public:
    /// `textTemplate` holds a child "Canvas" with a child "Text" that carries a text label.
    NodeTemplate textTemplate;

    void OnCodeRegistered(std::string content, Node* node);
    /// The turn, in degrees about world up, of a label on `node` seen from `viewer`.
    static float FacingAngle(Vector3 viewer, const Node& node);
};

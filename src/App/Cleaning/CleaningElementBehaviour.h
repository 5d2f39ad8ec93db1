#pragma once

#include "App/Cleaning/QRCodeListener.h"
#include "Platform/Serialization/NodeTemplate.h"

/// Anchors a marker on every code the tracker registers: each registration, of any code and
/// again for a code registered before, builds a new `Cube` on the code's node.
class CleaningElementBehaviour : public AQRCodeListener {
public:
    void OnCodeRegistered(std::string content, Node* node) override;

    NodeTemplate Cube;
};

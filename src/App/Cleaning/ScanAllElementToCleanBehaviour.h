#pragma once

#include "App/Cleaning/QRCodeListener.h"
#include "Platform/Serialization/NodeTemplate.h"

#include <vector>

/// Tallies the distinct codes seen: the first detection or registration of a content (compared
/// letter for letter) records it and adds one `Hexagone` marker under `Content`.
class ScanAllElementToCleanBehaviour : public AQRCodeListener {
public:
    void OnCodeDetected(std::string content) override;
    void OnCodeRegistered(std::string content, Node* node) override;
    /// Adds one tally marker under `Content` (a root of the scene without it), shown, at the
    /// container's origin with no rotation and unit scale, and counts it in `NbElement`.
    /// Without a template nothing is made or counted.
    void InstanciateNewHexagone();

    int NbElement = 0;
    std::vector<std::string> CodeFound;
    NodeTemplate Hexagone;
    Ref<Node> Content;

private:
    void Found(const std::string& content);
};

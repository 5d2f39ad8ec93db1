/*
 * Turns detections and registrations into one tally. Both handlers lead to `Found`, so a code
 * announced through both events is counted once. `CodeFound` holds the contents and `NbElement`
 * the markers made; the two can differ, since a marker may fail or be requested directly through
 * the registered method.
 */
#include "App/Cleaning/ScanAllElementToCleanBehaviour.h"

#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <algorithm>

void ScanAllElementToCleanBehaviour::OnCodeDetected(std::string content) { Found(content); }

void ScanAllElementToCleanBehaviour::OnCodeRegistered(std::string content, Node* /*node*/) { Found(content); }

void ScanAllElementToCleanBehaviour::Found(const std::string& content) {
    if (std::find(CodeFound.begin(), CodeFound.end(), content) != CodeFound.end())
        return;
    // Recorded before the marker is made, so a content whose marker fails is not tried again when
    // it is next seen.
    CodeFound.push_back(content);
    InstanciateNewHexagone();
}

void ScanAllElementToCleanBehaviour::InstanciateNewHexagone() {
    if (!Hexagone) {
        Debug::LogError(GetNode().GetName() + ": no tally marker template (Hexagone)", this);
        return;
    }
    Node* marker = Instantiate(Hexagone, Content.get());
    if (!marker)
        return;
    // The template may be kept hidden and in any pose, so the copy is shown and its local pose and
    // scale are overwritten.
    marker->SetActive(true);
    marker->localPosition = Vector3::zero();
    marker->localRotation = Quaternion::identity();
    marker->localScale = Vector3::one();
    ++NbElement;
}

void RegisterScanAllElementToCleanBehaviour(TypeRegistry& registry) {
    registry.Register<ScanAllElementToCleanBehaviour>("ScanAllElementToCleanBehaviour")
        .Describe("Tallies the distinct codes seen: the first detection or registration of a content (compared letter for letter) records it and adds one `Hexagone` marker under `Content`.")
        .Base<AQRCodeListener>()
        .Fields(VONTRA_FIELDS(NbElement, CodeFound, Hexagone, Content))
        .Method("InstanciateNewHexagone", &ScanAllElementToCleanBehaviour::InstanciateNewHexagone);
}

#pragma once

#include "Platform/Core/Ref.h"
#include "Platform/Routines/Routine.h"
#include "Vontra/ATaskScenario.h"

#include <memory>
#include <string>
#include <vector>

class Button;
class ClickableObject;
class Material;
class Node;
class Renderer;

/// The learner pairs each object with its place by touch: tap an object, tap a place, confirm in
/// the pop-up. The place at position i of `m_clickableAreas` belongs to the object at position i
/// of `m_clickableToPlace`. A right pair shows the correct material on the place, puts the object
/// onto it and hides the place a second later; a wrong pair shows the not-correct material for a
/// second; then the choice is cleared. Completes a second after the last object is placed.
///
/// Confirming or cancelling with no place chosen (the chosen place was tapped again while the
/// pop-up was open) hides the pop-up and clears the choice; there is nothing to compare or restore.
class TaskTapAndPlace : public Corvane::Vontra::Runtime::ATaskScenario {
public:
    void OnDone() override;
    void OnSkip() override { OnDone(); }
    int PlacedObjectsCount() const { return m_placedObjectsCount; }

    std::vector<Ref<ClickableObject>> m_clickableToPlace;
    std::vector<Ref<ClickableObject>> m_clickableAreas;
    Ref<ClickableObject> m_selectedClickableToPlace;
    Ref<ClickableObject> m_selectedArea;
    std::shared_ptr<Material> m_normalColorArea;
    std::shared_ptr<Material> m_correctColorArea;
    std::shared_ptr<Material> m_notCorrectColorArea;
    Ref<Node> m_confirmPopup;
    Ref<Button> m_confirmButtonPopup;
    Ref<Button> m_cancelButtonPopup;
    int m_placedObjectsCount = 0;

protected:
    void Init() override;

private:
    void SelectObjetToPlace(ClickableObject* clickable);
    void SelectArea(ClickableObject* clickable);
    void Cancel();
    void ComparePair();
    Routine WaitToValid(Ref<Renderer> renderer);
    Routine WaitToResetMaterial(Ref<Renderer> renderer);
    void ShowPopup(bool shown);
    void ClearChoices();
    void LogReset(const Renderer& renderer) const;
    static std::string Describe(const ClickableObject& clickable);
};

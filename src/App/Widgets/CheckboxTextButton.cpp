/*
 * Judges a checklist each time a box changes, in two passes over the same snapshot of boxes: first
 * the expected ids, then all other boxes. Any mistake locks the complete button at once, and it is
 * unlocked only at the end, when both passes found none. Colours are set along the way.
 */
#include "App/Widgets/CheckboxTextButton.h"

#include "App/Widgets/CheckboxElement.h"
#include "App/Widgets/CheckboxList.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"

#include <algorithm>

void CheckboxTextButton::Initialize(const CheckboxTextButtonData&) {
    // Null makes the list use its own records, and a list that already has boxes ignores the call.
    if (checkboxList)
        checkboxList->Initialize(nullptr);
}

void CheckboxTextButton::SetExpectedDisabledElementIds(const std::vector<int>& ids) {
    ExpectedEnabledElementIds.clear();
    // OnElementValueChange reads these ids as the boxes that must be ticked. Nothing is judged
    // here; the new ids count from the next change on.
    ExpectedEnabledElementIds = ids;
}

void CheckboxTextButton::OnElementValueChange() {
    if (!checkboxList)
        return;
    const std::vector<CheckboxElement*> elements = checkboxList->GetCheckboxElements();
    const Color right = checkboxList->backgroundColor;
    auto lock = [this] {
        if (completeButton)
            completeButton->SetInteractable(false);
    };
    bool allExpectedTicked = true;
    // This pass doesn't stop at a mistake, so every expected box present gets its colour. With 1
    // and 3 expected and 1 and 2 ticked, box 1 turns right, box 3 turns black and the button
    // locks; the second pass then blackens box 2.
    for (int id : ExpectedEnabledElementIds) {
        auto it = std::find_if(elements.begin(), elements.end(), [id](const CheckboxElement* e) { return e->Id == id; });
        if (it == elements.end()) {
            // An expected box that isn't there can't be ticked: the answer can't be right.
            allExpectedTicked = false;
            lock();
            continue;
        }
        if ((*it)->IsChecked) {
            (*it)->SetBackgroundColor(right);
        } else {
            allExpectedTicked = false;
            lock();
            (*it)->SetBackgroundColor(Color::black());
        }
    }
    for (CheckboxElement* element : elements) {
        const bool expected = std::find(ExpectedEnabledElementIds.begin(), ExpectedEnabledElementIds.end(), element->Id) !=
                              ExpectedEnabledElementIds.end();
        if (expected)
            continue;
        if (!element->IsChecked) {
            element->SetBackgroundColor(right);
        } else {
            lock();
            element->SetBackgroundColor(Color::black());
            // Leaving here skips the unlock below, so one wrong tick keeps the button locked even
            // when all expected boxes are ticked.
            return;
        }
    }
    // With no expected ids the flag stays true, so the button unlocks when no box is ticked.
    if (allExpectedTicked && completeButton)
        completeButton->SetInteractable(true);
}

void RegisterCheckboxTextButton(TypeRegistry& registry) {
    registry.Register<CheckboxTextButton>("CheckboxTextButton")
        .Describe("A checklist question: the complete button is interactable exactly when the expected boxes, and no other, are ticked; each box shows whether it is in its expected state.")
        .Fields(VONTRA_FIELDS(ExpectedEnabledElementIds, completeButton, checkboxList))
        .Method("OnElementValueChange", &CheckboxTextButton::OnElementValueChange);
}

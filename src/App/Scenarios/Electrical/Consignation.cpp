#include "App/Scenarios/Electrical/Consignation.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Vontra/Logging/ALogger.h"

#include <algorithm>
#include <string>

void Consignation::Select(Node* selected) {
    m_selected = selected;
    GetNode().SetActive(true);
}

void Consignation::Assign(std::int32_t consign) {
    Node* item = m_selected.get();
    if (!item) {
        ALogger::Scenario.LogWarning("No item selected to assign the state " + std::to_string(consign) + " in " +
                                         GetNode().GetName(),
                                     this, true);
        return;
    }
    // An index that matches no child, such as 3 with three children, hides them all.
    for (int i = 0; i < item->GetChildCount(); ++i)
        item->GetChild(i)->SetActive(i == consign);
    // Hidden before the check, so listeners of TaskEnded run with the panel already closed.
    GetNode().SetActive(false);
    CheckValid();
}

void Consignation::CheckValid() {
    const bool allShown = std::all_of(goodAnswers.begin(), goodAnswers.end(),
                                      [](const Ref<Node>& answer) { return answer && answer->ActiveSelf(); });
    if (allShown)
        TaskEnded.Invoke();
}

void RegisterConsignation(TypeRegistry& registry) {
    registry.Register<Consignation>("Consignation")
        .Describe("The lock-out choice panel (its own node): the learner selects an item, then assigns it one of three states, each shown by one child node of the item.")
        .Fields(VONTRA_FIELDS(goodAnswers, TaskEnded, m_selected))
        .Method("Select", &Consignation::Select)
        .Method("Assign", &Consignation::Assign);
}

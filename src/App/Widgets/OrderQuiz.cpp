/*
 * Builds an ordering quiz and decides when it is solved. Init fills both columns from the same
 * list; each right slot then reports its drops to CheckFinished and its taps to Dump. Labels and
 * slots are matched by text alone, and _proposition in its stored order is the answer.
 */
#include "App/Widgets/OrderQuiz.h"

#include "App/Widgets/DragDropTxt.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"

#include <cstdio>

void OrderQuiz::CleanChilds(Node* t) {
    if (!t)
        return;
    for (const auto& child : t->Children())
        Object::Destroy(child.get());
}

void OrderQuiz::Init() {
    // Only the copy is shuffled, because CheckFinished compares the slots with _proposition in its
    // original order.
    p_shuffledProps = _proposition;
    Shuffle(p_shuffledProps);
    CleanChilds(_leftParent.get());
    CleanChilds(_rightParent.get());
    for (int i = 0; i < static_cast<int>(_proposition.size()); ++i) {
        MakeLeftButton(i);
        MakeRightButton(i);
    }
    // Sets the next button for the new board without waiting for a first drop.
    CheckFinished();
}

void OrderQuiz::MakeLeftButton(int i) {
    Node* node = Instantiate(_leftTemplate, _leftParent.get());
    if (!node)
        return;
    if (Text* label = node->GetComponentInChildren<Text>(true))
        label->SetText(p_shuffledProps[static_cast<std::size_t>(i)]);
}

void OrderQuiz::MakeRightButton(int i) {
    Node* node = Instantiate(_rightTemplate, _rightParent.get());
    if (!node)
        return;
    if (Node* number = node->Find("Number"))
        if (Text* label = number->GetComponent<Text>())
            label->SetText(std::to_string(i) + " |");
    DragDropTxt* slot = node->GetComponent<DragDropTxt>();
    if (!slot)
        return;
    slot->DropReceveid.AddListener(this, &OrderQuiz::CheckFinished);
    if (Button* button = node->GetComponent<Button>()) {
        // The slot is held as a Ref and resolved at the click; Dump accepts a null. The index in
        // the listener's name keeps the names distinct between slots.
        Ref<DragDropTxt> target(slot);
        button->onClick.AddListener(this, "Dump " + std::to_string(i), [this, target] { Dump(target.get()); });
    }
}

void OrderQuiz::Dump(DragDropTxt* drag_drop_txt) {
    if (!drag_drop_txt)
        return;
    // Read before the slot is cleared below, as this text is the only link back to the label on
    // the left. Every label with the same text is made active again.
    const std::string text = drag_drop_txt->GetText();
    if (Node* left = _leftParent.get())
        for (DragDropTxt* proposition : left->GetComponentsInChildren<DragDropTxt>(true))
            if (proposition->GetText() == text)
                proposition->GetNode().SetActive(true);
    drag_drop_txt->SetText("");
}

void OrderQuiz::CheckFinished() {
    // Slots being destroyed by a rebuild don't count.
    std::vector<DragDropTxt*> slots;
    if (Node* right = _rightParent.get())
        for (const auto& child : right->Children())
            if (!child->IsDestroyPending())
                slots.push_back(child->GetComponent<DragDropTxt>());
    // Having at least as many slots as propositions keeps slots[index] in range below. With
    // propositions A and B and slots A and empty, the loop stops at index 1 with false. An empty
    // proposition list counts as solved.
    bool allRight = slots.size() >= _proposition.size();
    for (std::size_t index = 0; allRight && index < _proposition.size(); ++index)
        allRight = slots[index] && slots[index]->GetText() == _proposition[index];
    if (_btNext)
        _btNext->SetInteractable(allRight);
}

void RegisterOrderQuiz(TypeRegistry& registry) {
    registry.Register<OrderQuiz>("OrderQuiz")
        .Describe("An ordering quiz: the propositions in random order on the left, as many numbered empty slots on the right; each label dragged into a slot copies its text there; a tap on a filled slot gives its proposition back.")
        .Fields(VONTRA_FIELDS(_proposition, _leftParent, _rightParent, _leftTemplate, _rightTemplate, _btNext))
        .Method("Init", &OrderQuiz::Init);
}

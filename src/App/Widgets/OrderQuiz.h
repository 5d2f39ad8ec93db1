#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Serialization/NodeTemplate.h"
#include "Platform/Services/Random.h"

#include <string>
#include <utility>
#include <vector>

class Button;
class DragDropTxt;

/// An ordering quiz: the propositions in random order on the left, as many numbered empty slots
/// on the right; each label dragged into a slot copies its text there; a tap on a filled slot
/// gives its proposition back. The next button is interactable once every slot holds the
/// proposition of its position.
class OrderQuiz : public Component {
public:
    /// Builds the quiz again, with a new shuffle.
    void Init();
    static void CleanChilds(Node* t);
    /// Fisher–Yates from the end, with uniform floats in [0, 1).
    template <typename T>
    static void Shuffle(std::vector<T>& list) {
        std::size_t n = list.size();
        while (n > 1) {
            std::size_t k = static_cast<std::size_t>(Random::value() * static_cast<float>(n));
            if (k >= n)
                k = n - 1;
            --n;
            std::swap(list[k], list[n]);
        }
    }
    const std::vector<std::string>& ShuffledPropositions() const { return p_shuffledProps; }

    std::vector<std::string> _proposition;
    Ref<Node> _leftParent;
    Ref<Node> _rightParent;
    NodeTemplate _leftTemplate;
    NodeTemplate _rightTemplate;
    Ref<Button> _btNext;
    std::vector<std::string> p_shuffledProps;

private:
    void MakeLeftButton(int i);
    void MakeRightButton(int i);
    void Dump(DragDropTxt* drag_drop_txt);
    void CheckFinished();
};

// The ordering quiz and the slot board, by drags and taps.
#include "App/WidgetFixture.h"
#include "App/Widgets/DragDropTxt.h"
#include "App/Widgets/DragPanelBehaviour.h"
#include "App/Widgets/DraggableItem.h"
#include "App/Widgets/InventorySlot.h"
#include "App/Widgets/OrderQuiz.h"
#include "Platform/Services/Random.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

#include <algorithm>

namespace {

using namespace WidgetTesting;

// Checks the ordering quiz and the slot board, first the shuffle by itself and then both widgets
// through drags and taps at screen points. In the quiz a text dragged from the left column fills a
// slot on the right, and the next button opens once the three slots hold the propositions in their
// listed order. On the board, items move between slots, and a panel shows its validation node
// while the slots it watches are filled. The points are computed from the rectangles in the JSON,
// so the sizes there and the numbers in the helpers must change together. Random is seeded in each
// part that shuffles, which keeps the runs repeatable.
TEST(OrderQuizShuffleTest, ShufflingKeepsAPermutationAndLeavesShortListsAlone) {
    Random::InitState(3);
    std::vector<int> empty, one{7};
    OrderQuiz::Shuffle(empty);
    OrderQuiz::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> seen(5, 0);
    for (int draw = 0; draw < 200; ++draw) {
        std::vector<int> list{0, 1, 2, 3, 4};
        OrderQuiz::Shuffle(list);
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        // Sorting must give back the original five, so nothing was lost or doubled. ASSERT leaves
        // the test before a wrong value could index `seen` out of range.
        ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
        ++seen[static_cast<std::size_t>(list[0])];
    }
    // An even shuffle puts each element first about 200 / 5 = 40 times, so 15 leaves wide room for
    // chance yet catches an element that hardly ever leads.
    for (int count : seen)
        EXPECT_GT(count, 15) << "every element comes first now and then";
}

/// Three propositions; the left buttons (100 pixels high) and the slots (100 pixels high) are laid
/// out top down in two columns; a proposition hides itself once a slot took its text.
std::string Quiz() {
    // The order of `_proposition` is the right answer for slots 0 to 2. Just the left template has
    // an OnDroped call, so propositions hide while slots stay visible. The labels have
    // raycastTarget off so that a drag starts on the button beneath them.
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Left", "components": [)" + RectJson(0, 0, 300, 600) + R"(, {"type": "VerticalLayoutGroup"}]},
        {"name": "Right", "components": [)" + RectJson(400, 0, 300, 600) + R"(, {"type": "VerticalLayoutGroup"}]},
        {"name": "Next", "components": [)" + RectJson(700, 0, 100, 50) + R"(, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Quiz", "components": [{"type": "OrderQuiz", "_proposition": ["Couper", "Consigner", "Vérifier"],
            "_leftParent": "/Canvas/Left", "_rightParent": "/Canvas/Right", "_btNext": "/Canvas/Next",
            "_leftTemplate": {"name": "Proposition", "components": [)" + RectJson(0, 0, 300, 100) + R"(, {"type": "Image"}, {"type": "Button"},
                {"type": "DragDropTxt", "_text": "Label", "OnDroped": [{"target": ".", "call": "SetActive", "arg": false}]}],
                "children": [{"name": "Label", "components": [{"type": "Text", "raycastTarget": false}]}]},
            "_rightTemplate": {"name": "Slot", "components": [)" + RectJson(0, 0, 300, 100) + R"(, {"type": "Image"}, {"type": "Button"},
                {"type": "DragDropTxt", "_text": "Label"}],
                "children": [{"name": "Label", "components": [{"type": "Text", "raycastTarget": false}]},
                             {"name": "Number", "components": [{"type": "Text", "raycastTarget": false}]}]}}]}]})";
}

class OrderQuizTest : public WidgetFixture {
protected:
    void SetUp() override {
        // Seeded before the quiz exists, so whichever step draws the shuffle gets the same order
        // on each run.
        Random::InitState(11);
        Load(Quiz());
        quiz = Get<OrderQuiz>("/Canvas/Quiz");
        quiz->Init();
        // The drags aim at fixed points, so the columns must have their final places before a test
        // plays anything.
        host.Frame();
        host.Frame();  // laid out
    }
    Node* Slot(int i) { return PlayScript::FindNode("/Canvas/Right")->GetChild(i); }
    std::string SlotText(int i) { return Slot(i)->GetComponent<DragDropTxt>()->GetText(); }
    /// The screen point of the left button showing `text`.
    std::string LeftOf(const std::string& text) {
        // Hidden propositions take no place in the column.
        Node* left = PlayScript::FindNode("/Canvas/Left");
        // `i` walks over all the propositions while `shown` counts the visible ones, and the
        // height follows `shown`. If the first of three is hidden, the last is second from the top
        // and lies at 550 - 100 = 450.
        for (int i = 0, shown = 0; i < left->GetChildCount(); ++i) {
            if (!left->GetChild(i)->ActiveSelf())
                continue;
            if (left->GetChild(i)->GetComponent<DragDropTxt>()->GetText() == text)
                return "[150, " + std::to_string(550 - 100 * shown) + "]";
            ++shown;
        }
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // a dummy point lets the script go on.
        ADD_FAILURE() << "no proposition " << text;
        return "[0, 0]";
    }
    // x = 550 is the middle of the right column, 400 + 300 / 2. Slots keep their places, so the
    // index alone gives the height: 550, 450, 350.
    std::string SlotPoint(int i) { return "[550, " + std::to_string(550 - 100 * i) + "]"; }
    // The start point is worked out anew for each drag, since an earlier drop may have hidden a
    // proposition and moved the others up.
    void DragTo(const std::string& text, int slot) {
        Play(R"([{"drag": )" + LeftOf(text) + R"(, "to": )" + SlotPoint(slot) + "}]");
    }
    bool NextOpen() { return Get<Button>("/Canvas/Next")->IsInteractable(); }

    OrderQuiz* quiz = nullptr;
};

TEST_F(OrderQuizTest, SlotsAreNumberedFromZeroAndTheLeftColumnShowsTheShuffle) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Slot(i)->Find("Number")->GetComponent<Text>()->GetText(), std::to_string(i) + " |");
    Node* left = PlayScript::FindNode("/Canvas/Left");
    ASSERT_EQ(left->GetChildCount(), 3);
    // Compared with the quiz's own shuffled list and not with fixed texts, so the test holds for
    // any seed.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(left->GetChild(i)->GetComponent<DragDropTxt>()->GetText(), quiz->ShuffledPropositions()[static_cast<std::size_t>(i)]);
    EXPECT_FALSE(NextOpen());
}

TEST_F(OrderQuizTest, TheNextButtonOpensOnlyAfterTheThirdRightDrop) {
    DragTo("Couper", 0);
    EXPECT_EQ(SlotText(0), "Couper");
    DragTo("Consigner", 1);
    EXPECT_FALSE(NextOpen());
    DragTo("Vérifier", 2);
    EXPECT_TRUE(NextOpen());
}

TEST_F(OrderQuizTest, SwappedTextsDontOpenTheNextButtonAndATapGivesTheTextBack) {
    // All three slots get filled, but 1 and 2 hold each other's text: a full board alone must not
    // open the button.
    DragTo("Couper", 0);
    DragTo("Vérifier", 1);
    DragTo("Consigner", 2);
    EXPECT_FALSE(NextOpen());
    // The proposition hid itself when its text was taken; a tap on the slot shows it again.
    Node* left = PlayScript::FindNode("/Canvas/Left");
    // A hidden proposition keeps its text, so it can still be found by it and asked whether it is
    // active.
    auto shown = [&](const std::string& text) {
        for (int i = 0; i < left->GetChildCount(); ++i)
            if (left->GetChild(i)->GetComponent<DragDropTxt>()->GetText() == text)
                return left->GetChild(i)->ActiveSelf();
        return false;
    };
    EXPECT_FALSE(shown("Vérifier"));
    Play(R"([{"tap": )" + SlotPoint(1) + "}]");
    EXPECT_EQ(SlotText(1), "");
    EXPECT_TRUE(shown("Vérifier"));
    // Slot 2 must be emptied as well, because a filled slot ignores drops.
    Play(R"([{"tap": )" + SlotPoint(2) + "}]");
    DragTo("Consigner", 1);
    DragTo("Vérifier", 2);
    // A wrong full board is not final: the same quiz opens the button once the order is put right.
    EXPECT_TRUE(NextOpen());
}

TEST_F(OrderQuizTest, AFilledSlotIgnoresDropsAndALabelDroppedOnItselfChangesNothing) {
    DragTo("Couper", 0);
    // Consigner is still visible in the left column, so this is a real drag that ends on a filled
    // slot.
    DragTo("Consigner", 0);
    EXPECT_EQ(SlotText(0), "Couper");
    // Away and back: a drag onto itself, not a tap.
    Play(R"([{"touch": [550, 550], "path": [[600, 500], [550, 550]]}])");
    EXPECT_EQ(SlotText(0), "Couper");
    // Dragged from the filled slot to an empty one: the empty one takes the text.
    Play(R"([{"drag": )" + SlotPoint(0) + R"(, "to": )" + SlotPoint(1) + "}]");
    EXPECT_EQ(SlotText(1), "Couper");
}

/// Three slots in a row and a pool; items A and B start in slots 1 and 2.
std::string Board() {
    // `x` is the slot's left edge; half the width of 150 is added to place its centre. With the
    // centre at y = 175 a slot reaches from 100 to 250.
    auto slot = [](const std::string& name, float x, bool pool) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                   "anchoredPosition": [)" + std::to_string(x + 75) + R"(, 175], "sizeDelta": [150, 150]}, {"type": "Image"}, {"type": "InventorySlot", "IsDefautSlot": )" + (pool ? "true" : "false") + "}]}";
    };
    // No position is given, since a slot centres the item it takes.
    auto item = [](const std::string& name) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]}, {"type": "Image"},
                   {"type": "DraggableItem", "image": "."}]})";
    };
    // The panel watches S1 and S2 alone, so items in S3 or the pool do not count towards the
    // validation.
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + slot("S1", 0, false) + ", " +
           slot("S2", 200, false) + ", " + slot("S3", 400, false) + ", " + slot("Pool", 600, true) + R"(,
        {"name": "Valid", "components": [)" + RectJson(0, 400, 100, 50) + R"(, {"type": "Image"}]},
        {"name": "Panel", "components": [{"type": "DragPanelBehaviour", "inventorySlots": ["/Canvas/S1", "/Canvas/S2"], "ValidButton": "/Canvas/Valid"}]}]},
        {"name": "Items", "children": [)" + item("A") + ", " + item("B") + "]}";
}

class SlotBoardTest : public WidgetFixture {
protected:
    void SetUp() override {
        Load(Board());
        Node* items = PlayScript::FindNode("/Items");
        Get<InventorySlot>("/Canvas/S1")->SetParenting(items->GetChild(0)->GetComponent<DraggableItem>());
        // Child 0 again, but now it is B: the call above moved A out of Items.
        Get<InventorySlot>("/Canvas/S2")->SetParenting(items->GetChild(0)->GetComponent<DraggableItem>());
        // These paths exist only once the items hang under their slots, so the lookups must follow
        // the parenting.
        a = Get<DraggableItem>("/Canvas/S1/A");
        b = Get<DraggableItem>("/Canvas/S2/B");
        host.Frame();
    }
    static std::string Centre(float x) { return "[" + std::to_string(x + 75) + ", 175]"; }
    // Both arguments are left edges of slots as given in Board: 0, 200, 400 and 600 for the pool.
    void Move(float fromX, float toX) { Play(R"([{"drag": )" + Centre(fromX) + R"(, "to": )" + Centre(toX) + "}]"); }
    bool ValidShown() { return PlayScript::FindNode("/Canvas/Valid")->ActiveSelf(); }
    InventorySlot* SlotOf(const DraggableItem* item) { return item->CurrentInventorySlot.get(); }

    DraggableItem* a = nullptr;
    DraggableItem* b = nullptr;
};

TEST_F(SlotBoardTest, DroppingOnAnOccupiedSlotSwapsTheItems) {
    EXPECT_TRUE(ValidShown());
    Move(0, 200);
    // The item's slot reference and its parent node are separate records of the same fact, so both
    // are checked for both items.
    EXPECT_EQ(SlotOf(a), Get<InventorySlot>("/Canvas/S2"));
    EXPECT_EQ(SlotOf(b), Get<InventorySlot>("/Canvas/S1"));
    EXPECT_EQ(a->GetNode().GetParent()->GetName(), "S2");
    EXPECT_EQ(b->GetNode().GetParent()->GetName(), "S1");
    EXPECT_EQ(a->GetComponent<RectTransform>()->position(), Vector2(275, 175)) << "at the slot's centre";
    EXPECT_TRUE(a->image->raycastTarget) << "a target again after the drag";
    EXPECT_TRUE(ValidShown());
}

TEST_F(SlotBoardTest, MovingToAnEmptySlotEmptiesTheFirstAndHidesTheValidation) {
    Move(0, 400);
    EXPECT_EQ(SlotOf(a), Get<InventorySlot>("/Canvas/S3"));
    EXPECT_FALSE(Get<InventorySlot>("/Canvas/S1")->LastDroppedItem);
    // Both items still lie in slots, but S1 is empty and S3 is not watched.
    EXPECT_FALSE(ValidShown());
    Move(400, 0);
    EXPECT_TRUE(ValidShown());
}

TEST_F(SlotBoardTest, ThePoolTakesAnyNumberOfItemsAndEmptiesTheirSlots) {
    Move(0, 600);
    Move(200, 600);
    EXPECT_EQ(SlotOf(a), Get<InventorySlot>("/Canvas/Pool"));
    EXPECT_EQ(SlotOf(b), Get<InventorySlot>("/Canvas/Pool"));
    // The pool remembers just the item dropped last, though A still names the pool as its slot.
    EXPECT_EQ(Get<InventorySlot>("/Canvas/Pool")->LastDroppedItem.get(), b);
    EXPECT_FALSE(Get<InventorySlot>("/Canvas/S2")->LastDroppedItem);
    EXPECT_FALSE(ValidShown());
}

TEST_F(SlotBoardTest, AnItemDroppedNowhereGoesBackToItsSlot) {
    // The drop point lies well above the slots, whose upper edge is at y = 250.
    Play(R"([{"drag": )" + Centre(0) + R"(, "to": [300, 500]}])");
    EXPECT_EQ(a->GetNode().GetParent()->GetName(), "S1");
    EXPECT_EQ(a->GetComponent<RectTransform>()->position(), Vector2(75, 175));
}

}  // namespace

/*
 * Feeds touches and mouse input to a host, runs frames and checks which nodes hear which pointer
 * events, and in what order. Boxes carry an image to be hit and a recorder that writes what it
 * hears to one shared list, which tests compare as a whole. Buttons and input fields are checked
 * by their own listeners instead. Input takes effect only when a frame runs, so the helpers run a
 * frame after each phase they feed.
 */
#include "Platform/UI/EventSystem.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by the recorders of all nodes, so that the order of events between two nodes can be
// checked too. The fixture empties it before each test.
std::vector<std::string> g_events;

/// Hears every pointer event and writes "<node>:<event>" to the shared list.
class Recorder : public Component,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
public:
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    // Names the dragged node as well as the one dropped on: Item released over Slot gives
    // "Slot:drop<Item>". Without a dragged node the brackets stay empty.
    void OnDrop(PointerEventData& data) override { Note("drop<" + (data.pointerDrag ? data.pointerDrag->GetName() : "") + ">"); }

private:
    void Note(const std::string& what) {
        // Folds a run of drags on one node into one entry, so expectations don't depend on the
        // number of moves: begin, drag, drag, end is written as begin, drag, end. Other events are
        // written each time, so a doubled click would show up.
        if (g_events.empty() || g_events.back() != GetNode().GetName() + ":drag" || what != "drag")
            g_events.push_back(GetNode().GetName() + ":" + what);
    }
};

class EventSystemTest : public testing::Test {
protected:
    // The host is a member and thus already exists when this body creates nodes. The list and the
    // resolution outlive a test, so both are set here rather than taken as found.
    EventSystemTest() {
        g_events.clear();
        Screen::SetResolution(800, 600);
        Node::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // The resolution is shared beyond this fixture, so it is put back to the size that other
    // canvas tests also restore.
    ~EventSystemTest() override { Screen::SetResolution(2400, 1080); }

    /// An image at (x, y) of 100 x 100 pixels (bottom-left corner) with a recorder.
    Node* Box(const std::string& name, float x, float y, Node* parent = nullptr) {
        Node* node = Node::Create(name, parent ? parent : canvas);
        auto* rect = node->AddComponent<RectTransform>();
        // With anchors and pivot all at the bottom-left, the position below is the offset of the
        // box's corner from its parent's corner. On the canvas itself that equals screen pixels.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->anchoredPosition = {x, y};
        rect->sizeDelta = {100, 100};
        node->AddComponent<Image>();
        node->AddComponent<Recorder>();
        return node;
    }

    void Touch(Vector2 point, TouchPhase phase) {
        host.Inputs().FeedTouch(0, point, phase);
        // One frame for each phase: a press and its release are seen as two separate steps.
        host.Frame();
    }
    /// Down at `from`, `moves` even moves to `to`, up there.
    void Drag(Vector2 from, Vector2 to, int moves = 4) {
        Touch(from, TouchPhase::Began);
        for (int i = 1; i <= moves; ++i) {
            // From x = 50 to 350 in 4 moves this gives 125, 200, 275 and 350. The last move
            // already reaches the end point, so the release adds no movement. The cast avoids
            // integer division, which would give 0 until the last step.
            const float t = static_cast<float>(i) / moves;
            Touch({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, TouchPhase::Moved);
        }
        Touch(to, TouchPhase::Ended);
    }

    Host host;
    Node* canvas = nullptr;
};

TEST_F(EventSystemTest, ATapClicksTheTopmostGraphicUnderThePointer) {
    Box("Under", 0, 0);
    Box("Over", 50, 50);
    // Under covers 0 to 100 and Over 50 to 150 on both axes, so (75, 75) lies in both boxes and
    // (25, 25) in Under alone.
    Touch({75, 75}, TouchPhase::Began);
    Touch({75, 75}, TouchPhase::Ended);
    Touch({25, 25}, TouchPhase::Began);
    Touch({25, 25}, TouchPhase::Ended);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Over:click", "Under:click"}));
}

TEST_F(EventSystemTest, TheTopmostGraphicFollowsTheTreeAsItChangesBetweenTaps) {
    Box("Under", 0, 0);
    Node* over = Box("Over", 50, 50);
    // The point stays the same for all taps, so a different receiver can come only from the change
    // made to the tree in between.
    auto tap = [this] {
        Touch({75, 75}, TouchPhase::Began);
        Touch({75, 75}, TouchPhase::Ended);
    };
    tap();
    Node* added = Box("Added", 60, 60);  // a new last sibling is drawn on top
    tap();
    added->SetSiblingIndex(0);  // now drawn first, under both
    tap();
    // With Over hidden the tap goes to Under and not to Added, which has been drawn below Under
    // since it became the first sibling.
    over->SetActive(false);
    tap();
    over->SetActive(true);
    Node* nested = Node::Create("Nested", canvas);
    nested->AddComponent<Canvas>();
    Node* moved = Box("Moved", 50, 50, nested);  // a canvas of its own, equal order: later in scene order
    tap();
    nested->GetComponent<Canvas>()->sortingOrder = -1;  // now drawn under the first canvas
    tap();
    moved->SetParent(over);  // laid out inside Over, at (100, 100): off the point
    nested->GetComponent<Canvas>()->sortingOrder = 0;
    tap();
    Object::Destroy(over);  // Over and Moved below it go
    // Lets the destruction take effect before the next touch goes down.
    host.Frame();
    tap();
    over = Box("Again", 50, 50);
    over->GetComponent<Image>()->SetEnabled(false);  // a disabled graphic takes nothing
    tap();
    // One entry for each of the nine taps, in order. A tap that hit nothing, or two nodes, would
    // shift the rest and fail the comparison.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Over:click", "Added:click", "Over:click", "Under:click",
                                                  "Moved:click", "Over:click", "Over:click", "Under:click",
                                                  "Under:click"}));
}

TEST_F(EventSystemTest, AGraphicWithoutItsRayTargetFlagLetsThePointerThrough) {
    Box("Under", 0, 0);
    // Over keeps its recorder and still hears nothing: a handler is reached through a graphic that
    // takes the pointer, not by its position alone.
    Box("Over", 50, 50)->GetComponent<Image>()->raycastTarget = false;
    Touch({75, 75}, TouchPhase::Began);
    Touch({75, 75}, TouchPhase::Ended);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Under:click"}));
}

TEST_F(EventSystemTest, AHandlerOnAnAncestorHearsTheEventsOfItsChildGraphic) {
    Node* button = Box("Button", 0, 0);
    Node* label = Node::Create("Label", button);
    // The label has no recorder of its own, so the click must be written under its parent's name,
    // and just once.
    label->AddComponent<Text>();
    Touch({50, 50}, TouchPhase::Began);
    Touch({50, 50}, TouchPhase::Ended);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Button:click"}));
}

TEST_F(EventSystemTest, ADragBeginsPastTheThresholdAndDropsBeforeItEnds) {
    Box("Item", 0, 0);
    Box("Slot", 300, 0);
    // The first move alone covers 75 pixels and begins the drag. The release at x = 350 falls
    // within Slot, which spans 300 to 400. The drop comes before the end, so a slot can still act
    // on the item while the drag is open.
    Drag({50, 50}, {350, 50});
    EXPECT_EQ(g_events, (std::vector<std::string>{"Item:begin", "Item:drag", "Slot:drop<Item>", "Item:end"}))
        << "no click after a drag";
}

TEST_F(EventSystemTest, AMoveWithinTheThresholdIsStillATap) {
    Box("Item", 0, 0);
    Touch({50, 50}, TouchPhase::Began);
    // 5 pixels on each axis is a distance of about 7.1, which stays below the threshold: neither a
    // begin nor a drag is written.
    Touch({55, 55}, TouchPhase::Moved);
    Touch({55, 55}, TouchPhase::Ended);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Item:click"}));
}

/// A button of 100 x 100 pixels at (x, y) that counts its clicks.
Button* CountingButton(Node* canvas, const std::string& name, float x, float y, int& clicks) {
    Node* node = Node::Create(name, canvas);
    auto* rect = node->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->anchoredPosition = {x, y};
    rect->sizeDelta = {100, 100};
    node->AddComponent<Image>();
    auto* button = node->AddComponent<Button>();
    // The listener counts through a reference, so the caller's counter must live as long as the
    // button can be clicked.
    button->onClick.AddListener(&clicks, "count", [&clicks] { ++clicks; });
    return button;
}

TEST_F(EventSystemTest, AButtonClicksOnlyWhenPressedAndReleasedOverItWhileInteractable) {
    int a = 0, b = 0;
    Button* first = CountingButton(canvas, "A", 0, 0, a);
    CountingButton(canvas, "B", 300, 0, b);
    // Pressed on A and released on B: neither may count, since a click needs both on the same
    // button.
    Drag({50, 50}, {350, 50});
    EXPECT_EQ(a + b, 0) << "released over another button";
    Touch({50, 50}, TouchPhase::Began);
    // The pressed state is visible only between the two phases, so it is read before the release.
    EXPECT_EQ(first->CurrentSelectionState(), Selectable::SelectionState::Pressed);
    Touch({50, 50}, TouchPhase::Ended);
    EXPECT_EQ(a, 1);
    first->SetInteractable(false);
    EXPECT_EQ(first->CurrentSelectionState(), Selectable::SelectionState::Disabled);
    Touch({50, 50}, TouchPhase::Began);
    Touch({50, 50}, TouchPhase::Ended);
    EXPECT_EQ(a, 1) << "not interactable";
}

TEST_F(EventSystemTest, TheMouseClicksLikeAFinger) {
    int clicks = 0;
    CountingButton(canvas, "A", 0, 0, clicks);
    // The position is fed before the button goes down, so that the press lands on A. Press and
    // release each get a frame, as with a finger.
    host.Inputs().FeedMousePosition({50, 50});
    host.Inputs().FeedMouseButton(0, true);
    host.Frame();
    host.Inputs().FeedMouseButton(0, false);
    host.Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TappingAnInputFieldStartsEditingAndTappingElsewhereEndsIt) {
    Node* node = Box("Field", 0, 0);
    auto* field = node->AddComponent<InputField>();
    std::vector<std::string> seen;
    // The three listeners append to one list, which proves the order between different events as
    // well as their texts.
    field->onSelect.AddListener(&seen, "select", [&](std::string text) { seen.push_back("select " + text); });
    field->onValueChanged.AddListener(&seen, "value", [&](std::string text) { seen.push_back("value " + text); });
    field->onEndEdit.AddListener(&seen, "end", [&](std::string text) { seen.push_back("end " + text); });
    Box("Elsewhere", 300, 0);
    Touch({50, 50}, TouchPhase::Began);
    Touch({50, 50}, TouchPhase::Ended);
    // Stops the test here if the tap didn't give the field the focus, as the typing and the end of
    // editing below build on it.
    ASSERT_EQ(InputField::Focused(), field);
    field->TypeKey("4");
    field->TypeKey("2");
    Touch({350, 50}, TouchPhase::Began);
    Touch({350, 50}, TouchPhase::Ended);
    EXPECT_EQ(InputField::Focused(), nullptr);
    // The field starts empty, hence nothing after "select ". Each key reports the whole text so
    // far, not the key alone, and the end comes once with the final text.
    EXPECT_EQ(seen, (std::vector<std::string>{"select ", "value 4", "value 42", "end 42"}));
}

}  // namespace

// Toggles and their groups, dropdowns and the tints of a control's states, clicked by the pointer.
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Dropdown.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/Toggle.h"
#include "Platform/UI/ToggleGroup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a small interface on an 800 x 600 screen with an event system and one canvas. Tests place
// controls on it with Control, then drive them by feeding touches to the host and running frames.
// The host is a member, so it exists before the constructor body creates the nodes.
class ControlsTest : public testing::Test {
protected:
    ControlsTest() {
        Screen::SetResolution(800, 600);
        Node::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>()->sortingOrder = 1;
    }
    // The resolution is static, so it is set back for the tests that follow.
    ~ControlsTest() override { Screen::SetResolution(2400, 1080); }

    template <typename T>
    T* Control(const std::string& name, float x, Node* parent = nullptr) {
        Node* node = Node::Create(name, parent ? parent : canvas);
        auto* rect = node->AddComponent<RectTransform>();
        // With anchors and pivot at the bottom-left corner, the anchored position is the control's
        // corner in pixels: x = 240 covers 240 to 340 across and 0 to 100 up.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->anchoredPosition = {x, 0};
        rect->sizeDelta = {100, 100};
        node->AddComponent<Image>();
        return node->AddComponent<T>();
    }
    void Tap(float x) {
        // Aims at the centre of the control placed at x. Press and release get a frame each, so
        // the event system sees both phases in turn.
        host.Inputs().FeedTouch(0, {x + 50, 50}, TouchPhase::Began);
        host.Frame();
        host.Inputs().FeedTouch(0, {x + 50, 50}, TouchPhase::Ended);
        host.Frame();
    }

    Host host;
    Node* canvas = nullptr;
};

TEST_F(ControlsTest, ATapTurnsAToggleOnAndItsGroupKeepsOneOn) {
    auto* group = Node::Create("Group")->AddComponent<ToggleGroup>();
    Toggle* toggles[3];
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The toggles stand 120 pixels apart and are 100 wide, so a tap at one never touches its
        // neighbour.
        toggles[i] = Control<Toggle>("T" + std::to_string(i), 120.0f * i);
        toggles[i]->group = Ref<ToggleGroup>(group);
        toggles[i]->onValueChanged.AddListener(&changes, "c" + std::to_string(i), [&changes, i](bool on) {
            changes.push_back(std::to_string(i) + (on ? " on" : " off"));
        });
    }
    host.Frame();
    // Being in a group does not switch a toggle on: none is on until the first tap.
    EXPECT_EQ(group->GetFirstActiveToggle(), nullptr);
    Tap(0);
    Tap(240);
    EXPECT_FALSE(toggles[0]->isOn);
    EXPECT_TRUE(toggles[2]->isOn);
    EXPECT_EQ(group->GetFirstActiveToggle(), toggles[2]);
    // Tapping the toggle that is on neither changes it nor notifies, because the group does not
    // yet allow switching off. Hence only three changes are recorded.
    Tap(240);
    EXPECT_TRUE(toggles[2]->isOn) << "the one toggle on stays on";
    EXPECT_EQ(changes, (std::vector<std::string>{"0 on", "0 off", "2 on"})) << "the others go off first";
    group->allowSwitchOff = true;
    Tap(240);
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, ADropdownClampsItsValueAndShowsTheOptionInItsCaption) {
    auto* dropdown = Control<Dropdown>("Choice", 0);
    auto* caption = Node::Create("Caption", &dropdown->GetNode())->AddComponent<Text>();
    // The caption lets the pointer through, so the tap lands on the dropdown's own image.
    caption->raycastTarget = false;
    dropdown->captionText = Ref<Text>(caption);
    dropdown->options = {"Gauche", "Centre", "Droite"};
    std::vector<int> values;
    dropdown->onValueChanged.AddListener(&values, "v", [&](int v) { values.push_back(v); });
    host.Frame();
    EXPECT_EQ(caption->GetText(), "Gauche");
    Tap(0);
    EXPECT_TRUE(dropdown->IsExpanded());
    // There are three options, so 7 is clamped to the last index, 2, and listeners hear 2 rather
    // than 7.
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->GetValue(), 2);
    EXPECT_EQ(caption->GetText(), "Droite");
    EXPECT_FALSE(dropdown->IsExpanded()) << "choosing closes the list";
    // Neither call notifies: the first sets the value it already has, the second is silent by
    // design. The list therefore still holds the single 2.
    dropdown->SetValue(2);
    dropdown->SetValueWithoutNotify(0);
    EXPECT_EQ(values, std::vector<int>{2});
}

TEST_F(ControlsTest, AButtonIsTintedByItsStateTimesTheMultiplier) {
    auto* button = Control<Button>("Ok", 0);
    ColorBlock colors;
    colors.normalColor = {0.5f, 0.5f, 0.5f, 1};
    colors.pressedColor = {0.25f, 0.25f, 0.25f, 1};
    colors.disabledColor = {0.1f, 0.1f, 0.1f, 0.5f};
    colors.colorMultiplier = 2;
    button->SetColors(colors);
    host.Frame();
    // The multiplier applies to alpha as well and the result is not clamped: 0.5 * 2 = 1 for the
    // colours and 1 * 2 = 2 for alpha.
    EXPECT_EQ(button->CurrentTint(), Color(1, 1, 1, 2));
    host.Inputs().FeedTouch(0, {50, 50}, TouchPhase::Began);
    host.Frame();
    EXPECT_EQ(button->CurrentTint(), Color(0.5f, 0.5f, 0.5f, 2));
    // Disabling overrides the press still being held, and the tint follows without another frame.
    button->SetInteractable(false);
    EXPECT_EQ(button->CurrentTint(), Color(0.2f, 0.2f, 0.2f, 1));
}

TEST_F(ControlsTest, ACanvasWithAHigherSortingOrderIsOnTop) {
    int below = 0, above = 0;
    Control<Button>("Below", 0)->onClick.AddListener(&below, "b", [&] { ++below; });
    Node* overlay = Node::Create("Overlay");
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    Control<Button>("Above", 0, overlay)->onClick.AddListener(&above, "a", [&] { ++above; });
    // Both buttons cover the same pixels, so the canvas order alone decides. At 9 against 5 the
    // first canvas gets the tap; back at 1 the overlay does.
    canvas->GetComponent<Canvas>()->sortingOrder = 9;
    Tap(0);
    EXPECT_EQ(below, 1);
    canvas->GetComponent<Canvas>()->sortingOrder = 1;
    Tap(0);
    EXPECT_EQ(above, 1);
}

}  // namespace

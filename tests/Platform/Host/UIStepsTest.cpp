/*
 * Drives UI elements with tap, drag and keyboard steps and checks what the elements received. The
 * fixture builds a canvas and an event system in code, and each test adds the elements it needs
 * before it runs a script. A step finds its element by path, by the text of its label or by a
 * screen position. Listeners and a component that follows its drag count the events that arrive.
 * Steps that can't be carried out still parse, and then fail the run with a message.
 */
#include "Platform/Host/UISteps.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlatformTypes.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "Support/PlayScripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Follows its drag: the item's pivot stays under the pointer.
class Follower : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override { ++begins; }
    // Needs a RectTransform on the same node; Element adds one before a test adds this component.
    // As each move overwrites the position, the last one shows where the pointer ended.
    void OnDrag(PointerEventData& data) override { GetComponent<RectTransform>()->SetPosition(data.position); ++drags; }
    void OnEndDrag(PointerEventData&) override { ++ends; }
    int begins = 0, drags = 0, ends = 0;
};

class UIStepsTest : public testing::Test {
protected:
    // The host member exists before this body creates nodes. The resolution is fixed so that
    // element positions and pointer positions are in known pixels.
    UIStepsTest() {
        RegisterPlatformTypes();
        Screen::SetResolution(800, 600);
        Node::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // The resolution is shared by the whole process, so it is put back for later tests.
    ~UIStepsTest() override { Screen::SetResolution(2400, 1080); }

    // Adds a 100 × 100 element to the canvas. Both anchors sit in the corner at the origin, so x
    // and y are the screen position of the element's centre. The Image gives pointer events
    // something to hit.
    Node* Element(const std::string& name, float x, float y) {
        Node* node = Node::Create(name, canvas);
        auto* rect = node->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->anchoredPosition = {x, y};
        rect->sizeDelta = {100, 100};
        node->AddComponent<Image>();
        return node;
    }

    // Play stops after maxFrames frames, so scripts with long steps have to pass a larger number.
    std::shared_ptr<PlayScript> Run(const std::string& text, int maxFrames = 600) {
        return RunPlayScript(host, text, maxFrames);
    }

    Host host;
    // Set in the constructor; Element needs it as the parent.
    Node* canvas = nullptr;
};

TEST_F(UIStepsTest, TapClicksTheElementByPath) {
    int clicks = 0;
    Element("Ok", 100, 100)->AddComponent<Button>()->onClick.AddListener(&clicks, "count", [&] { ++clicks; });
    // The same button is tapped twice, so the first tap must be fully released before the second
    // can count.
    auto script = Run(R"({"steps": [{"tap": "/Canvas/Ok"}, {"tap": "/Canvas/Ok"}]})");
    ASSERT_TRUE(script);
    ASSERT_FALSE(script->Failure()) << *script->Failure();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIStepsTest, AnElementCanBeFoundByTheTextOfItsLabel) {
    int clicks = 0;
    Node* list = Node::Create("List", canvas);
    for (const char* caption : {"Non", "Oui"}) {
        // Both entries have the same name, so a path can't tell them apart and only the label can.
        // They lie 200 pixels apart and are 100 wide, so they don't overlap.
        Node* entry = Element(std::string("Entry"), caption[0] == 'O' ? 300.0f : 100.0f, 100);
        entry->SetParent(list);
        // The text sits on a child of the entry, so a tap aimed at it has to reach the button on
        // the parent.
        Node::Create("Label", entry)->AddComponent<Text>()->SetText(caption);
        if (caption[0] == 'O')
            entry->AddComponent<Button>()->onClick.AddListener(&clicks, "count", [&] { ++clicks; });
    }
    auto script = Run(R"({"steps": [{"tap": {"text": "Oui", "in": "/Canvas/List"}}]})");
    ASSERT_TRUE(script);
    ASSERT_FALSE(script->Failure()) << *script->Failure();
    EXPECT_EQ(clicks, 1);
    // No label has this text, so the script parses but its step fails.
    script = Run(R"({"steps": [{"tap": {"text": "Peut-être", "in": "/Canvas/List"}}]})");
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->Failure());
}

TEST_F(UIStepsTest, DragMovesTheFingerToAnElementOverTheGivenFrames) {
    auto* follower = Element("Item", 0, 0)->AddComponent<Follower>();
    Element("Target", 500, 300);
    auto script = Run(R"({"steps": [{"drag": "/Canvas/Item", "to": "/Canvas/Target", "frames": 5}]})");
    ASSERT_TRUE(script);
    ASSERT_FALSE(script->Failure()) << *script->Failure();
    EXPECT_EQ(follower->begins, 1);
    // Five frames give five moves, each reported once, with the begin and the end counted
    // separately.
    EXPECT_EQ(follower->drags, 5);
    EXPECT_EQ(follower->ends, 1);
    EXPECT_EQ(follower->GetComponent<RectTransform>()->position(), Vector2(500, 300)) << "the target's centre";
}

TEST_F(UIStepsTest, KeyboardTypesOneCharacterPerFrameIntoTheFieldBeingEdited) {
    auto* field = Element("Code", 0, 0)->AddComponent<InputField>();
    std::vector<std::string> values;
    std::vector<int> frames;
    // Stores each value together with its frame, so the test can see both the order of the
    // characters and their pace.
    field->onValueChanged.AddListener(&values, "value", [&](std::string text) {
        values.push_back(text);
        frames.push_back(Time::frameCount());
    });
    int submits = 0;
    field->onSubmit.AddListener(&submits, "submit", [&](std::string) { ++submits; });
    // The tap comes first because the keyboard types into the field being edited. "é" is one
    // character but two bytes in UTF-8, so typing byte by byte would give a fourth, broken value.
    auto script = Run(R"({"steps": [{"tap": "/Canvas/Code"}, {"keyboard": "12é", "submit": true}]})");
    ASSERT_TRUE(script);
    ASSERT_FALSE(script->Failure()) << *script->Failure();
    EXPECT_EQ(values, (std::vector<std::string>{"1", "12", "12é"}));
    // Fatal, because the frames are indexed below.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], frames[0] + 1);
    EXPECT_EQ(frames[2], frames[1] + 1);
    EXPECT_EQ(submits, 1);
    // Submitting also ended the edit.
    EXPECT_FALSE(field->isFocused());
}

TEST_F(UIStepsTest, StepsThatCantBeDoneFailTheRun) {
    Element("Hidden", 0, 0)->SetActive(false);
    // In order: no such element, an inactive element, a drag without a destination, a drag over
    // zero frames, and typing while no field is being edited.
    const char* scripts[] = {
        R"({"steps": [{"tap": "/Canvas/Nowhere"}]})",
        R"({"steps": [{"tap": "/Canvas/Hidden"}]})",
        R"({"steps": [{"drag": [1, 1]}]})",
        R"({"steps": [{"drag": [1, 1], "to": [5, 5], "frames": 0}]})",
        R"({"steps": [{"keyboard": "12"}]})",
    };
    for (const char* text : scripts) {
        SCOPED_TRACE(text);
        auto script = Run(text);
        // The script itself is accepted; the failure comes from running the step.
        ASSERT_TRUE(script);
        EXPECT_TRUE(script->Failure());
    }
}

TEST_F(UIStepsTest, DragsAndTypingOfTheLargestSizeRunAndOneLargerFailsNamingTheLimit) {
    auto* follower = Element("Item", 0, 0)->AddComponent<Follower>();
    Element("Target", 500, 300);
    // A drag of 10000 frames can't fit in the default of 600, so the run gets 20000.
    auto script = Run(R"({"steps": [{"drag": "/Canvas/Item", "to": "/Canvas/Target", "frames": 10000}]})", 20000);
    ASSERT_TRUE(script);
    ASSERT_FALSE(script->Failure()) << *script->Failure();
    EXPECT_EQ(follower->begins, 1);
    // The way is about 583 pixels long, so a move averages about 0.06 pixels and many pass before
    // the drag begins. The check allows fewer than 1000 of them.
    EXPECT_GT(follower->drags, 9000) << "every move past the drag threshold";
    EXPECT_EQ(follower->ends, 1);
    EXPECT_EQ(follower->GetComponent<RectTransform>()->position(), Vector2(500, 300));
    // One above the limit, far above it, and a value too large for a 32-bit integer. All must give
    // the same message and not wrap into the valid range.
    for (const char* frames : {"10001", "1000000000", "1e12"}) {
        script = Run(std::string(R"({"steps": [{"drag": "/Canvas/Item", "to": [5, 5], "frames": )") + frames + "}]}");
        ASSERT_TRUE(script);
        ASSERT_TRUE(script->Failure()) << frames;
        EXPECT_NE(script->Failure()->find("from 1 to 10000 (playscript.maxFrames)"), std::string::npos) << *script->Failure();
    }

    auto* field = Element("Notes", 200, 0)->AddComponent<InputField>();
    int changes = 0;
    field->onValueChanged.AddListener(&changes, "count", [&](std::string) { ++changes; });
    std::string text;
    // 5000 characters of one byte and 5000 of two make 15000 bytes, so this passes only if the
    // limit counts characters.
    for (int i = 0; i < 10000; ++i)
        text += i % 2 ? "é" : "a";  // characters of one and two bytes
    script = Run(R"({"steps": [{"tap": "/Canvas/Notes"}, {"keyboard": ")" + text + R"("}]})", 20000);
    ASSERT_TRUE(script);
    ASSERT_FALSE(script->Failure()) << *script->Failure();
    EXPECT_EQ(field->text, text);
    EXPECT_EQ(changes, 10000);
    // One more "a" makes 10001 characters. The default frame limit is enough, since the step is
    // refused for its length.
    script = Run(R"({"steps": [{"keyboard": ")" + text + R"(a"}]})");
    ASSERT_TRUE(script->Failure());
    EXPECT_NE(script->Failure()->find("has 10001 characters, more than the 10000 a keyboard step may type "
                                      "(playscript.maxTypedCharacters)"),
              std::string::npos)
        << *script->Failure();
}

}  // namespace

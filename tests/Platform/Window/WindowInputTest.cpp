// A window's events as the host's input: clicks as the first touch and the mouse, keys on the
// keyboard, typed text in the field being edited, and the requests to close.
#include "Platform/Window/WindowInput.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/UI/InputField.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = WindowEvent::Kind;

// The button defaults to 0, the one the tests below expect to act as the first touch; a test that
// wants another button passes its number. Moves leave it at 0.
WindowEvent Pointer(Kind kind, float x, float y, int button = 0) {
    WindowEvent event;
    event.kind = kind;
    event.position = {x, y};
    event.button = button;
    return event;
}

WindowEvent KeyEvent(Kind kind, Key key) {
    WindowEvent event;
    event.kind = kind;
    event.key = key;
    return event;
}

WindowEvent Typed(std::string text) {
    WindowEvent event;
    event.kind = Kind::Text;
    event.text = std::move(text);
    return event;
}

class WindowInputTest : public testing::Test {
protected:
    WindowInputTest() {
        // The hook hands the queued events to the host's inputs during the Input phase of
        // host.Frame(), so a test pushes first and then runs a frame to see the effect. It uses
        // both members through this, and is added in the constructor body, once both exist.
        host.AddFrameHook(FramePhase::Input, [this] { window.FeedFrame(host.Inputs()); });
    }

    void Push(std::initializer_list<WindowEvent> events) {
        for (const WindowEvent& event : events)
            window.Push(event);
    }

    /// The first touch of the frame just run, if any.
    static std::optional<Touch> FirstTouch() {
        // The count is asked first because index 0 is meaningful only while there is a touch; a
        // frame without one gives nullopt, which the tests check as false.
        if (Input::touchCount() == 0)
            return std::nullopt;
        return Input::GetTouch(0);
    }

    Host host;
    WindowInput window;
};

TEST_F(WindowInputTest, AQuickClickBeginsTheTouchInOneFrameAndEndsItInTheNext) {
    // Everything of the click arrives before one frame.
    Push({Pointer(Kind::PointerMove, 10, 20), Pointer(Kind::ButtonDown, 30, 40), Pointer(Kind::PointerMove, 50, 60),
          Pointer(Kind::ButtonUp, 50, 60)});
    // The frame takes the events up to the button press and stops there. The position is therefore
    // (30, 40), not the later (50, 60), and the move and release stay queued.
    host.Frame();
    ASSERT_TRUE(FirstTouch());
    EXPECT_EQ(FirstTouch()->phase, TouchPhase::Began);
    EXPECT_EQ(FirstTouch()->position, Vector2(30, 40));  // where the button went down
    EXPECT_EQ(FirstTouch()->fingerId, 0);
    EXPECT_TRUE(host.Inputs().MouseButtonDown(0));
    EXPECT_EQ(host.Inputs().MousePosition(), Vector2(30, 40));

    // Nothing was pushed in between: this frame runs on what the first one left, the move to (50,
    // 60) and the release.
    host.Frame();
    ASSERT_TRUE(FirstTouch());
    EXPECT_EQ(FirstTouch()->phase, TouchPhase::Ended);
    EXPECT_EQ(FirstTouch()->position, Vector2(50, 60));
    EXPECT_TRUE(host.Inputs().MouseButtonUp(0));

    // The ended touch lasts for one frame, so with the queue empty neither a touch nor a held
    // button is left.
    host.Frame();
    EXPECT_FALSE(FirstTouch());
    EXPECT_FALSE(host.Inputs().MouseButton(0));
}

TEST_F(WindowInputTest, AHeldButtonKeepsTheFingerDownStillOrMoving) {
    Push({Pointer(Kind::ButtonDown, 100, 100)});
    host.Frame();
    ASSERT_TRUE(FirstTouch());
    EXPECT_EQ(FirstTouch()->phase, TouchPhase::Began);

    host.Frame();  // no event: the finger is still there
    ASSERT_TRUE(FirstTouch());
    EXPECT_EQ(FirstTouch()->phase, TouchPhase::Stationary);

    // Two moves before one frame merge into one. The position is that of the last, and the delta
    // runs from where the previous frame left the finger: (120, 90) minus (100, 100) is (20, -10).
    Push({Pointer(Kind::PointerMove, 110, 95), Pointer(Kind::PointerMove, 120, 90)});
    host.Frame();
    ASSERT_TRUE(FirstTouch());
    EXPECT_EQ(FirstTouch()->phase, TouchPhase::Moved);
    EXPECT_EQ(FirstTouch()->position, Vector2(120, 90));
    EXPECT_EQ(FirstTouch()->deltaPosition, Vector2(20, -10));
    EXPECT_TRUE(host.Inputs().MouseButton(0));
}

TEST_F(WindowInputTest, OtherButtonsAreTheMouseAlone) {
    Push({Pointer(Kind::ButtonDown, 5, 5, 1), Pointer(Kind::ButtonDown, 5, 5, 2)});
    host.Frame();
    EXPECT_FALSE(FirstTouch());
    EXPECT_TRUE(host.Inputs().MouseButtonDown(1));
    EXPECT_FALSE(host.Inputs().MouseButton(2));  // one button change a frame
    host.Frame();
    EXPECT_TRUE(host.Inputs().MouseButtonDown(2));
    // Button 1 was never released, so it stays held while button 2 goes down in the second frame.
    EXPECT_TRUE(host.Inputs().MouseButton(1));
    EXPECT_FALSE(FirstTouch());
}

TEST_F(WindowInputTest, KeysReachTheKeyboardOneChangeOfAKeyAFrame) {
    host.Frame();
    ASSERT_NE(Keyboard::current(), nullptr);  // a desktop has a keyboard from the start

    // R pressed and let go, and F1 pressed, all before one frame.
    Push({KeyEvent(Kind::KeyDown, Key::R), KeyEvent(Kind::KeyDown, Key::F1), KeyEvent(Kind::KeyUp, Key::R)});
    host.Frame();
    EXPECT_TRUE(Keyboard::current()->WasPressedThisFrame(Key::R));
    EXPECT_TRUE(Keyboard::current()->WasPressedThisFrame(Key::F1));
    // R's release waited for this frame because its press had used R's one change in the last. F1
    // is another key, so its press was not held up, although it was queued after R's; now it is
    // held but no longer newly pressed.
    host.Frame();
    EXPECT_TRUE(Keyboard::current()->WasReleasedThisFrame(Key::R));
    EXPECT_TRUE(Keyboard::current()->IsPressed(Key::F1));
    EXPECT_FALSE(Keyboard::current()->WasPressedThisFrame(Key::F1));
}

TEST_F(WindowInputTest, TypingEditsTheFieldBeingEdited) {
    auto* field = Node::Create("Field")->AddComponent<InputField>();
    std::vector<std::string> changes;
    std::vector<std::string> submitted;
    // Both listeners append to local vectors by reference, so the order and number of the calls
    // can be compared and not just the final text.
    field->onValueChanged.AddListener(this, "changed", [&](std::string text) { changes.push_back(text); });
    field->onSubmit.AddListener(this, "submitted", [&](std::string text) { submitted.push_back(text); });

    // Text typed with no field active is dropped rather than kept: "ignored" does not turn up
    // after the activation below either.
    Push({Typed("ignored")});  // no field is being edited
    host.Frame();
    EXPECT_EQ(field->text, "");

    field->ActivateInputField();
    Push({Typed("Zoé"), Typed("!"), KeyEvent(Kind::KeyDown, Key::Backspace), KeyEvent(Kind::KeyUp, Key::Backspace)});
    host.Frame();
    // Backspace goes down in the first frame, and its release is a second change of the same key,
    // so it needs this one. Without it the release would still be queued when the next Backspace
    // is pushed.
    host.Frame();
    EXPECT_EQ(field->text, "Zoé");
    // The field reports a change for each character, not for each typed event or byte: "Zoé" gives
    // three calls, and the two-byte é arrives whole. The last entry is the Backspace removing "!".
    EXPECT_EQ(changes, (std::vector<std::string>{"Z", "Zo", "Zoé", "Zoé!", "Zoé"}));

    Push({KeyEvent(Kind::KeyDown, Key::Backspace)});  // the last character is two bytes
    host.Frame();
    EXPECT_EQ(field->text, "Zo");

    // Enter submits the text as it stands and also ends the editing, so no field is focused
    // afterwards.
    Push({KeyEvent(Kind::KeyDown, Key::Enter)});
    host.Frame();
    EXPECT_EQ(submitted, (std::vector<std::string>{"Zo"}));
    EXPECT_EQ(InputField::Focused(), nullptr);
}

TEST_F(WindowInputTest, EscapeAndTheCloseButtonAskToClose) {
    // The Close event is built in place, with Key::A only filling the key's slot. A new
    // WindowInput for each event keeps the first request from satisfying the second check.
    for (WindowEvent event : {KeyEvent(Kind::KeyDown, Key::Escape), WindowEvent{Kind::Close, {}, 0, Key::A, {}}}) {
        WindowInput input;
        input.Push(event);
        // Pushing only queues the event; the request shows once FeedFrame has processed it.
        EXPECT_FALSE(input.CloseRequested());
        input.FeedFrame(host.Inputs());
        EXPECT_TRUE(input.CloseRequested());
    }
}

TEST_F(WindowInputTest, F3ShowsAndHidesTheFrameRate) {
    WindowInput input;
    EXPECT_FALSE(input.FrameRateShown());
    // A full press and release toggles the display once, so the first pass shows it and the second
    // hides it. Two feeds are needed because the release is a second change of the same key.
    for (bool shown : {true, false}) {
        input.Push(KeyEvent(Kind::KeyDown, Key::F3));
        input.Push(KeyEvent(Kind::KeyUp, Key::F3));
        input.FeedFrame(host.Inputs());
        input.FeedFrame(host.Inputs());
        EXPECT_EQ(input.FrameRateShown(), shown);
    }
}

}  // namespace

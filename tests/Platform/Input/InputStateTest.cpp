/*
 * Feeds touches, mouse and keys into a Host's InputState and checks what Input, Keyboard and
 * InputAction then report. What is fed becomes visible with the next frame, so the tests feed, run
 * a frame and read. A touch has to be fed anew for each frame, whereas a mouse button or a held
 * key keeps its state until it is changed. PointerRecorder takes a sample in its Update, which
 * lets a test run a whole sequence first and compare it frame by frame afterwards.
 */
#include "Platform/Input/InputState.h"

#include "Platform/Core/Component.h"
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/InputAction.h"
#include "Platform/Input/Keyboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// What a component sees of the pointer in its Update.
struct PointerSample {
    int touchCount;
    bool held;
    bool down;
    bool up;
    Vector3 position;
};

class PointerRecorder : public Component {
public:
    std::vector<PointerSample> samples;

protected:
    void Update() override {
        samples.push_back({Input::touchCount(), Input::GetMouseButton(0), Input::GetMouseButtonDown(0),
                           Input::GetMouseButtonUp(0), Input::mousePosition()});
    }
};

class InputStateTest : public testing::Test {
protected:
    // The body runs after host has been built, so the recorder's node is created while that host
    // is current.
    InputStateTest() { recorder = Node::Create("Recorder")->AddComponent<PointerRecorder>(); }

    InputState& input() { return host.Inputs(); }

    Host host;
    PointerRecorder* recorder = nullptr;
};

TEST_F(InputStateTest, TouchesAreANewSetEachFrameWithDeltasAndOrder) {
    input().FeedTouch(3, {100, 50}, TouchPhase::Began);
    host.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

    // A second finger goes down; the first moves and keeps its place in the list.
    input().FeedTouch(7, {10, 10}, TouchPhase::Began);
    // Finger 3 is fed after finger 7 but stays at index 0. Its delta is taken from its last
    // position: 110 - 100 = 10 and 45 - 50 = -5.
    input().FeedTouch(3, {110, 45}, TouchPhase::Moved);
    host.Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -5));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 7);

    // Nothing fed: no touches at all.
    host.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "out of range gives a default touch";
}

TEST_F(InputStateTest, TheFirstTouchIsThePrimaryButton) {
    struct Frame {
        std::vector<Touch> fed;
        bool held, down, up;
    };
    // Each row is one frame: the touches fed, then whether the button is held, went down or went
    // up. A second finger that comes and goes changes nothing while the first is down. A cancelled
    // touch releases the button just as an ended one does, and finger 4 becomes primary once no
    // other is left, so the finger's number doesn't matter. The empty braces leave the delta to be
    // worked out from the positions.
    const Frame frames[] = {
        {{{0, {5, 5}, {}, TouchPhase::Began}}, true, true, false},
        {{{0, {6, 5}, {}, TouchPhase::Moved}, {1, {50, 50}, {}, TouchPhase::Began}}, true, false, false},
        {{{0, {6, 5}, {}, TouchPhase::Stationary}, {1, {50, 50}, {}, TouchPhase::Ended}}, true, false, false},
        {{{0, {6, 5}, {}, TouchPhase::Ended}}, false, false, true},
        {{{4, {9, 9}, {}, TouchPhase::Began}}, true, true, false},
        {{{4, {9, 9}, {}, TouchPhase::Canceled}}, false, false, true},
        {{}, false, false, false},
    };
    for (const Frame& frame : frames) {
        for (const Touch& touch : frame.fed)
            input().FeedTouch(touch.fingerId, touch.position, touch.phase);
        host.Frame();
    }
    // One sample for each frame is required before the loop uses one index for both lists.
    ASSERT_EQ(recorder->samples.size(), std::size(frames));
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(recorder->samples[i].held, frames[i].held);
        EXPECT_EQ(recorder->samples[i].down, frames[i].down);
        EXPECT_EQ(recorder->samples[i].up, frames[i].up);
    }
    // In this frame finger 0 is at (6, 5) and finger 1 at (50, 50).
    EXPECT_EQ(recorder->samples[1].position, Vector3(6, 5, 0)) << "the pointer is the first touch";
}

TEST_F(InputStateTest, TheMouseKeepsItsStateAndCountsAsThePointer) {
    input().FeedMousePosition({300, 200});
    input().FeedMouseButton(0, true);
    // Nothing is fed between the two frames, so the second one shows the button held but no longer
    // newly down. The four samples are press, hold, release and rest.
    host.RunFrames(2);
    input().FeedMouseButton(0, false);
    host.Frame();
    host.Frame();
    ASSERT_EQ(recorder->samples.size(), 4u);
    EXPECT_TRUE(recorder->samples[0].down && recorder->samples[0].held);
    EXPECT_TRUE(!recorder->samples[1].down && recorder->samples[1].held);
    EXPECT_TRUE(recorder->samples[2].up && !recorder->samples[2].held);
    EXPECT_FALSE(recorder->samples[3].up);
    EXPECT_EQ(recorder->samples[3].position, Vector3(300, 200, 0));
    EXPECT_FALSE(Input::GetMouseButton(7)) << "an unknown button is never down";
}

TEST_F(InputStateTest, AKeyboardMayBeAbsentAndAPressLastsOneFrame) {
    EXPECT_EQ(Keyboard::current(), nullptr);
    // A key press includes its own release: the key is down in the next frame and reported as
    // released in the one after, with nothing more fed.
    input().FeedKeyPress(Key::R);
    ASSERT_NE(Keyboard::current(), nullptr) << "a press attaches a keyboard";
    EXPECT_FALSE(Keyboard::current()->WasPressedThisFrame(Key::R)) << "not before the frame publishes it";
    host.Frame();
    EXPECT_TRUE(Keyboard::current()->WasPressedThisFrame(Key::R));
    EXPECT_TRUE(Keyboard::current()->IsPressed(Key::R));
    EXPECT_FALSE(Keyboard::current()->WasPressedThisFrame(Key::F1));
    host.Frame();
    EXPECT_FALSE(Keyboard::current()->WasPressedThisFrame(Key::R));
    EXPECT_TRUE(Keyboard::current()->WasReleasedThisFrame(Key::R));

    // Unlike a key press, this key stays down until it is fed as up or the keyboard is detached.
    input().FeedKey(Key::F1, true);
    host.RunFrames(2);
    EXPECT_TRUE(Keyboard::current()->IsPressed(Key::F1));
    EXPECT_FALSE(Keyboard::current()->WasPressedThisFrame(Key::F1)) << "held, pressed only in its first frame";
    input().DetachKeyboard();
    EXPECT_EQ(Keyboard::current(), nullptr);
}

TEST_F(InputStateTest, APositionActionFollowsThePressedPointerOnceEnabled) {
    InputAction action;
    input().FeedTouch(0, {40, 30}, TouchPhase::Began);
    host.Frame();
    EXPECT_FALSE(action.IsInProgress()) << "disabled";
    EXPECT_EQ(action.ReadValue(), Vector2(0, 0));
    action.Enable();
    // Enabling takes effect within the frame, because the pointer's state has already been
    // published.
    EXPECT_TRUE(action.IsInProgress());
    EXPECT_TRUE(action.WasPerformedThisFrame());
    EXPECT_EQ(action.ReadValue(), Vector2(40, 30));
    // The position differs by 5 from the last one, yet the Stationary phase means the action isn't
    // performed in this frame.
    input().FeedTouch(0, {45, 30}, TouchPhase::Stationary);
    host.Frame();
    EXPECT_TRUE(action.IsInProgress()) << "held without moving";
    EXPECT_FALSE(action.WasPerformedThisFrame());
    input().FeedTouch(0, {45, 30}, TouchPhase::Ended);
    host.Frame();
    EXPECT_FALSE(action.IsInProgress());
}

TEST(InputStateWithoutHost, EachHostHasItsOwnDevices) {
    {
        Host first;
        first.Inputs().FeedKeyPress(Key::A);
        first.Inputs().FeedTouch(0, {1, 1}, TouchPhase::Began);
        first.Frame();
        {
            Host second;
            // The second host starts with no keyboard and no touches, although the first has both.
            EXPECT_EQ(Keyboard::current(), nullptr);
            EXPECT_EQ(Input::touchCount(), 0);
        }
        EXPECT_NE(Keyboard::current(), nullptr) << "the first host's devices are current again";
        // The first host has run no frame since, so the touch it published is still there.
        EXPECT_EQ(Input::touchCount(), 1);
    }
    // With no host left, the count is 0 and reading it is still allowed.
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace

/*
 * Runs short JSON play scripts through a Host and checks the touch and key input that a component
 * sees in each frame. The fixture builds a small scene on an 800 by 600 screen, then each test
 * passes a script to Run and reads two results: the failure held by the returned PlayScript and
 * the touches or key presses gathered by the recorder in the scene. Since the recorder fills up
 * while the script runs, its contents are checked only after Run returns. Good scripts are checked
 * for phases, positions and frame counts, bad ones for reporting a failure.
 */
#include "Platform/Host/InputSteps.h"

#include "Platform/Core/Component.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Services/Application.h"

#include "Support/PlayScripts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Samples input from inside the scene's own Update, so the tests see what a game component would
// see. Frames without a touch add no entry, which makes the size of the list a count of touched
// frames, not of frames run.
class TouchRecorder : public Component {
public:
    std::vector<Touch> touches;  // the first touch of each frame that had one
    int keyFrames = 0;

protected:
    void Update() override {
        // Only index 0 is read, so a second finger down at the same time would go unrecorded.
        if (Input::touchCount() > 0)
            touches.push_back(Input::GetTouch(0));
        // The keyboard can be null, as it is before a key step has run, so it is tested before
        // use.
        if (Keyboard* keyboard = Keyboard::current(); keyboard && keyboard->WasPressedThisFrame(Key::F1))
            ++keyFrames;
    }
};

class InputStepsTest : public testing::Test {
protected:
    InputStepsTest() {
        // The resolution is static state shared beyond this fixture, which is why the destructor
        // sets it again. At 800 by 600 the centre is (400, 300), the point expected for a node
        // straight ahead of the camera.
        Screen::SetResolution(800, 600);
        Node* camera = Node::Create("Main Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<Camera>();
        Node::Create("Valve")->SetPosition({0, 0, 5});
        recorder = Node::Create("Recorder")->AddComponent<TouchRecorder>();
    }
    ~InputStepsTest() override { Screen::SetResolution(2400, 1080); }

    std::shared_ptr<PlayScript> Run(const std::string& text, int maxFrames = 600) {
        return RunPlayScript(host, text, maxFrames);
    }

    // Members are constructed before the constructor body runs, so the host already exists when
    // the body creates nodes, and it still exists while the destructor body runs.
    Host host;
    TouchRecorder* recorder = nullptr;
};

TEST_F(InputStepsTest, ATapOnANodeBeginsWhereTheMainCameraSeesItAndEndsNextFrame) {
    auto script = Run(R"({"steps": [{"touch": "/Valve"}, {"log": "after the tap"}]})");
    ASSERT_TRUE(script);
    // The streamed message is evaluated only when the assertion fails, so the failure is not
    // dereferenced when there is none.
    ASSERT_FALSE(script->Failure()) << *script->Failure();
    ASSERT_EQ(recorder->touches.size(), 2u);
    EXPECT_EQ(recorder->touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(recorder->touches[0].position, Vector2(400, 300)) << "straight ahead: the screen's centre";
    EXPECT_EQ(recorder->touches[1].phase, TouchPhase::Ended);
}

TEST_F(InputStepsTest, AHeldTouchSlidesAlongItsPathOnePointPerFrameThenStays) {
    host.Clock();  // simulated time at 60 frames per second
    // The hold counts from the first contact: 0.1 s at 60 frames per second is six frames, so the
    // lift comes in the seventh touched frame, after one begin, three moves and two stationary
    // frames.
    auto script = Run(R"({"steps": [
        {"touch": [10, 10], "path": [[20, 10], [30, 10], "/Valve"], "hold": 0.1, "finger": 2}]})");
    ASSERT_TRUE(script);
    ASSERT_FALSE(script->Failure()) << *script->Failure();
    std::vector<TouchPhase> phases;
    for (const Touch& touch : recorder->touches)
        phases.push_back(touch.phase);
    // Began, three moves, stationary until 0.1 s have passed since the finger went down, lifted.
    std::vector<TouchPhase> expected{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Moved,
                                     TouchPhase::Stationary, TouchPhase::Stationary, TouchPhase::Ended};
    EXPECT_EQ(phases, expected);
    // Guards the indexing below, because the EXPECT above lets the test go on after a mismatch.
    ASSERT_GE(recorder->touches.size(), 4u);
    EXPECT_EQ(recorder->touches[1].position, Vector2(20, 10));
    // The delta is measured from the previous path point: (30, 10) minus (20, 10).
    EXPECT_EQ(recorder->touches[2].deltaPosition, Vector2(10, 0));
    EXPECT_EQ(recorder->touches[3].position, Vector2(400, 300));
    EXPECT_EQ(recorder->touches.back().position, Vector2(400, 300)) << "lifted where it stayed";
    EXPECT_EQ(recorder->touches.back().fingerId, 2);
}

TEST_F(InputStepsTest, AKeyStepPressesTheKeyInOneFrame) {
    EXPECT_EQ(Keyboard::current(), nullptr);
    // The wait keeps frames running after the press, so a key that counted as newly pressed for
    // longer than one frame would raise the count above 1.
    auto script = Run(R"({"steps": [{"key": "F1"}, {"wait": 0.1}]})");
    ASSERT_TRUE(script);
    ASSERT_FALSE(script->Failure()) << *script->Failure();
    EXPECT_EQ(recorder->keyFrames, 1);
}

TEST_F(InputStepsTest, BadTouchesAndKeysFailTheRun) {
    const char* scripts[] = {
        R"({"steps": [{"touch": "/Nowhere"}]})",
        R"({"steps": [{"touch": [1]}]})",
        R"({"steps": [{"touch": [1, 2], "hold": "long"}]})",
        R"({"steps": [{"key": "NoSuchKey"}]})",
    };
    for (const char* text : scripts) {
        SCOPED_TRACE(text);
        auto script = Run(text);
        // A bad step still yields a script object; the error is reported through Failure, not by a
        // null result.
        ASSERT_TRUE(script);
        EXPECT_TRUE(script->Failure());
    }
}

TEST_F(InputStepsTest, ANodeBehindTheCameraCantBeTouched) {
    Node::Create("Behind")->SetPosition({0, 0, -5});
    auto script = Run(R"({"steps": [{"touch": "/Behind"}]})");
    ASSERT_TRUE(script);
    ASSERT_TRUE(script->Failure());
    EXPECT_NE(script->Failure()->find("behind the main camera"), std::string::npos);
}

TEST_F(InputStepsTest, ASwipeMovesEvenlyAlongItsPointsOverItsFrames) {
    // The path is 200 + 200 = 400 pixels long, so four frames advance 100 pixels each and the
    // corner at (300, 100) falls exactly on the second move.
    auto script = Run(R"({"steps": [{"swipe": [[100, 100], [300, 100], [300, 300]], "frames": 4}]})");
    ASSERT_TRUE(script);
    ASSERT_FALSE(script->Failure()) << *script->Failure();
    ASSERT_EQ(recorder->touches.size(), 6u) << "down, four moves, lift";
    EXPECT_EQ(recorder->touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(recorder->touches[0].position, Vector2(100, 100));
    EXPECT_EQ(recorder->touches[1].position, Vector2(200, 100));
    EXPECT_EQ(recorder->touches[2].position, Vector2(300, 100));
    EXPECT_EQ(recorder->touches[3].position, Vector2(300, 200));
    EXPECT_EQ(recorder->touches[4].phase, TouchPhase::Moved);
    EXPECT_EQ(recorder->touches[5].phase, TouchPhase::Ended);
    EXPECT_EQ(recorder->touches[5].position, Vector2(300, 300));
}

TEST_F(InputStepsTest, ASwipeAcrossANodeGoesRowByRowFromTheTop) {
    Node* board = host.ActiveScene()->Find("Valve");
    // The scale gives the node an extent around the screen's centre, so the rows start and end
    // away from (400, 300). Larger y is higher on the screen.
    board->localScale = {2, 2, 1};
    auto script = Run(R"({"steps": [{"swipe": "/Valve", "rows": 2, "frames": 3}]})");
    ASSERT_TRUE(script);
    ASSERT_FALSE(script->Failure()) << *script->Failure();
    ASSERT_EQ(recorder->touches.size(), 5u);
    const Vector2 start = recorder->touches[0].position;
    const Vector2 end = recorder->touches[4].position;
    EXPECT_LT(start.x, 400.0f) << "the top row starts on the left";
    EXPECT_GT(start.y, 300.0f);
    EXPECT_LT(end.x, 400.0f) << "the second row comes back to the left";
    EXPECT_LT(end.y, 300.0f);
}

TEST_F(InputStepsTest, AMalformedSwipeFailsTheRun) {
    for (const char* step : {R"({"swipe": []})", R"({"swipe": 3})", R"({"swipe": "/Nowhere"})",
                             R"({"swipe": [[1, 1]], "frames": 0})", R"({"swipe": "/Valve", "rows": 0})"}) {
        auto script = Run(std::string(R"({"steps": [)") + step + "]}");
        ASSERT_TRUE(script);
        EXPECT_TRUE(script->Failure()) << step;
    }
}

/// A path of `count` screen points along the bottom of the screen.
std::string PathOf(int count) {
    std::string path = "[";
    // The modulo keeps x from 0 to 799, inside the screen's width, however many points are asked
    // for.
    for (int i = 0; i < count; ++i)
        path += (i ? ", [" : "[") + std::to_string(i % 800) + ", 10]";
    return path + "]";
}

TEST_F(InputStepsTest, TouchesAndSwipesOfTheLargestSizeRunAFramePerPointAndOneLargerFails) {
    struct Case {
        const char* what;
        std::string step;
        std::size_t touches;  // frames with a touch; 0: the step fails
        const char* said;
    };
    // Each accepted case has 10000 moves plus one frame for the touch down and one for the lift,
    // giving 10002. The starting point of a touch is not counted as part of its path.
    const Case kCases[] = {
        {"a swipe of 10000 frames", R"({"swipe": [[0, 0], [800, 600]], "frames": 10000})", 10002, ""},
        {"a swipe of 10001 frames", R"({"swipe": [[0, 0], [800, 600]], "frames": 10001})", 0,
         "\"frames\" is a whole number from 1 to 10000 (playscript.maxFrames)"},
        {"a touch path of 10000 points", R"({"touch": [0, 0], "path": )" + PathOf(10000) + "}", 10002, ""},
        {"a touch path of 10001 points", R"({"touch": [0, 0], "path": )" + PathOf(10001) + "}", 0,
         "\"path\" has 10001 points, more than the 10000 a touch may have (playscript.maxPathPoints)"},
        {"a swipe along 10001 points", R"({"swipe": )" + PathOf(10001) + "}", 0,
         "more than the 10000 a swipe may have (playscript.maxPathPoints)"},
        {"a touch at 1e308", R"({"touch": [1e308, 0]})", 0, "pixels from -1000000 to 1000000"},
        {"a path point at -1e7", R"({"touch": [0, 0], "path": [[-1e7, 0]]})", 0, "pixels from -1000000 to 1000000"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // One recorder serves all the cases, so touches left from the previous case would spoil
        // the count.
        recorder->touches.clear();
        // The default budget of 600 frames is too small for a 10002-frame gesture.
        auto script = Run(R"({"steps": [)" + c.step + "]}", 20000);
        ASSERT_TRUE(script);
        ASSERT_TRUE(script->IsFinished());
        if (c.touches == 0) {
            ASSERT_TRUE(script->Failure());
            EXPECT_NE(script->Failure()->find(c.said), std::string::npos) << *script->Failure();
        } else {
            ASSERT_FALSE(script->Failure()) << *script->Failure();
            EXPECT_EQ(recorder->touches.size(), c.touches);
        }
    }
    // The limit is a setting.
    Application::SetSetting("playscript.maxFrames", "20");
    // The new limit applies to runs started after it is set: 20 frames pass and 21 fail, though
    // 10000 passed earlier in this test.
    EXPECT_FALSE(Run(R"({"steps": [{"swipe": [[0, 0], [800, 600]], "frames": 20}]})")->Failure());
    EXPECT_TRUE(Run(R"({"steps": [{"swipe": [[0, 0], [800, 600]], "frames": 21}]})")->Failure());
    Application::SetSetting("playscript.maxFrames", "");
}

}  // namespace

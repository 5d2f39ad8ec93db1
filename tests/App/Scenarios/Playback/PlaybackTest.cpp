/*
 * Checks that AR objects can be selected while a scene's timeline is paused or absent, and not
 * while it plays. Load builds a small scene from JSON text and keeps pointers to its components; a
 * test then changes the timeline by signal, key or call and runs frames, because the component
 * acts on a new state in its Update. Results are read from the two objects, the director and the
 * captured log, whose order of lines shows the transitions.
 */
#include "App/Scenarios/Playback/Playback.h"

#include "App/AppTypes.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Input/InputState.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Media/PlayableDirector.h"
#include "Platform/XR/ARSelectionInteractable.h"
#include "Support/InlineScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A timeline of 2 s whose signal at 0.5 s pauses it through the scene's `Playback`, beside two
/// AR objects, one of them on an inactive node.
class PlaybackTest : public testing::Test {
protected:
    // The app's types are registered before any Load, since the scene's JSON names its components
    // by type.
    PlaybackTest() : scenes(host) { RegisterAppTypes(); }

    // The timeline argument is a piece of JSON put between other properties of the director, so it
    // carries no comma at either end. Without withTimeline only the reference to the director is
    // left out; the Timeline node and its director still exist.
    void Load(const std::string& timeline = R"("playOnAwake": true)", bool withTimeline = true) {
        Error error = scenes.Load("presentation.scene.json", R"({"nodes": [
            {"name": "Timeline", "components": [{"type": "PlayableDirector", "duration": 2, )" + timeline + R"(,
                "signals": [{"time": 0.5, "onSignal": [{"target": "/Presentation#Playback", "call": "PauseScene"}]}]}]},
            {"name": "Presentation", "components": [{"type": "Playback")" +
                                                     std::string(withTimeline ? R"(, "_playDirector": "/Timeline")" : "") + R"(}]},
            {"name": "Pump", "components": [{"type": "ARSelectionInteractable"}]},
            {"name": "Storage", "active": false, "children": [
                {"name": "Valve", "components": [{"type": "ARSelectionInteractable"}]}]}]})");
        // ASSERT_FALSE returns from the function it stands in, which is why Load returns void; the
        // pointers below are then not set.
        ASSERT_FALSE(error) << error.ToString();
        Scene* scene = host.ActiveScene();
        director = scene->Find("Timeline")->GetComponent<PlayableDirector>();
        playback = scene->Find("Presentation")->GetComponent<Playback>();
        pump = scene->Find("Pump")->GetComponent<ARSelectionInteractable>();
        valve = scene->Find("Storage/Valve")->GetComponent<ARSelectionInteractable>();
    }

    /// Whether both AR objects are enabled (true), both disabled (false); fails when they differ.
    bool Interactive() const {
        // EXPECT_EQ is used because a fatal assertion can't stand in a function that returns a
        // value. If the two differ, the test fails but goes on with the pump's state.
        EXPECT_EQ(pump->enabled(), valve->enabled());
        return pump->enabled();
    }

    /// The log lines of the component, in order.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        // Keeps the lines on the timeline's state and on the switching of interactions, so other
        // messages don't disturb the comparison of whole lists.
        for (const std::string& message : log.Messages())
            if (message.find("Timeline") != std::string::npos || message.find("====>") != std::string::npos)
                lines.push_back(message);
        return lines;
    }

    void PressF1() {
        // The press is fed before the frame, so that frame's Update sees it.
        host.Inputs().FeedKeyPress(Key::F1);
        host.Frame();
    }

    // Members are built in the order of their declaration, and scenes takes host in its
    // constructor, so host has to stay above it.
    Host host;
    InlineScenes scenes;
    LogCapture log;
    PlayableDirector* director = nullptr;
    Playback* playback = nullptr;
    ARSelectionInteractable* pump = nullptr;
    ARSelectionInteractable* valve = nullptr;
};

TEST_F(PlaybackTest, ATimelinePlayingOnLoadDisablesInteractionsOnTheFirstFrameAndLogsItsPlayedLineOnce) {
    Load();
    host.Frame();
    ASSERT_EQ(playback->_interactableList.size(), 2u) << "the one on an inactive node included";
    EXPECT_FALSE(Interactive());
    EXPECT_EQ(playback->lastState, PlayState::Playing);
    // All three lines belong to the first frame: interactions are enabled first, then the playing
    // timeline is noticed and disables them.
    std::vector<std::string> expected{"====> EnableInteractions", "Timeline played", "====> DisableInteractions"};
    EXPECT_EQ(Lines(), expected);

    host.RunFrames(10);
    EXPECT_EQ(Lines(), expected) << "a state is acted on once";
}

TEST_F(PlaybackTest, APauseBySignalEnablesInteractionsInTheNextFrameAndNextDisablesThemAgain) {
    Load();
    // Stops at the frame in which the signal at 0.5 s paused the director; the component has not
    // acted on it yet.
    ASSERT_TRUE(host.RunUntil([&] { return director->state() == PlayState::Paused; }, 120));
    EXPECT_FALSE(Interactive()) << "the signal fired after this frame's Update";
    host.Frame();
    EXPECT_TRUE(Interactive());
    EXPECT_EQ(log.Count("Timeline paused"), 1);
    host.RunFrames(5);
    EXPECT_TRUE(Interactive());
    // One from the start and one from the pause; the five further frames add none.
    EXPECT_EQ(log.Count("====> EnableInteractions"), 2);

    playback->Next();
    host.Frame();
    EXPECT_FALSE(Interactive());
    EXPECT_EQ(log.Count("Timeline played"), 2);
    // A time beyond the signal shows that Next resumes the timeline and doesn't start it from 0.
    EXPECT_GT(director->time(), 0.5);
}

TEST_F(PlaybackTest, F1PlaysAPausedTimelineAndChangesNothingWhileItPlays) {
    Load();
    host.Frame();
    const std::vector<std::string> before = Lines();
    PressF1();
    EXPECT_EQ(director->state(), PlayState::Playing);
    EXPECT_FALSE(Interactive());
    EXPECT_EQ(Lines(), before);

    playback->PauseScene();
    // The pause is noticed in this frame, so the key press below starts from enabled objects.
    host.Frame();
    ASSERT_TRUE(Interactive());
    PressF1();
    EXPECT_EQ(director->state(), PlayState::Playing);
    EXPECT_FALSE(Interactive()) << "played and seen in the same Update";
    EXPECT_EQ(log.Count("Timeline played"), 2);
}

TEST_F(PlaybackTest, ATimelineEndingWithoutWrapLeavesTheObjectsSelectable) {
    Load();
    ASSERT_TRUE(host.RunUntil([&] { return director->state() == PlayState::Paused; }, 120));
    playback->Next();
    // The director is also Paused at the signal, so the time of 0 is what tells the end of the
    // timeline from that pause.
    ASSERT_TRUE(host.RunUntil([&] { return director->state() == PlayState::Paused && director->time() == 0.0; }, 200));
    host.Frame();
    EXPECT_TRUE(Interactive());
}

TEST_F(PlaybackTest, WithoutATimelineOrWithOneThatWaitsTheObjectsStaySelectable) {
    for (bool withTimeline : {false, true}) {
        SCOPED_TRACE(withTimeline ? "a timeline that doesn't play on load" : "no timeline");
        // Both passes share one log, and the lines of the first would otherwise appear in the
        // second.
        log.Clear();
        Load(R"("playOnAwake": false)", withTimeline);
        host.Frame();
        // With a timeline the same press starts it, which accounts for the played line and the
        // disabling expected below.
        PressF1();  // F1 without a timeline does nothing
        if (withTimeline)
            playback->PauseScene();
        host.RunFrames(3);
        EXPECT_TRUE(Interactive());
        // A timeline that waits logs no paused line at first: the list goes straight from the
        // initial enabling to the start by F1. The pause then enables the objects again.
        const std::vector<std::string> expected =
            withTimeline ? std::vector<std::string>{"====> EnableInteractions", "Timeline played",
                                                    "====> DisableInteractions", "Timeline paused",
                                                    "====> EnableInteractions"}
                         : std::vector<std::string>{"====> EnableInteractions"};
        EXPECT_EQ(Lines(), expected);
    }
}

}  // namespace

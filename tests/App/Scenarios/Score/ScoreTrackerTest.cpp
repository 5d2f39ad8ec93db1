/*
 * Sends score events to a tracker, directly or through relays, and reads back the run's points and
 * its labelled, timed events. A relay finds the scene's tracker and passes on its own label with
 * the value it was called with; for the slider's Event that is the slider's new value.
 * StartTracking opens a run and has to come first: before it there is no score data and scores are
 * refused.
 */
#include "App/Scenarios/Score/ScoreTracker.h"

#include "App/AppTypes.h"
#include "App/Scenarios/Score/AddScore.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/UI/Slider.h"
#include "Support/InlineScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// A tracker and two relays: one called from a slider's value Event, one called directly.
class ScoreTrackerTest : public testing::Test {
protected:
    ScoreTrackerTest() : scenes(host) {
        RegisterAppTypes();
        Load(R"({"nodes": [
            {"name": "Score", "components": [{"type": "ScoreTracker"}]},
            {"name": "Gauge", "components": [{"type": "Slider", "minValue": -10, "maxValue": 10,
                "onValueChanged": [{"target": "/Valve", "call": "AddScoreEvent", "dynamic": true}]}]},
            {"name": "Valve", "components": [{"type": "AddScore", "label": "valve"}]},
            {"name": "Lockout", "components": [{"type": "AddScore", "label": "lockout"}]}]})");
        tracker = host.ActiveScene()->Find("Score")->GetComponent<ScoreTracker>();
    }

    // Loading again replaces the scene but doesn't refresh `tracker`, so a test that calls this
    // itself must not use that pointer afterwards.
    void Load(const std::string& text) {
        Error error = scenes.Load("score.scene.json", text);
        ASSERT_FALSE(error) << error.ToString();
    }
    // The node must exist and carry a T.
    template <typename T>
    T& On(const std::string& node) {
        return *host.ActiveScene()->Find(node)->GetComponent<T>();
    }

    Host host;
    InlineScenes scenes;
    LogCapture log;
    ScoreTracker* tracker = nullptr;
};

TEST_F(ScoreTrackerTest, SumsTheRunsEventsInOrderWithTimesFromItsStart) {
    // Frames before the start set the two clocks apart: a time counted from the host's start would
    // be about 0.17 s for the first event, not 0.
    host.RunFrames(10);
    tracker->StartTracking();
    On<AddScore>("Lockout").AddScoreEvent(2.0f);  // in the frame tracking started: time 0
    host.RunFrames(30);
    On<Slider>("Gauge").SetValue(-0.5f);

    const ScoreData* run = tracker->P_scoreData();
    ASSERT_NE(run, nullptr);
    // 2.0 - 0.5 = 1.5: a negative value lowers the points. These numbers are exact in a float, so
    // EXPECT_EQ can be used.
    EXPECT_EQ(run->Points(), 1.5f);
    ASSERT_EQ(run->ScoreEvents().size(), 2u);
    EXPECT_EQ(run->ScoreEvents()[0].Label(), "lockout");
    EXPECT_EQ(run->ScoreEvents()[0].Value(), 2.0f);
    EXPECT_EQ(run->ScoreEvents()[0].Time(), 0.0f);
    EXPECT_EQ(run->ScoreEvents()[1].Label(), "valve");
    EXPECT_EQ(run->ScoreEvents()[1].Value(), -0.5f);
    // 30 frames at 60 a second after the start; the tolerance allows for rounding in the clock.
    EXPECT_NEAR(run->ScoreEvents()[1].Time(), 0.5f, 1e-4);
    EXPECT_EQ(run->Time, 0.0f);

    // A new run drops the events and counts its times from its own start.
    host.RunFrames(5);
    // The score data is asked for again below, because `run` was taken from the run that ends
    // here.
    tracker->StartTracking();
    EXPECT_TRUE(tracker->P_scoreData()->ScoreEvents().empty());
    EXPECT_EQ(tracker->P_scoreData()->Points(), 0.0f);
    tracker->AddScore("again", 1.0f);
    EXPECT_EQ(tracker->P_scoreData()->ScoreEvents()[0].Time(), 0.0f);
    EXPECT_FALSE(log.Contains("StartTracking")) << log.Text();
}

TEST_F(ScoreTrackerTest, ScoresBeforeStartTrackingAreRefusedWithAnError) {
    tracker->AddScore("early", 3.0f);
    On<AddScore>("Valve").AddScoreEvent(1.0f);
    EXPECT_EQ(tracker->P_scoreData(), nullptr);
    // One refusal is for the direct call and one for the relay's.
    ASSERT_EQ(log.Count("Please, call StartTracking() before adding score."), 2) << log.Text();
    EXPECT_EQ(log.Lines()[0].type, LogType::Error);
}

TEST_F(ScoreTrackerTest, ARelayWithoutATrackerWarnsAndCountsNothing) {
    Load(R"({"nodes": [{"name": "Valve", "components": [{"type": "AddScore", "label": "valve"}]}]})");
    On<AddScore>("Valve").AddScoreEvent(4.0f);
    ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_EQ(log.Lines()[0].type, LogType::Warning);
    EXPECT_EQ(log.Lines()[0].message, "No ScoreTracker in the scene: 4 points for \"valve\" are not counted.");
}

TEST_F(ScoreTrackerTest, ATrackerOnAnInactiveNodeStillCounts) {
    // The relay has to find the tracker although its node is inactive. `tracker` was fetched
    // earlier, so StartTracking doesn't depend on that search.
    host.ActiveScene()->Find("Score")->SetActive(false);
    tracker->StartTracking();
    On<AddScore>("Lockout").AddScoreEvent(2.0f);
    EXPECT_EQ(tracker->P_scoreData()->Points(), 2.0f);
}

}  // namespace

/*
 * Loads a scene with a timeline and steps the host frame by frame to check when its signals fire
 * and where the playhead ends up. Load attaches a recording listener to every signal, so the order
 * and time of the firings collect in one list that the tests compare with the signals' positions
 * in the JSON. The listeners are attached after loading but before the first frame, which is why a
 * signal at time 0 is still caught.
 */
#include "Platform/Media/PlayableDirector.h"

#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlatformTypes.h"
#include "Support/InlineScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A timeline with the signals given (JSON list) and its settings; each signal's firing is
/// recorded with the playhead's time at that moment.
class PlayableDirectorTest : public testing::Test {
protected:
    PlayableDirectorTest() : scenes(host) { RegisterPlatformTypes(); }

    // Both arguments are pasted into the JSON as they are. The settings need at least one member
    // and no trailing comma, since a comma follows them in the text.
    void Load(const std::string& settings, const std::string& signals) {
        Error error = scenes.Load("timeline.scene.json", R"({"nodes": [
            {"name": "Door"},
            {"name": "Timeline", "components": [{"type": "PlayableDirector", )" + settings +
                                                     R"(, "signals": )" + signals + R"(}]}]})");
        ASSERT_FALSE(error) << error.ToString();
        director = host.ActiveScene()->Find("Timeline")->GetComponent<PlayableDirector>();
        // Each listener copies its index, because the loop variable is gone by the time a signal
        // fires.
        for (std::size_t i = 0; i < director->signals.size(); ++i)
            director->signals[i].onSignal.AddListener(this, "record" + std::to_string(i), [this, i] {
                fired.push_back({static_cast<int>(i), director->time()});
            });
    }

    // The signal is its index in the JSON list, not its rank in time.
    struct Fired {
        int signal;
        double time;
    };
    // Drops the times so that a whole firing order can be compared in one check.
    std::vector<int> FiredSignals() const {
        std::vector<int> order;
        for (const Fired& f : fired)
            order.push_back(f.signal);
        return order;
    }

    // Declared before the scenes, which are constructed from it and so must also be destroyed
    // first.
    Host host;
    InlineScenes scenes;
    PlayableDirector* director = nullptr;
    std::vector<Fired> fired;
    // The time one host frame adds to the playhead, in seconds.
    static constexpr double kFrame = 1.0 / 60.0;
};

TEST_F(PlayableDirectorTest, FiresEachSignalOnceInOrderOfTimeAsTheFrameClockReachesIt) {
    // The list is out of order on purpose: times 1.0, 0.5, 0 and 0.5 must fire as indices 2, 1, 3,
    // 0.
    Load(R"("duration": 2)", R"([
        {"time": 1.0}, {"time": 0.5}, {"time": 0},
        {"time": 0.5, "onSignal": [{"target": "/Door", "call": "SetActive", "arg": false}]}])");
    EXPECT_EQ(director->state(), PlayState::Playing);  // plays on load
    EXPECT_TRUE(fired.empty());

    host.Frame();
    EXPECT_EQ(FiredSignals(), (std::vector<int>{2}));
    EXPECT_NEAR(director->time(), kFrame, 1e-9);

    // Two seconds are about 120 frames; the limit of 200 makes a timeline that never stops fail
    // instead of running on.
    ASSERT_TRUE(host.RunUntil([&] { return director->state() == PlayState::Paused; }, 200));
    EXPECT_EQ(FiredSignals(), (std::vector<int>{2, 1, 3, 0}));  // ties keep their list order
    for (const Fired& f : fired) {
        SCOPED_TRACE(f.signal);
        const double at = director->signals[f.signal].time;
        EXPECT_GE(f.time, at);
        // A signal fires in the frame that reaches it, so at most one frame late; the extra 1e-6
        // absorbs rounding in the summed time.
        EXPECT_LT(f.time, at + kFrame + 1e-6);
    }
    EXPECT_FALSE(host.ActiveScene()->Find("Door")->ActiveSelf());  // the scene's listener ran
    EXPECT_EQ(director->time(), 0.0);  // at its end it stopped

    director->Play();
    host.RunFrames(2);
    // Four firings from the first run and the signal at 0 once more.
    EXPECT_EQ(fired.size(), 5u);  // from the start again
    EXPECT_EQ(fired.back().signal, 2);
}

TEST_F(PlayableDirectorTest, ASignalThatPausesEndsTheFiringUntilItPlaysOn) {
    // The first two signals share the time 1.0, so the pause raised by the first comes while the
    // second is already due.
    Load(R"("duration": 5)", R"([
        {"time": 1.0, "onSignal": [{"target": "/Timeline", "call": "Pause"}]},
        {"time": 1.0}, {"time": 3.0}])");
    ASSERT_TRUE(host.RunUntil([&] { return director->state() == PlayState::Paused; }, 200));
    EXPECT_EQ(FiredSignals(), (std::vector<int>{0}));
    const double pausedAt = director->time();
    EXPECT_GE(pausedAt, 1.0);
    EXPECT_LT(pausedAt, 1.0 + kFrame + 1e-6);

    host.RunFrames(30);
    // Compared exactly, as a paused playhead must not move at all.
    EXPECT_EQ(director->time(), pausedAt);
    EXPECT_EQ(FiredSignals(), (std::vector<int>{0}));

    director->Play();
    host.Frame();
    EXPECT_EQ(FiredSignals(), (std::vector<int>{0, 1}));  // the one passed over fires first
    EXPECT_EQ(director->state(), PlayState::Playing);
}

TEST_F(PlayableDirectorTest, WaitsForPlayUnlessItPlaysOnLoadAndStopRewinds) {
    Load(R"("duration": 1, "playOnAwake": false)", R"([{"time": 0.25}])");
    host.RunFrames(30);
    EXPECT_EQ(director->state(), PlayState::Paused);
    EXPECT_EQ(director->time(), 0.0);
    EXPECT_TRUE(fired.empty());

    director->Play();
    // Thirty frames are half a second, enough to pass the signal at 0.25.
    host.RunFrames(30);
    EXPECT_EQ(FiredSignals(), (std::vector<int>{0}));
    director->Stop();
    EXPECT_EQ(director->state(), PlayState::Paused);
    EXPECT_EQ(director->time(), 0.0);
    director->Play();
    host.RunFrames(30);
    EXPECT_EQ(FiredSignals(), (std::vector<int>{0, 0}));

    // A playhead moved past a signal leaves it out; one moved onto it fires it.
    director->SetTime(0.5);
    // The signal had fired before the jump, so the list is emptied to show only what comes after
    // it.
    fired.clear();
    host.RunFrames(30);
    EXPECT_TRUE(fired.empty());
    director->Stop();
    // Set after Stop, which would rewind it, and kept by Play, so the first frame starts right on
    // the signal.
    director->SetTime(0.25);
    director->Play();
    host.Frame();
    EXPECT_EQ(FiredSignals(), (std::vector<int>{0}));
}

TEST_F(PlayableDirectorTest, AtItsEndItStopsHoldsOrLoops) {
    struct Case {
        const char* mode;
        PlayState state;
        int firings;  // of the signal at 0.1 after 1.5 s of play
    };
    // After 1.5 s of a one-second timeline, None has stopped and Hold stands at the end, each with
    // one firing. Loop has passed 0.1 twice, at 0.1 and 1.1 s, and stands at 1.5 - 1 = 0.5.
    const Case cases[] = {{"None", PlayState::Paused, 1}, {"Hold", PlayState::Playing, 1}, {"Loop", PlayState::Playing, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The cases share one fixture, so the firings of the previous mode have to go.
        fired.clear();
        Load(std::string(R"("duration": 1, "extrapolationMode": ")") + c.mode + "\"", R"([{"time": 0.1}])");
        host.RunFrames(90);
        EXPECT_EQ(director->state(), c.state);
        EXPECT_EQ(static_cast<int>(fired.size()), c.firings);
        if (std::string(c.mode) == "Hold") {
            EXPECT_EQ(director->time(), 1.0);
        }
        if (std::string(c.mode) == "Loop") {
            EXPECT_NEAR(director->time(), 0.5, 1e-6);
        }
    }
}

}  // namespace

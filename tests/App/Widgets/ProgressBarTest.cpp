// Progress bars, the timed fill, the fill easing and the counter label.
#include "App/WidgetFixture.h"
#include "App/Widgets/Download.h"
#include "App/Widgets/ImageFillTween.h"
#include "App/Widgets/ProgressBar.h"
#include "App/Widgets/TextProgressBar.h"
#include "App/Widgets/TextWithValue.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

#include <vector>

namespace {

using namespace WidgetTesting;
using Gaugelet::ProgressBar;

// Checks the progress bar and the widgets around it: the timed fill that drives a bar, the eased
// image fill and the counter label. The fixture builds its bar from nodes in code, with the fill
// as a child, and leaves the JSON scene to the one test that needs captions. Every value the bar
// announces is appended to `notified`, which lets a test tell a silent change from an announced
// one. Behaviour over time is checked by running frames on the host and reading Time.
class ProgressBarTest : public WidgetFixture {
protected:
    ProgressBarTest() {
        Node* node = Node::Create("Bar");
        fill = Node::Create("Fill", node)->AddComponent<Image>();
        rect = fill->GetNode().AddComponent<RectTransform>();
        bar = node->AddComponent<ProgressBar>();
        bar->fillImage = Ref<Image>(fill);
        bar->fillRect = Ref<RectTransform>(rect);
        bar->onValueChanged.AddListener(&notified, "notified", [this](float v) { notified.push_back(v); });
    }
    ProgressBar* bar = nullptr;
    Image* fill = nullptr;
    RectTransform* rect = nullptr;
    std::vector<float> notified;
};

TEST_F(ProgressBarTest, TheBarShowsTheClampedShareWhileTheValueIsKept) {
    bar->SetMaxValue(10);
    struct Case {
        // The share is (value - min) / (max - min), cut to 0..1: for 2, 6 and 5 that is 3 / 4 =
        // 0.75. The range from 4 to 4 has no width and must show 0 instead of dividing by it.
        float min, max, value, shown;
    } cases[] = {{0, 10, 15, 1}, {0, 10, 2.5f, 0.25f}, {0, 10, -3, 0}, {4, 4, 4, 0}, {2, 6, 5, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The ends are assigned directly, because the setters could drag the value of the previous
        // case along.
        bar->minValue = c.min;
        bar->maxValue = c.max;
        bar->SetValue(c.value);
        EXPECT_FLOAT_EQ(bar->GetValue(), c.value) << "not clamped";
        EXPECT_FLOAT_EQ(fill->GetFillAmount(), c.shown);
    }
}

TEST_F(ProgressBarTest, MovingAnEndPastTheValueBringsTheValueAlong) {
    bar->minValue = 0;
    bar->maxValue = 10;
    bar->SetValue(8);
    // Drops the notification of the 8 set above, so that the list holds just what moving the ends
    // causes.
    notified.clear();
    bar->SetMaxValue(5);
    EXPECT_FLOAT_EQ(bar->GetValue(), 5);
    EXPECT_EQ(notified, std::vector<float>{5});
    // Widening the range leaves 5 inside it, so the value stays and nothing is announced.
    bar->SetMaxValue(12);
    EXPECT_FLOAT_EQ(bar->GetValue(), 5);
    bar->SetMinValue(7);
    EXPECT_FLOAT_EQ(bar->GetValue(), 7);
    EXPECT_EQ(notified, (std::vector<float>{5, 7}));
    bar->SetValueWithoutNotify(9);
    // The range is now 7 to 12, so 9 shows (9 - 7) / 5 = 0.4: the picture follows even though no
    // listener was told.
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.4f);
    EXPECT_EQ(notified.size(), 2u);
    bar->ForceNotify();
    EXPECT_EQ(notified.back(), 9);
}

TEST_F(ProgressBarTest, StretchMovesTheAnchorsOfTheFillRectangleByDirection) {
    bar->fillMode = ProgressBar::FillMode::Stretch;
    // A quarter is shown from the side where the direction starts. RightToLeft keeps the right
    // edge, so its rectangle runs from 1 - 0.25 = 0.75 to 1.
    struct Case {
        ProgressBar::Direction direction;
        Vector2 min, max;
        ProgressBar::Axis axis;
    } cases[] = {
        {ProgressBar::Direction::LeftToRight, {0, 0}, {0.25f, 1}, ProgressBar::Axis::Horizontal},
        {ProgressBar::Direction::RightToLeft, {0.75f, 0}, {1, 1}, ProgressBar::Axis::Horizontal},
        {ProgressBar::Direction::BottomToTop, {0, 0}, {1, 0.25f}, ProgressBar::Axis::Vertical},
        {ProgressBar::Direction::TopToBottom, {0, 0.75f}, {1, 1}, ProgressBar::Axis::Vertical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        bar->direction = c.direction;
        // From the second case on the value is already 0.25, yet SetValue must still move the
        // anchors to suit the new direction.
        bar->SetValue(0.25f);
        EXPECT_EQ(rect->anchorMin, c.min);
        EXPECT_EQ(rect->anchorMax, c.max);
        EXPECT_EQ(bar->DirectionToAxis(), c.axis);
    }
}

TEST_F(ProgressBarTest, ATimedFillCompletesOnceAboutTwoSecondsAfterItStarts) {
    auto* download = bar->GetNode().AddComponent<Download>();
    download->progressBar = Ref<ProgressBar>(bar);
    download->fillTimer = 2.0f;
    int completions = 0;
    double completedAt = 0;
    download->OnComplete.AddListener(&completions, "done", [&] {
        ++completions;
        completedAt = Time::time();
    });
    host.Frame();
    const double start = Time::time();
    download->StartFill();
    // At 60 frames a second this is three seconds, one more than the fill needs, so a repeated
    // completion would be counted. The tolerance below is two and a half frames.
    host.RunFrames(180);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(completedAt - start, 2.0, 2.5 / 60.0);
    EXPECT_LT(notified.back(), 1.0f) << "the last value set is below 1";
    EXPECT_GT(notified.back(), 0.95f);

    download->fillTimer = 0;
    // No frame runs before the check, so the completion must be raised from within StartFill.
    download->StartFill();
    EXPECT_EQ(completions, 2) << "a fill of no time completes at once";
}

TEST_F(ProgressBarTest, CaptionedBarsWithoutABarSaySo) {
    // Neither component names a progress bar, and each message starts with the name of its node.
    Load(R"({"name": "Caption", "components": [{"type": "Text"}, {"type": "TextProgressBar", "_text": ".", "_data": {"text": "Progression"}}]},
            {"name": "Loading", "components": [{"type": "Download"}]})");
    EXPECT_TRUE(log.Contains("Caption : progress bar is null"));
    EXPECT_TRUE(log.Contains("Loading : progress bar is null"));
    // The caption has a text in its `_data`, but without a bar it is not written.
    EXPECT_EQ(Get<Text>("/Caption")->GetText(), "");
}

TEST_F(ProgressBarTest, TheFillEasesByCriticallyDampedSteps) {
    // Worked by hand with T = 1 s, dt = 0.1 s: omega = 2, x = 0.2,
    // k = 1 / (1 + 0.2 + 0.0192 + 0.00188) = 0.818947.
    // From 0 at rest: c = -1, s = -0.2, v = 0.4 k = 0.327579, f = 1 - 1.2 k = 0.017263.
    float velocity = 0.0f;
    // `velocity` is read and written by the call; the second step needs the value the first one
    // left.
    float f = ImageFillTween::SmoothDamp(0.0f, 1.0f, velocity, 1.0f, 0.1f);
    EXPECT_NEAR(f, 0.017263f, 1e-5);
    EXPECT_NEAR(velocity, 0.327579f, 1e-5);
    // Then: c = -0.982737, s = -0.163789, v = 0.655158 k = 0.536540, f = 1 - 1.146525 k = 0.061056.
    f = ImageFillTween::SmoothDamp(f, 1.0f, velocity, 1.0f, 0.1f);
    EXPECT_NEAR(f, 0.061056f, 1e-5);
    EXPECT_NEAR(velocity, 0.536540f, 1e-5);
    // With a speed of 5 the step would overshoot: c = -0.1, s = (5 - 0.2) * 0.1 = 0.48, f = 1 +
    // 0.38 k = 1.311. It is held at 1 and the speed is cleared.
    float v = 5.0f;
    EXPECT_FLOAT_EQ(ImageFillTween::SmoothDamp(0.9f, 1.0f, v, 1.0f, 0.1f), 1.0f) << "a step past the target stops on it";
    EXPECT_EQ(v, 0.0f);

    auto* tween = fill->GetNode().AddComponent<ImageFillTween>();
    fill->SetFillAmount(0);
    // Sets the target alone; the fill approaches it over the following frames.
    tween->SetValue(1);
    host.RunFrames(600);
    EXPECT_NEAR(fill->GetFillAmount(), 1.0f, 1e-3);
    // Moves the fill at once and stops its motion but leaves the target, so GetValue still gives
    // 1.
    tween->ForceValue(0.2f);
    EXPECT_FLOAT_EQ(fill->GetFillAmount(), 0.2f);
    EXPECT_EQ(tween->_vel, 0.0f);
    EXPECT_FLOAT_EQ(tween->GetValue(), 1.0f);
}

TEST_F(ProgressBarTest, TheCounterShowsAtLeastTwoDigits) {
    auto* label = Node::Create("Tasks")->AddComponent<Text>();
    auto* counter = label->GetNode().AddComponent<TextWithValue>();
    // Set before Init, which writes the current count without raising it; UpdateText raises it
    // first and then writes.
    counter->counter = 6;
    counter->Init(" tasks");
    EXPECT_EQ(label->GetText(), "06 tasks");
    counter->UpdateText();
    EXPECT_EQ(label->GetText(), "07 tasks");
    // Two digits are a minimum, not a width: 122 becomes 123 and is shown in full.
    counter->counter = 122;
    counter->UpdateText();
    EXPECT_EQ(label->GetText(), "123 tasks");
}

}  // namespace

// The voltage-curve reading: the machine and voltage chosen in two dropdowns, judged on a tap.
#include "App/Scenarios/Electrical/CurveData.h"
#include "App/Scenarios/Electrical/TerminalVoltageReading.h"
#include "App/WidgetFixture.h"
#include "Platform/UI/Dropdown.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UILineRenderer.h"

namespace {

using namespace WidgetTesting;

// The alpha of a curve that is not highlighted, about 0.235. Alphas are compared for exact
// equality, so this has to come out as the same float as the component's value.
constexpr float kDimmed = 60.0f / 255.0f;

std::string Curve(int id, float lowest, bool correct, const std::string& color) {
    // std::to_string writes a float with six decimals, so 12.5 goes into the JSON as 12.500000.
    // The text of an answer is compared with the number's own short form, not with this one.
    return R"({"name": "Curve)" + std::to_string(id) + R"(", "components": [)" + RectJson(20, 250, 500, 300) +
           R"(, {"type": "UILineRenderer", "color": )" + color + R"(, "points": [[0, 200], [250, 100], [500, 200]]},
        {"type": "CurveData", "Id": )" + std::to_string(id) + R"(, "LowestVoltage": )" + std::to_string(lowest) +
           R"(, "IsCorrect": )" + (correct ? "true" : "false") + "}]}";
}

/// Three curves; machine 2's is the faulty one, lowest at 12 (machine 1 at 380, 3 at 12.5).
std::string Reading(bool markFaulty = true) {
    // Only curve 2 depends on markFaulty; with false all three are correct and no machine is
    // faulty. Option indices start at 0 while curve ids start at 1, so index 1 of the machine
    // dropdown is "Moteur 2". Changing that dropdown passes its caption to HighlightCurve, which
    // takes the curve's number from the text.
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
           Curve(1, 380, true, "[1, 0, 0, 1]") + ", " + Curve(2, 12, !markFaulty, "[0, 0.5, 1, 1]") + ", " +
           Curve(3, 12.5f, true, "[0.2, 0.8, 0.2, 1]") + R"(,
        {"name": "Voltage", "components": [)" + RectJson(550, 450, 200, 50) + R"(, {"type": "Image"},
            {"type": "Dropdown", "options": ["< 380 V", "< 12 V", "< 12.5 V"]}]},
        {"name": "Machine", "components": [)" + RectJson(550, 350, 200, 50) + R"(, {"type": "Image"},
            {"type": "Dropdown", "options": ["Moteur 1", "Moteur 2", "Moteur 3"], "captionText": "Caption",
             "onValueChanged": [{"target": "/Reading", "call": "HighlightCurve", "arg": {"ref": "/Canvas/Machine/Caption#Text"}}]}],
         "children": [{"name": "Caption", "components": [{"type": "Text", "raycastTarget": false}]}]},
        {"name": "Validate", "components": [)" + RectJson(550, 250, 200, 50) + R"(, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Wrong", "active": false, "components": [)" + RectJson(550, 150, 200, 50) + R"(, {"type": "Text", "text": "Mauvaise réponse"}]}]},
        {"name": "Reading", "components": [{"type": "TerminalVoltageReading", "button": "/Canvas/Validate",
            "voltageChoice": "/Canvas/Voltage", "machineChoice": "/Canvas/Machine",
            "curves": ["/Canvas/Curve1", "/Canvas/Curve2", "/Canvas/Curve3"], "BadAnswerText": "/Canvas/Wrong"}]})";
}

class TerminalVoltageReadingTest : public WidgetFixture {
protected:
    // The listener goes on the component of the scene just loaded. The count of right answers is
    // left as it is, so a test that answers repeatedly resets it itself.
    void LoadReading(bool markFaulty = true) {
        Load(Reading(markFaulty));
        reading = Get<TerminalVoltageReading>("/Reading");
        reading->OnCorrectAnswer.AddListener(&right, "count", [this] { ++right; });
    }
    /// Chooses the options with these texts (made the dropdowns' only ones) and taps Validate.
    void Answer(const std::string& voltage, const std::string& machine) {
        // With a single option left, index 0 is the one valid choice, so this suits dropdowns
        // whose selection has not been moved. It also allows texts that the scene doesn't offer,
        // such as "Moteur x".
        Get<Dropdown>("/Canvas/Voltage")->options = {voltage};
        Get<Dropdown>("/Canvas/Machine")->options = {machine};
        Play(R"([{"tap": "/Canvas/Validate"}])");
    }
    bool WrongShown() { return PlayScript::FindNode("/Canvas/Wrong")->ActiveSelf(); }
    // The alphas in the order of the curve ids, 1 to 3, so position 0 belongs to Curve1.
    std::vector<float> Alphas() {
        std::vector<float> alphas;
        for (int id = 1; id <= 3; ++id)
            alphas.push_back(Get<UILineRenderer>("/Canvas/Curve" + std::to_string(id))->GetColor().a);
        return alphas;
    }

    TerminalVoltageReading* reading = nullptr;
    int right = 0;
};

struct AnswerCase {
    const char* voltage;
    const char* machine;
    // Written to curve 2, the faulty one, before the answer is judged.
    float faultyLowest;
    bool right;
};

// The voltage is judged as text: 12.0 equals 12 as a number, yet it is wrong. The sign before it
// doesn't count, as the second row shows. The expected text has up to seven significant digits
// without trailing zeros, so 33.333332 is written 33.33333 and the longer form fails.
const AnswerCase kAnswers[] = {
    {"< 12 V", "Moteur 2", 12, true},
    {"> 12 V", "Moteur 2", 12, true},
    {"< 12.0 V", "Moteur 2", 12, false},       // 12 is written 12
    {"< 12 V", "Moteur 1", 12, false},         // a sound machine
    {"< 12 V", "Moteur 9", 12, false},         // no such machine
    {"< 12 V", "Moteur x", 12, false},         // no number
    {"< 12.5 V", "Moteur 2", 12, false},       // machine 3's voltage
    {"12 V", "Moteur 2", 12, false},           // fewer than three pieces
    {"<  12 V", "Moteur 2", 12, false},        // the third piece is empty
    {"< 12.5 V", "Moteur 2", 12.5f, true},
    {"< 230.4 V", "Moteur 2", 230.4f, true},
    {"< 33.33333 V", "Moteur 2", 33.333332f, true},   // seven significant digits
    {"< 33.333332 V", "Moteur 2", 33.333332f, false},
};

TEST_F(TerminalVoltageReadingTest, TheAnswerIsRightForTheFaultyMachineAndTheTextOfItsLowestVoltage) {
    LoadReading();
    for (const AnswerCase& c : kAnswers) {
        SCOPED_TRACE(testing::Message() << c.voltage << " / " << c.machine << " for " << c.faultyLowest);
        // Set after loading, so the component has to read the voltage at the time of the tap.
        Get<CurveData>("/Canvas/Curve2")->LowestVoltage = c.faultyLowest;
        // Nothing in the component hides this text again, so one wrong row would otherwise make
        // the next right row fail.
        PlayScript::FindNode("/Canvas/Wrong")->SetActive(false);
        right = 0;
        Answer(c.voltage, c.machine);
        EXPECT_EQ(right, c.right ? 1 : 0);
        EXPECT_EQ(WrongShown(), !c.right);
    }
}

TEST_F(TerminalVoltageReadingTest, UnparsableChoicesAreLoggedAndTheMachineIsReadOnlyAfterARightVoltage) {
    LoadReading();
    // This answer has to come first: the log keeps its messages, so the absence of the int error
    // can be checked only before the second answer causes it.
    Answer("12 V", "Moteur x");
    EXPECT_TRUE(log.Contains("Utils: error parsing float in \"\"")) << log.Text();
    EXPECT_FALSE(log.Contains("error parsing int")) << "the voltage was wrong: the machine was not read";
    Answer("< 12 V", "Moteur x");
    EXPECT_TRUE(log.Contains("Utils: error parsing int in \"x\"")) << log.Text();
    EXPECT_EQ(right, 0);
}

TEST_F(TerminalVoltageReadingTest, AWrongAnswerStaysShownAfterTheRightOneAndAttemptsAreUnlimited) {
    LoadReading();
    // Index 0 is "< 380 V", which is machine 1's voltage, and index 1 is "Moteur 2", so the first
    // two taps are wrong. Moving the voltage to index 1, "< 12 V", makes the third tap right, and
    // the count ends at 1.
    Play(R"([{"call": "/Canvas/Voltage#Dropdown", "op": "SetValue", "args": [0]},
             {"call": "/Canvas/Machine#Dropdown", "op": "SetValue", "args": [1]},
             {"tap": "/Canvas/Validate"}, {"tap": "/Canvas/Validate"},
             {"call": "/Canvas/Voltage#Dropdown", "op": "SetValue", "args": [1]},
             {"tap": "/Canvas/Validate"}])");
    EXPECT_EQ(right, 1);
    EXPECT_TRUE(WrongShown()) << "nothing hides the wrong-answer text";
}

TEST_F(TerminalVoltageReadingTest, WithNoFaultyCurveTheAnswerIsWrongAndTheSceneIsReported) {
    LoadReading(false);
    // The same choice is right when curve 2 is marked faulty, so only the missing mark makes it
    // wrong here.
    Answer("< 12 V", "Moteur 2");
    EXPECT_EQ(right, 0);
    EXPECT_TRUE(WrongShown());
    EXPECT_TRUE(log.Contains("Scenario: No faulty curve among the curves of Reading")) << log.Text();
}

TEST_F(TerminalVoltageReadingTest, HighlightingSwitchesOnlyTheAlphaBetweenFullAnd60Of255) {
    LoadReading();
    EXPECT_EQ(Alphas(), (std::vector<float>{1, kDimmed, kDimmed})) << "machine 1 on the first frame";
    EXPECT_EQ(Get<UILineRenderer>("/Canvas/Curve2")->GetColor(), Color(0, 0.5f, 1, kDimmed));

    struct Step {
        const char* steps;
        std::vector<float> alphas;
    };
    // Setting the dropdown to index 2 gives the caption "Moteur 3" and so highlights curve 3. A
    // plain number is taken as the curve's id: 2 lights Curve2. The third step passes the caption,
    // which still ends in 3, and lights Curve3 again. No curve has id 7, so all are dimmed.
    const Step steps[] = {
        // The machine caption's last character names the curve.
        {R"([{"call": "/Canvas/Machine#Dropdown", "op": "SetValue", "args": [2]}])", {kDimmed, kDimmed, 1}},
        {R"([{"call": "/Reading", "op": "HighlightCurve", "args": [2]}])", {kDimmed, 1, kDimmed}},
        {R"([{"call": "/Reading", "op": "HighlightCurve", "args": [{"ref": "/Canvas/Machine/Caption#Text"}]}])", {kDimmed, kDimmed, 1}},
        {R"([{"call": "/Reading", "op": "HighlightCurve", "args": [7]}])", {kDimmed, kDimmed, kDimmed}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.steps);
        Play(step.steps);
        EXPECT_EQ(Alphas(), step.alphas);
    }
    // Red, green and blue must come through several switches unchanged.
    EXPECT_EQ(Get<UILineRenderer>("/Canvas/Curve1")->GetColor(), Color(1, 0, 0, kDimmed));
    EXPECT_EQ(Get<UILineRenderer>("/Canvas/Curve3")->GetColor(), Color(0.2f, 0.8f, 0.2f, kDimmed));

    Get<Text>("/Canvas/Machine/Caption")->SetText("Moteur x");
    // Called directly, because changing the caption's text by hand doesn't go through the
    // dropdown's event. A text without a number dims all the curves, as an unknown id does.
    reading->HighlightCurve(Get<Text>("/Canvas/Machine/Caption"));
    EXPECT_EQ(Alphas(), (std::vector<float>{kDimmed, kDimmed, kDimmed}));
    EXPECT_TRUE(log.Contains("error parsing int in \"x\"")) << log.Text();
}

}  // namespace

// The scheme's completion button, available exactly while the expected elements are off.
#include "App/Scenarios/Electrical/ElectricSchemeObservation.h"
#include "App/Scenarios/Electrical/SchemeScene.h"
#include "Platform/UI/Button.h"

namespace {

using namespace WidgetTesting;

/// Elements 1–3 observed by /Scheme, which expects `expected` (a JSON list) off; the complete
/// button starts `interactable`.
std::string Scheme(const std::vector<bool>& active, const std::string& expected, bool interactable) {
    // SchemeElements is used with its default, so each element's OnInvert calls
    // OnElementValueChange on /Scheme. That node must therefore keep its name and place at the
    // root.
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + SchemeElements(active) +
           R"(, {"name": "Complete", "components": [)" + RectJson(600, 20, 150, 60) + R"(, {"type": "Image"},
                {"type": "Button", "interactable": )" + (interactable ? "true" : "false") + R"(}]}]},
        {"name": "Scheme", "components": [{"type": "ElectricSchemeObservation", "elements": ["/Canvas/E1", "/Canvas/E2", "/Canvas/E3"],
            "ExpectedDisabledElementIds": )" + expected + R"(, "completeButton": "/Canvas/Complete"}]})";
}

struct ObservationCase {
    const char* name;
    std::vector<bool> active;
    const char* expected;
    bool interactableAtStart;
    /// Elements tapped one after another, and the button's state after each tap.
    std::vector<int> taps;
    // Must be as long as taps: the test reads both with the same index.
    std::vector<bool> interactable;
};

// Taps toggle, so each row is a sequence. In the second row 2 goes off while 3 is still on, giving
// false; 1 doesn't matter; 3 goes off, giving true; the last tap turns 2 on again, giving false.
// In the third row 2 is off from the start and stays so, which keeps the button available whatever
// 1 and 3 do.
const ObservationCase kCases[] = {
    {"no expected ids: every change unlocks", {true, true, true}, "[]", false, {1, 1, 3}, {true, true, true}},
    {"expected 2 and 3 must both be off", {true, true, true}, "[2, 3]", false, {2, 1, 3, 2}, {false, false, true, false}},
    {"an unexpected element never locks", {true, false, true}, "[2]", true, {1, 3, 1, 3}, {true, true, true, true}},
    {"nor unlocks", {true, true, true}, "[2]", false, {1, 3, 1}, {false, false, false}},
    {"an id naming no element is passed over", {true, true, true}, "[7, 2]", false, {2, 2}, {true, false}},
};

class ElectricSchemeObservationTest : public WidgetFixture {};

TEST_F(ElectricSchemeObservationTest, TheCompleteButtonFollowsTheExpectedElementsOnly) {
    for (const ObservationCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Load(Scheme(c.active, c.expected, c.interactableAtStart));
        auto* complete = Get<Button>("/Canvas/Complete");
        // A few frames pass untouched, so a state worked out at start would show up as a changed
        // button.
        host.RunFrames(2);
        EXPECT_EQ(complete->IsInteractable(), c.interactableAtStart) << "not worked out at start";
        for (std::size_t i = 0; i < c.taps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "tap " << i + 1 << " on E" << c.taps[i]);
            Play("[" + TapElement(c.taps[i]) + "]");
            EXPECT_EQ(complete->IsInteractable(), c.interactable[i]);
        }
    }
    // Only the last row expects id 7, so the message comes from its run.
    EXPECT_TRUE(log.Contains("Scenario: No scheme element with the expected id 7 in Scheme")) << log.Text();
}

TEST_F(ElectricSchemeObservationTest, SettingTheExpectedIdsReplacesTheOldOnes) {
    // E1 is off and expected off, which matches the button starting available.
    Load(Scheme({false, true, true}, "[1]", true));
    auto* scheme = Get<ElectricSchemeObservation>("/Scheme");
    scheme->SetExpectedDisabledElementIds({3});
    EXPECT_EQ(scheme->ExpectedDisabledElementIds, std::vector<std::int32_t>{3});
    // This tap turns E1 on and makes the scheme judge the new list, in which E3 is still on.
    Play("[" + TapElement(1) + "]");
    EXPECT_FALSE(Get<Button>("/Canvas/Complete")->IsInteractable()) << "3 is on; 1 no longer counts";
    // Now E1 is on and E3 off. The old list would keep the button locked, so its release shows
    // that 3 replaced 1 and was not added to it.
    Play("[" + TapElement(3) + "]");
    EXPECT_TRUE(Get<Button>("/Canvas/Complete")->IsInteractable());
}

}  // namespace

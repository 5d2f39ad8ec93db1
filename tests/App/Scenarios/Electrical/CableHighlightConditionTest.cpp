// A cable's highlight, shown while every element of its group is on.
#include "App/Scenarios/Electrical/CableHighlightCondition.h"
#include "App/Scenarios/Electrical/SchemeScene.h"

namespace {

using namespace WidgetTesting;

class CableHighlightConditionTest : public WidgetFixture {
protected:
    /// Elements 1–3, all on; Feed highlights while 1 and 2 are on, Spare has no elements.
    void LoadCables() {
        // Passing false leaves the elements' OnInvert lists empty, since this scene has no /Scheme
        // to call. The highlight thus gets its changes without any call configured in the scene.
        Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + SchemeElements({true, true, true}, false) +
             R"(, {"name": "Feed", "components": [{"type": "CableHighlightCondition", "p_elements": ["/Canvas/E1", "/Canvas/E2"]}]},
                  {"name": "Spare", "active": false, "components": [{"type": "CableHighlightCondition", "p_elements": []}]}]})");
    }
    bool Shown(const std::string& path) { return PlayScript::FindNode(path)->ActiveSelf(); }
};

TEST_F(CableHighlightConditionTest, TheHighlightShowsExactlyWhileTheWholeGroupIsOn) {
    LoadCables();
    struct Step {
        int tap;
        bool feedShown;
    };
    // E3 is not in the group: it changes nothing, not even the first time.
    const Step steps[] = {{3, true}, {1, false}, {2, false}, {1, false}, {2, true}, {3, true}};
    // The steps build on each other: tapping 1 and then 2 turns both off, the second tap on 1
    // leaves 2 still off, and only the tap on 2 completes the group again.
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "tap on E" << step.tap);
        Play("[" + TapElement(step.tap) + "]");
        EXPECT_EQ(Shown("/Canvas/Feed"), step.feedShown);
    }
    // Spare has no element whose toggle could reach it, so the refresh is called directly. It
    // starts inactive, which makes being shown a visible change.
    Get<CableHighlightCondition>("/Canvas/Spare")->RefreshState();
    EXPECT_TRUE(Shown("/Canvas/Spare")) << "an empty group counts as all on";
}

TEST_F(CableHighlightConditionTest, TheStateIsNotWorkedOutAtStartButAtTheFirstToggle) {
    Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + SchemeElements({false, true}, false) +
         R"(, {"name": "Feed", "components": [{"type": "CableHighlightCondition", "p_elements": ["/Canvas/E1", "/Canvas/E2"]}]}]})");
    // Gives any work done at start a few frames to show itself before the check.
    host.RunFrames(3);
    EXPECT_TRUE(Shown("/Canvas/Feed")) << "E1 is off, but nothing was toggled yet";
    Play("[" + TapElement(2) + "]");
    EXPECT_FALSE(Shown("/Canvas/Feed"));
    // Both are off here: the first tap turns E1 on, the second E2, and only then is the group
    // whole.
    Play("[" + TapElement(1) + ", " + TapElement(2) + "]");
    EXPECT_TRUE(Shown("/Canvas/Feed")) << "the hidden highlight still listens";
}

}  // namespace

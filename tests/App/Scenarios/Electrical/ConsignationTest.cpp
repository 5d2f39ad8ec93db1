// The lock-out panel: items selected by taps, assigned one of three states by the panel's buttons.
#include "App/Scenarios/Electrical/Consignation.h"
#include "App/WidgetFixture.h"

namespace {

using namespace WidgetTesting;

/// An item with the three state children (hidden), tapped to be selected.
std::string Item(const std::string& name, float x) {
    // The click hands the item's own node to Select, so the panel learns which item was tapped.
    // The children stand in the order of the numbers that the choice buttons pass to Assign: 0
    // Alim, 1 Condam, 2 VAT.
    return R"({"name": ")" + name + R"(", "components": [)" + RectJson(x, 450, 120, 80) + R"(, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "/Canvas/Panel", "call": "Select", "arg": {"ref": "/Canvas/)" + name + R"("}}]}],
        "children": [{"name": "Alim", "active": false}, {"name": "Condam", "active": false}, {"name": "VAT", "active": false}]})";
}

std::string ChoiceButton(const std::string& name, int consign, float x) {
    return R"({"name": ")" + name + R"(", "components": [)" + RectJson(x, 100, 150, 60) +
           R"(, {"type": "Image"}, {"type": "Button", "onClick": [{"target": "/Canvas/Panel", "call": "Assign", "arg": )" +
           std::to_string(consign) + "}]}]}";
}

/// Items Q1, Q2, Q3; the expected states are Q1 locked, Q2 locked and Q3 checked for no voltage.
std::string Lockout(const std::string& goodAnswers = R"(["/Canvas/Q1/Condam", "/Canvas/Q2/Condam", "/Canvas/Q3/VAT"])") {
    // The panel starts inactive, so its buttons can be tapped only once a tap on an item has shown
    // it. The good answers are paths to state children, not to items.
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + Item("Q1", 20) + ", " + Item("Q2", 200) + ", " +
           Item("Q3", 380) + R"(,
        {"name": "Panel", "active": false, "components": [)" + RectJson(0, 0, 800, 300) + R"(,
            {"type": "Consignation", "goodAnswers": )" + goodAnswers + R"(}],
         "children": [)" + ChoiceButton("Alim", 0, 20) + ", " + ChoiceButton("Condam", 1, 200) + ", " + ChoiceButton("VAT", 2, 380) + "]}]}";
}

// Two taps in the order the panel needs: the item first, as that shows the panel holding the
// button. The steps come without the enclosing brackets, which the caller adds.
std::string Assign(const std::string& item, const std::string& state) {
    return R"({"tap": "/Canvas/)" + item + R"("}, {"tap": "/Canvas/Panel/)" + state + R"("})";
}

class ConsignationTest : public WidgetFixture {
protected:
    // An empty string means the default answers, while "[]" is a list without answers. Each call
    // starts the count anew and fetches the panel of the scene just loaded, so a test may load
    // twice.
    void LoadLockout(const std::string& goodAnswers = {}) {
        Load(goodAnswers.empty() ? Lockout() : Lockout(goodAnswers));
        ended = 0;
        panel = Get<Consignation>("/Canvas/Panel");
        panel->TaskEnded.AddListener(&ended, "count", [this] { ++ended; });
    }
    // Names the item's direct children whose own flag is on, in child order; whether the item
    // itself is active plays no part.
    std::vector<std::string> Shown(const std::string& item) {
        std::vector<std::string> shown;
        Node* node = PlayScript::FindNode("/Canvas/" + item);
        for (int i = 0; i < node->GetChildCount(); ++i)
            if (node->GetChild(i)->ActiveSelf())
                shown.push_back(node->GetChild(i)->GetName());
        return shown;
    }

    Consignation* panel = nullptr;
    int ended = 0;
};

TEST_F(ConsignationTest, SelectShowsThePanelAndAssignShowsOnlyTheChosenStateThenHidesIt) {
    LoadLockout();
    Play(R"([{"tap": "/Canvas/Q3"}])");
    EXPECT_TRUE(panel->GetNode().ActiveSelf());
    EXPECT_EQ(panel->m_selected.get(), PlayScript::FindNode("/Canvas/Q3"));
    Play(R"([{"tap": "/Canvas/Panel/VAT"}])");  // Assign(2)
    EXPECT_EQ(Shown("Q3"), std::vector<std::string>{"VAT"});
    EXPECT_FALSE(panel->GetNode().ActiveSelf());
    // Selecting Q3 again and choosing another state must hide VAT, so that one state at most is
    // shown.
    Play("[" + Assign("Q3", "Alim") + "]");
    EXPECT_EQ(Shown("Q3"), std::vector<std::string>{"Alim"}) << "the previous state is hidden";
    EXPECT_EQ(Shown("Q1"), std::vector<std::string>{}) << "other items are untouched";
}

TEST_F(ConsignationTest, TaskEndedIsRaisedAfterEveryAssignmentThatLeavesAllGoodAnswersShown) {
    LoadLockout();
    struct Step {
        const char* item;
        const char* state;
        int ended;
    };
    // The count is a running total. Q3's VAT completes the three answers and gives 1; assigning Q1
    // the state it already has raises the event again, giving 2; Q2's VAT breaks the set and adds
    // nothing; putting Condam back gives 3.
    const Step steps[] = {
        {"Q1", "Condam", 0}, {"Q2", "Condam", 0}, {"Q3", "Alim", 0},  {"Q3", "VAT", 1},
        {"Q1", "Condam", 2}, {"Q2", "VAT", 2},    {"Q2", "Condam", 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.item << " " << step.state);
        Play("[" + Assign(step.item, step.state) + "]");
        EXPECT_EQ(ended, step.ended);
    }
}

TEST_F(ConsignationTest, AGoodAnswerCountsByItsOwnFlagAndAnEmptyListAlwaysPasses) {
    LoadLockout(R"(["/Canvas/Q1/Condam"])");
    PlayScript::FindNode("/Canvas/Q1")->SetActive(false);
    // Q1 is inactive and can't be tapped, so Select and Assign are called directly.
    panel->Select(PlayScript::FindNode("/Canvas/Q1"));
    panel->Assign(1);
    EXPECT_EQ(ended, 1) << "shown in itself though its item is hidden";

    // This load sets the count back to 0, so the 1 below comes from this assignment alone. Q2's
    // Alim is in no list of answers, yet the event is raised.
    LoadLockout("[]");
    Play("[" + Assign("Q2", "Alim") + "]");
    EXPECT_EQ(ended, 1);
}

TEST_F(ConsignationTest, AssignBeforeAnySelectChangesNothing) {
    // With no good answers, any assignment that went through would raise TaskEnded, so a count of
    // 0 proves that none did.
    LoadLockout("[]");
    // Shown by hand, because an assignment that goes through hides the panel; finding it still
    // active tells the two outcomes apart.
    panel->GetNode().SetActive(true);
    panel->Assign(1);
    EXPECT_EQ(ended, 0) << "nothing was assigned";
    EXPECT_TRUE(panel->GetNode().ActiveSelf()) << "the panel stays as it was";
    EXPECT_TRUE(log.Contains("No item selected to assign the state 1 in Panel")) << log.Text();

    // The same once the selected item is gone.
    panel->Select(PlayScript::FindNode("/Canvas/Q2"));
    Object::Destroy(PlayScript::FindNode("/Canvas/Q2"));
    // A frame runs after the destruction, so that Assign meets a selection whose node is gone.
    host.Frame();
    panel->Assign(0);
    EXPECT_EQ(ended, 0);
}

}  // namespace

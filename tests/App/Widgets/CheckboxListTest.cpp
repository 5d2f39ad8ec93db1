// Checklists judged against the expected ticks, ticked by taps.
#include "App/WidgetFixture.h"
#include "App/Widgets/CheckboxElement.h"
#include "App/Widgets/CheckboxList.h"
#include "App/Widgets/CheckboxTextButton.h"
#include "App/Widgets/TextWithValue.h"
#include "Platform/UI/Button.h"

namespace {

using namespace WidgetTesting;

// The same colour as the backgroundColor that Question gives the list; change both together, or
// the background checks fail.
const Color kRight(0, 1, 0, 1);

/// Four boxes (ids 1 to 4) 50 pixels high from the top; the question expects `expected` ticked.
std::string Question(const std::string& expected, const std::string& data = {}) {
    // Two events are wired apart. The template's OnValueChange goes to Counter, which shows what
    // building the boxes raises; the list's own OnValueChange goes to Question, which judges the
    // ticks and unlocks the Complete button. With no data given, the list gets four records, ids 1
    // to 4.
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Boxes", "components": [)" + RectJson(0, 0, 400, 600) + R"(, {"type": "VerticalLayoutGroup"}]},
        {"name": "List", "components": [{"type": "CheckboxList", "showBackground": true, "backgroundColor": [0, 1, 0, 1],
            "_listParentTransform": "/Canvas/Boxes",
            "_template": {"name": "Box", "components": [)" + RectJson(0, 0, 400, 50) + R"(, {"type": "Image"}, {"type": "Button"},
                {"type": "CheckboxElement", "_text": "Label", "_fillObject": "Tick", "background": ".",
                 "OnValueChange": [{"target": "/Counter", "call": "UpdateText"}]}],
                "children": [{"name": "Label", "components": [{"type": "Text", "raycastTarget": false}]}, {"name": "Tick"}]},
            "_data": )" + (data.empty() ? R"([{"id": 1, "text": "Gants"}, {"id": 2, "text": "Lunettes"}, {"id": 3, "text": "Casque"}, {"id": 4, "text": "Masque"}])" : data) + R"(,
            "OnValueChange": [{"target": "/Canvas/Question", "call": "OnElementValueChange"}]}]},
        {"name": "Complete", "components": [)" + RectJson(500, 0, 100, 50) + R"(, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Question", "components": [{"type": "CheckboxTextButton", "ExpectedEnabledElementIds": )" + expected + R"(,
            "completeButton": "/Canvas/Complete", "checkboxList": "/Canvas/List"}]}]},
        {"name": "Counter", "components": [{"type": "Text"}, {"type": "TextWithValue"}]})";
}

// Taps the middle of a box, with y counted from the bottom of the 600 pixel screen: box 1 spans
// 550 to 600 and is tapped at 575, box 4 spans 400 to 450 and is tapped at 425. This holds only
// while the ids run from 1 in the order of the list.
std::string TapBox(int id) { return R"({"tap": [200, )" + std::to_string(625 - 50 * id) + "]}"; }

class CheckboxListTest : public WidgetFixture {
protected:
    // The pointers are fetched after each load, so a test that loads a second question works on
    // that scene's list and button.
    void LoadQuestion(const std::string& expected, const std::string& data = {}) {
        Load(Question(expected, data));
        list = Get<CheckboxList>("/Canvas/List");
        complete = Get<Button>("/Canvas/Complete");
    }
    // Finds a box by its id, not by its position, and returns null for an id the list doesn't
    // have. The tests use the result directly, so they ask only for ids in their data.
    CheckboxElement* Box(int id) {
        for (CheckboxElement* element : list->GetCheckboxElements())
            if (element->Id == id)
                return element;
        return nullptr;
    }
    Color Background(int id) { return Box(id)->GetBackgroundColor(); }

    CheckboxList* list = nullptr;
    Button* complete = nullptr;
};

TEST_F(CheckboxListTest, AListenerAddedToTheListLaterHearsEveryBox) {
    LoadQuestion("[2]");
    int heard = 0;
    // The address of heard serves as the listener's owner. The count is captured by reference, so
    // it has to outlive the taps played below.
    list->OnValueChange.AddListener(&heard, "count", [&heard] { ++heard; });
    Play("[" + TapBox(1) + ", " + TapBox(3) + "]");
    EXPECT_EQ(heard, 2) << "the boxes raise the list's one Event";
    EXPECT_TRUE(Box(1)->IsChecked);
    EXPECT_FALSE(complete->IsInteractable()) << "the scene's listener still judges";
}

TEST_F(CheckboxListTest, TheButtonUnlocksForExactlyTheExpectedTicks) {
    LoadQuestion("[2]");
    EXPECT_EQ(Get<TextWithValue>("/Counter")->counter, 4) << "building raised the template's Event, not the list's";
    Play("[" + TapBox(2) + "]");
    EXPECT_TRUE(Box(2)->IsChecked);
    EXPECT_TRUE(complete->IsInteractable());
    EXPECT_EQ(Background(2), kRight);
    // The ticks go from {2} to {2, 3}, back to {2} and then to none, and the button must be
    // unlocked only while they are exactly {2}.
    Play("[" + TapBox(3) + "]");
    EXPECT_FALSE(complete->IsInteractable());
    EXPECT_EQ(Background(3), Color::black());
    Play("[" + TapBox(3) + "]");
    EXPECT_TRUE(complete->IsInteractable()) << "unticked again";
    Play("[" + TapBox(2) + "]");
    EXPECT_FALSE(complete->IsInteractable());
    EXPECT_EQ(Background(2), Color::black());
}

TEST_F(CheckboxListTest, OnlyTheFirstWronglyTickedBoxTurnsBlackInOneJudgement) {
    LoadQuestion("[2]");
    // The ticks are set directly because each tap would bring a judgement of its own; this way
    // both wrong boxes are already ticked when the single call below judges them.
    Box(3)->IsChecked = true;
    Box(4)->IsChecked = true;
    // Both boxes are painted in the right colour first, so that black afterwards marks a box this
    // judgement reached.
    Box(3)->SetBackgroundColor(kRight);
    Box(4)->SetBackgroundColor(kRight);
    Get<CheckboxTextButton>("/Canvas/Question")->OnElementValueChange();
    EXPECT_EQ(Background(3), Color::black());
    EXPECT_EQ(Background(4), kRight) << "the judgement ends at the first wrong box";
    EXPECT_FALSE(complete->IsInteractable());
}

TEST_F(CheckboxListTest, AnEmptyExpectationWantsNoTickAndAMissingIdCantBeMet) {
    LoadQuestion("[]");
    // Nothing has been tapped yet, so the judgement is called by hand; the first tap would already
    // break the expectation of no ticks.
    Get<CheckboxTextButton>("/Canvas/Question")->OnElementValueChange();
    EXPECT_TRUE(complete->IsInteractable());
    Play("[" + TapBox(1) + "]");
    EXPECT_FALSE(complete->IsInteractable());

    LoadQuestion("[9]");
    Get<CheckboxTextButton>("/Canvas/Question")->OnElementValueChange();
    EXPECT_FALSE(complete->IsInteractable()) << "no box can satisfy an id that names none";
}

TEST_F(CheckboxListTest, BoxesStartTickedFromTheirRecordAndASecondBuildChangesNothing) {
    // The second record leaves out isChecked, and its box is expected to start unticked.
    LoadQuestion("[1]", R"([{"id": 1, "text": "Gants", "isChecked": true}, {"id": 2, "text": "Lunettes"}])");
    EXPECT_TRUE(Box(1)->IsChecked);
    EXPECT_TRUE(Box(1)->_fillObject->ActiveSelf());
    EXPECT_FALSE(Box(2)->_fillObject->ActiveSelf());
    EXPECT_EQ(Background(1), kRight);
    EXPECT_EQ(Background(2), Color::black());
    // Three records are offered to a list that already has two boxes, so a rebuild would show as 3
    // boxes and an addition as 5.
    std::vector<CheckboxListData> more(3);
    list->Initialize(&more);
    EXPECT_EQ(list->GetCheckboxElements().size(), 2u);
}

}  // namespace

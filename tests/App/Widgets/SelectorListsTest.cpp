// Selector lists: button lists, menus and the title-and-description panel, driven by taps.
#include "App/WidgetFixture.h"
#include "App/Widgets/ButtonSelector.h"
#include "App/Widgets/ButtonSelectorElement.h"
#include "App/Widgets/MenuSelector.h"
#include "App/Widgets/MenuSelectorElement.h"
#include "App/Widgets/TextWithValue.h"
#include "App/Widgets/TitleTextSelector.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Vontra/CustomTask.h"

namespace {

using namespace WidgetTesting;

// Each test loads a scene from JSON text, finds its components by path, acts on them through taps
// or direct calls, then reads back colours, counts and tree contents. ButtonList and Menu write
// the scenes, with the list entries described once as a template and once per entry as data.
// Events raised by entries call UpdateText on the /Counter node, whose counter tells how often a
// click got through. The last three tests add a panel that sits on top of a menu and decides which
// item reacts, so there a tap passes from menu item to panel to counter or task.
std::string Counter() {
    return R"({"name": "Counter", "components": [{"type": "Text"}, {"type": "TextWithValue"}]})";
}

/// A list of selector buttons 50 pixels high, stacked from the top of a 400 x 600 panel.
std::string ButtonList(const std::string& data) {
    // The data text is pasted in as it stands, so it must be a complete JSON array. The normal,
    // highlight and inactive colours all differ, which lets a test tell from the colour alone
    // which state was applied. Counter() closes the text as a second root node, outside the
    // canvas.
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "List", "components": [)" + RectJson(0, 0, 400, 600) + R"(, {"type": "VerticalLayoutGroup"}]},
        {"name": "Selector", "components": [{"type": "ButtonSelector",
            "_normalColor": [0.5, 0.5, 0.5, 0.8], "_highlightColor": [0.2, 0.4, 0.6, 1], "_inactiveColor": [0.3, 0.3, 0.3, 1],
            "_listParentTransform": "/Canvas/List",
            "_template": {"name": "Entry", "components": [)" + RectJson(0, 0, 400, 50) + R"(, {"type": "Image"}, {"type": "Button"},
                {"type": "ButtonSelectorElement", "_text": "Label", "_button": "."}],
                "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
            "_data": )" + data + R"(}]}]}, )" + Counter();
}

// One row of the colour table: base is what the test passes in, the four colours after it are what
// the button must then hold. The rows are filled by position, so a change in field order must be
// made in the table too.
struct Shade {
    const char* what;
    Color base;
    Color normal, highlighted, pressed, selected;
};

// The expected shades are rounded to four decimals, so exact equality would fail. The tolerance of
// 0.005 is a little more than one step of 1/255 (about 0.0039).
void ExpectNear(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 0.005f);
    EXPECT_NEAR(actual.g, expected.g, 0.005f);
    EXPECT_NEAR(actual.b, expected.b, 0.005f);
    EXPECT_NEAR(actual.a, expected.a, 0.005f);
}

class SelectorListsTest : public WidgetFixture {};

// Kind 0 sets the normal colour and derives three more by fixed offsets: highlighted is 20/255
// lower, pressed 30/255 lower, selected 40/255 higher. From 0.5 that gives 0.4216, 0.3824 and
// 0.6569. From 0.95 the selected shade is 1.1069, above 1, which shows that nothing is clamped.
// Only the normal colour keeps the base's alpha of 0.8; the derived ones have alpha 1.
TEST_F(SelectorListsTest, TheColourBlockIsDerivedFromOneBaseColourUnclamped) {
    Load(ButtonList("[{\"id\": 1, \"text\": \"Un\"}]"));
    ButtonSelectorElement* element = Get<ButtonSelector>("/Canvas/Selector")->GetButtonById(1);
    ASSERT_TRUE(element);
    const Shade shades[] = {
        {"grey, translucent", {0.5f, 0.5f, 0.5f, 0.8f}, {0.5f, 0.5f, 0.5f, 0.8f}, {0.4216f, 0.4216f, 0.4216f, 1}, {0.3824f, 0.3824f, 0.3824f, 1}, {0.6569f, 0.6569f, 0.6569f, 1}},
        {"near white", {0.95f, 0.95f, 0.95f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.8716f, 0.8716f, 0.8716f, 1}, {0.8324f, 0.8324f, 0.8324f, 1}, {1.1069f, 1.1069f, 1.1069f, 1}},
    };
    for (const Shade& shade : shades) {
        SCOPED_TRACE(shade.what);
        element->SetBackgroundColor(0, shade.base);
        const ColorBlock& block = element->_button->GetColors();
        ExpectNear(block.normalColor, shade.normal);
        ExpectNear(block.highlightedColor, shade.highlighted);
        ExpectNear(block.pressedColor, shade.pressed);
        ExpectNear(block.selectedColor, shade.selected);
    }
    // Taken by value on purpose: a reference into the button's colours could follow the next call,
    // and the comparison would then prove nothing.
    const Color disabledBefore = element->_button->GetColors().disabledColor;
    element->SetBackgroundColor(5, Color::red());
    EXPECT_EQ(element->_button->GetColors().disabledColor, disabledBefore) << "an unknown kind changes nothing";
    // Kind 2 reaches the disabled colour. The Image stays white throughout, because the colours go
    // into the button's colour block and not onto the picture.
    element->SetBackgroundColor(2, Color::red());
    EXPECT_EQ(element->_button->GetColors().disabledColor, Color::red());
    EXPECT_EQ(element->GetComponent<Image>()->color, Color::white());
}

TEST_F(SelectorListsTest, ATapRaisesTheEntrysEventAndAnInactiveEntryStaysLockedWhenMadeNormal) {
    Load(ButtonList(R"([{"id": 1, "text": "Un", "onClickEvent": [{"target": "/Counter", "call": "UpdateText"}]},
                        {"id": 2, "text": "Deux", "buttonColorState": "inactive",
                         "onClickEvent": [{"target": "/Counter", "call": "UpdateText"}]}])"));
    auto* selector = Get<ButtonSelector>("/Canvas/Selector");
    auto* counter = Get<TextWithValue>("/Counter");
    ASSERT_EQ(selector->Instantiated().size(), 2u);
    // Tap heights count from the bottom of the 600 pixel panel. The first entry covers 550 to 600
    // and the second 500 to 550, so 575 and 525 hit their middles.
    Play(R"([{"tap": [200, 575]}, {"tap": [200, 525]}])");  // the first entry, then the second
    EXPECT_EQ(counter->counter, 1) << "the inactive entry doesn't click";
    // Changing the state back restores the normal colour, but doesn't make the button interactable
    // again; the two checks below pin both halves.
    selector->SetButtonColor(2, ButtonColorState::normal);
    ButtonSelectorElement* second = selector->GetButtonById(2);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->_button->IsInteractable());
    EXPECT_EQ(second->_button->GetColors().normalColor, Color(0.5f, 0.5f, 0.5f, 0.8f));
    EXPECT_EQ(selector->GetButtonById(7), nullptr);
}

TEST_F(SelectorListsTest, ASecondBuildReplacesTheFirst) {
    Load(ButtonList("[{\"id\": 1, \"text\": \"Un\"}, {\"id\": 2, \"text\": \"Deux\"}]"));
    auto* selector = Get<ButtonSelector>("/Canvas/Selector");
    std::vector<ButtonSelectorElementData> next(1);
    next[0].id = 3;
    next[0].text = "Trois";
    // Initialize takes the address of the vector, which stays in scope until the test body ends.
    // Id 3 is new, so finding it while id 1 is gone shows a replacement and not an addition.
    selector->Initialize(&next);
    // The children are counted after a frame has run, so the check is on the settled tree and not
    // on the moment right after the rebuild.
    host.Frame();
    ASSERT_EQ(selector->Instantiated().size(), 1u);
    EXPECT_EQ(PlayScript::FindNode("/Canvas/List")->GetChildCount(), 1);
    selector->SetButtonColor(3, ButtonColorState::highlighted);
    EXPECT_EQ(selector->GetButtonById(3)->_button->GetColors().normalColor, Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(selector->GetButtonById(1), nullptr);
}

TEST_F(SelectorListsTest, ATemplateWithoutTheElementIsLoggedAndEndsTheBuild) {
    // Two entries are given so that the child count tells the outcomes apart: 0 would mean the
    // node was removed, 2 that the build carried on after the error.
    Load(R"({"name": "List"}, {"name": "Selector", "components": [{"type": "ButtonSelector", "_listParentTransform": "/List",
             "_template": {"name": "Plain"}, "_data": [{"id": 1}, {"id": 2}]}]})");
    EXPECT_TRUE(log.Contains("Plain doesn't have ButtonSelectorElement component"));
    EXPECT_EQ(PlayScript::FindNode("/List")->GetChildCount(), 1) << "the node stays, the second entry isn't built";
}

std::string Menu(const std::string& extra = {}) {
    // The extra text lands among the canvas's children, right after the Menu node, so it must
    // begin with a comma. Its nodes can then refer to /Canvas/Menu. Unlike the button list, this
    // text has no counter; tests that need one append it as a further root node.
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Items", "components": [)" + RectJson(0, 0, 400, 600) + R"(, {"type": "VerticalLayoutGroup"}]},
        {"name": "Menu", "components": [{"type": "MenuSelector", "_highlightColor": [1, 1, 0, 1], "_inactiveColor": [0.5, 0.5, 0.5, 1],
            "_listParentTransform": "/Canvas/Items",
            "_template": {"name": "Item", "components": [)" + RectJson(0, 0, 400, 50) + R"(, {"type": "Image"}, {"type": "Button"},
                {"type": "MenuSelectorElement", "_id": "Id", "_text": "Caption", "_image": "."}],
                "children": [{"name": "Id", "components": [{"type": "Text"}]}, {"name": "Caption", "components": [{"type": "Text"}]}]},
            "Data": [{"id": 1, "text": "Étape 1"}, {"id": 2, "text": "Étape 2"}, {"id": 3, "text": "Étape 3"}]}]})" + extra + "]}";
}

TEST_F(SelectorListsTest, AMenuIsBuiltOnceAndItsNormalItemsAreBlack) {
    Load(Menu());
    auto* menu = Get<MenuSelector>("/Canvas/Menu");
    ASSERT_EQ(menu->Instantiated().size(), 3u);
    // Here a second Initialize is ignored: the one-entry list leaves the three items in place,
    // whereas a ButtonSelector would rebuild.
    std::vector<MenuSelectorElementData> other(1);
    menu->Initialize(&other);
    EXPECT_EQ(menu->Instantiated().size(), 3u);
    MenuSelectorElement* second = menu->GetMenuById(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->_image->color, Color::black());
    menu->SetButtonColor(2, ButtonColorState::highlighted);
    EXPECT_EQ(second->_image->color, Color(1, 1, 0, 1));
    menu->SetButtonColor(2, ButtonColorState::normal);
    EXPECT_EQ(second->_image->color, Color::black());
    // GetId follows the text shown in _id, so text that is no number gives -1.
    second->_id->SetText("deux");
    EXPECT_EQ(second->GetId(), -1);
}

TEST_F(SelectorListsTest, TheTitlePanelWalksItsMenuOneItemPerTapAndStaysOnTheLast) {
    // The title doesn't take raycasts, so it can't catch a tap meant for a menu item.
    Load(Menu(R"(, {"name": "Panel", "components": [{"type": "TitleTextSelector", "_menuSelector": "/Canvas/Menu",
                    "_titleText": "Title", "_data": {"titleText": "Consignation", "EventForMenuId": 1,
                    "clickEvent": [{"target": "/Counter", "call": "UpdateText"}]}}],
                    "children": [{"name": "Title", "components": [{"type": "Text", "raycastTarget": false}]}]})") + ", " + Counter());
    auto* menu = Get<MenuSelector>("/Canvas/Menu");
    auto* panel = Get<TitleTextSelector>("/Canvas/Panel");
    const Color highlighted(1, 1, 0, 1), inactive(0.5f, 0.5f, 0.5f, 1);
    EXPECT_EQ(menu->GetMenuById(1)->_image->color, highlighted);
    EXPECT_EQ(panel->_titleText->GetText(), "Consignation");
    const float itemY[] = {575, 525, 475};
    for (int item = 1; item <= 3; ++item) {
        SCOPED_TRACE(item);
        // The counter must equal the item number after each tap, so one tap raises the event
        // exactly once, even after the panel has been enabled again several times.
        Play(R"([{"tap": [200, )" + std::to_string(itemY[item - 1]) + "]}]");
        EXPECT_EQ(menu->GetMenuById(item)->_image->color, inactive);
        EXPECT_EQ(Get<TextWithValue>("/Counter")->counter, item);
        // The next enabling highlights the following item.
        panel->SetEnabled(false);
        panel->SetEnabled(true);
        // After the tap on item 1 the selection is 2, after item 2 it is 3, and after item 3 it
        // stays 3, since min(4, 3) is 3.
        EXPECT_EQ(panel->p_selectedID, std::min(item + 1, 3));
        if (item < 3) {
            EXPECT_EQ(menu->GetMenuById(item + 1)->_image->color, highlighted);
        }
    }
    EXPECT_EQ(panel->_data.EventForMenuId, 3) << "stays on the last item";
}

TEST_F(SelectorListsTest, SetTaskToCompleteMakesTheNextTapCompleteTheTask) {
    Load(Menu(R"(, {"name": "Panel", "components": [{"type": "TitleTextSelector", "_menuSelector": "/Canvas/Menu",
                    "_data": {"EventForMenuId": 1, "clickEvent": [{"target": "/Counter", "call": "UpdateText"}]}}]})") +
         ", " + Counter() + R"(, {"name": "Task", "components": [{"type": "CustomTask"}]})");
    auto* task = Get<Corvane::Vontra::Runtime::CustomTask>("/Task");
    task->OnInit();
    // The panel is already enabled by now, so the task has to be tied to a click that was set up
    // during loading.
    Get<TitleTextSelector>("/Canvas/Panel")->SetTaskToComplete(task);
    Play(R"([{"tap": [200, 575]}])");
    EXPECT_TRUE(task->IsComplete());
}

TEST_F(SelectorListsTest, TheTaskStaysTiedToTheClickWhenThePanelIsShownAgain) {
    Load(Menu(R"(, {"name": "Panel", "components": [{"type": "TitleTextSelector", "_menuSelector": "/Canvas/Menu",
                    "_data": {"EventForMenuId": 1, "clickEvent": [{"target": "/Counter", "call": "UpdateText"}]}}]})") +
         ", " + Counter() + R"(, {"name": "Task", "components": [{"type": "CustomTask"}]})");
    auto* task = Get<Corvane::Vontra::Runtime::CustomTask>("/Task");
    auto* panel = Get<TitleTextSelector>("/Canvas/Panel");
    task->OnInit();
    panel->SetTaskToComplete(task);
    // No tap comes before the panel is shown again, so it doesn't move on: item 1, at height 575,
    // must still be the one that reacts.
    panel->SetEnabled(false);
    panel->SetEnabled(true);
    Play(R"([{"tap": [200, 575]}])");
    EXPECT_TRUE(task->IsComplete());
    EXPECT_EQ(Get<TextWithValue>("/Counter")->counter, 1) << "the configured listener is heard as well";
}

}  // namespace

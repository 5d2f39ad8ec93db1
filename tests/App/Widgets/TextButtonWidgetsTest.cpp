// The captioned panels, the input-field list and the link opener.
#include "App/WidgetFixture.h"
#include "App/Widgets/ButtonSelectorElement.h"
#include "App/Widgets/InputFieldList.h"
#include "App/Widgets/InputFieldListElement.h"
#include "App/Widgets/TextButton.h"
#include "App/Widgets/TextCodeButton.h"
#include "App/Widgets/TextListInputFieldButton.h"
#include "App/Widgets/TextWithValue.h"
#include "Platform/Services/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Text.h"

namespace {

using namespace WidgetTesting;

// The scenes here hold panels whose caption, button and event come from a data block, a list of
// input fields built from a template, and a link opener. The panel tests tap a button and count
// the calls that reach /Counter, so a listener that is missing or added twice shows up in the
// number. The field test types through the simulated keyboard and asks the list for an element by
// id. The link test calls the operation by name and compares what the platform recorded before and
// after.
std::string Counter() { return R"({"name": "Counter", "components": [{"type": "Text"}, {"type": "TextWithValue"}]})"; }

class TextButtonWidgetsTest : public WidgetFixture {
protected:
    // Looks the counter up afresh at each call. It needs a scene that includes Counter(), which
    // the field list and the link scene don't.
    int Count() { return Get<TextWithValue>("/Counter")->counter; }
};

TEST_F(TextButtonWidgetsTest, ATextButtonInitialisedTwiceRaisesItsEventTwicePerTap) {
    // Both texts ignore raycasts, so the tap on Go reaches its button and not the caption lying
    // over it.
    Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "TextButton", "_text": "Title", "_button": "Go",
            "onClick": [{"target": "/Counter", "call": "UpdateText"}],
            "_data": {"text": "Prêt ?", "buttonText": "Commencer", "buttonColor": [0.2, 0.6, 0.2, 1]}}],
         "children": [{"name": "Title", "components": [{"type": "Text", "raycastTarget": false}]},
                      {"name": "Go", "components": [)" + RectJson(0, 0, 200, 60) + R"(, {"type": "Image"}, {"type": "Button"}],
                       "children": [{"name": "Caption", "components": [{"type": "Text", "raycastTarget": false}]}]}]}]}, )" + Counter());
    auto* panel = Get<TextButton>("/Canvas/Panel");
    EXPECT_EQ(panel->GetTitleText(), "Prêt ?");
    EXPECT_EQ(panel->GetButtonText(), "Commencer");
    EXPECT_EQ(Get<Image>("/Canvas/Panel/Go")->color, Color(0.2f, 0.6f, 0.2f, 1));
    Play(R"([{"tap": "/Canvas/Panel/Go"}])");
    EXPECT_EQ(Count(), 1);
    // Loading has already initialised the panel once. This second call adds another listener
    // beside the first, so the next tap counts twice: 1 + 2 = 3.
    panel->Initialize(panel->_data);
    Play(R"([{"tap": "/Canvas/Panel/Go"}])");
    EXPECT_EQ(Count(), 3);
}

TEST_F(TextButtonWidgetsTest, TheCodeButtonHandsItsEventToTheSelectorButtonBelowIt) {
    // Neither panel names its button in the scene; each finds one among its children, Ok through a
    // ButtonSelectorElement and Send as a plain Button. Send starts at 300, past the 200 pixel
    // width of Ok, so the two don't overlap and each tap has one target.
    Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "TextCodeButton", "_data": {"text": "Code", "buttonText": "Valider",
            "clickEvent": [{"target": "/Counter", "call": "UpdateText"}]}}],
         "children": [{"name": "Ok", "components": [)" + RectJson(0, 0, 200, 60) + R"(, {"type": "Image"}, {"type": "Button"},
                       {"type": "ButtonSelectorElement", "_button": "."}]}]},
        {"name": "List", "components": [{"type": "TextListInputFieldButton", "_data": {"buttonText": "Envoyer",
            "clickEvent": [{"target": "/Counter", "call": "UpdateText"}]}}],
         "children": [{"name": "Send", "components": [)" + RectJson(300, 0, 200, 60) + R"(, {"type": "Image"}, {"type": "Button"}]}]}]}, )" +
         Counter());
    Play(R"([{"tap": "/Canvas/Panel/Ok"}])");
    EXPECT_EQ(Count(), 1);
    // Both panels call the same counter, so it goes on from 1 to 2.
    Play(R"([{"tap": "/Canvas/List/Send"}])");
    EXPECT_EQ(Count(), 2);
}

std::string FieldList() {
    // The input field and the list element point at the same two texts, Hint and Typed, so what is
    // typed into the field is what the element reads. The first entry also carries a text of its
    // own, to show that it isn't used.
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Fields", "components": [)" + RectJson(0, 0, 400, 600) + R"(, {"type": "VerticalLayoutGroup"}]},
        {"name": "List", "components": [{"type": "InputFieldList", "_listParentTransform": "/Canvas/Fields",
            "_template": {"name": "Field", "components": [)" + RectJson(0, 0, 400, 60) + R"(, {"type": "Image"},
                {"type": "InputField", "textComponent": "Typed", "placeholder": "Hint"},
                {"type": "InputFieldListElement", "_placeholderText": "Hint", "_text": "Typed"}],
                "children": [{"name": "Hint", "components": [{"type": "Text", "raycastTarget": false}]},
                             {"name": "Typed", "components": [{"type": "Text", "raycastTarget": false}]}]},
            "_data": [{"id": 4, "placeHolderText": "Nom", "text": "ignored"}, {"id": 9, "placeHolderText": "Prénom"}]}]}]})";
}

TEST_F(TextButtonWidgetsTest, AnInputFieldListGivesWhatTheLearnerTypedNotThePlaceholder) {
    Load(FieldList());
    auto* list = Get<InputFieldList>("/Canvas/List");
    InputFieldListElement* name = list->GetInputFieldListElementById(4);
    ASSERT_TRUE(name);
    // Empty although the data says "ignored": only the placeholder is taken over from the entry.
    EXPECT_EQ(name->GetText(), "");
    EXPECT_EQ(name->_placeholderText->GetText(), "Nom");
    // The fields are 60 high and stacked from the top of 600, so the first covers 540 to 600 and
    // 570 is its middle. The tap must come first, as it opens the field that receives the typing.
    Play(R"([{"tap": [200, 570]}, {"keyboard": "Martin", "submit": true}])");
    EXPECT_EQ(name->GetText(), "Martin");
    EXPECT_FALSE(name->_placeholderText->GetNode().ActiveSelf()) << "the hint hides once there is text";
    EXPECT_EQ(list->GetInputFieldListElementById(9)->GetText(), "");
    EXPECT_EQ(list->GetInputFieldListElementById(5), nullptr);

    // The element held in name belongs to the first build and isn't used from here on, because
    // Initialize replaces the fields.
    std::vector<InputFieldListData> next(1);
    next[0].id = 1;
    list->Initialize(&next);
    host.Frame();
    EXPECT_EQ(list->Instantiated().size(), 1u);
    EXPECT_EQ(PlayScript::FindNode("/Canvas/Fields")->GetChildCount(), 1);
}

TEST_F(TextButtonWidgetsTest, ALinkButtonHandsItsLinkToThePlatformButNotAFile) {
    Load(R"({"name": "Link", "components": [{"type": "LaunchLink"}]})");
    // The record of opened links may already hold entries, so the checks count from its present
    // size.
    const std::size_t before = Application::OpenedUrls().size();
    InvokeOperation(*Get<Component>("/Link"), "OpenUrl", std::vector<Variant>{std::string("https://lms.example/mod/scorm/view.php?id=2")});
    InvokeOperation(*Get<Component>("/Link"), "OpenUrl", std::vector<Variant>{std::string("file:///etc/passwd")});
    InvokeOperation(*Get<Component>("/Link"), "OpenUrl", std::vector<Variant>{std::string("mailto:formation@lms.example")});
    // Three calls but two new entries: the file link is left out. This has to stop the test on
    // failure, since the next line indexes the entry at the old size.
    ASSERT_EQ(Application::OpenedUrls().size(), before + 2);
    EXPECT_EQ(Application::OpenedUrls()[before], "https://lms.example/mod/scorm/view.php?id=2");
    EXPECT_EQ(Application::OpenedUrls().back(), "mailto:formation@lms.example");
    EXPECT_TRUE(log.Contains("Refused to open a link"));
}

}  // namespace

// The multi-slide panel through taps on its page buttons, with its slide animations.
#include "App/WidgetFixture.h"
#include "App/Widgets/TextMultiSlides.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"

namespace {

using namespace WidgetTesting;

// Plays the multi-slide panel: a tap on a page button changes the page number at once and starts
// an animation, and the animation's timed events then bring the labels and buttons up to date. The
// scenes are built from JSON with a chosen number of slides, and the tests wait between taps to
// look at the panel before, during and after a slide. The animation events reach the panel's
// methods by name and are passed on through static notifications that all live panels hear, so one
// panel's slide can refresh another.
std::string Slides(int count) {
    std::string slides = "[";
    // Alignment alternates, UpperLeft on even slides and MiddleCenter on odd ones, so going from
    // slide 0 to slide 1 shows up in the alignment as well as in the text. A count of 0 gives an
    // empty array.
    for (int i = 0; i < count; ++i)
        slides += (i ? ", " : "") + std::string(R"({"pageId": )") + std::to_string(i) + R"(, "text": "Page )" +
                  std::to_string(i) + R"(", "textAlignment": ")" + (i % 2 ? "MiddleCenter" : "UpperLeft") + "\"}";
    return slides + "]";
}

// The label doesn't take taps, so they go to the button itself. Buttons are 100 wide, and the
// panel places them at x = 0, 200 and 400, clear of each other.
std::string PageButton(const std::string& name, float x) {
    return R"({"name": ")" + name + R"(", "components": [)" + RectJson(x, 0, 100, 50) +
           R"(, {"type": "Image"}, {"type": "Button"}], "children": [{"name": "Label", "components": [{"type": "Text", "raycastTarget": false}]}]})";
}

/// A panel whose slides take half a second; the almost-over call comes at 0.4 s.
std::string Panel(const std::string& name, int slides, bool showComplete = true) {
    // Each %s stands for the animation's name. RightToMiddle thus calls RightToMiddleAlmostOver at
    // 0.4 s and RightToMiddleOver at 0.5 s, and these must match the names of the panel's methods.
    const std::string state = R"({"length": 0.5, "events": [{"time": 0.4, "functionName": "%sAlmostOver"}, {"time": 0.5, "functionName": "%sOver"}], "name": "%s"})";
    auto named = [&](const std::string& n) {
        std::string s = state;
        // Searches from the start again after each replacement, which ends only because the names
        // put in contain no %s themselves.
        for (std::size_t at; (at = s.find("%s")) != std::string::npos;)
            s.replace(at, 2, n);
        return s;
    };
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "Animator", "states": [)" + named("RightToMiddle") + ", " + named("LeftToMiddle") + R"(]},
        {"type": "TextMultiSlides", "centerText": "Center", "leftText": "Left", "rightText": "Right",
         "nextPageText": "Next/Label", "prevPageText": "Prev/Label", "completeButton": "Complete",
         "showCompleteButtonAtEnd": )" + (showComplete ? "true" : "false") + R"(,
         "_data": {"nextPageText": "Suivant", "prevPageText": "Précédent", "completeButtonText": "Terminer"},
         "_slideData": )" + Slides(slides) + R"(}],
        "children": [
            {"name": "Center", "components": [{"type": "Text", "raycastTarget": false}]},
            {"name": "Left", "components": [{"type": "Text", "raycastTarget": false}]},
            {"name": "Right", "components": [{"type": "Text", "raycastTarget": false}]},
            )" + PageButton("Prev", 0) + ", " + PageButton("Next", 200) + ", " + PageButton("Complete", 400) + "]}";
}

class TextMultiSlidesTest : public WidgetFixture {
protected:
    // Can be called several times in one test. The panel pointer belongs to the loaded scene, so
    // it is fetched again after every load.
    void LoadPanel(int slides, bool showComplete = true) {
        Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + Panel("Panel", slides, showComplete) + "]}");
        panel = Get<TextMultiSlides>("/Canvas/Panel");
    }
    // Reads the button's own active flag. A hidden button is still found by its path.
    bool Shown(const std::string& button) { return PlayScript::FindNode("/Canvas/Panel/" + button)->ActiveSelf(); }
    // Separate from being shown: during a slide a button can be visible and still refuse clicks.
    bool Interactable(const std::string& button) { return Get<Button>("/Canvas/Panel/" + button)->IsInteractable(); }

    TextMultiSlides* panel = nullptr;
};

// Follows pages 0, 1, 2 and back to 1. Prev is hidden on the first page, and on the last one
// Complete takes the place of Next.
TEST_F(TextMultiSlidesTest, ThreeSlidesPageForwardToTheCompleteButtonAndBack) {
    LoadPanel(3);
    EXPECT_EQ(panel->centerText->GetText(), "Page 0");
    // The left label holds the next page and the right label the previous one. On page 1 they read
    // Page 2 and Page 0, as checked at the end.
    EXPECT_EQ(panel->leftText->GetText(), "Page 1");
    EXPECT_EQ(Get<Text>("/Canvas/Panel/Next/Label")->GetText(), "Suivant");
    EXPECT_EQ(Get<Text>("/Canvas/Panel/Complete/Label")->GetText(), "Terminer");
    EXPECT_FALSE(Shown("Prev"));
    EXPECT_TRUE(Shown("Next"));
    EXPECT_FALSE(Shown("Complete"));

    Play(R"([{"tap": "/Canvas/Panel/Next"}])");
    EXPECT_EQ(panel->Page, 1) << "changed at the click";
    EXPECT_FALSE(Interactable("Next")) << "disabled while the slide runs";
    EXPECT_FALSE(Interactable("Prev"));
    EXPECT_EQ(panel->centerText->GetText(), "Page 0") << "the texts change at the end of the slide";
    // 0.45 s lies between the two animation events: the alignment has already changed, but the
    // slide isn't over yet. The further 0.1 s passes the 0.5 s mark, where the text changes and
    // the buttons work again.
    Play(R"([{"wait": 0.45}])");
    EXPECT_EQ(panel->centerText->GetAlignment(), TextAnchor::MiddleCenter) << "aligned near the end";
    Play(R"([{"wait": 0.1}])");
    EXPECT_EQ(panel->centerText->GetText(), "Page 1");
    EXPECT_TRUE(Interactable("Next"));
    EXPECT_TRUE(Shown("Prev"));

    // 0.6 s is longer than the whole slide, so the next checks see the panel at rest.
    Play(R"([{"tap": "/Canvas/Panel/Next"}, {"wait": 0.6}])");
    EXPECT_EQ(panel->centerText->GetText(), "Page 2");
    EXPECT_FALSE(Shown("Next"));
    EXPECT_TRUE(Shown("Complete"));

    // Complete disappears at the tap and not at the end of the slide, so it can't be tapped while
    // the panel is moving away from the last page.
    Play(R"([{"tap": "/Canvas/Panel/Prev"}])");
    EXPECT_FALSE(Shown("Complete")) << "hidden at once";
    Play(R"([{"wait": 0.6}])");
    EXPECT_EQ(panel->centerText->GetText(), "Page 1");
    EXPECT_EQ(panel->rightText->GetText(), "Page 0");
    EXPECT_EQ(panel->leftText->GetText(), "Page 2");
}

// A single slide is first and last at once, so neither page button shows. With three slides the
// panel starts on the first, so only Next shows. With showComplete off, a single slide leaves no
// button at all.
TEST_F(TextMultiSlidesTest, ASingleSlideShowsOnlyTheCompleteButtonAndNoSlidesChangeNothing) {
    struct Case {
        int slides;
        bool showComplete;
        bool prev, next, complete;
    } cases[] = {{1, true, false, false, true}, {3, false, false, true, false}, {1, false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slides) + (c.showComplete ? " shown" : " hidden"));
        LoadPanel(c.slides, c.showComplete);
        EXPECT_EQ(Shown("Prev"), c.prev);
        EXPECT_EQ(Shown("Next"), c.next);
        EXPECT_EQ(Shown("Complete"), c.complete);
    }
    // With no slides the panel hides nothing, so all three buttons stay active as the scene made
    // them.
    LoadPanel(0);
    EXPECT_TRUE(Shown("Prev") && Shown("Next") && Shown("Complete")) << "nothing laid out";
    EXPECT_EQ(panel->centerText->GetText(), "");
}

// The notification is static and shared by the class. A panel must stop listening when it is
// destroyed, or the next slide of any other panel would call into it.
TEST_F(TextMultiSlidesTest, EveryPanelHearsTheNotificationsButADestroyedOneNoMore) {
    Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + Panel("A", 3) + ", " + Panel("B", 3) + "]}");
    auto* a = Get<TextMultiSlides>("/Canvas/A");
    auto* b = Get<TextMultiSlides>("/Canvas/B");
    b->Page = 2;  // as if B had paged on its own
    // Called directly, as the animation event would do. A is still on page 0, and each panel shows
    // its own page and not the sender's.
    a->RightToMiddleOver();
    EXPECT_EQ(b->centerText->GetText(), "Page 2") << "B re-shows its page on A's notification";
    Object::Destroy(&b->GetNode());
    // Lets the destruction take effect before A notifies again.
    host.Frame();
    a->Page = 1;
    a->RightToMiddleOver();  // would touch B's freed labels if B still listened
    EXPECT_EQ(a->centerText->GetText(), "Page 1");
    // Only A is left. The count covers every panel alive, so one left over from an earlier scene
    // would show here too.
    EXPECT_EQ(TextMultiSlides::_rightToMiddleOver().ListenerCount(), 1);
}

}  // namespace

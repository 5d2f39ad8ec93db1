// How well shown labels read: contrast ratios, the fill a label is drawn on (through control
// tints and half-transparent graphics) and the size its font is drawn at.
#include "Platform/UI/Legibility.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasScaler.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(LegibilityTest, ContrastRatiosOfKnownPairs) {
    struct Case {
        Color a, b;
        float expected;
    } cases[] = {
        {Color::white(), Color::black(), 21.0f},
        {Color::black(), Color::white(), 21.0f},
        {{0.4627f, 0.4627f, 0.4627f, 1}, Color::white(), 4.54f},  // #767676, the lightest grey that passes on white
        {{0.5843f, 0.7020f, 0.8314f, 1}, Color::white(), 2.17f},  // #95B3D4
        {{0.3f, 0.6f, 0.2f, 1}, {0.3f, 0.6f, 0.2f, 1}, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Legibility::ContrastRatio(c.a, c.b), c.expected, 0.02f);
}

class LegibilityScreenTest : public testing::Test {
protected:
    LegibilityScreenTest() {
        canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }

    Node* Element(const std::string& name, Node* parent, Rect r) {
        Node* node = Node::Create(name, parent);
        auto* rect = node->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->anchoredPosition = {r.x, r.y};
        rect->sizeDelta = {r.width, r.height};
        return node;
    }

    const LabelLegibility& Only(const std::vector<LabelLegibility>& readings) {
        static LabelLegibility none;
        EXPECT_EQ(readings.size(), 1u);
        return readings.empty() ? none : readings.front();
    }

    Host host;
    Node* canvas = nullptr;
};

TEST_F(LegibilityScreenTest, ALabelReadsAgainstWhatIsDrawnUnderItsMiddle) {
    // Nothing under it but the grey screen of a scene without a camera.
    Node* button = Element("Button", canvas, Rect(100, 100, 400, 100));
    auto* label = Element("Label", button, Rect(0, 0, 400, 100))->AddComponent<Text>();
    label->text = "Valider";
    label->color = Color::white();
    label->fontSize = 32;
    host.Frame();
    EXPECT_NEAR(Only(Legibility::ReadScreen()).contrast, Legibility::ContrastRatio(Color::white(), {0.85f, 0.85f, 0.85f, 1}),
                0.01f);

    // A dark blue button under it, drawn before the label.
    auto* fill = button->AddComponent<Image>();
    fill->color = {0.1f, 0.3f, 0.6f, 1};
    auto* control = button->AddComponent<Button>();
    control->targetGraphic = Ref<Graphic>(fill);
    host.Frame();
    const LabelLegibility normal = Only(Legibility::ReadScreen());
    EXPECT_GT(normal.contrast, 4.5f);
    EXPECT_EQ(normal.path, "/Canvas/Button/Label");

    // Disabled, the default tint halves the button's alpha over the grey: the white label fades.
    control->interactable = false;
    host.Frame();
    EXPECT_LT(Only(Legibility::ReadScreen()).contrast, 4.5f);

    // A label whose middle lies outside the button reads against the screen again.
    label->GetNode().GetComponent<RectTransform>()->anchoredPosition = {1000, 600};
    host.Frame();
    EXPECT_NEAR(Only(Legibility::ReadScreen()).fill.r, 0.85f, 0.01f);
}

TEST_F(LegibilityScreenTest, TheCameraBackgroundIsTheFillOfALabelOnNothingAndTheFontSizeIsScaled) {
    Node* eye = Node::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>()->backgroundColor = {0.1f, 0.1f, 0.2f, 1};
    canvas->AddComponent<CanvasScaler>()->referenceResolution = {1200, 540};
    auto* label = Element("Hint", canvas, Rect(10, 10, 400, 60))->AddComponent<Text>();
    label->text = "Visez le code";
    label->color = Color::white();
    label->fontSize = 20;
    host.Frame();
    const LabelLegibility reading = Only(Legibility::ReadScreen());
    EXPECT_NEAR(reading.fill.b, 0.2f, 0.01f);
    EXPECT_FLOAT_EQ(reading.fontPixels, 40.0f);  // twice the reference resolution
    EXPECT_GT(reading.contrast, 15.0f);

    LegibilityCheck check;
    check.minimumFontPixels = 48;
    check.AfterFrame();
    check.AfterFrame();  // the same failure again is not counted twice
    EXPECT_EQ(check.Failures(), 1);
    label->text = "Visez le QR code";
    check.AfterFrame();
    EXPECT_EQ(check.Failures(), 2);
}

}  // namespace

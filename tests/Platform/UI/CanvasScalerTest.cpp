// A canvas laid out for a reference resolution: its factor on other screens, the rectangles and
// the text heights on the drawn screen.
#include "Platform/UI/CanvasScaler.h"

#include "Platform/Core/Node.h"
#include "Platform/Gles/ScreenRenderer.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CanvasScalerTest : public testing::Test {
protected:
    CanvasScalerTest() {
        canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        scaler = canvas->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1200, 540};
    }
    ~CanvasScalerTest() override { Screen::SetResolution(2400, 1080); }

    /// A black label "HE" of `fontSize` units, anchored at the canvas's bottom-left corner.
    Text* Label(int fontSize) {
        Node* node = Node::Create("Label", canvas);
        auto* rect = node->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->anchoredPosition = {20, 20};
        rect->sizeDelta = {400, 100};
        auto* text = node->AddComponent<Text>();
        text->text = "HE";
        text->fontSize = fontSize;
        return text;
    }

    /// The height in pixels of the dark ink on the drawn screen (capital letters: the cap height).
    static int InkHeight() {
        const Texture2D screen = ScreenRenderer::Render();
        int low = screen.height(), high = -1;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (screen.GetPixel(x, y).g < 110)
                    low = std::min(low, y), high = std::max(high, y);
        return high < low ? 0 : high - low + 1;
    }

    Host host;
    Node* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
};

TEST_F(CanvasScalerTest, TheFactorBlendsTheWidthAndHeightRatiosByTheMatch) {
    struct Case {
        int width, height;
        float match;
        float expected;
    } cases[] = {
        {1200, 540, 0.5f, 1.0f},   {2400, 1080, 0.0f, 2.0f}, {2400, 1080, 1.0f, 2.0f}, {2400, 540, 0.0f, 2.0f},
        {2400, 540, 1.0f, 1.0f},   {2400, 270, 0.5f, 1.0f},  {600, 540, 0.5f, std::sqrt(0.5f)},
        {2400, 540, 3.0f, 1.0f},   // the match is clamped to 0–1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at match " << c.match);
        Screen::SetResolution(c.width, c.height);
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler->ScaleFactor(), c.expected, 1e-4f);
    }

    scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(scaler->ScaleFactor(), 1.5f);
    scaler->scaleFactor = 0;  // no size at all would hide the canvas
    EXPECT_FLOAT_EQ(scaler->ScaleFactor(), 1.0f);

    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {0, 540};
    EXPECT_FLOAT_EQ(scaler->ScaleFactor(), 1.0f);
}

TEST_F(CanvasScalerTest, RectanglesBelowTheCanvasAreInItsUnits) {
    Screen::SetResolution(2400, 1080);
    Text* label = Label(16);
    Node* child = Node::Create("Inner", &label->GetNode());
    auto* inner = child->AddComponent<RectTransform>();
    inner->anchorMin = {0, 0};
    inner->anchorMax = {1, 1};
    inner->sizeDelta = {-20, -20};  // 10 units inset on each side
    EXPECT_EQ(label->GetScreenRect(), Rect(40, 40, 800, 200));
    EXPECT_EQ(inner->GetScreenRect(), Rect(60, 60, 760, 160));

    // Moving to a screen point moves by screen pixels, whatever the factor.
    inner->SetPosition({500, 300});
    EXPECT_EQ(inner->position(), Vector2(500, 300));

    scaler->SetEnabled(false);
    EXPECT_EQ(label->GetScreenRect(), Rect(20, 20, 400, 100));
}

TEST_F(CanvasScalerTest, TextIsDrawnAsHighAsTheFactorScalesItsFontSize) {
    // 16 units laid out for 1200 x 540: on the phone's 2400 x 1080 a 32-pixel font, in a
    // window of 1200 x 540 a 16-pixel one, in both the same share of the screen's height.
    Label(16);
    Screen::SetResolution(1200, 540);
    host.Frame();
    const int small = InkHeight();
    Screen::SetResolution(2400, 1080);
    host.Frame();
    const int large = InkHeight();
    // DejaVu Sans's capitals are 0.73 of the font size high.
    EXPECT_NEAR(small, 16 * 0.73, 1.5);
    EXPECT_NEAR(large, 32 * 0.73, 1.5);

    // Without a scaler the font size is in pixels.
    scaler->SetEnabled(false);
    host.Frame();
    EXPECT_EQ(InkHeight(), small);
}

}  // namespace

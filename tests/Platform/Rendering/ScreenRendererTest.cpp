// The screen as drawn: control tints by state, filled images, text placement and the 3D view.
#include "Platform/Rendering/ScreenRenderer.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/GUI.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ScreenRendererTest : public testing::Test {
protected:
    ScreenRendererTest() {
        Screen::SetResolution(400, 300);
        canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    ~ScreenRendererTest() override { Screen::SetResolution(2400, 1080); }

    /// A node of the canvas at (x, y) from the bottom-left, w × h pixels.
    Node* Element(const std::string& name, float x, float y, float w, float h) {
        Node* node = Node::Create(name, canvas);
        auto* rect = node->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->anchoredPosition = {x, y};
        rect->sizeDelta = {w, h};
        return node;
    }

    static bool Near(Color32 a, Color32 b, int tolerance = 2) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    static constexpr Color32 kEmpty{217, 217, 217, 255};  // the screen without a camera

    Host host;
    Node* canvas = nullptr;
};

TEST_F(ScreenRendererTest, AButtonIsDrawnInTheTintOfItsState) {
    Node* node = Element("Button", 50, 50, 100, 60);
    auto* image = node->AddComponent<Image>();
    image->color = {0.0f, 0.5f, 1.0f, 1.0f};
    auto* button = node->AddComponent<Button>();
    button->targetGraphic = Ref<Graphic>(image);
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1.0f};
    button->colors.disabledColor = {1.0f, 1.0f, 0.0f, 1.0f};
    host.Frame();

    struct Case {
        const char* state;
        bool interactable;
        bool pressed;
        Color32 expected;
    };
    for (const Case& c : {Case{"normal", true, false, Color32(0, 128, 255, 255)},
                          Case{"pressed", true, true, Color32(0, 64, 128, 255)},
                          Case{"disabled", false, false, Color32(0, 128, 0, 255)}}) {
        button->interactable = c.interactable;
        PointerEventData event;
        if (c.pressed)
            button->OnPointerDown(event);
        const Texture2D screen = ScreenRenderer::Render();
        EXPECT_TRUE(Near(screen.GetPixel(100, 80), c.expected))
            << c.state << ": " << int(screen.GetPixel(100, 80).r) << "," << int(screen.GetPixel(100, 80).g) << ","
            << int(screen.GetPixel(100, 80).b);
        EXPECT_TRUE(Near(screen.GetPixel(10, 10), kEmpty)) << c.state;
        if (c.pressed)
            button->OnPointerUp(event);
    }
}

TEST_F(ScreenRendererTest, AFilledImageCoversItsShareFromTheLeft) {
    auto* image = Element("Bar", 100, 100, 200, 40)->AddComponent<Image>();
    image->color = Color::white();
    image->SetFillAmount(0.25f);
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    EXPECT_TRUE(Near(screen.GetPixel(101, 120), Color32(255, 255, 255, 255)));
    EXPECT_TRUE(Near(screen.GetPixel(148, 120), Color32(255, 255, 255, 255)));
    EXPECT_TRUE(Near(screen.GetPixel(152, 120), kEmpty));
    EXPECT_TRUE(Near(screen.GetPixel(299, 120), kEmpty));
}

TEST_F(ScreenRendererTest, ATextIsDrawnInsideItsRectangleAtItsAlignment) {
    const Rect box(40, 100, 300, 80);
    struct Case {
        TextAnchor alignment;
        bool left, centreX, right, top, centreY, bottom;
    };
    for (const Case& c : {Case{TextAnchor::UpperLeft, true, false, false, true, false, false},
                          Case{TextAnchor::MiddleCenter, false, true, false, false, true, false},
                          Case{TextAnchor::LowerRight, false, false, true, false, false, true}}) {
        const Rect bounds = ScreenRenderer::TextBounds("Bienvenue Ada", 24, c.alignment, box);
        ASSERT_GT(bounds.width, 50) << int(c.alignment);
        EXPECT_GE(bounds.x, box.x);
        EXPECT_LE(bounds.xMax(), box.xMax());
        EXPECT_GE(bounds.y, box.y);
        EXPECT_LE(bounds.yMax(), box.yMax());
        const float midX = bounds.x + bounds.width / 2, midY = bounds.y + bounds.height / 2;
        if (c.left) {
            EXPECT_LT(bounds.x - box.x, 4);
        }
        if (c.right) {
            EXPECT_LT(box.xMax() - bounds.xMax(), 4);
        }
        if (c.centreX) {
            EXPECT_NEAR(midX, box.x + box.width / 2, 3);
        }
        if (c.top) {
            EXPECT_LT(box.yMax() - bounds.yMax(), 10);
        }
        if (c.bottom) {
            EXPECT_LT(bounds.y - box.y, 10);
        }
        if (c.centreY) {
            EXPECT_NEAR(midY, box.y + box.height / 2, 6);
        }
    }

    // The drawn pixels of a label in red stay inside the bounds the layout gives.
    auto* label = Element("Label", box.x, box.y, box.width, box.height)->AddComponent<Text>();
    label->text = "Bienvenue Ada";
    label->fontSize = 24;
    label->color = {1, 0, 0, 1};
    label->alignment = TextAnchor::MiddleCenter;
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    const Rect bounds = ScreenRenderer::TextBounds(label->text, 24, TextAnchor::MiddleCenter, box);
    int inked = 0, outside = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.GetPixel(x, y).g < 150) {
                ++inked;
                if (x < bounds.x - 1 || x > bounds.xMax() + 1 || y < bounds.y - 1 || y > bounds.yMax() + 1)
                    ++outside;
            }
    EXPECT_GT(inked, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(ScreenRendererTest, ABoxAheadOfTheCameraIsDrawnWhereItProjectsInItsMaterialColour) {
    Node* eye = Node::Create("Main Camera");
    eye->tag = "MainCamera";
    auto* camera = eye->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
    auto material = std::make_shared<Material>("Red");
    material->color = {1, 0, 0, 1};
    Node* box = Node::Create("Box");
    box->SetPosition({1, 0, 5});
    box->localScale = {0.4f, 0.4f, 0.4f};
    box->AddComponent<BoxCollider>();
    box->AddComponent<MeshRenderer>()->material = material;
    host.Frame();
    const Vector3 expected = camera->WorldToScreenPoint({1, 0, 5});
    const Texture2D screen = ScreenRenderer::Render();
    const Color32 at = screen.GetPixel(static_cast<int>(expected.x), static_cast<int>(expected.y));
    EXPECT_GT(at.r, 80);
    EXPECT_LT(at.g, 10);
    EXPECT_TRUE(Near(screen.GetPixel(200, 150), Color32(0, 0, 0, 255)));  // the centre of the view is empty
    EXPECT_TRUE(Near(screen.GetPixel(static_cast<int>(expected.x) + 40, static_cast<int>(expected.y)), Color32(0, 0, 0, 255)));
}

TEST_F(ScreenRendererTest, TheOverlayOfTheLatestFrameIsDrawnFromTheTopLeft) {
    host.Frame();
    GUI::Label(Rect(10, 10, 200, 30), "Tracking: Registered");
    const Texture2D screen = ScreenRenderer::Render();
    int white = 0, whiteElsewhere = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.GetPixel(x, y).r > 245) {
                const bool inLabel = x >= 10 && x < 210 && y <= 300 - 10 && y > 300 - 40;
                ++(inLabel ? white : whiteElsewhere);
            }
    EXPECT_GT(white, 50);
    EXPECT_EQ(whiteElsewhere, 0);
    host.Frame();  // a frame that draws no overlay shows none
    const Texture2D next = ScreenRenderer::Render();
    EXPECT_TRUE(Near(next.GetPixel(15, 280), kEmpty));
    GUI::ClearRecords();
}

}  // namespace

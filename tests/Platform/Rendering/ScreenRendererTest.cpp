// The screen as drawn: control tints by state, filled and sliced images, text placement and
// wrapping, raw images of the camera picture and the depth-tested, textured 3D view.
#include "Platform/Gles/ScreenRenderer.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Media/WebCamTexture.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/MeshCollider.h"
#include "Platform/Physics/SphereCollider.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/GUI.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RawImage.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Sprite.h"
#include "Platform/UI/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

namespace {

// Gives each test a 400 × 300 screen, a running host and one canvas, with helpers to place
// elements, make cameras and read pixels back. Tests build nodes, usually let the host run a
// frame, then call ScreenRenderer::Render and probe the returned picture. Coordinates count pixels
// from the bottom-left corner, y upwards, in the elements as in the picture, so a probe can be
// worked out directly from an element's rectangle.
class ScreenRendererTest : public testing::Test {
protected:
    ScreenRendererTest() {
        // The probe coordinates in the tests are worked out for this size; changing it moves the
        // centre of the camera view, (200, 150), and the top edge that the overlay test counts
        // from.
        Screen::SetResolution(400, 300);
        canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // The resolution is set through a static call, so it would outlast the fixture; the destructor
    // puts 2400 × 1080 in place for whatever runs next in the same process.
    ~ScreenRendererTest() override { Screen::SetResolution(2400, 1080); }

    /// A node of the canvas (or of `parent`) at (x, y) from the bottom-left, w × h pixels.
    Node* Element(const std::string& name, float x, float y, float w, float h, Node* parent = nullptr) {
        Node* node = Node::Create(name, parent ? parent : canvas);
        auto* rect = node->AddComponent<RectTransform>();
        // With both anchors and the pivot at (0, 0), anchoredPosition is the offset of the
        // lower-left corner from the parent's lower-left corner and sizeDelta is the full size.
        // With anchors apart, sizeDelta would be added to the stretch between them and the probes
        // would miss.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->anchoredPosition = {x, y};
        rect->sizeDelta = {w, h};
        return node;
    }

    // Compares red, green and blue separately and ignores alpha. The default tolerance of 2
    // absorbs rounding: a half-intensity channel is 127.5 and may be read back as 127 or 128. The
    // bytes are widened to int before the subtraction, so a negative difference reaches std::abs
    // intact.
    static bool Near(Color32 a, Color32 b, int tolerance = 2) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    /// The main camera at the origin looking along +z over a black background.
    Camera* MainCamera() {
        // The camera keeps its default pose, so a test can give world positions as offsets from
        // the eye: (0, 0, 5) is straight ahead. Black is chosen as background so that a lit red or
        // blue surface stands out by one channel.
        Node* eye = Node::Create("Main Camera");
        eye->tag = "MainCamera";
        auto* camera = eye->AddComponent<Camera>();
        camera->backgroundColor = {0, 0, 0, 1};
        return camera;
    }

    static std::shared_ptr<Material> Coloured(Color color) {
        auto material = std::make_shared<Material>();
        material->color = color;
        return material;
    }

    /// The pixels whose red, green or blue falls below 150: the ink of a dark label on the grey.
    static std::vector<std::array<int, 2>> Ink(const Texture2D& screen) {
        // Tests the green channel alone. That is enough for dark ink on the 217 grey, where the
        // channels fall together, and it would count red ink too, but not a colour that keeps its
        // green high. Anti-aliased edge pixels count once they have dropped below 150.
        std::vector<std::array<int, 2>> ink;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (screen.GetPixel(x, y).g < 150)
                    ink.push_back({x, y});
        return ink;
    }

    static constexpr Color32 kEmpty{217, 217, 217, 255};  // the screen without a camera
    /// A 2 × 2 picture of red and green over blue and white shown in the element at (100, 100),
    /// 160 × 120, on the empty screen.
    static void ExpectTheFourColourPicture(const Texture2D& screen) {
        struct Probe {
            int x, y;
            Color32 expected;
        };
        // The element spans x 100 to 260 and y 100 to 220. The four inner probes lie nearer its
        // corners than the centres of the picture's quarters, which are at x 140 and 220, y 130
        // and 190, so blending between neighbouring colours hardly reaches them; the tolerance of
        // 40 takes up the rest. The probe at (50, 50) is outside and shows that nothing spills
        // over.
        for (const Probe& p : {Probe{120, 200, Color32(255, 0, 0, 255)}, Probe{240, 200, Color32(0, 255, 0, 255)},
                               Probe{120, 115, Color32(0, 0, 255, 255)}, Probe{240, 115, Color32(255, 255, 255, 255)},
                               Probe{50, 50, kEmpty}}) {
            const Color32 at = screen.GetPixel(p.x, p.y);
            EXPECT_TRUE(Near(at, p.expected, 40))
                << "at (" << p.x << ", " << p.y << "): " << int(at.r) << "," << int(at.g) << "," << int(at.b);
        }
    }

    // As a member the host is constructed before the constructor body creates the canvas, and it
    // is destroyed after the destructor body has run. Keep it a member: nodes made by the fixture
    // and the tests are raw pointers that nothing here deletes.
    Host host;
    Node* canvas = nullptr;
};

TEST_F(ScreenRendererTest, AButtonIsDrawnInTheTintOfItsState) {
    Node* node = Element("Button", 50, 50, 100, 60);
    auto* image = node->AddComponent<Image>();
    image->color = {0.0f, 0.5f, 1.0f, 1.0f};
    auto* button = node->AddComponent<Button>();
    // The tint goes to the target graphic, so the button has to be told which image it colours
    // even though both sit on the same node.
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
    // The expected colour is the image colour times the tint of the state. Pressed: (0, 0.5, 1) ×
    // 0.5 gives (0, 0.25, 0.5), that is (0, 64, 128). Disabled: times (1, 1, 0) gives (0, 0.5, 0),
    // that is (0, 128, 0). The normal tint is left at its default and must leave the image colour
    // as it is.
    for (const Case& c : {Case{"normal", true, false, Color32(0, 128, 255, 255)},
                          Case{"pressed", true, true, Color32(0, 64, 128, 255)},
                          Case{"disabled", false, false, Color32(0, 128, 0, 255)}}) {
        button->interactable = c.interactable;
        PointerEventData event;
        if (c.pressed)
            button->OnPointerDown(event);
        // No host frame runs between the change of state and this call, so the new tint has to
        // show at once and in full.
        const Texture2D screen = ScreenRenderer::Render();
        EXPECT_TRUE(Near(screen.GetPixel(100, 80), c.expected))
            << c.state << ": " << int(screen.GetPixel(100, 80).r) << "," << int(screen.GetPixel(100, 80).g) << ","
            << int(screen.GetPixel(100, 80).b);
        EXPECT_TRUE(Near(screen.GetPixel(10, 10), kEmpty)) << c.state;
        // The same button serves the next case, so the press is released here; otherwise the
        // disabled case would start from a button still held down.
        if (c.pressed)
            button->OnPointerUp(event);
    }
}

TEST_F(ScreenRendererTest, AFilledImageCoversItsShareFromItsOrigin) {
    // A 200 × 100 image at (100, 100), filled to 0.25; points as fractions of its rectangle.
    struct Point {
        // Fractions keep the cases independent of the image's place and size; x runs from the left
        // edge, y from the bottom one.
        float x, y;
        bool covered;
    };
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        bool clockwise;
        std::vector<Point> points;
    };
    // Straight fills are probed close to both sides of the cut: a quarter of 200 pixels ends at x
    // = 150, and 0.23 and 0.27 land near 146 and 154. For radial fills the angles are taken in
    // fractions of the rectangle, not in pixels. In the radial 90 case the cut is 22.5° from the
    // left edge; (0.2, 0.9) is 12.5° away in fractions, hence covered, though in pixels it would
    // be 24°.
    const std::vector<Case> cases{
        {"horizontal from the left", FillMethod::Horizontal, 0, true, {{0.02f, 0.5f, true}, {0.23f, 0.5f, true}, {0.27f, 0.5f, false}, {0.98f, 0.5f, false}}},
        {"horizontal from the right", FillMethod::Horizontal, 1, true, {{0.98f, 0.5f, true}, {0.77f, 0.5f, true}, {0.73f, 0.5f, false}, {0.02f, 0.5f, false}}},
        {"vertical from the bottom", FillMethod::Vertical, 0, true, {{0.5f, 0.03f, true}, {0.5f, 0.22f, true}, {0.5f, 0.28f, false}, {0.5f, 0.97f, false}}},
        {"vertical from the top", FillMethod::Vertical, 1, true, {{0.5f, 0.97f, true}, {0.5f, 0.78f, true}, {0.5f, 0.72f, false}, {0.5f, 0.03f, false}}},
        // From straight down, a quarter turn clockwise covers the lower left quarter.
        {"radial 360 from the bottom", FillMethod::Radial360, 0, true, {{0.3f, 0.2f, true}, {0.1f, 0.45f, true}, {0.7f, 0.2f, false}, {0.3f, 0.8f, false}, {0.7f, 0.8f, false}}},
        {"radial 360 from the bottom, anticlockwise", FillMethod::Radial360, 0, false, {{0.7f, 0.2f, true}, {0.9f, 0.45f, true}, {0.3f, 0.2f, false}, {0.7f, 0.8f, false}}},
        {"radial 360 from the top", FillMethod::Radial360, 2, true, {{0.7f, 0.8f, true}, {0.3f, 0.8f, false}, {0.7f, 0.2f, false}}},
        // About the bottom-left corner, from the left edge's top a quarter of the right angle.
        {"radial 90 from the bottom-left", FillMethod::Radial90, 0, true, {{0.05f, 0.9f, true}, {0.2f, 0.9f, true}, {0.9f, 0.9f, false}, {0.9f, 0.1f, false}}},
        // About the middle of the bottom edge, sweeping the upper half from the left.
        {"radial 180 from the bottom", FillMethod::Radial180, 0, true, {{0.1f, 0.2f, true}, {0.2f, 0.5f, false}, {0.9f, 0.2f, false}, {0.5f, 0.9f, false}}},
    };
    auto* image = Element("Gauge", 100, 100, 200, 100)->AddComponent<Image>();
    image->color = Color::white();
    image->SetFillAmount(0.25f);
    host.Frame();
    // One image goes through the cases and only its fill settings change, with a new Render and no
    // host frame each time. A setting that failed to reach the picture would leave the previous
    // case's shape and fail the probes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        const Texture2D screen = ScreenRenderer::Render();
        for (const Point& p : c.points) {
            // Turns a fraction into a screen pixel: x = 0.27 becomes 100 + 54 = 154, y = 0.5
            // becomes 150.
            const Color32 at = screen.GetPixel(static_cast<int>(100 + p.x * 200), static_cast<int>(100 + p.y * 100));
            EXPECT_TRUE(Near(at, p.covered ? Color32(255, 255, 255, 255) : kEmpty))
                << "at (" << p.x << ", " << p.y << "): " << int(at.r) << " for " << (p.covered ? "covered" : "empty");
        }
    }
    // The method of the last case, radial 180, is still in force, so this checks an empty sweep.
    // (200, 150) is the middle of the image.
    image->SetFillAmount(0.0f);
    const Texture2D screen = ScreenRenderer::Render();
    EXPECT_TRUE(Near(screen.GetPixel(200, 150), kEmpty)) << "an empty fill shows nothing";
}

TEST_F(ScreenRendererTest, ASlicedSpriteKeepsItsCornersAtTheirSizeAndStretchesTheRest) {
    // 30 × 30 pixels with a border of 10: a colour in each corner, grey edges, a white middle.
    std::vector<Color32> pixels(30 * 30, Color32(255, 255, 255, 255));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // Rows count from the bottom, matching the order SetPixels32 takes. The corners are
            // tested first, so the final branch, where any one flag is enough, is left with the
            // edges alone, and pixels with no flag stay white.
            const bool left = x < 10, right = x >= 20, bottom = y < 10, top = y >= 20;
            Color32& p = pixels[static_cast<std::size_t>(y) * 30 + x];
            if (bottom && left)
                p = Color32(255, 0, 0, 255);
            else if (bottom && right)
                p = Color32(0, 255, 0, 255);
            else if (top && left)
                p = Color32(0, 0, 255, 255);
            else if (top && right)
                p = Color32(255, 255, 0, 255);
            else if (left || right || bottom || top)
                p = Color32(80, 80, 80, 255);
        }
    auto texture = std::make_shared<Texture2D>(30, 30);
    texture->SetPixels32(pixels);
    auto* image = Element("Panel", 100, 100, 200, 100)->AddComponent<Image>();
    // The rectangle covers the whole texture and the border of 10 on the four sides matches the
    // painted corners. If the two disagreed, the corner probes would read edge colour or the
    // reverse.
    image->SetSprite(Sprite::Create(texture, Rect(0, 0, 30, 30), {0.5f, 0.5f}, 100.0f, SpriteBorder{10, 10, 10, 10}));
    image->imageType = ImageType::Sliced;
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    struct Probe {
        int x, y;
        Color32 expected;
    };
    const Color32 edge(80, 80, 80, 255), middle(255, 255, 255, 255);
    // The panel covers pixels 100 to 299 by 100 to 199, so its corners take 100 to 109 and 290 to
    // 299 across, 100 to 109 and 190 to 199 up. Hence 105 and 294 hit corners, while 113 and 286
    // are already past them; a corner scaled with the panel would still cover those.
    for (const Probe& p : {Probe{105, 105, Color32(255, 0, 0, 255)}, Probe{294, 105, Color32(0, 255, 0, 255)},
                           Probe{105, 194, Color32(0, 0, 255, 255)}, Probe{294, 194, Color32(255, 255, 0, 255)},
                           // just past each corner's 10 pixels: the stretched edges
                           Probe{113, 105, edge}, Probe{105, 113, edge}, Probe{286, 194, edge}, Probe{294, 186, edge},
                           Probe{200, 105, edge}, Probe{105, 150, edge}, Probe{200, 150, middle}, Probe{113, 113, middle}}) {
        const Color32 at = screen.GetPixel(p.x, p.y);
        EXPECT_TRUE(Near(at, p.expected, 4)) << "at (" << p.x << ", " << p.y << "): " << int(at.r) << "," << int(at.g) << ","
                                             << int(at.b);
    }
    // Simple, the same sprite stretches its corners with the rest.
    image->imageType = ImageType::Simple;
    // Stretched as a whole, 30 pixels become 200 across and 100 up, so the red corner grows to
    // about 66 × 33 pixels. (113, 105), which was edge grey when sliced, now falls inside it.
    const Texture2D stretched = ScreenRenderer::Render();
    EXPECT_TRUE(Near(stretched.GetPixel(113, 105), Color32(255, 0, 0, 255), 4));
}

TEST_F(ScreenRendererTest, ATextIsDrawnInsideItsRectangleAtItsAlignment) {
    const Rect box(40, 100, 300, 80);
    struct Case {
        TextAnchor alignment;
        bool left, centreX, right, top, centreY, bottom;
    };
    // Each case sets one horizontal and one vertical flag, and the checks below run only for the
    // flags that are set. Between them the three anchors exercise both ends and the middle of each
    // axis.
    for (const Case& c : {Case{TextAnchor::UpperLeft, true, false, false, true, false, false},
                          Case{TextAnchor::MiddleCenter, false, true, false, false, true, false},
                          Case{TextAnchor::LowerRight, false, false, true, false, false, true}}) {
        const Rect bounds = ScreenRenderer::TextBounds("Bienvenue Ada", 24, c.alignment, box);
        // Guards the checks that follow: empty bounds would pass the tests for lying inside the
        // box without a letter having been laid out. ASSERT stops the test here, EXPECT would go
        // on.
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
            // The vertical limits are wider than the horizontal ones, 10 pixels against 4, because
            // a line of text keeps room above and below its letters.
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
    // The label is red on grey, so its green channel falls from 217 towards 0 and the same limit
    // of 150 finds it. One pixel of slack around the bounds allows for the soft edges of the
    // glyphs.
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.GetPixel(x, y).g < 150) {
                ++inked;
                if (x < bounds.x - 1 || x > bounds.xMax() + 1 || y < bounds.y - 1 || y > bounds.yMax() + 1)
                    ++outside;
            }
    // Without a minimum of ink, a label that was not drawn at all would satisfy the check that
    // nothing lies outside.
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
    // The collider gives the box its shape; the renderer beside it is handed nothing but a
    // material.
    box->AddComponent<BoxCollider>();
    box->AddComponent<MeshRenderer>()->material = material;
    host.Frame();
    // The expected pixel comes from the camera's own projection, so the test holds for any field
    // of view that keeps the box in sight and ties the drawn picture to WorldToScreenPoint.
    const Vector3 expected = camera->WorldToScreenPoint({1, 0, 5});
    const Texture2D screen = ScreenRenderer::Render();
    const Color32 at = screen.GetPixel(static_cast<int>(expected.x), static_cast<int>(expected.y));
    // Only a lower limit is set for red, since shading may darken the surface; green close to 0
    // shows that the colour is the material's and not grey or white.
    EXPECT_GT(at.r, 80);
    EXPECT_LT(at.g, 10);
    EXPECT_TRUE(Near(screen.GetPixel(200, 150), Color32(0, 0, 0, 255)));  // the centre of the view is empty
    // The box reaches from x = 0.8 to 1.2 and its front face is at z = 4.8, so its right edge
    // projects a quarter further from the view's centre than this point does. Forty pixels to the
    // right is beyond that edge as long as the point is less than 160 pixels from the centre.
    EXPECT_TRUE(Near(screen.GetPixel(static_cast<int>(expected.x) + 40, static_cast<int>(expected.y)), Color32(0, 0, 0, 255)));
}

TEST_F(ScreenRendererTest, AWrappedTextStaysInsideItsRectangle) {
    const Rect box(40, 60, 160, 150);
    const std::string text = "Placez la pompe sur son socle puis serrez les quatre vis du carter";
    struct Case {
        const char* name;
        HorizontalWrapMode wrap;
        VerticalWrapMode vertical;
        float height;
        bool inside;
    };
    auto* label = Element("Label", box.x, box.y, box.width, box.height)->AddComponent<Text>();
    label->text = text;
    // Colour and alignment stay at their defaults, and the test leans on both: Ink finds dark
    // letters, and the TextBounds call below asks for UpperLeft.
    label->fontSize = 20;
    // The first two cases must keep the ink inside. The other two let it leave on purpose, one
    // below and one to the right, which shows that the overflow settings take effect and that the
    // inside checks can fail.
    for (const Case& c : {Case{"wrapped", HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 150, true},
                          Case{"wrapped, cut to two lines", HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 50, true},
                          Case{"wrapped, running below", HorizontalWrapMode::Wrap, VerticalWrapMode::Overflow, 50, false},
                          Case{"one long line", HorizontalWrapMode::Overflow, VerticalWrapMode::Truncate, 150, false}}) {
        SCOPED_TRACE(c.name);
        // The top edge stays at box.yMax(), 210, and the height is taken off below: 50 high gives
        // y = 160, 150 high gives y = 60. The text thus starts at the same height in each case and
        // only the room beneath it changes.
        const Rect rect(box.x, box.yMax() - c.height, box.width, c.height);
        label->GetNode().GetComponent<RectTransform>()->anchoredPosition = {rect.x, rect.y};
        label->GetNode().GetComponent<RectTransform>()->sizeDelta = {rect.width, rect.height};
        label->horizontalOverflow = c.wrap;
        label->verticalOverflow = c.vertical;
        host.Frame();
        const Texture2D screen = ScreenRenderer::Render();
        const std::vector<std::array<int, 2>> ink = Ink(screen);
        ASSERT_GT(ink.size(), 300u);
        // top and bottom start at the opposite ends of the screen, so the first inked pixel
        // replaces both. The assertion above makes sure there is one.
        int outside = 0, top = 0, bottom = screen.height();
        for (const auto& [x, y] : ink) {
            // The comparison yields 0 or 1, so the sum counts the pixels outside, with one pixel
            // of slack for soft glyph edges.
            outside += x < rect.x - 1 || x > rect.xMax() + 1 || y < rect.y - 1 || y > rect.yMax() + 1;
            top = std::max(top, y), bottom = std::min(bottom, y);
        }
        if (c.inside) {
            EXPECT_EQ(outside, 0);
            // With a font size of 20 a single line does not span 30 pixels from its highest to its
            // lowest ink, so this shows that the text was wrapped and not just cut.
            EXPECT_GT(top - bottom, 30) << "more than one line";
        } else {
            EXPECT_GT(outside, 20);
        }
        const Rect bounds = ScreenRenderer::TextBounds(text, 20, TextAnchor::UpperLeft, rect, c.wrap, c.vertical);
        // The layout and the drawing must agree. yMax() is the upper edge of the bounds while top
        // is the index of the highest inked row, which reaches up to top + 1; the lowest row
        // begins at bottom itself, so that side needs no correction.
        EXPECT_NEAR(bounds.yMax(), top + 1, 2);
        EXPECT_NEAR(bounds.y, bottom, 2);
    }
}

TEST_F(ScreenRendererTest, AWordWiderThanTheRectangleIsBrokenBetweenItsLetters) {
    const Rect box(40, 40, 60, 200);
    // The word has no space to break at and, at size 20, does not fit into 60 pixels. The wrap
    // modes are left to the defaults of TextBounds, so the test also relies on wrapping being the
    // default.
    const Rect bounds = ScreenRenderer::TextBounds("Consignation", 20, TextAnchor::UpperLeft, box);
    EXPECT_LE(bounds.xMax(), box.xMax() + 1);
    // More than twice the font size cannot come from one line, so the word was broken and not
    // merely clipped to the width.
    EXPECT_GT(bounds.height, 40) << "on several lines";
}

TEST_F(ScreenRendererTest, ARawImageShowsTheLiveCameraPicture) {
    // A 2 × 2 picture file, top row first: red, green over blue, white.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vontra-feed-" + std::to_string(::getpid()) + ".ppm");
    {
        // The inner scope closes the stream, so the bytes are on disk before the feed opens the
        // file. The process id in the name keeps test processes running side by side from
        // overwriting each other's picture.
        std::ofstream out(file, std::ios::binary);
        out << "P6\n2 2\n255\n";
        // The file stores its top row first, whereas texture pixels start at the bottom. The
        // probes expect red and green in the upper half, so a picture shown upside down would
        // fail.
        const unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        out.write(reinterpret_cast<const char*>(rgb), sizeof rgb);
    }
    // Not the main camera, and drawing into a texture of its own: the screen stays grey.
    Node* device = Node::Create("Device camera");
    device->AddComponent<Camera>()->targetTexture = std::make_shared<RenderTexture>(64, 48, 24);
    auto* feed = device->AddComponent<CameraFeed>();
    // Makes the feed serve the listed picture files, so the test needs no camera hardware.
    feed->source = CameraFeedSource::Images;
    feed->images = {file.string()};
    auto* raw = Element("Preview", 100, 100, 160, 120)->AddComponent<RawImage>();
    auto live = std::make_shared<WebCamTexture>("", 64, 48);
    raw->SetTexture(live);
    // The texture has to be playing before the frame runs, because it is during the frame that the
    // feed's picture reaches it.
    live->Play();
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    // The picture has been rendered by now, so the file can go before the checks and a failing
    // probe leaves nothing behind.
    std::filesystem::remove(file);
    ExpectTheFourColourPicture(screen);
}

TEST_F(ScreenRendererTest, ARawImageShowsARenderTextureWhileItIsShown) {
    // 2 × 2, bottom row first: blue, white under red, green.
    auto target = std::make_shared<RenderTexture>(2, 2, 0);
    // The pixels are written directly, with no camera drawing into the target, so the probes test
    // just the way from the render texture to the screen.
    target->pixels() = {Color32(0, 0, 255, 255), Color32(255, 255, 255, 255), Color32(255, 0, 0, 255), Color32(0, 255, 0, 255)};
    Node* preview = Element("Preview", 100, 100, 160, 120);
    preview->AddComponent<RawImage>()->SetTexture(target);
    // Checked before any frame or Render: giving the texture to a raw image on an active node is
    // enough to count as shown, and deactivating the node below ends it just as promptly.
    EXPECT_TRUE(target->IsShown());
    ExpectTheFourColourPicture(ScreenRenderer::Render());
    preview->SetActive(false);
    EXPECT_FALSE(target->IsShown());
    EXPECT_TRUE(Near(ScreenRenderer::Render().GetPixel(120, 200), kEmpty));
}

TEST_F(ScreenRendererTest, ASlidersFillReachesItsValueAlongItsDirectionAndItsHandleStandsThere) {
    // A grey track 200 × 100 at (100, 100), a red fill and a blue handle 10 pixels thick.
    const Color32 grey(128, 128, 128, 255), red(255, 0, 0, 255), blue(0, 0, 255, 255);
    Node* track = Element("Progress", 100, 100, 200, 100);
    track->AddComponent<Image>()->color = grey.ToColor();
    auto* slider = track->AddComponent<Slider>();
    // Builds a child of the track with an image and no size of its own. The anchors are not set
    // here because the slider moves them to follow its value; the returned rectangle is what it
    // needs for that.
    auto part = [track](const char* name, Color color) {
        Node* node = Node::Create(name, track);
        auto* rect = node->AddComponent<RectTransform>();
        rect->sizeDelta = {0, 0};
        node->AddComponent<Image>()->color = color;
        return rect;
    };
    // The fill is created before the handle. Later siblings are drawn over earlier ones, so the
    // handle covers the end of the fill, and the probe at the value itself reads blue.
    slider->fillRect = part("Fill", red.ToColor());
    slider->handleRect = part("Handle", blue.ToColor());
    struct Probe {
        float x, y;  // fractions of the track
        Color32 expected;
    };
    struct Case {
        const char* name;
        SliderDirection direction;
        float value;
        std::vector<Probe> probes;
    };
    // The handle is centred on the value and reaches 5 pixels to each side. Left to right at 0.25
    // the fill ends at x = 150 and the handle takes 145 to 155, so 0.2 (140) is red and 0.3 (160)
    // grey. At value 0 the handle spans 95 to 105, which is why 0.02 (104) reads blue. For right
    // to left and top to bottom the value is measured from the far end.
    const std::vector<Case> cases{
        {"left to right", SliderDirection::LeftToRight, 0.25f, {{0.05f, 0.5f, red}, {0.2f, 0.9f, red}, {0.25f, 0.5f, blue}, {0.3f, 0.5f, grey}, {0.9f, 0.5f, grey}}},
        {"right to left", SliderDirection::RightToLeft, 0.25f, {{0.95f, 0.5f, red}, {0.8f, 0.1f, red}, {0.75f, 0.5f, blue}, {0.7f, 0.5f, grey}, {0.1f, 0.5f, grey}}},
        {"bottom to top", SliderDirection::BottomToTop, 0.6f, {{0.5f, 0.05f, red}, {0.1f, 0.5f, red}, {0.5f, 0.6f, blue}, {0.5f, 0.7f, grey}}},
        {"top to bottom", SliderDirection::TopToBottom, 0.6f, {{0.5f, 0.95f, red}, {0.9f, 0.5f, red}, {0.5f, 0.4f, blue}, {0.5f, 0.3f, grey}}},
        {"full", SliderDirection::LeftToRight, 1.0f, {{0.02f, 0.5f, red}, {0.9f, 0.5f, red}}},
        {"empty", SliderDirection::LeftToRight, 0.0f, {{0.02f, 0.5f, blue}, {0.1f, 0.5f, grey}, {0.9f, 0.5f, grey}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool vertical = c.direction == SliderDirection::BottomToTop || c.direction == SliderDirection::TopToBottom;
        // The handle is 10 pixels thick along the slider's axis. The 0 across it means no addition
        // to the track's extent, as the handle is stretched over it. This must follow the
        // direction, or the handle would keep the thickness of the other axis.
        slider->handleRect->sizeDelta = vertical ? Vector2(0, 10) : Vector2(10, 0);
        slider->direction = c.direction;
        slider->value = c.value;  // set as a scene or a script would: laid out at the next Update
        host.Frame();
        const Texture2D screen = ScreenRenderer::Render();
        for (const Probe& p : c.probes) {
            const Color32 at = screen.GetPixel(static_cast<int>(100 + p.x * 200), static_cast<int>(100 + p.y * 100));
            EXPECT_TRUE(Near(at, p.expected)) << "at (" << p.x << ", " << p.y << "): " << int(at.r) << "," << int(at.g) << ","
                                              << int(at.b);
        }
    }
    // SetValue lays the slider out at once.
    slider->direction = SliderDirection::LeftToRight;
    // The last case left the slider at 0 with no fill in view. At 0.5 the fill ends at x = 200 and
    // the handle starts at 195, so red at x = 170 can only come from a layout done inside
    // SetValue, as no frame runs before the Render.
    slider->SetValue(0.5f);
    EXPECT_TRUE(Near(ScreenRenderer::Render().GetPixel(170, 150), red));
}

TEST_F(ScreenRendererTest, IntersectingBoxesShowTheNearerSurfaceAtEachPixel) {
    Camera* camera = MainCamera();
    // Two thin walls through (0, 0, 5): one facing the camera, one turned 45° about y so that
    // it comes nearer on the right and goes away on the left.
    Node* straight = Node::Create("Straight");
    // Both walls have the same centre, so painting whole objects from far to near could not give
    // the expected picture; it takes a depth comparison at each pixel.
    straight->SetPosition({0, 0, 5});
    straight->localScale = {3, 3, 0.1f};
    straight->AddComponent<BoxCollider>();
    straight->AddComponent<MeshRenderer>()->material = Coloured({1, 0, 0, 1});
    Node* turned = Node::Create("Turned");
    turned->SetPosition({0, 0, 5});
    turned->SetRotation(Quaternion::Euler(0, 45, 0));
    turned->localScale = {3, 3, 0.1f};
    turned->AddComponent<BoxCollider>();
    turned->AddComponent<MeshRenderer>()->material = Coloured({0, 0, 1, 1});
    host.Frame();
    const Vector3 centre = camera->WorldToScreenPoint({0, 0, 5});
    const Texture2D screen = ScreenRenderer::Render();
    // The offsets leave out the crossing itself, where the two front faces lie at nearly the same
    // depth and either colour could win.
    for (int offset : {-60, -30, -10}) {
        const Color32 at = screen.GetPixel(static_cast<int>(centre.x) + offset, static_cast<int>(centre.y));
        EXPECT_TRUE(at.r > 60 && at.b < 10) << "left of the crossing (" << offset << "): the facing wall";
    }
    for (int offset : {10, 30, 60}) {
        const Color32 at = screen.GetPixel(static_cast<int>(centre.x) + offset, static_cast<int>(centre.y));
        EXPECT_TRUE(at.b > 60 && at.r < 10) << "right of the crossing (" << offset << "): the turned wall";
    }
}

TEST_F(ScreenRendererTest, ABoxHalfSunkInAFloorShowsOnlyItsUpperHalf) {
    Camera* camera = MainCamera();
    Node* floor = Node::Create("Floor");
    floor->SetPosition({0, -0.5f, 5});
    floor->AddComponent<MeshCollider>()->mesh = MeshShape::Plane;
    floor->AddComponent<MeshRenderer>()->material = Coloured({0, 1, 0, 1});
    Node* box = Node::Create("Box");
    // The box has side 1, so it reaches from y = -1 to 0 with its front face at z = 3.5, and the
    // floor at y = -0.5 cuts it in half.
    box->SetPosition({0, -0.5f, 4});  // its middle on the floor
    box->AddComponent<BoxCollider>();
    box->AddComponent<MeshRenderer>()->material = Coloured({1, 0, 0, 1});
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    // Both points lie on the front face of the box. The line of sight to y = -0.25 would meet the
    // floor only at z = 7, behind the face, so the box shows.
    const Vector3 above = camera->WorldToScreenPoint({0, -0.25f, 3.5f});
    // The line of sight to y = -0.75 passes y = -0.5 at z = 3.5 × 0.5 / 0.75, about 2.33, well
    // before the box, so the floor shows instead.
    const Vector3 below = camera->WorldToScreenPoint({0, -0.75f, 3.5f});
    const Color32 top = screen.GetPixel(static_cast<int>(above.x), static_cast<int>(above.y));
    const Color32 sunk = screen.GetPixel(static_cast<int>(below.x), static_cast<int>(below.y));
    EXPECT_TRUE(top.r > 60 && top.g < 10) << "the box above the floor";
    EXPECT_TRUE(sunk.g > 60 && sunk.r < 10) << "the floor hides the box below it";
}

TEST_F(ScreenRendererTest, ATexturedQuadShowsItsTextureCornersWhereTheyProject) {
    Camera* camera = MainCamera();
    // 2 × 2 texels, bottom row first: red, green over blue and a clear one (see-through).
    auto picture = std::make_shared<Texture2D>(2, 2);
    picture->SetPixels32({Color32(255, 0, 0, 255), Color32(0, 255, 0, 255), Color32(0, 0, 255, 255), Color32(0, 0, 0, 0)});
    auto material = Coloured(Color::white());
    // A material texture holds either a plain picture, in its first place, or a render texture, in
    // its second; the other is left null. The second half of the test uses it the other way round.
    material->SetTexture("_MainTex", MaterialTexture{picture, nullptr});
    Node* quad = Node::Create("Quad");
    quad->SetPosition({0, 0, 2});
    quad->AddComponent<MeshCollider>()->mesh = MeshShape::Quad;
    quad->AddComponent<MeshRenderer>()->material = material;
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    // Looks up the screen pixel of a point in the quad's plane, z = 2. The quad reaches 0.5 from
    // its centre, so ±0.4 falls well into the outer part of each texel, away from the blend
    // between texels.
    auto at = [&](float x, float y) {
        const Vector3 s = camera->WorldToScreenPoint({x, y, 2});
        return screen.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const Color32 bottomLeft = at(-0.4f, -0.4f), bottomRight = at(0.4f, -0.4f), topLeft = at(-0.4f, 0.4f),
                  topRight = at(0.4f, 0.4f);
    EXPECT_TRUE(bottomLeft.r > 100 && bottomLeft.g < 10 && bottomLeft.b < 10);
    EXPECT_TRUE(bottomRight.g > 100 && bottomRight.r < 10 && bottomRight.b < 10);
    EXPECT_TRUE(topLeft.b > 100 && topLeft.r < 10 && topLeft.g < 10);
    EXPECT_TRUE(Near(topRight, Color32(0, 0, 0, 255))) << "the background shows through the clear texel";
    // A render target as "_BaseMap" serves the same way; cut by "_Cutoff", half-clear is gone.
    auto target = std::make_shared<RenderTexture>(1, 1, 0);
    target->pixels() = {Color32(255, 255, 0, 100)};
    // Clears the first texture name so that the picture can come from "_BaseMap" alone. The quad,
    // its node and the material object stay the same, and no frame runs before the next Render.
    material->SetTexture("_MainTex", {});
    material->SetTexture("_BaseMap", MaterialTexture{nullptr, target});
    const Texture2D again = ScreenRenderer::Render();
    const Vector3 middle = camera->WorldToScreenPoint({0, 0, 2});
    const Color32 seeThrough = again.GetPixel(static_cast<int>(middle.x), static_cast<int>(middle.y));
    // Alpha 100 of 255 is about 0.39, so yellow over black comes to about 100 before any shading.
    // Below 120 shows that it was blended and not drawn solid, above 20 that it was drawn at all.
    EXPECT_TRUE(seeThrough.r > 20 && seeThrough.r < 120 && seeThrough.b < 10) << int(seeThrough.r);
    // The texel's alpha of 0.39 is under the limit of 0.5, so the surface is dropped completely
    // and the black background is left, not a fainter yellow.
    material->SetFloat("_Cutoff", 0.5f);
    const Texture2D cut = ScreenRenderer::Render();
    EXPECT_TRUE(Near(cut.GetPixel(static_cast<int>(middle.x), static_cast<int>(middle.y)), Color32(0, 0, 0, 255)));
}

TEST_F(ScreenRendererTest, ASphereHidesWhatLiesBehindItAndIsHiddenByWhatLiesBefore) {
    Camera* camera = MainCamera();
    Node* ball = Node::Create("Ball");
    ball->SetPosition({0, 0, 5});
    ball->AddComponent<SphereCollider>()->radius = 1.0f;
    ball->AddComponent<MeshRenderer>()->material = Coloured({1, 0, 0, 1});
    Node* wall = Node::Create("Wall");  // through the ball's middle, on its left half
    wall->SetPosition({-1, 0, 5});
    // The wall reaches from x = -2 to 0 and from y = -0.25 to 0.25, so half of it is buried in the
    // ball, whose radius is 1, and the other half sticks out on the left.
    wall->localScale = {2, 0.5f, 0.05f};
    wall->AddComponent<BoxCollider>();
    wall->AddComponent<MeshRenderer>()->material = Coloured({0, 0, 1, 1});
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    auto at = [&](Vector3 p) {
        const Vector3 s = camera->WorldToScreenPoint(p);
        return screen.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // The first point is by the ball's near side with the wall straight behind it. The second is
    // 1.5 from the ball's centre, beyond its radius, where the wall is in the open. The third is
    // inside the ball's outline, right of the wall's end and above its top edge.
    const Color32 front = at({-0.3f, 0, 4}), beside = at({-1.5f, 0, 5}), ball2 = at({0.3f, 0.5f, 4.5f});
    EXPECT_TRUE(front.r > 60 && front.b < 10) << "the ball's near side covers the wall behind it";
    EXPECT_TRUE(beside.b > 60 && beside.r < 10) << "the wall beside the ball";
    EXPECT_TRUE(ball2.r > 60) << "the ball above the wall";
}

TEST_F(ScreenRendererTest, TheOverlayOfTheLatestFrameIsDrawnFromTheTopLeft) {
    host.Frame();
    // The label is issued after the frame, since the next frame discards the overlay that was
    // recorded before it.
    GUI::Label(Rect(10, 10, 200, 30), "Tracking: Registered");
    const Texture2D screen = ScreenRenderer::Render();
    int white = 0, whiteElsewhere = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.GetPixel(x, y).r > 245) {
                // The overlay counts y from the top, the picture from the bottom. A label at 10
                // with height 30 therefore covers rows 260 to 290 on a screen 300 high. The limit
                // of 245 above keeps the 217 grey from counting as white.
                const bool inLabel = x >= 10 && x < 210 && y <= 300 - 10 && y > 300 - 40;
                ++(inLabel ? white : whiteElsewhere);
            }
    EXPECT_GT(white, 50);
    EXPECT_EQ(whiteElsewhere, 0);
    host.Frame();  // a frame that draws no overlay shows none
    const Texture2D next = ScreenRenderer::Render();
    EXPECT_TRUE(Near(next.GetPixel(15, 280), kEmpty));
    // The overlay records are reached through static calls and outlive the host, so they are
    // emptied for the tests that follow.
    GUI::ClearRecords();
}

/// A picture of one colour, `side` pixels square.
std::shared_ptr<Texture2D> Plain(Color32 colour, int side = 4) {
    auto texture = std::make_shared<Texture2D>(side, side);
    texture->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(side) * side, colour));
    return texture;
}

/// The share of the pixels of `region` near `colour`.
double ShareOf(const Texture2D& screen, Rect region, Color32 colour) {
    // Counts over the half-open range from the region's lower-left corner up to, but not
    // including, xMax and yMax. The wide tolerance of 40 lets soft edges pass as the colour.
    int near = 0, all = 0;
    for (int y = static_cast<int>(region.y); y < static_cast<int>(region.yMax()); ++y)
        for (int x = static_cast<int>(region.x); x < static_cast<int>(region.xMax()); ++x, ++all) {
            const Color32 at = screen.GetPixel(x, y);
            near += std::abs(at.r - colour.r) <= 40 && std::abs(at.g - colour.g) <= 40 && std::abs(at.b - colour.b) <= 40;
        }
    // A region without pixels gives 0 and not a division by zero.
    return all ? static_cast<double>(near) / all : 0.0;
}

TEST_F(ScreenRendererTest, EveryChangeOfTheUiShowsOnTheNextFrame) {
    const Color32 red(255, 0, 0, 255), blue(0, 0, 255, 255), green(0, 255, 0, 255), black(0, 0, 0, 255);
    // Each case builds its elements under a node of its own, is drawn, changes one thing and is
    // drawn again; `region` of the second picture shows `ink` (at least a tenth of it for a text)
    // when `shownAfter`, and the first picture the opposite.
    struct Case {
        const char* what;
        // The change runs after build has returned, so the returned function has to hold its
        // pointers and colours by value. The component pointers stay good because the case's root
        // is merely deactivated afterwards, not destroyed.
        std::function<std::function<void()>(Node& root)> build;  // returns the change
        Rect region;
        Color32 ink;
        bool shownAfter;
    };
    auto element = [this](Node& root, float x, float y, float w, float h) { return Element("Element", x, y, w, h, &root); };
    const Case cases[] = {
        {"a label's text",
         [&](Node& root) {
             // The region starts at x = 60, to the right of the lone "I" that begins at x = 20, so
             // it holds ink only once the wide letters are added.
             auto* label = element(root, 20, 100, 360, 100)->AddComponent<Text>();
             label->fontSize = 80;
             label->text = "I";
             return std::function<void()>([label] { label->text = "IMMM"; });
         },
         Rect(60, 110, 180, 80), black, true},
        {"a label's size",
         [&](Node& root) {
             auto* label = element(root, 20, 100, 360, 100)->AddComponent<Text>();
             label->fontSize = 10;
             label->text = "MMM";
             return std::function<void()>([label] { label->fontSize = 80; });
         },
         Rect(60, 110, 140, 80), black, true},
        {"an image's colour",
         [&](Node& root) {
             auto* image = element(root, 100, 100, 100, 100)->AddComponent<Image>();
             image->color = Color::red();
             return std::function<void()>([image] { image->color = Color::blue(); });
         },
         Rect(110, 110, 80, 80), blue, true},
        {"a node's active state",
         [&](Node& root) {
             Node* node = element(root, 100, 100, 100, 100);
             node->AddComponent<Image>()->color = Color::blue();
             return std::function<void()>([node] { node->SetActive(false); });
         },
         Rect(110, 110, 80, 80), blue, false},
        {"a graphic's enabled state",
         [&](Node& root) {
             auto* image = element(root, 100, 100, 100, 100)->AddComponent<Image>();
             image->color = Color::blue();
             return std::function<void()>([image] { image->SetEnabled(false); });
         },
         Rect(110, 110, 80, 80), blue, false},
        {"a rectangle's position",
         [&](Node& root) {
             // The square moves from x 20–120 to 250–350. The region, 260 to 340, does not overlap
             // the old place, so the blue found there has to come from the move.
             Node* node = element(root, 20, 100, 100, 100);
             node->AddComponent<Image>()->color = Color::blue();
             return std::function<void()>(
                 [node] { node->GetComponent<RectTransform>()->anchoredPosition = Vector2(250, 100); });
         },
         Rect(260, 110, 80, 80), blue, true},
        {"an image's sprite",
         [&](Node& root) {
             auto* image = element(root, 100, 100, 100, 100)->AddComponent<Image>();
             image->SetSprite(Sprite::Create(Plain(red), Rect(0, 0, 4, 4), {0.5f, 0.5f}, 100.0f));
             return std::function<void()>([image, green] {
                 image->SetSprite(Sprite::Create(Plain(green), Rect(0, 0, 4, 4), {0.5f, 0.5f}, 100.0f));
             });
         },
         Rect(110, 110, 80, 80), green, true},
        {"the pixels of a sprite's picture",
         [&](Node& root) {
             std::shared_ptr<Texture2D> picture = Plain(red);
             auto* image = element(root, 100, 100, 100, 100)->AddComponent<Image>();
             image->SetSprite(Sprite::Create(picture, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 100.0f));
             // The sprite and the image are untouched and only the texture's contents change, so
             // comparing sprites would not reveal it. The 16 pixels match the 4 × 4 picture that
             // Plain makes by default.
             return std::function<void()>([picture, green] { picture->SetPixels32(std::vector<Color32>(16, green)); });
         },
         Rect(110, 110, 80, 80), green, true},
        {"an image's fill",
         [&](Node& root) {
             auto* image = element(root, 100, 100, 200, 100)->AddComponent<Image>();
             image->color = Color::blue();
             // A quarter of the image leaves its right-hand part, where the region lies, empty.
             // The field is assigned directly here, so the change has to be noticed without a call
             // to SetFillAmount.
             image->fillAmount = 0.25f;
             return std::function<void()>([image] { image->fillAmount = 1.0f; });
         },
         Rect(210, 110, 80, 80), blue, true},
        {"a canvas's sorting order",
         [&](Node& root) {
             // A second canvas over the fixture's with a red square; the fixture's blue one
             // over the same place goes on top once its canvas sorts higher.
             Node* over = Node::Create("Over", &root);
             over->AddComponent<Canvas>()->sortingOrder = 1;
             Node* square = Node::Create("Square", over);
             auto* rect = square->AddComponent<RectTransform>();
             rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
             rect->anchoredPosition = {100, 100};
             rect->sizeDelta = {100, 100};
             square->AddComponent<Image>()->color = Color::red();
             element(root, 100, 100, 100, 100)->AddComponent<Image>()->color = Color::blue();
             return std::function<void()>([this] { canvas->GetComponent<Canvas>()->sortingOrder = 2; });
         },
         Rect(110, 110, 80, 80), blue, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* root = Node::Create("Case", canvas);
        const std::function<void()> change = c.build(*root);
        host.Frame();
        const Texture2D before = ScreenRenderer::Render();
        // No host frame runs between the change and the second Render, so Render itself has to
        // find out that its earlier painting of the UI is out of date.
        change();
        const Texture2D after = ScreenRenderer::Render();
        // Letters cover a small part of their region, so a tenth is enough for black ink; a plain
        // square has to fill nine tenths.
        const double needed = c.ink == black ? 0.1 : 0.9;
        // The first picture must show the opposite of the second. Without this check a region that
        // had the right colour from the start would pass although the change did nothing.
        EXPECT_EQ(ShareOf(before, c.region, c.ink) >= needed, !c.shownAfter) << ShareOf(before, c.region, c.ink);
        EXPECT_EQ(ShareOf(after, c.region, c.ink) >= needed, c.shownAfter) << ShareOf(after, c.region, c.ink);
        root->SetActive(false);  // out of the next case's way
        // The sorting-order case raises the shared canvas to 2; putting it back to 0 gives the
        // next case the same starting point.
        canvas->GetComponent<Canvas>()->sortingOrder = 0;
    }
}

TEST_F(ScreenRendererTest, AFrameThatChangesNothingOnTheUiDoesNotPaintItAgain) {
    auto* image = Element("Square", 100, 100, 100, 100)->AddComponent<Image>();
    image->color = Color::blue();
    auto* label = Element("Label", 20, 220, 360, 60)->AddComponent<Text>();
    label->text = "Étape 1 sur 3";
    host.Frame();
    const Texture2D first = ScreenRenderer::Render();
    // The counter belongs to the renderer and not to this test, so its value is compared with this
    // baseline, taken once the first picture is painted, and not with a fixed number.
    const long paints = ScreenRenderer::UiPaintCount();
    for (int i = 0; i < 3; ++i)
        host.Frame();
    const Texture2D kept = ScreenRenderer::Render();
    EXPECT_EQ(ScreenRenderer::UiPaintCount(), paints);
    EXPECT_EQ(kept.GetPixels32(), first.GetPixels32());  // the kept painting is still drawn
    // Setting what is already shown paints nothing either.
    image->color = Color::blue();
    label->text = "Étape 1 sur 3";
    ScreenRenderer::Render();
    EXPECT_EQ(ScreenRenderer::UiPaintCount(), paints);
    // A real change costs exactly one painting, which also proves that the counter moves and that
    // the equal counts above mean something.
    label->text = "Étape 2 sur 3";
    ScreenRenderer::Render();
    EXPECT_EQ(ScreenRenderer::UiPaintCount(), paints + 1);
}

}  // namespace

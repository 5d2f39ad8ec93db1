/*
 * Checks how anchors, pivot, position and size turn into a rectangle in screen pixels, with the
 * origin at the bottom left. The canvas fills a screen of 800 x 600, which makes the expected
 * numbers easy to derive. Elements are laid out against their parent's rectangle, so the tests
 * nest them and also go the other way, from a screen point back to a position.
 */
#include "Platform/UI/RectTransform.h"

#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/UI/Canvas.h"

#include <gtest/gtest.h>

namespace {

// The resolution is static: it is set before the canvas is made and restored afterwards.
class RectTransformTest : public testing::Test {
protected:
    RectTransformTest() {
        Screen::SetResolution(800, 600);
        canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    ~RectTransformTest() override { Screen::SetResolution(2400, 1080); }

    RectTransform* Element(Node* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 size) {
        auto* rect = Node::Create("Element", parent)->AddComponent<RectTransform>();
        rect->anchorMin = anchorMin;
        rect->anchorMax = anchorMax;
        rect->pivot = pivot;
        rect->anchoredPosition = position;
        // This is added to the span between the anchors, so it is the full size only where both
        // anchors coincide.
        rect->sizeDelta = size;
        return rect;
    }

    Host host;
    Node* canvas = nullptr;
};

TEST_F(RectTransformTest, AnchorsPivotPositionAndSizeGiveTheScreenRectangle) {
    // The size is the anchor span plus the given size, and the pivot is placed at the anchors plus
    // the position. Centred: the pivot is at (400, 300), less half of 100 x 50, giving (350, 275).
    // Stretched: 800 - 40 = 760 wide, starting at 20. Top strip: the pivot is on the upper edge at
    // 600, so the bottom is at 500.
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;
    } cases[] = {
        {"centred 100 x 50", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, Rect(350, 275, 100, 50)},
        {"bottom-left corner, moved", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, Rect(10, 20, 30, 40)},
        {"stretched, inset by 20", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, Rect(20, 20, 760, 560)},
        {"top strip, pivot top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, Rect(0, 500, 800, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rect = Element(canvas, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        EXPECT_EQ(rect->GetScreenRect(), c.expected);
    }
}

TEST_F(RectTransformTest, ChildrenLayOutInTheirParentAndNodesWithoutOneTakeTheirParents) {
    RectTransform* panel = Element(canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100});
    // Anchored to the right half of the panel with no extra size: the panel spans 100 to 300
    // across, so this one starts at 200 and is 100 wide.
    RectTransform* half = Element(&panel->GetNode(), {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
    EXPECT_EQ(half->GetScreenRect(), Rect(200, 100, 100, 100));
    // Has no RectTransform, so the static lookup falls back to the rectangle of its parent.
    Node* plain = Node::Create("Label", &half->GetNode());
    EXPECT_EQ(RectTransform::ScreenRectOf(*plain), Rect(200, 100, 100, 100));
}

TEST_F(RectTransformTest, SetPositionPutsThePivotOnTheScreenPoint) {
    RectTransform* panel = Element(canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100});
    RectTransform* item = Element(&panel->GetNode(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20});
    // The point is in screen pixels, not relative to the panel, and may lie outside it. The anchor
    // is at (200, 150), so the item ends up (-150, -90) away from it, and its corner is half its
    // size below and left of the point.
    item->SetPosition({50, 60});
    EXPECT_EQ(item->position(), Vector2(50, 60));
    EXPECT_EQ(item->GetScreenRect(), Rect(40, 50, 20, 20));
}

}  // namespace

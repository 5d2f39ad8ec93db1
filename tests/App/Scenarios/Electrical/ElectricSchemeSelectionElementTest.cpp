// A scheme element's two looks, switched by taps.
#include "App/Scenarios/Electrical/ElectricSchemeSelectionElement.h"
#include "App/Scenarios/Electrical/SchemeScene.h"
#include "Platform/UI/Image.h"

namespace {

using namespace WidgetTesting;

// The alpha expected of the fill colours, where the configured active and inactive colours have 1.
// It is the float nearest to a third, as the colours are compared for equality.
constexpr float kThird = 0.33333334f;

class ElectricSchemeSelectionElementTest : public WidgetFixture {};

TEST_F(ElectricSchemeSelectionElementTest, TheFillColoursAreWorkedOutOnTheFirstFrameAndShownFromTheFirstToggle) {
    // The scene gives both modified colours as opaque white, so any other value found below was
    // worked out by the element.
    Load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + SchemeElements({true}, false) + "]}");
    auto* element = Get<ElectricSchemeSelectionElement>("/Canvas/E1");
    auto* outline = Get<Image>("/Canvas/E1");
    auto* inside = Get<Image>("/Canvas/E1/Inside");
    EXPECT_EQ(element->modifiedInsideActiveColor, Color(0, 0.8f, 0.2f, kThird)) << "the configured value is overwritten";
    EXPECT_EQ(element->modifiedInsideInactiveColor, Color(0.9f, 0.1f, 0, kThird));
    EXPECT_EQ(outline->GetColor(), Color(0.5f, 0.5f, 0.5f, 1)) << "the images keep their colours until a toggle";
    EXPECT_EQ(inside->GetColor(), Color(0.7f, 0.7f, 0.7f, 1));

    int inverted = 0;
    // Starts as true, the opposite of what the listener should read during the first tap, so a
    // listener that did not run would be noticed.
    bool activeWhenRaised = true;
    element->OnInvert.AddListener(&inverted, "count", [&] {
        ++inverted;
        activeWhenRaised = element->IsActive;
    });
    Play("[" + TapElement(1) + "]");
    EXPECT_FALSE(element->IsActive);
    EXPECT_FALSE(activeWhenRaised) << "OnInvert comes after the change";
    EXPECT_EQ(inverted, 1);
    EXPECT_EQ(outline->GetColor(), Color(0.9f, 0.1f, 0, 1));
    EXPECT_EQ(inside->GetColor(), Color(0.9f, 0.1f, 0, kThird));

    // The second tap must bring both images to the active colours, not to the greys they had at
    // loading.
    Play("[" + TapElement(1) + "]");
    EXPECT_TRUE(element->IsActive);
    EXPECT_EQ(inverted, 2);
    EXPECT_EQ(outline->GetColor(), Color(0, 0.8f, 0.2f, 1));
    EXPECT_EQ(inside->GetColor(), Color(0, 0.8f, 0.2f, kThird));
}

}  // namespace

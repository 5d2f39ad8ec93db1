// The motor-room game manager: colours dealt to the curves at random, the faulty curve marked.
#include "App/Scenarios/Electrical/CurveData.h"
#include "App/Managers/GameManager_MoteurMarlisse.h"
#include "App/WidgetFixture.h"
#include "Platform/Services/Random.h"
#include "Platform/UI/UILineRenderer.h"

#include <algorithm>
#include <set>

namespace {

using namespace WidgetTesting;

const Color kGrey(0.5f, 0.5f, 0.5f, 1);
// The same colours in the same order as kThreeColours, since the first test uses positions in this
// list as colour numbers. The 0.8 alpha of the second makes the comparison notice a deal that
// drops alpha.
const std::vector<Color> kColours = {Color(1, 0, 0, 1), Color(0, 0.6f, 0, 0.8f), Color(0, 0, 1, 1)};

/// Curves of these lowest voltages (a negative one: no CurveData), all grey; the manager deals
/// `colours` (a JSON list).
std::string Motors(const std::vector<float>& lowest, const std::string& colours, const std::string& configuredCorrect = "true") {
    // Two lists grow side by side: the curve nodes themselves and the paths through which the
    // manager refers to them, so lineRenderers keeps the order of the voltages.
    std::string curves, refs;
    for (std::size_t i = 0; i < lowest.size(); ++i) {
        const std::string name = "Curve" + std::to_string(i + 1);
        curves += std::string(i ? ", " : "") + R"({"name": ")" + name + R"(", "components": [{"type": "UILineRenderer", "color": [0.5, 0.5, 0.5, 1]})" +
                  (lowest[i] < 0 ? std::string()
                                 : R"(, {"type": "CurveData", "Id": )" + std::to_string(i + 1) + R"(, "LowestVoltage": )" +
                                       std::to_string(lowest[i]) + R"(, "IsCorrect": )" + (i == 0 ? configuredCorrect : "true") + "}") +
                  "]}";
        refs += std::string(i ? ", " : "") + "\"/Canvas/" + name + "\"";
    }
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + curves + R"(]},
        {"name": "Game", "components": [{"type": "GameManager_MoteurMarlisse", "curvesColor": )" + colours +
           R"(, "lineRenderers": [)" + refs + "]}]}";
}

const std::string kThreeColours = "[[1, 0, 0, 1], [0, 0.6, 0, 0.8], [0, 0, 1, 1]]";

class GameManager_MoteurMarlisseTest : public WidgetFixture {
protected:
    Color ColourOf(int curve) { return Get<UILineRenderer>("/Canvas/Curve" + std::to_string(curve))->GetColor(); }
    // Reads CurveData on each curve from 1 to count, so it suits only scenes in which none of
    // those curves was built with a negative voltage.
    std::vector<bool> Marks(int count) {
        std::vector<bool> marks;
        for (int curve = 1; curve <= count; ++curve)
            marks.push_back(Get<CurveData>("/Canvas/Curve" + std::to_string(curve))->IsCorrect);
        return marks;
    }
};

// Three colours can be dealt in 3! = 6 orders. Sixty fixed seeds leave ample room for all six to
// turn up, and make the outcome the same on each run.
TEST_F(GameManager_MoteurMarlisseTest, ThreeColoursGoToThreeCurvesOneEachInEveryOrder) {
    std::set<std::vector<int>> orders;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // The seed is set before Load because the colours are read straight after it, so the deal
        // has to happen while the scene loads.
        Random::InitState(seed);
        Load(Motors({380, 320, 372}, kThreeColours));
        std::vector<int> order;
        for (int curve = 1; curve <= 3; ++curve) {
            const auto found = std::find(kColours.begin(), kColours.end(), ColourOf(curve));
            ASSERT_NE(found, kColours.end()) << "curve " << curve << " took a colour of the list, alpha included";
            // Turns the colour into its position in kColours; a deal of blue, red, green is
            // recorded as 2, 0, 1.
            order.push_back(static_cast<int>(found - kColours.begin()));
        }
        // A set drops repeats, so three distinct numbers mean that no colour was dealt twice.
        EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 3u) << "no colour twice";
        EXPECT_TRUE(Get<GameManager_MoteurMarlisse>("/Game")->curvesColor.empty()) << "the list is consumed";
        EXPECT_EQ(Marks(3), (std::vector<bool>{true, false, true})) << "the lowest voltage is the faulty curve";
        orders.insert(order);
    }
    EXPECT_EQ(orders.size(), 6u) << "every order is dealt";
}

TEST_F(GameManager_MoteurMarlisseTest, OfEqualLowestVoltagesTheEarlierCurveIsTheFaultyOne) {
    struct Case {
        std::vector<float> lowest;
        std::string firstCorrect;
        std::vector<bool> marks;
    };
    // In the first row curves 2 and 3 tie at 320 and only curve 2 is marked, so a later curve must
    // be strictly lower to take over. In the last row curve 2 is the lowest at 380, while curve 1
    // keeps the false it was configured with.
    const Case cases[] = {
        {{380, 320, 320}, "true", {true, false, true}},
        {{320, 380, 320}, "true", {false, true, true}},
        {{380, 380, 390}, "true", {false, true, true}},
        {{400, 380, 390}, "false", {false, false, true}},  // a configured mark stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lowest[0] << ", " << c.lowest[1] << ", " << c.lowest[2]);
        Load(Motors(c.lowest, kThreeColours, c.firstCorrect));
        EXPECT_EQ(Marks(3), c.marks);
    }
}

TEST_F(GameManager_MoteurMarlisseTest, ACurveWithoutCurveDataIsPassedOverWhenMarking) {
    // The -1 leaves curve 2 without CurveData. Of the two that remain, 372 is below 380, so the
    // mark belongs to curve 3; counting the gap as a voltage of zero would lose it.
    Load(Motors({380, -1, 372}, kThreeColours));
    EXPECT_FALSE(Get<CurveData>("/Canvas/Curve3")->IsCorrect);
    EXPECT_NE(ColourOf(2), kGrey) << "it is coloured all the same";
}

TEST_F(GameManager_MoteurMarlisseTest, TwoColoursForThreeCurvesAreAnErrorThatChangesNothing) {
    // Two colours against three line renderers. The counts must be compared before the first
    // colour is dealt, or some curves would already have lost their grey and the list would be
    // shorter than two.
    Load(Motors({380, 320, 372}, "[[1, 0, 0, 1], [0, 0, 1, 1]]"));
    EXPECT_TRUE(log.Contains("[ERR] ")) << log.Text();
    EXPECT_TRUE(log.Contains("Scenario: There must be as many curve colors as line renderers count and motors color count"))
        << log.Text();
    for (int curve = 1; curve <= 3; ++curve)
        EXPECT_EQ(ColourOf(curve), kGrey);
    EXPECT_EQ(Marks(3), (std::vector<bool>{true, true, true})) << "no curve is marked faulty";
    EXPECT_EQ(Get<GameManager_MoteurMarlisse>("/Game")->curvesColor.size(), 2u);
}

}  // namespace

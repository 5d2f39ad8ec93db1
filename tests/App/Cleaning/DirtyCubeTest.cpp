/*
 * Checks how a box turns the opaque texels of its dirt into a completion percentage, first with
 * the static helpers on plain numbers and then with boxes in a running scene. A box counts its
 * texels at 0.5 s, keeps that total and counts again once a second; completion is the share of the
 * total that has gone. Time passes only as frames are run, so the waits are chosen to end just
 * before or just after one of these moments.
 */
#include "App/Cleaning/DirtyCube.h"

#include "App/Cleaning/CleaningScene.h"
#include "App/Tasks/TaskClean.h"
#include "Support/PlayScripts.h"

#include <vector>

namespace {

using namespace AppTesting;

TEST(DirtyCubeMeasureTest, TheCleanPercentageRoundsHalvesToEven) {
    struct Case {
        int total, current, percentage;
    };
    // One of 8 gone is 12.5 and gives 12, three of 8 gone is 37.5 and gives 38: both go to the
    // even neighbour. More dirt than at the start gives a negative value, since nothing is
    // clamped, and a total of 0 counts as clean instead of being divided by.
    const Case cases[] = {{8, 8, 0}, {8, 7, 12}, {8, 5, 38}, {8, 4, 50}, {8, 0, 100}, {8, 12, -50}, {0, 0, 100}, {100, 11, 89}};
    for (const Case& c : cases)
        EXPECT_EQ(DirtyCube::CleanPercentage(c.total, c.current), c.percentage) << c.total << " " << c.current;
}

TEST(DirtyCubeMeasureTest, OnlyAlphaStrictlyAboveTheCutoffCounts) {
    const std::vector<Color32> pixels = {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 127}, {0, 0, 0, 128}, {0, 0, 0, 129}, {0, 0, 0, 255}};
    // At cutoff 0 the alpha of 0 is left out, which leaves 5 of 6. At 128/255 the alpha of 128
    // equals the cutoff and drops out, which leaves 129 and 255. At 1 not even 255 is above it.
    EXPECT_EQ(DirtyCube::CountOpaque(pixels, 0.0f), 5);
    EXPECT_EQ(DirtyCube::CountOpaque(pixels, 128.0f / 255.0f), 2);
    EXPECT_EQ(DirtyCube::CountOpaque(pixels, 1.0f), 0);
}

TEST_F(CleaningFixture, ABoxMeasuresTheDirtRemovedOnceASecond) {
    LoadBoxes();
    auto* box = At<DirtyCube>("Middle");
    RunSeconds(1.05);  // set up at 0.5 s, first measured at 1 s
    EXPECT_EQ(box->m_totalOfNonTransPixels, 100);
    EXPECT_EQ(box->Completion(), 0);
    Erase("Middle", 50);
    // This ends at 1.55 s, between two measurements; the next wait ends at 2.15 s, just after the
    // one at 2 s.
    RunSeconds(0.5);
    EXPECT_EQ(box->Completion(), 0) << "measured once a second, not per frame";
    RunSeconds(0.6);
    EXPECT_EQ(box->Completion(), 50);
    // One texel more makes 51 of 100 opaque, so completion falls to 49: it follows the dirt and
    // does not keep its highest value.
    DirtOf("Middle").pixels()[0].a = 255;  // dirt painted back
    RunSeconds(1.0);
    EXPECT_EQ(box->Completion(), 49);
}

TEST_F(CleaningFixture, ABoxFollowsTheObjectItCovers) {
    LoadBoxes(R"(, {"name": "Table", "position": [3, 0, 0], "scale": [2, 1, 3]})");
    // Has to be set before the box's set-up at 0.5 s, which moves the box under the object.
    At<DirtyCube>("Up")->m_object = Find("Table");
    RunSeconds(0.6);
    Node* table = Find("Table");
    Node* box = table->Find("Up");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->localPosition, Vector3{});
    // The box takes over the object's own scale as its local scale.
    EXPECT_EQ(box->localScale, (Vector3{2, 1, 3}));
}

TEST_F(CleaningFixture, ABoxWithoutDirtCountsAsCleanWithOneWarning) {
    // The fill has alpha 00, so the starting count is 0. The run covers several measurements, so a
    // warning given at each of them would be counted more than once.
    Load(Box("Up", 0), "\"materials\": {" + Material("Up", "#55331100") + "},");
    RunSeconds(3.6);
    EXPECT_EQ(At<DirtyCube>("Up")->Completion(), 100);
    EXPECT_EQ(log.Count("has no opaque dirt at start"), 1) << log.Text();
}

TEST_F(CleaningFixture, ABaseMapThatIsNoRenderTextureIsOneSceneError) {
    // A plain texture takes the place of the render texture that the box reads its dirt from.
    Load(Box("Up", 0), R"("materials": {"DirtUp": {"textures": {"_BaseMap": {"texture": [4, 4]}}}},)");
    RunSeconds(3.6);
    EXPECT_EQ(log.Count("has no render texture as \"_BaseMap\""), 1) << log.Text();
    EXPECT_EQ(At<DirtyCube>("Up")->Completion(), 100) << "nothing measurable: no dirt";
}

TEST_F(CleaningFixture, ASwipeAcrossABoxErasesDirtAndRaisesItsCompletion) {
    LoadBoxes(R"(, {"name": "Painter", "components": [{"type": "TouchPainter", "brushSize": 0.6}]})");
    // The first wait lets the box take its total before the swipe begins. The last one is longer
    // than a second, so a measurement falls after the swipe.
    auto script = RunPlayScript(host, R"({"steps": [{"wait": 1.2}, {"swipe": "/Middle", "rows": 4, "frames": 40}, {"wait": 1.1}]})");
    ASSERT_TRUE(script);
    ASSERT_FALSE(script->Failure()) << *script->Failure();
    const int completion = At<DirtyCube>("Middle")->Completion();
    // The exact figure depends on the brush and the path of the rows, so only bounds are checked.
    EXPECT_GT(completion, 20);
    EXPECT_LT(completion, 100) << "the rows leave the edges";
    EXPECT_EQ(At<DirtyCube>("Up")->Completion(), 0) << "the other zones are untouched";
}

TEST_F(CleaningFixture, ASecondVersionBoxKeepsTheCountOfItsLastMeasurementOverAllItsActiveRenderers) {
    // Two renderers of 10 × 10 opaque texels: the box's own and an active child's; an inactive
    // child's dirt is not collected.
    Load(R"({"name": "Table", "scale": [2, 1, 3]},
            {"name": "Box", "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "material": "DirtUp"},
               {"type": "DirtyCube2", "m_object": "/Table"}],
             "children": [{"name": "Side", "components": [{"type": "MeshRenderer", "material": "DirtMiddle"}]},
                          {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer", "material": "DirtDown"}]}]},
            {"name": "Clean", "components": [{"type": "TaskClean", "p_dirtyCubeUp": "/Box", "p_dirtyCubeMiddle": "/Box",
               "p_dirtyCubeDown": "/Box"}]})",
         "\"materials\": {" + Material("Up") + "," + Material("Middle") + "," + Material("Down") + "},");
    auto* box = At<DirtyCube2>("Box");
    ASSERT_TRUE(box);
    EXPECT_EQ(At<TaskClean>("Clean")->p_dirtyCubeUp.get(), box) << "a second-version box serves where a box is named";
    EXPECT_EQ(box->numberOfNonTransparentPixel, 0);
    RunSeconds(0.6);
    // The set-up moves the box under the table, so from here on its path starts with "Table". The
    // pointer `box` stays good.
    ASSERT_TRUE(Find("Table/Box")) << "fitted onto its object";
    EXPECT_EQ(box->m_totalOfNonTransPixels, 200);
    EXPECT_EQ(box->numberOfNonTransparentPixel, 200) << "the count of the set-up";

    // Works on a renderer instead of a box name, to reach the children too. `count` must not
    // exceed the 100 texels of the mask.
    auto erase = [](MeshRenderer* renderer, int count) {
        auto& pixels = renderer->material->GetTexture("_BaseMap").renderTarget->pixels();
        for (int i = 0; i < count; ++i)
            pixels[static_cast<std::size_t>(i)].a = 0;
    };
    erase(box->GetComponent<MeshRenderer>(), 30);
    erase(Find("Table/Box/Side")->GetComponent<MeshRenderer>(), 20);
    // Emptying the hidden child changes nothing, as it was not collected: 200 - 30 - 20 = 150 are
    // left, and 50 of 200 gone is 25 percent.
    erase(Find("Table/Box/Hidden")->GetComponent<MeshRenderer>(), 100);
    RunSeconds(0.3);
    EXPECT_EQ(box->numberOfNonTransparentPixel, 200) << "kept until the next measurement, at 1 s";
    RunSeconds(0.2);
    EXPECT_EQ(box->numberOfNonTransparentPixel, 150);
    EXPECT_EQ(box->Completion(), 25);
    EXPECT_EQ(box->m_totalOfNonTransPixels, 200) << "the starting count stays";
}

}  // namespace

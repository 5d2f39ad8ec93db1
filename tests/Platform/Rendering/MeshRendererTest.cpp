#include "Platform/Rendering/MeshRenderer.h"

#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Serialization/NodeTemplate.h"
#include "Support/InlineScene.h"

#include <gtest/gtest.h>

namespace {


TEST(MeshRendererTest, MaterialsAreNamedAssetsOfTheSceneSharedByTheirReferences) {
    Host host;
    InlineScenes scenes(host);
    ASSERT_FALSE(scenes.Load("places.scene.json", R"({
      "materials": {"Normal": {"color": "#808080"}, "Correct": {"color": [0, 1, 0]}},
      "templates": {"Marker": {"name": "Marker", "components": [{"type": "MeshRenderer", "material": "Correct"}]}},
      "nodes": [
        {"name": "A", "components": [{"type": "MeshRenderer", "material": "Normal"}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "material": "Normal"}]},
        {"name": "C", "components": [{"type": "MeshRenderer"}]}]})"));
    Scene& scene = *host.ActiveScene();
    auto* a = scene.Find("A")->GetComponent<MeshRenderer>();
    auto* b = scene.Find("B")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(a->material);
    EXPECT_EQ(a->material, b->material) << "one instance per name";
    EXPECT_EQ(a->MaterialNameText(), "Normal");
    EXPECT_NEAR(a->material->color.r, 128 / 255.0f, 1e-4f);
    EXPECT_EQ(scene.Find("C")->GetComponent<MeshRenderer>()->MaterialNameText(), "None");
}

TEST(MeshRendererTest, AnUnknownMaterialStopsTheLoad) {
    Host host;
    InlineScenes scenes(host);
    Error error = scenes.Load("bad.scene.json", R"({"materials": {"Normal": {}},
      "nodes": [{"name": "A", "components": [{"type": "MeshRenderer", "material": "Shiny"}]}]})");
    ASSERT_TRUE(error);
    EXPECT_NE(error.message.find("no material named \"Shiny\""), std::string::npos) << error.ToString();
}

}  // namespace

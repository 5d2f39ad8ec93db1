/*
 * Checks the material side of a mesh renderer: how it finds its material by name, when it gets an
 * instance of its own, and when it marks a render texture as shown. Each test loads a small scene
 * into a fresh host and reads the renderers found by node name. Materials and textures are shared
 * pointers, so comparing the pointers tells sharing from copying. The last test goes through a
 * renderer's life in order, each step starting from the state the one before it left.
 */
#include "Platform/Rendering/MeshRenderer.h"

#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Rendering/Texture.h"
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
    // The hex channel 80 is 128, so the expected value is 128 / 255, about 0.502, and not exactly
    // one half.
    EXPECT_NEAR(a->material->color.r, 128 / 255.0f, 1e-4f);
    // A renderer that names no material still loads, and its name text is "None" rather than
    // empty.
    EXPECT_EQ(scene.Find("C")->GetComponent<MeshRenderer>()->MaterialNameText(), "None");
}

TEST(MeshRendererTest, AnUnknownMaterialStopsTheLoad) {
    Host host;
    InlineScenes scenes(host);
    Error error = scenes.Load("bad.scene.json", R"({"materials": {"Normal": {}},
      "nodes": [{"name": "A", "components": [{"type": "MeshRenderer", "material": "Shiny"}]}]})");
    ASSERT_TRUE(error);
    // The wording is looked for in the message itself; the full text is printed only when the
    // check fails.
    EXPECT_NE(error.message.find("no material named \"Shiny\""), std::string::npos) << error.ToString();
}

TEST(MeshRendererTest, MaterialsCarryNamedRealColourAndTextureProperties) {
    Host host;
    InlineScenes scenes(host);
    ASSERT_FALSE(scenes.Load("dirt.scene.json", R"({
      "materials": {"Dirt": {"color": "#FF0000", "floats": {"_Cutoff": 0.25}, "colors": {"_Tint": "#00FF00"},
                             "textures": {"_BaseMap": {"renderTexture": [4, 2], "fill": "#55331180"},
                                          "_Mask": {"texture": [3, 3]}}}},
      "nodes": [{"name": "A", "components": [{"type": "MeshRenderer", "material": "Dirt"}]},
                {"name": "B", "components": [{"type": "MeshRenderer", "material": "Dirt"}]}]})"));
    Scene& scene = *host.ActiveScene();
    auto* a = scene.Find("A")->GetComponent<MeshRenderer>();
    auto* b = scene.Find("B")->GetComponent<MeshRenderer>();
    const Material& dirt = *a->material;
    EXPECT_FLOAT_EQ(dirt.GetFloat("_Cutoff"), 0.25f);
    // Reading a property the material doesn't have gives zero and no error.
    EXPECT_FLOAT_EQ(dirt.GetFloat("_Missing"), 0.0f);
    EXPECT_EQ(dirt.GetColor("_BaseColor"), dirt.color) << "the main colour under its property names";
    EXPECT_FLOAT_EQ(dirt.GetColor("_Tint").g, 1.0f);
    const auto base = dirt.GetTexture("_BaseMap").renderTarget;
    ASSERT_TRUE(base);
    EXPECT_EQ(base->width(), 4);
    // The last of 4 * 2 pixels, so the fill must have reached the end of the texture; its alpha,
    // hex 80, is 128.
    EXPECT_EQ(base->pixels()[7].a, 128);
    EXPECT_TRUE(dirt.GetTexture("_Mask").picture);
    EXPECT_FALSE(dirt.GetTexture("_Mask").renderTarget);

    // A renderer's own instance leaves the shared material alone but shares its textures.
    const std::shared_ptr<Material> shared = a->material;
    // The shared material is taken before this call, so the comparison below is with what the
    // renderer used until then.
    const std::shared_ptr<Material> instance = a->InstanceMaterial();
    EXPECT_NE(instance, shared);
    EXPECT_EQ(a->InstanceMaterial(), instance) << "made once";
    EXPECT_EQ(instance->GetName(), "Dirt (Instance)");
    instance->SetFloat("_Cutoff", 0.9f);
    // The other renderer still reads 0.25 after the instance was set to 0.9, so the instance has
    // its own numbers.
    EXPECT_FLOAT_EQ(b->material->GetFloat("_Cutoff"), 0.25f);
    // The texture is the same object in both, so painting into it through the instance also
    // changes what the shared material shows.
    EXPECT_EQ(instance->GetTexture("_BaseMap").renderTarget, base);
}

TEST(MeshRendererTest, AMalformedMaterialTextureStopsTheLoad) {
    // In turn: a side of zero, a single side, both kinds of texture at once, a bare string in
    // place of an object, and a side too large to accept.
    const char* cases[] = {R"({"renderTexture": [0, 4]})", R"({"renderTexture": [4]})",
                           R"({"renderTexture": [4, 4], "texture": [4, 4]})", R"("dirt.png")",
                           R"({"renderTexture": [100000, 4]})"};
    for (const char* texture : cases) {
        Host host;
        InlineScenes scenes(host);
        Error error = scenes.Load("bad.scene.json", std::string(R"({"materials": {"M": {"textures": {"_BaseMap": )") + texture +
                                                        R"(}}}, "nodes": [{"name": "A", "components": [{"type": "MeshRenderer", "material": "M"}]}]})");
        EXPECT_TRUE(error) << texture;
    }
}

// A video shown on a 3D screen: the renderer claims the render texture its material shows while
// it is active, and follows a change of material or texture at its next Update.
TEST(MeshRendererTest, ClaimsTheRenderTextureItsMaterialShowsWhileActive) {
    Host host;
    InlineScenes scenes(host);
    ASSERT_FALSE(scenes.Load("screen.scene.json", R"({
      "materials": {"Video": {"textures": {"_MainTex": {"renderTexture": [16, 9]}, "_BaseMap": {"renderTexture": [4, 4]}}},
                    "Grey": {"color": "#808080"}},
      "nodes": [{"name": "Screen", "components": [{"type": "MeshRenderer", "material": "Video"}]}]})"));
    Node& node = *host.ActiveScene()->Find("Screen");
    auto* renderer = node.GetComponent<MeshRenderer>();
    const std::shared_ptr<Material> video = renderer->material;
    // The test holds its own pointers to both textures, so they can still be asked after the
    // material lets go of one.
    const std::shared_ptr<RenderTexture> main = video->GetTexture("_MainTex").renderTarget;
    const std::shared_ptr<RenderTexture> base = video->GetTexture("_BaseMap").renderTarget;
    EXPECT_TRUE(main->IsShown());
    EXPECT_FALSE(base->IsShown()) << "the main texture is what the surface shows";

    // Switching the node off or on takes effect at once, with no frame between the change and the
    // check.
    node.SetActive(false);
    EXPECT_FALSE(main->IsShown());
    node.SetActive(true);
    EXPECT_TRUE(main->IsShown());

    // An empty texture takes the main one away, and the renderer falls back to the base map.
    // Changes to a material are noticed only in an update, hence the frame before each check from
    // here on.
    video->SetTexture("_MainTex", {});
    host.Frame();
    EXPECT_FALSE(main->IsShown());
    EXPECT_TRUE(base->IsShown());
    renderer->material = nullptr;
    host.Frame();
    EXPECT_FALSE(base->IsShown());
    // The main texture is still empty in this material, so the base map is claimed again.
    renderer->material = video;
    host.Frame();
    EXPECT_TRUE(base->IsShown());
    // Destroying the node gives up the claim without waiting for a frame; node and renderer must
    // not be used afterwards.
    Object::Destroy(&node);
    EXPECT_FALSE(base->IsShown());
}

}  // namespace

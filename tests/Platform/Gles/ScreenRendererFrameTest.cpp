// The GPU frame as read back: the AR camera's picture behind the room, lighting that faces the
// light, shadows on the floor and on AR planes, multisampled edges, and model files drawn where
// their bounds say (or refused, naming the file).
#include "Platform/Gles/ScreenRenderer.h"

#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Models/ModelFile.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/MeshCollider.h"
#include "Platform/Qr/GlobalHistogramBinarizer.h"
#include "Platform/Qr/LuminanceSource.h"
#include "Platform/Qr/QrDecoder.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Texture.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/Light.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/Mesh.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/PictureDecoder.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Rendering/SyntheticQrPlane.h"
#include "Platform/Services/Application.h"
#include "Platform/Services/HtmlText.h"
#include "Platform/XR/ARPlane.h"
#include "Support/InlineScene.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// VONTRA_TEST_DATA is a macro that the build has to define as a folder path. ModelSceneTest copies
// these files into a project of its own, so tests that add models write there and leave the
// fixtures alone.
const std::filesystem::path kModels = std::filesystem::path(VONTRA_TEST_DATA) / "models";

// Integer brightness from 0 to 255 with green counted twice: white gives 255, a grey its own
// value, pure green 510 / 4 = 127. The brightness thresholds in the tests below are in these
// units.
int Luma(Color32 c) { return (c.r + 2 * c.g + c.b) / 4; }

std::string Describe(Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Renders a scene built by the test and looks at single pixels of the result. The host is a
// member, so it exists before the constructor body sets the small screen and still exists when the
// destructor puts the larger size back. The screen size is static and would otherwise carry over
// into later tests. The helpers add nodes to the active scene; a test then calls host.Frame() and
// ScreenRenderer::Render(), in that order, and probes points with At().
class ScreenRendererFrameTest : public testing::Test {
protected:
    ScreenRendererFrameTest() { Screen::SetResolution(480, 320); }
    ~ScreenRendererFrameTest() override { Screen::SetResolution(2400, 1080); }

    /// The main camera at `position` looking at `target`, over black.
    Camera* MainCamera(Vector3 position, Vector3 target) {
        Node* eye = Node::Create("Main Camera");
        // This tag makes it the screen's camera; a camera that has a CameraFeed needs no tag.
        eye->tag = "MainCamera";
        eye->SetPosition(position);
        eye->SetRotation(Quaternion::LookRotation(target - position));
        auto* camera = eye->AddComponent<Camera>();
        camera->backgroundColor = {0, 0, 0, 1};
        return camera;
    }

    static std::shared_ptr<Material> Coloured(Color color) {
        // A new material for each call, so changing one object's colour leaves the others alone.
        // An alpha below 1 makes the surface see-through, as the pane test uses.
        auto material = std::make_shared<Material>();
        material->color = color;
        return material;
    }

    Node* Box(Vector3 position, Vector3 scale, Color color) {
        Node* box = Node::Create("Box");
        box->SetPosition(position);
        box->localScale = scale;
        // No mesh is set, so the renderer takes its shape from the collider, which is therefore
        // needed for drawing and not only for physics. At scale 1 the faces lie 0.5 from the
        // centre, which the probe points rely on.
        box->AddComponent<BoxCollider>();
        box->AddComponent<MeshRenderer>()->material = Coloured(color);
        return box;
    }

    Node* Floor(Color color) {
        Node* floor = Node::Create("Floor");
        floor->AddComponent<MeshCollider>()->mesh = MeshShape::Plane;
        floor->AddComponent<MeshRenderer>()->material = Coloured(color);
        return floor;
    }

    // Makes two lights: a directional one at 0.7 whose rays travel along the given direction, and
    // an ambient one at 0.3. A surface square to the rays gets 1.0 in all, one turned away or in
    // shadow about 0.3 × 255 = 76. One call per test is enough, since a second would add both
    // again; only the directional light is returned, for a test that turns it.
    static Light* Sun(Vector3 direction) {
        Node* node = Node::Create("Sun");
        node->SetRotation(Quaternion::LookRotation(direction));
        auto* light = node->AddComponent<Light>();
        light->intensity = 0.7f;
        auto* sky = Node::Create("Sky")->AddComponent<Light>();
        sky->lightType = LightType::Ambient;
        sky->intensity = 0.3f;
        return light;
    }

    static Color32 At(const Texture2D& screen, const Camera& camera, Vector3 world) {
        // Fractions are cut off to whole pixels. The depth in s.z is not looked at: if something
        // stands in front of the point, its colour is what comes back, so probes have to be
        // visible from the camera and on the screen.
        const Vector3 s = camera.WorldToScreenPoint(world);
        return screen.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    Host host;
};

TEST_F(ScreenRendererFrameTest, TheARCamerasPictureIsTheBackgroundAndItsCodeReadsBackFromTheScreenshot) {
    // The AR camera is not tagged: it is the screen's camera because it has the camera feed.
    Node* device = Node::Create("AR Camera");
    device->AddComponent<Camera>();
    // Sensor noise off, so that reading the code depends on the drawing alone.
    device->AddComponent<CameraFeed>()->noise = 0.0f;
    Node* code = Node::Create("Code");
    code->SetPosition({0, 0, 0.3f});
    auto* plane = code->AddComponent<SyntheticQrPlane>();
    plane->text = "vontra://scan-me";
    plane->width = 0.1f;
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    const LuminanceSource source = LuminanceSource::FromColor32(screen.GetPixels32(), screen.width(), screen.height());
    GlobalHistogramBinarizer binarizer(source);
    const std::optional<QrDecodeResult> read = QrDecoder(QrDecodeOptions{.tryHarder = true}).Decode(binarizer);
    ASSERT_TRUE(read) << "no code on the screen";
    EXPECT_EQ(read->text, "vontra://scan-me");
}

TEST_F(ScreenRendererFrameTest, ALitCubesFacesDifferAndTheOneFacingTheLightIsBrightest) {
    // Seen from above, in front and to the left: its top, front (−z) and left (−x) faces.
    Camera* camera = MainCamera({-2.5f, 3, -3}, {0, 0, 0});
    Box({0, 0, 0}, {1, 1, 1}, Color::white());
    Light* sun = Sun(Vector3(0, -1, 0));  // straight down
    struct Case {
        const char* light;
        Vector3 direction;
        int brightest;  // 0 top, 1 front, 2 left
    };
    // The slanted directions keep one axis dominant. For (0.1, -0.2, 1), of length 1.02, the front
    // face meets the rays with a cosine of 0.98, the top with 0.20 and the left with 0.10, so the
    // brightest face wins by far more than the 30 asked for.
    for (const Case& c : {Case{"from above", Vector3(0, -1, 0), 0}, Case{"from the front", Vector3(0.1f, -0.2f, 1), 1},
                          Case{"from the left", Vector3(1, -0.2f, 0.1f), 2}}) {
        SCOPED_TRACE(c.light);
        sun->GetNode().SetRotation(Quaternion::LookRotation(c.direction));
        host.Frame();
        const Texture2D screen = ScreenRenderer::Render();
        // One point on each visible face, slightly off its centre. The order top, front, left
        // matches the index in Case::brightest.
        const std::array<int, 3> faces{Luma(At(screen, *camera, {0.1f, 0.5f, 0.1f})),
                                       Luma(At(screen, *camera, {0.1f, 0.1f, -0.5f})),
                                       Luma(At(screen, *camera, {-0.5f, 0.1f, 0.1f}))};
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(faces[i], 40) << "face " << i << " shows the ambient light";
            if (i != c.brightest) {
                EXPECT_GT(faces[c.brightest], faces[i] + 30) << "face " << c.brightest << " against face " << i;
            }
        }
    }
}

TEST_F(ScreenRendererFrameTest, AmbientLightIsEvenAPointLightFadesWithDistanceAndNoLightMeansTheDefault) {
    Camera* camera = MainCamera({-2.5f, 3, -3}, {0, 0, 0});
    Box({0, 0, 0}, {1, 1, 1}, Color::white());
    auto faces = [&] {
        host.Frame();
        const Texture2D screen = ScreenRenderer::Render();
        return std::array<int, 3>{Luma(At(screen, *camera, {0.1f, 0.5f, 0.1f})),
                                  Luma(At(screen, *camera, {0.1f, 0.1f, -0.5f})),
                                  Luma(At(screen, *camera, {-0.5f, 0.1f, 0.1f}))};
    };
    // No light: the default one from above and in front, so the top is brighter than the side.
    const std::array<int, 3> lit = faces();
    EXPECT_GT(lit[0], lit[2] + 30);
    // Ambient alone: every face alike, in the ambient's share.
    auto* sky = Node::Create("Sky")->AddComponent<Light>();
    sky->lightType = LightType::Ambient;
    sky->intensity = 0.5f;
    // Adding the ambient light also switches the default one off: 0.5 × 255 is 127.5 on all three
    // faces, with no direction left in the picture.
    const std::array<int, 3> even = faces();
    EXPECT_NEAR(even[0], 128, 3);
    EXPECT_NEAR(even[1], even[0], 2);
    EXPECT_NEAR(even[2], even[0], 2);
    // A point light before the front face lights it, and nothing beyond its range.
    Node* bulb = Node::Create("Bulb");
    // The front face is at z = -0.5, so the bulb is 0.7 m from it: within the range of 2, outside
    // the later 0.5.
    bulb->SetPosition({0, 0, -1.2f});
    auto* point = bulb->AddComponent<Light>();
    point->lightType = LightType::Point;
    point->range = 2.0f;
    const std::array<int, 3> near = faces();
    EXPECT_GT(near[1], even[1] + 40) << "the front face, 0.7 m from the bulb";
    point->range = 0.5f;
    EXPECT_EQ(faces()[1], even[1]) << "out of the bulb's reach";
}

TEST_F(ScreenRendererFrameTest, ABoxOnTheFloorCastsAShadowThere) {
    Camera* camera = MainCamera({4, 4, -3}, {0, 0, 0.5f});
    Floor(Color::white());
    Box({0, 0.5f, 0}, {1, 1, 1}, {0.2f, 0.4f, 1, 1});
    // Light travelling away from the camera and down at 45°: the shadow falls behind the box.
    Sun(Vector3(0, -1, 1));
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    const Color32 shade = At(screen, *camera, {0, 0, 1.2f});   // behind the box, in its shadow
    const Color32 lit = At(screen, *camera, {2, 0, 1.2f});     // beside it, in the light
    const Color32 front = At(screen, *camera, {0, 0, -1.5f});  // before it, in the light
    EXPECT_GT(Luma(lit), Luma(shade) + 50) << Describe(lit) << " against " << Describe(shade);
    EXPECT_GT(Luma(front), Luma(shade) + 50) << Describe(front) << " against " << Describe(shade);
    EXPECT_LT(std::abs(Luma(lit) - Luma(front)), 8) << "the floor is evenly lit outside the shadow";
}

TEST_F(ScreenRendererFrameTest, AnARPlaneShowsOnlyTheShadowOverTheCameraPicture) {
    Camera* camera = MainCamera({4, 4, -3}, {0, 0, 0.5f});
    // 0.8 × 255 = 204, the exact value expected below where the plane adds nothing.
    camera->backgroundColor = {0.8f, 0.8f, 0.8f, 1};  // the camera picture stands in: one grey
    Node* plane = Node::Create("Plane");
    plane->AddComponent<ARPlane>()->size = {4, 4};
    Box({0, 0.5f, 0}, {1, 1, 1}, {0.2f, 0.4f, 1, 1});
    Sun(Vector3(0, -1, 1));
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    const Color32 shade = At(screen, *camera, {0, 0, 1.2f}), lit = At(screen, *camera, {2, 0, 1.2f});
    EXPECT_EQ(lit, Color32(204, 204, 204, 255)) << "the picture unchanged where no shadow falls: " << Describe(lit);
    EXPECT_LT(Luma(shade), 150) << Describe(shade);
    EXPECT_NEAR(shade.r, shade.b, 2) << "a shadow darkens without a colour of its own";
}

TEST_F(ScreenRendererFrameTest, SeeThroughSurfacesBlendFarFirstWhateverTheirOrderInTheScene) {
    Camera* camera = MainCamera({0, 0, -3}, {0, 0, 0});
    Node::Create("Sky")->AddComponent<Light>()->lightType = LightType::Ambient;
    struct Case {
        const char* order;
        bool nearFirst;
    };
    for (const Case& c : {Case{"near one first", true}, Case{"far one first", false}}) {
        SCOPED_TRACE(c.order);
        // Both panes hang under one root, so one Destroy clears the case before the next is built.
        Node* root = Node::Create("Panes");
        auto pane = [&](float z, Color color) {
            Node* node = Node::Create("Pane", root);
            node->SetPosition({0, 0, z});
            node->AddComponent<MeshCollider>()->mesh = MeshShape::Quad;
            node->AddComponent<MeshRenderer>()->material = Coloured(color);
        };
        if (c.nearFirst) {
            pane(0, {1, 0, 0, 0.5f});
            pane(1, {0, 0, 1, 0.5f});
        } else {
            pane(1, {0, 0, 1, 0.5f});
            pane(0, {1, 0, 0, 0.5f});
        }
        host.Frame();
        // Far first: blue half over black, then red half over that: red 128, blue 64.
        const Color32 c32 = At(ScreenRenderer::Render(), *camera, {0, 0, 0});
        // Drawn near first, the values would trade places: red 64 and blue 128.
        EXPECT_NEAR(c32.r, 128, 3) << Describe(c32);
        EXPECT_NEAR(c32.b, 64, 3) << Describe(c32);
        Object::Destroy(root);
        host.Frame();
    }
}

TEST_F(ScreenRendererFrameTest, MultisampledEdgesHaveIntermediateValues) {
    // A white quad turned by 20° on black, lit evenly: along a row its edges blend.
    MainCamera({0, 0, -2}, {0, 0, 0});
    Node* quad = Node::Create("Quad");
    quad->SetRotation(Quaternion::Euler(0, 0, 20));
    quad->AddComponent<MeshCollider>()->mesh = MeshShape::Quad;
    auto material = Coloured(Color::white());
    quad->AddComponent<MeshRenderer>()->material = material;
    Node::Create("Sky")->AddComponent<Light>()->lightType = LightType::Ambient;
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    int between = 0, white = 0;
    // Twelve rows from 100 to 210, around the middle of a screen 320 high. About 84 white pixels
    // in a row meet the first bound, and one blended pixel a row meets the second.
    for (int y = 100; y < 220; y += 10)
        for (int x = 0; x < screen.width(); ++x) {
            const int v = screen.GetPixel(x, y).g;
            between += v > 25 && v < 230;
            white += v >= 250;
        }
    EXPECT_GT(white, 1000) << "the quad is drawn";
    EXPECT_GE(between, 12) << "each row crosses two edges, each softened by the samples";
}

TEST_F(ScreenRendererFrameTest, TheCornerTextIsDrawnOverEverythingUntilCleared) {
    Node* eye = Node::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>()->backgroundColor = {1, 1, 1, 1};
    host.Frame();
    // Counts dark and white pixels in a strip of 252 × 36 at the top right corner; rows are
    // numbered from the bottom, so the top has the highest y. The background is white, so dark
    // pixels can come only from the text's band.
    auto bright = [](const Texture2D& screen) {
        int dark = 0, white = 0;
        for (int y = screen.height() - 44; y < screen.height() - 8; ++y)
            for (int x = screen.width() - 260; x < screen.width() - 8; ++x) {
                const int v = Luma(screen.GetPixel(x, y));
                dark += v < 120;
                white += v > 240;
            }
        return std::array<int, 2>{dark, white};
    };
    ScreenRenderer::SetCornerText("59.8 fps  16.7 ms");
    const auto shown = bright(ScreenRenderer::Render());
    EXPECT_GT(shown[0], 3000) << "the dark band";
    EXPECT_GT(shown[1], 100) << "the white text on it";
    // Another text of the same length: the new UI picture is the one shown, not the last uploaded.
    const Texture2D before = ScreenRenderer::Render();
    ScreenRenderer::SetCornerText("12.3 fps  81.3 ms");
    const Texture2D after = ScreenRenderer::Render();
    int changed = 0;
    for (int y = after.height() - 44; y < after.height() - 8; ++y)
        for (int x = after.width() - 260; x < after.width() - 8; ++x)
            changed += std::abs(Luma(after.GetPixel(x, y)) - Luma(before.GetPixel(x, y))) > 60;
    EXPECT_GT(changed, 50);
    ScreenRenderer::SetCornerText({});
    const auto cleared = bright(ScreenRenderer::Render());
    EXPECT_EQ(cleared[0], 0);
}

TEST_F(ScreenRendererFrameTest, TheCameraPictureStaysWhileNothingMovesAndFollowsTheCamera) {
    Node* device = Node::Create("AR Camera");
    device->AddComponent<Camera>();
    device->AddComponent<CameraFeed>();  // with its sensor noise
    Node* code = Node::Create("Code");
    code->SetPosition({0, 0, 0.3f});
    code->AddComponent<SyntheticQrPlane>()->width = 0.1f;
    host.Frame();
    const Texture2D first = ScreenRenderer::Render();
    // The feed has noise here, so two pictures made separately would differ; equal pixels show
    // that the first one was kept.
    host.Frame();
    const Texture2D still = ScreenRenderer::Render();
    EXPECT_EQ(still.GetPixels32(), first.GetPixels32()) << "the same view, the same picture";
    device->SetPosition({0.03f, 0, 0});
    host.Frame();
    const Texture2D moved = ScreenRenderer::Render();
    // Taken from the moved camera, but a sideways step leaves the height of the code on the screen
    // as it was, so the same row serves both pictures.
    const Vector3 centre = device->GetComponent<Camera>()->WorldToScreenPoint(code->GetPosition());
    int changed = 0;
    for (int x = 0; x < moved.width(); ++x)
        changed += std::abs(Luma(moved.GetPixel(x, static_cast<int>(centre.y))) -
                            Luma(first.GetPixel(x, static_cast<int>(centre.y)))) > 60;
    EXPECT_GT(changed, 10) << "the code's modules moved across the row through its centre";
}

TEST(ModelFileTest, ReadsGltfGlbAndObjIntoOneMeshWithItsBoundsAndColours) {
    struct Case {
        const char* file;
        Vector3 min, max;
        Color32 colour;
    };
    for (const Case& c : {Case{"tall-box.gltf", {-0.25f, 0, -0.25f}, {0.25f, 1.5f, 0.25f}, Color32(255, 128, 0, 255)},
                          Case{"tall-box.glb", {-0.25f, 0, -0.25f}, {0.25f, 1.5f, 0.25f}, Color32(255, 128, 0, 255)},
                          Case{"wedge.obj", {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, Color32(255, 255, 255, 255)}}) {
        SCOPED_TRACE(c.file);
        Result<Mesh> read = ModelFile::Read(kModels / c.file);
        ASSERT_TRUE(read) << read.error().message;
        const Mesh& mesh = *read;
        // Left-handed as the scene is: glTF's and OBJ's z is turned round, so z bounds swap.
        EXPECT_NEAR(mesh.boundsMin.x, c.min.x, 1e-4f);
        EXPECT_NEAR(mesh.boundsMax.x, c.max.x, 1e-4f);
        EXPECT_NEAR(mesh.boundsMin.y, c.min.y, 1e-4f);
        EXPECT_NEAR(mesh.boundsMax.y, c.max.y, 1e-4f);
        EXPECT_NEAR(mesh.boundsMax.z - mesh.boundsMin.z, c.max.z - c.min.z, 1e-4f);
        ASSERT_FALSE(mesh.vertices.empty());
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        EXPECT_EQ(mesh.vertices.front().color, c.colour);
        for (const MeshVertex& v : mesh.vertices)
            EXPECT_NEAR(v.normal.magnitude(), 1.0f, 1e-3f);
    }
}

TEST(ModelFileTest, ATriangleNamingAVertexPastTheMeshIsRefusedOrDroppedNeverKept) {
    // A glTF whose last index names vertex 60000 of 24: the GPU must never be asked for it.
    Result<Mesh> read = ModelFile::Read(kModels / "bad-index.gltf");
    // Either outcome passes: an error, or a mesh without the bad triangle. What may not happen is
    // an index at or past the vertex count.
    if (!read) {
        SUCCEED() << read.error().message;
        return;
    }
    for (std::uint32_t index : read->indices)
        ASSERT_LT(index, read->vertices.size());
}

/// A project folder holding the model fixtures, and the host whose project it is.
class ModelSceneTest : public ScreenRendererFrameTest {
protected:
    // The base class has made the host, and the members below are made in their order, folder
    // before scenes, before this body runs. The project's root is one level down in the temporary
    // folder, so a test can put a file outside the project that still lies in that folder.
    ModelSceneTest() : scenes(host) {
        std::filesystem::create_directories(project / "project/models");
        for (const auto& entry : std::filesystem::directory_iterator(kModels))
            std::filesystem::copy_file(entry.path(), project / "project/models" / entry.path().filename());
        ProjectManifest manifest;
        manifest.root = project / "project";
        host.SetProject(manifest);
    }
    // The text goes into the JSON as it is, so a file or shape name needs its own quotes. This
    // lets a test pass the bare number 3 and see it refused.
    static std::string SceneWithMesh(const std::string& mesh) {
        return R"({"materials": {"Plain": {"color": "#FFFFFF"}}, "nodes": [{"name": "Model", "components": [
            {"type": "MeshFilter", "mesh": )" + mesh + R"(}, {"type": "MeshRenderer", "material": "Plain"}]}]})";
    }

    TempFolder project;
    InlineScenes scenes;
};

TEST_F(ModelSceneTest, AGltfModelsSilhouetteIsWhereItsBoundsSay) {
    Error error = scenes.Load("model.scene.json", SceneWithMesh("\"models/tall-box.glb\""));
    ASSERT_FALSE(error) << error.ToString();
    // Made after the load, so that it becomes a root of the scene just loaded and not of the one
    // it replaced.
    Camera* camera = MainCamera({0, 0.75f, -3}, {0, 0.75f, 0});
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    // Inside the box's outline (0.5 wide, 1.5 tall, seen from the front) its orange; outside, black.
    for (const Vector3 inside : {Vector3(-0.2f, 0.05f, -0.25f), Vector3(0.2f, 0.05f, -0.25f), Vector3(-0.2f, 1.45f, -0.25f),
                                 Vector3(0.2f, 1.45f, -0.25f)}) {
        // The points lie 0.05 inside the edges of the front face, which spans x from -0.25 to 0.25
        // and y from 0 to 1.5; the outside ones lie 0.08 beyond. A clearly wrong scale or origin
        // therefore fails at least one of them.
        const Color32 c = At(screen, *camera, inside);
        EXPECT_TRUE(c.r > 80 && c.r > c.g + 20 && c.b < 20) << Describe(c);
    }
    for (const Vector3 outside : {Vector3(-0.33f, 0.75f, -0.25f), Vector3(0.33f, 0.75f, -0.25f),
                                  Vector3(0, -0.08f, -0.25f), Vector3(0, 1.58f, -0.25f)})
        EXPECT_EQ(At(screen, *camera, outside), Color32(0, 0, 0, 255)) << "outside the outline";
}

TEST_F(ModelSceneTest, AModelFileThatCantBeReadStopsTheLoadNamingIt) {
    {
        std::ofstream big(project / "project/models/huge.obj");
        big << "# nothing but a comment, made larger than a model may be\n";
        // Seeking past the limit and writing one line break gives a file just over it without
        // writing the bytes between. The enclosing braces close the stream, so the full size is on
        // disk before the load.
        big.seekp(static_cast<std::streamoff>(ModelFile::kMaxFileBytes) + 1);
        big << "\n";
    }
    struct Case {
        std::string mesh;
        std::string message;
    };
    // Each message is a fragment to be found in the error. The names fail for different reasons:
    // no such file, contents that cannot be parsed or are refused, an unknown extension, too many
    // bytes, a path that leaves the project, a name that is no built-in shape and so is taken for
    // a file, and a value that is not a string.
    for (const Case& c : {Case{"\"models/missing.glb\"", "can't read the model file \"models/missing.glb\": the path \"models/missing.glb\" names no entry"},
                          Case{"\"models/truncated.glb\"", "can't read the model file \"models/truncated.glb\""},
                          Case{"\"models/absurd-count.gltf\"", "accessor 0 declares 1000000000 elements"},
                          Case{"\"models/unknown.ply2\"", "not a model file of a known format"},
                          Case{"\"models/bad-index.obj\"", "can't read the model file \"models/bad-index.obj\""},
                          Case{"\"models/huge.obj\"", "larger than 64 MiB"},
                          Case{"\"../outside.glb\"", "\"../outside.glb\" is not a path inside the project's folder"},
                          Case{"\"Pyramid\"", "can't read the model file \"Pyramid\""},
                          Case{"3", "expected a mesh"}}) {
        SCOPED_TRACE(c.mesh);
        Error error = scenes.Load("model.scene.json", SceneWithMesh(c.mesh));
        ASSERT_TRUE(error);
        EXPECT_NE(error.ToString().find(c.message), std::string::npos) << error.ToString();
        EXPECT_NE(error.ToString().find("model.scene.json"), std::string::npos) << error.ToString();
    }
}

/// A PNG of 8 × 8 pixels in four quarters: red top left, green top right, blue bottom left,
/// yellow bottom right.
std::string QuarterPicture() {
    DecodedPicture picture;
    picture.width = picture.height = 8;
    // Rows are stored from the top down here, so y < 4 is the upper half. Texture2D counts its
    // rows from the bottom, so the same red quarter is read at y = 7 once loaded.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.pixels.push_back(y < 4 ? (x < 4 ? Color32(255, 0, 0, 255) : Color32(0, 255, 0, 255))
                                           : (x < 4 ? Color32(0, 0, 255, 255) : Color32(255, 255, 0, 255)));
    const std::vector<std::uint8_t> png = EncodePng(picture);
    return {png.begin(), png.end()};
}

/// A glTF model of one textured quad, 1 m across, standing on the origin in x–y and facing −z
/// once in the scene; its image is `image` (a glTF image: a URI, or `picture` in the binary
/// buffer when it has no URI), repeated `tiles` times across and down. Gives the JSON, and the
/// buffer in `bin`.
nlohmann::json QuadModel(nlohmann::json image, const std::string& picture, std::string& bin, float tiles = 1) {
    // Four corners, counter-clockwise from the bottom left in x–y. As bytes: 4 × 3 × 4 = 48 for
    // positions, 4 × 2 × 4 = 32 for texture coordinates and 6 × 2 = 12 for indices, which gives
    // the offsets 0, 48 and 80 in the views below.
    const float positions[] = {-0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 1, 0, -0.5f, 1, 0};
    const float uvs[] = {0, tiles, tiles, tiles, tiles, 0, 0, 0};  // glTF's v runs down the picture
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    // Assigning replaces what an earlier call left, so tests can pass the same string again and
    // again. The bytes are copied in the machine's order, which has to be little-endian, as glTF
    // requires.
    bin.assign(reinterpret_cast<const char*>(positions), sizeof positions);
    bin.append(reinterpret_cast<const char*>(uvs), sizeof uvs);
    bin.append(reinterpret_cast<const char*>(indices), sizeof indices);
    nlohmann::json views = nlohmann::json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 48}},
                                                  {{"buffer", 0}, {"byteOffset", 48}, {"byteLength", 32}},
                                                  {{"buffer", 0}, {"byteOffset", 80}, {"byteLength", 12}}});
    if (!image.contains("uri")) {
        // The picture starts at byte 92, right after the indices, and its length is noted before
        // the padding, so the padding does not count as part of the PNG. The padding rounds up to
        // a multiple of 4: 93 bytes would become 96.
        views.push_back({{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", picture.size()}});
        image["bufferView"] = 3;
        image["mimeType"] = "image/png";
        bin += picture;
        bin.resize((bin.size() + 3) / 4 * 4, '\0');
    }
    // The parts refer to one another by position: the node to mesh 0, the mesh to accessors 0, 1
    // and 2 and material 0, the accessors to the views of the same number, and the texture to
    // image 0. TwoPartGlb appends to these arrays and counts on those positions.
    return {{"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", {0}}}}},
            {"nodes", {{{"mesh", 0}}}},
            {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}, {"TEXCOORD_0", 1}}}, {"indices", 2}, {"material", 0}}}}}}},
            {"materials", {{{"name", "Label"}, {"doubleSided", true},
                            {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}, {"metallicFactor", 0}}}}}},
            {"textures", {{{"source", 0}}}},
            {"images", {image}},
            {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"},
                            {"min", {-0.5, 0, 0}}, {"max", {0.5, 1, 0}}},
                           {{"bufferView", 1}, {"componentType", 5126}, {"count", 4}, {"type", "VEC2"}},
                           {{"bufferView", 2}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}}}},
            {"bufferViews", views},
            {"buffers", {{{"byteLength", bin.size()}}}}};
}

/// The model as a `.glb`: its JSON and its buffer in one file.
std::string Glb(nlohmann::json model, const std::string& bin) {
    std::string json = model.dump();
    json.resize((json.size() + 3) / 4 * 4, ' ');
    auto word = [](std::uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    // The total covers the 12-byte header and 8 bytes before each chunk: 800 bytes of JSON and 92
    // of buffer give 12 + 8 + 800 + 8 + 92 = 920. The zero after BIN is added as a string of its
    // own, because a literal would end at it.
    return "glTF" + word(2) + word(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size())) +
           word(static_cast<std::uint32_t>(json.size())) + "JSON" + json + word(static_cast<std::uint32_t>(bin.size())) +
           "BIN" + std::string(1, '\0') + bin;
}

/// The model as a `.gltf` whose buffer is a data URI.
std::string Gltf(nlohmann::json model, const std::string& bin) {
    model["buffers"][0]["uri"] = "data:application/octet-stream;base64," + Base64(bin);
    return model.dump();
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns. Binary mode keeps bytes that look like line breaks unchanged.
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST_F(ModelSceneTest, AModelsTextureShowsWhereItsTextureCoordinatesPutItUnlessTheMaterialSetsOne) {
    const std::filesystem::path models = project / "project/models";
    const std::string picture = QuarterPicture();
    Write(models / "quarters.png", picture);
    std::string bin;
    // QuadModel fills bin and Glb takes it by reference, so Glb sees the filled buffer whichever
    // argument is evaluated first. Each call starts the buffer afresh.
    Write(models / "embedded.glb", Glb(QuadModel(nlohmann::json::object(), picture, bin), bin));
    Write(models / "data-uri.gltf", Gltf(QuadModel({{"uri", "data:image/png;base64," + Base64(picture)}}, "", bin), bin));
    Write(models / "beside.gltf", Gltf(QuadModel({{"uri", "quarters.png"}}, "", bin), bin));
    Write(models / "two words.png", picture);
    // The name on disk has a space and the URI has %20, so the model loads only if the URI is
    // decoded before the file is looked up.
    Write(models / "escaped.gltf", Gltf(QuadModel({{"uri", "two%20words.png"}}, "", bin), bin));
    // The picture twice across and down: each quarter of the quad shows it whole, so the quad's
    // top left quarter holds red (its own top left) and the top right quarter red again.
    Write(models / "tiled.glb", Glb(QuadModel(nlohmann::json::object(), picture, bin, 2), bin));
    struct Case {
        const char* file;
        std::string material;
        bool ownTexture;
    };
    for (const Case& c : {Case{"embedded.glb", R"({"color": "#FFFFFF"})", false},
                          Case{"data-uri.gltf", R"({"color": "#FFFFFF"})", false},
                          Case{"beside.gltf", R"({"color": "#FFFFFF"})", false},
                          Case{"escaped.gltf", R"({"color": "#FFFFFF"})", false},
                          Case{"embedded.glb", R"({"textures": {"_MainTex": {"texture": [4, 4], "fill": "#FFFFFFFF"}}})", true},
                          Case{"tiled.glb", R"({"color": "#FFFFFF"})", false}}) {
        SCOPED_TRACE(std::string(c.file) + (c.ownTexture ? ", the material's own texture" : ""));
        Error error = scenes.Load("model.scene.json", R"({"materials": {"Plain": )" + c.material + R"(}, "nodes": [
            {"name": "Model", "components": [{"type": "MeshFilter", "mesh": "models/)" + c.file + R"("},
            {"type": "MeshRenderer", "material": "Plain"}]},
            {"name": "Sky", "components": [{"type": "Light", "lightType": "Ambient", "intensity": 1}]}]})");
        ASSERT_FALSE(error) << error.ToString();
        Camera* camera = MainCamera({0, 0.5f, -2}, {0, 0.5f, 0});
        host.Frame();
        const Texture2D screen = ScreenRenderer::Render();
        // The middle of each quarter of the picture as the quad shows it (once, or in its top left tile).
        const float tile = std::string(c.file) == "tiled.glb" ? 0.5f : 1;
        // x and y run from 0 to 1 over the picture from its top left corner. (0.25, 0.25) is the
        // world point (-0.25, 0.75) when shown once and (-0.375, 0.875) in the first of two tiles.
        auto shown = [&](float x, float y) { return At(screen, *camera, {-0.5f + x * tile, 1 - y * tile, 0}); };
        const Color32 topLeft = shown(0.25f, 0.25f), topRight = shown(0.75f, 0.25f), bottomLeft = shown(0.25f, 0.75f),
                      bottomRight = shown(0.75f, 0.75f);
        if (c.ownTexture) {
            // The material's white texture has to win over the model's picture, so all four
            // quarters are bright in every channel.
            for (const Color32 quarter : {topLeft, topRight, bottomLeft, bottomRight})
                EXPECT_TRUE(quarter.r > 150 && quarter.g > 150 && quarter.b > 150) << Describe(quarter);
            continue;
        }
        EXPECT_TRUE(topLeft.r > 150 && topLeft.g < 60 && topLeft.b < 60) << "red: " << Describe(topLeft);
        EXPECT_TRUE(topRight.g > 150 && topRight.r < 60 && topRight.b < 60) << "green: " << Describe(topRight);
        EXPECT_TRUE(bottomLeft.b > 150 && bottomLeft.r < 60 && bottomLeft.g < 60) << "blue: " << Describe(bottomLeft);
        EXPECT_TRUE(bottomRight.r > 150 && bottomRight.g > 150 && bottomRight.b < 60) << "yellow: " << Describe(bottomRight);
        if (tile < 1) {
            // This is a quarter into the second tile across. Texture coordinates that stopped at
            // the edge instead of repeating would show green here.
            const Color32 again = At(screen, *camera, {0.125f, 0.875f, 0});
            EXPECT_TRUE(again.r > 150 && again.g < 60 && again.b < 60) << "red again in the next tile: " << Describe(again);
        }
    }
}

TEST_F(ModelSceneTest, AModelsTextureThatCantBeReadStopsTheLoadNamingTheModel) {
    const std::filesystem::path models = project / "project/models";
    // A PNG whose header declares 60000 × 60000 pixels: refused before anything is decoded.
    std::string huge = QuarterPicture();
    // Bytes 16 and 20 of a PNG hold its width and height, highest byte first. The count of 4 is
    // given because the text contains zero bytes.
    for (int at : {16, 20})
        std::memcpy(huge.data() + at, "\x00\x00\xEA\x60", 4);
    std::string bin;
    Write(models / "broken.glb", Glb(QuadModel(nlohmann::json::object(), "not a picture at all", bin), bin));
    Write(models / "huge.glb", Glb(QuadModel(nlohmann::json::object(), huge, bin), bin));
    Write(models / "missing.gltf", Gltf(QuadModel({{"uri", "nowhere.png"}}, "", bin), bin));
    // Seen from the models folder this leads to secret.png beside the project's root. That file is
    // really written below, so the load must fail because of where it lies, not because it is
    // absent.
    Write(models / "outside.gltf", Gltf(QuadModel({{"uri", "../../secret.png"}}, "", bin), bin));
    // The same path with its dots escaped: the check has to come after decoding.
    Write(models / "escaped-outside.gltf", Gltf(QuadModel({{"uri", "%2E%2E/%2e%2e/secret.png"}}, "", bin), bin));
    Write(models / "bad-escape.gltf", Gltf(QuadModel({{"uri", "quarters%00.png"}}, "", bin), bin));
    Write(project / "secret.png", QuarterPicture());
    struct Case {
        const char* file;
        const char* message;
    };
    for (const Case& c : {Case{"broken.glb", "unknown image type"}, Case{"huge.glb", "too large"},
                          Case{"missing.gltf", "models/nowhere.png"}, Case{"outside.gltf", "../secret.png"},
                          Case{"escaped-outside.gltf", "\"../secret.png\" is not a path inside the project's folder"},
                          Case{"bad-escape.gltf", "not %XX, or %00"}}) {
        SCOPED_TRACE(c.file);
        Error error = scenes.Load("model.scene.json", SceneWithMesh(std::string("\"models/") + c.file + "\""));
        ASSERT_TRUE(error);
        const std::string text = error.ToString();
        EXPECT_NE(text.find(std::string("can't read the model file \"models/") + c.file + "\""), std::string::npos) << text;
        EXPECT_NE(text.find("texture"), std::string::npos) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

/// The quad model as a `.glb` with a second part on the same quad: its material shows a picture
/// of its own (the same PNG stored again) when `ownPicture`, else the first part's picture.
std::string TwoPartGlb(bool ownPicture) {
    const std::string picture = QuarterPicture();
    std::string bin;
    nlohmann::json model = QuadModel(nlohmann::json::object(), picture, bin);
    if (ownPicture) {
        // The offset is the buffer's size before the picture is appended, so this has to come
        // before the next line. The new view is number 4, after the three for geometry and the
        // first picture.
        model["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", picture.size()}});
        bin += picture;
        bin.resize((bin.size() + 3) / 4 * 4, '\0');
        // QuadModel wrote the length before the second picture was there.
        model["buffers"][0]["byteLength"] = bin.size();
        model["images"].push_back({{"bufferView", 4}, {"mimeType", "image/png"}});
        model["textures"].push_back({{"source", 1}});
    }
    nlohmann::json back = model["materials"][0];
    back["name"] = "Back";
    back["pbrMetallicRoughness"]["baseColorTexture"]["index"] = ownPicture ? 1 : 0;
    model["materials"].push_back(back);
    nlohmann::json part = model["meshes"][0]["primitives"][0];
    part["material"] = 1;
    model["meshes"][0]["primitives"].push_back(part);
    return Glb(model, bin);
}

TEST(ModelFileTest, APictureTwoPartsShowIsDecodedOnceAndEachPartKeepsItsOwn) {
    TempFolder folder;
    for (const bool ownPicture : {false, true}) {
        SCOPED_TRACE(ownPicture ? "a picture each" : "one picture for both");
        Write(folder / "model.glb", TwoPartGlb(ownPicture));
        Result<Mesh> read = ModelFile::Read(folder / "model.glb");
        ASSERT_TRUE(read) << read.error().ToString();
        const Mesh& mesh = *read;
        // Parts must follow one another without gaps. With a picture each, they take indices 0 to
        // 5 and 6 to 11; the sum then equals the number of indices.
        std::uint32_t covered = 0;
        for (const MeshPart& part : mesh.parts) {
            EXPECT_EQ(part.firstIndex, covered);
            covered += part.indexCount;
            ASSERT_TRUE(part.baseMap);
            EXPECT_EQ(part.baseMap->width(), 8);
            EXPECT_EQ(part.baseMap->GetPixel(0, 7), Color32(255, 0, 0, 255)) << "the top left quarter is red";
        }
        EXPECT_EQ(covered, mesh.indices.size()) << "the parts cover every triangle";
        ASSERT_EQ(mesh.parts.size(), ownPicture ? 2u : 1u) << "parts showing the same picture are one run";
    }
    Result<Mesh> plain = ModelFile::Read(kModels / "tall-box.glb");
    ASSERT_TRUE(plain) << plain.error().ToString();
    EXPECT_TRUE(plain->parts.empty()) << "a model without textures is drawn in one go";
}

TEST_F(ModelSceneTest, AModelsTexturesTogetherMayHaveThePixelsOfOnePicture) {
    // Each 8 × 8 picture fits within 100 pixels; the second one no longer does.
    Application::SetSetting("picture.maxPixels", "100");
    Write(project / "project/models/one-picture.glb", TwoPartGlb(false));
    Write(project / "project/models/two-pictures.glb", TwoPartGlb(true));
    Error one = scenes.Load("model.scene.json", SceneWithMesh("\"models/one-picture.glb\""));
    Error two = scenes.Load("model.scene.json", SceneWithMesh("\"models/two-pictures.glb\""));
    // Put back before the first check, because a failing ASSERT leaves the function and the low
    // limit would stay for later tests.
    Application::SetSetting("picture.maxPixels", "");
    EXPECT_FALSE(one) << "a picture shown by two parts counts once: " << one.ToString();
    ASSERT_TRUE(two);
    EXPECT_NE(two.ToString().find("the embedded texture 1 of material \"Back\" can't be read: the picture declares 8 × 8 "
                                  "pixels, more than the 36"),
              std::string::npos)
        << two.ToString();
    EXPECT_NE(two.ToString().find("together may have 100 pixels, and the ones before it have 64"), std::string::npos)
        << two.ToString();
}

TEST_F(ModelSceneTest, ABuiltInShapeIsDrawnInsteadOfTheCollidersShape) {
    // A capsule collider with a cylinder mesh: the cylinder's flat top shows where a capsule
    // would be round.
    Error error = scenes.Load("model.scene.json", SceneWithMesh("\"Cylinder\""));
    ASSERT_FALSE(error) << error.ToString();
    Node* model = host.ActiveScene()->Find("Model");
    // A box 3 m wide around a cylinder: if the collider gave the shape, the point at x = 0.8 would
    // be covered.
    model->AddComponent<BoxCollider>()->size = {3, 3, 3};
    Camera* camera = MainCamera({0, 0, -4}, {0, 0, 0});
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    EXPECT_GT(Luma(At(screen, *camera, {0, 0.95f, -0.5f})), 40) << "the cylinder";
    // This point is 0.49 from the axis, just within the radius of 0.5. A capsule of that size has
    // narrowed to 0.22 at this height.
    EXPECT_GT(Luma(At(screen, *camera, {0.45f, 0.95f, -0.2f})), 40) << "its square shoulder";
    EXPECT_EQ(At(screen, *camera, {0.8f, 0, -0.5f}), Color32(0, 0, 0, 255)) << "not the 3 m box of the collider";
}

TEST(BuiltInSolidTest, EveryFaceIsWoundClockwiseSeenFromOutside) {
    // The renderer leaves out the back faces of these solids seen from outside: a face wound the
    // other way would vanish from the screen.
    for (PrimitiveShape shape : {PrimitiveShape::Cube, PrimitiveShape::Sphere, PrimitiveShape::Capsule, PrimitiveShape::Cylinder}) {
        SCOPED_TRACE(static_cast<int>(shape));
        const Mesh& mesh = *Primitives::Get(shape);
        int inward = 0;
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const Vector3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                          c = mesh.vertices[mesh.indices[i + 2]].position;
            // For clockwise corners in this left-handed space the cross product points outward.
            // The solid is convex and centred on the origin, so it must then agree with the
            // direction to the triangle's middle; a product of zero or less counts as turned
            // inward.
            const Vector3 normal = Vector3::Cross(b - a, c - a);
            if (normal.magnitude() < 1e-7f)
                continue;  // a sliver at a pole
            inward += Vector3::Dot(normal, (a + b + c) / 3.0f) <= 0;  // the solids are convex, centred
        }
        EXPECT_EQ(inward, 0);
    }
}

TEST_F(ScreenRendererFrameTest, ASolidShowsItsInsideFromWithinAndWhereTheNearPlaneCutsIt) {
    struct Case {
        const char* what;
        Vector3 eye;
        Vector3 boxScale;
        Vector3 probe;  // a point of the box's far side, seen from inside
    };
    // The near plane lies 0.3 m ahead of the eye: 0.25 m before the small box, it cuts it open.
    for (const Case& c : {Case{"from inside a room", {0, 0, 0}, {6, 6, 6}, {0, 0, 3}},
                          Case{"with the near plane inside its face", {0, 0, -0.75f}, {1, 1, 1}, {0.2f, 0.2f, 0.5f}}}) {
        SCOPED_TRACE(c.what);
        // Second case: the eye is at z = -0.75 and the near plane at -0.45, which is 0.05 behind
        // the box's face at -0.5. The front is cut away and the view falls on the inside of the
        // back face.
        Camera* camera = MainCamera(c.eye, c.eye + Vector3(0, 0, 1));
        Node* box = Box({0, 0, 0}, c.boxScale, Color::white());
        host.Frame();
        const Texture2D screen = ScreenRenderer::Render();
        EXPECT_GT(Luma(At(screen, *camera, c.probe)), 40);
        box->SetActive(false);
        // Leaves the next case with its own camera and box alone; two active main cameras would
        // make the choice between them matter.
        camera->GetNode().SetActive(false);
    }
}

TEST_F(ScreenRendererFrameTest, AMirroredSolidShowsItsOutside) {
    // Its faces' winding turned around by the scale: its lit top shows, not the shaded inside.
    Camera* camera = MainCamera({-2.5f, 3, -3}, {0, 0, 0});
    // A cube mirrored in x has the same outline, so only the winding changes, and with it which
    // faces count as facing the camera.
    Box({0, 0, 0}, {-1, 1, 1}, Color::white());
    Sun(Vector3(0, -1, 0));
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    EXPECT_GT(Luma(At(screen, *camera, {0.1f, 0.5f, 0.1f})), Luma(At(screen, *camera, {0.1f, 0.1f, -0.5f})) + 30);
}

}  // namespace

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
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Rendering/Light.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/Mesh.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/Rendering/SyntheticQrPlane.h"
#include "Platform/XR/ARPlane.h"
#include "Support/InlineScene.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path kModels = std::filesystem::path(VONTRA_TEST_DATA) / "models";

int Luma(Color32 c) { return (c.r + 2 * c.g + c.b) / 4; }

std::string Describe(Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

class ScreenRendererFrameTest : public testing::Test {
protected:
    ScreenRendererFrameTest() { Screen::SetResolution(480, 320); }
    ~ScreenRendererFrameTest() override { Screen::SetResolution(2400, 1080); }

    /// The main camera at `position` looking at `target`, over black.
    Camera* MainCamera(Vector3 position, Vector3 target) {
        Node* eye = Node::Create("Main Camera");
        eye->tag = "MainCamera";
        eye->SetPosition(position);
        eye->SetRotation(Quaternion::LookRotation(target - position));
        auto* camera = eye->AddComponent<Camera>();
        camera->backgroundColor = {0, 0, 0, 1};
        return camera;
    }

    static std::shared_ptr<Material> Coloured(Color color) {
        auto material = std::make_shared<Material>();
        material->color = color;
        return material;
    }

    Node* Box(Vector3 position, Vector3 scale, Color color) {
        Node* box = Node::Create("Box");
        box->SetPosition(position);
        box->localScale = scale;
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
        const Vector3 s = camera.WorldToScreenPoint(world);
        return screen.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    Host host;
};

TEST_F(ScreenRendererFrameTest, TheARCamerasPictureIsTheBackgroundAndItsCodeReadsBackFromTheScreenshot) {
    // The AR camera is not tagged: it is the screen's camera because it has the camera feed.
    Node* device = Node::Create("AR Camera");
    device->AddComponent<Camera>();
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
    for (const Case& c : {Case{"from above", Vector3(0, -1, 0), 0}, Case{"from the front", Vector3(0.1f, -0.2f, 1), 1},
                          Case{"from the left", Vector3(1, -0.2f, 0.1f), 2}}) {
        SCOPED_TRACE(c.light);
        sun->GetNode().SetRotation(Quaternion::LookRotation(c.direction));
        host.Frame();
        const Texture2D screen = ScreenRenderer::Render();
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
    const std::array<int, 3> even = faces();
    EXPECT_NEAR(even[0], 128, 3);
    EXPECT_NEAR(even[1], even[0], 2);
    EXPECT_NEAR(even[2], even[0], 2);
    // A point light before the front face lights it, and nothing beyond its range.
    Node* bulb = Node::Create("Bulb");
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
    host.Frame();
    const Texture2D still = ScreenRenderer::Render();
    EXPECT_EQ(still.GetPixels32(), first.GetPixels32()) << "the same view, the same picture";
    device->SetPosition({0.03f, 0, 0});
    host.Frame();
    const Texture2D moved = ScreenRenderer::Render();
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
        Mesh mesh;
        std::string reason;
        ASSERT_TRUE(ModelFile::Read(kModels / c.file, mesh, reason)) << reason;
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
    Mesh mesh;
    std::string reason;
    if (!ModelFile::Read(kModels / "bad-index.gltf", mesh, reason))
        SUCCEED() << reason;
    for (std::uint32_t index : mesh.indices)
        ASSERT_LT(index, mesh.vertices.size());
}

/// A project folder holding the model fixtures, and the host whose project it is.
class ModelSceneTest : public ScreenRendererFrameTest {
protected:
    ModelSceneTest() : scenes(host) {
        std::filesystem::create_directories(project / "project/models");
        for (const auto& entry : std::filesystem::directory_iterator(kModels))
            std::filesystem::copy_file(entry.path(), project / "project/models" / entry.path().filename());
        ProjectManifest manifest;
        manifest.root = project / "project";
        host.SetProject(manifest);
    }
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
    Camera* camera = MainCamera({0, 0.75f, -3}, {0, 0.75f, 0});
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    // Inside the box's outline (0.5 wide, 1.5 tall, seen from the front) its orange; outside, black.
    for (const Vector3 inside : {Vector3(-0.2f, 0.05f, -0.25f), Vector3(0.2f, 0.05f, -0.25f), Vector3(-0.2f, 1.45f, -0.25f),
                                 Vector3(0.2f, 1.45f, -0.25f)}) {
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
        big.seekp(static_cast<std::streamoff>(ModelFile::kMaxFileBytes) + 1);
        big << "\n";
    }
    struct Case {
        std::string mesh;
        std::string message;
    };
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

TEST_F(ModelSceneTest, ABuiltInShapeIsDrawnInsteadOfTheCollidersShape) {
    // A capsule collider with a cylinder mesh: the cylinder's flat top shows where a capsule
    // would be round.
    Error error = scenes.Load("model.scene.json", SceneWithMesh("\"Cylinder\""));
    ASSERT_FALSE(error) << error.ToString();
    Node* model = host.ActiveScene()->Find("Model");
    model->AddComponent<BoxCollider>()->size = {3, 3, 3};
    Camera* camera = MainCamera({0, 0, -4}, {0, 0, 0});
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    EXPECT_GT(Luma(At(screen, *camera, {0, 0.95f, -0.5f})), 40) << "the cylinder";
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
        Camera* camera = MainCamera(c.eye, c.eye + Vector3(0, 0, 1));
        Node* box = Box({0, 0, 0}, c.boxScale, Color::white());
        host.Frame();
        const Texture2D screen = ScreenRenderer::Render();
        EXPECT_GT(Luma(At(screen, *camera, c.probe)), 40);
        box->SetActive(false);
        camera->GetNode().SetActive(false);
    }
}

TEST_F(ScreenRendererFrameTest, AMirroredSolidShowsItsOutside) {
    // Its faces' winding turned around by the scale: its lit top shows, not the shaded inside.
    Camera* camera = MainCamera({-2.5f, 3, -3}, {0, 0, 0});
    Box({0, 0, 0}, {-1, 1, 1}, Color::white());
    Sun(Vector3(0, -1, 0));
    host.Frame();
    const Texture2D screen = ScreenRenderer::Render();
    EXPECT_GT(Luma(At(screen, *camera, {0.1f, 0.5f, 0.1f})), Luma(At(screen, *camera, {0.1f, 0.1f, -0.5f})) + 30);
}

}  // namespace

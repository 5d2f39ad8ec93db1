// Every component that takes a path from scene data, from a project on disk and from a bundle
// downloaded over HTTP from the test LMS: names inside the content are read (writes go to the
// streaming-assets folder), names that lead to the device's other files are refused, naming them.
#include "App/AR/QRDataManager.h"
#include "App/LmsFixture.h"
#include "Platform/Content/BundleRequest.h"
#include "Platform/Content/ContentBundle.h"
#include "Platform/Media/VideoPlayer.h"
#include "Platform/Rendering/PictureDecoder.h"
#include "Platform/Routines/Routine.h"
#include "Platform/Services/TextFile.h"

#include <fstream>
#include <functional>

namespace {

using namespace AppTesting;
namespace fs = std::filesystem;

/// What a component did with a path: whether it was served and what it said.
struct Outcome {
    // For the components that save, this means that the file was written.
    bool served = false;
    // The load error's text or the captured log, depending on where the component reports; a
    // refusal must show up here with the path in it.
    std::string said;
};

/// A component that takes a path: the scene that names it, and how it is put to use.
struct Component {
    const char* name;
    const char* goodPath;     // inside the content
    // The outside file has the extension the component expects, so a refusal cannot be put down to
    // the file's type.
    const char* extension;    // of the device files outside it
    // Components that get the path through a call ignore the argument and return a fixed scene;
    // the path then reaches them through `use`.
    std::function<std::string(const std::string& path)> scene;
    /// Loads the scene (already written as `scenePath`) and uses the path; `log` has what it said.
    std::function<Outcome(Host& host, const std::string& scenePath, const std::string& path, LogCapture& log)> use;
};

// For components whose path is read while the scene loads: loading is the whole use, and the
// refusal has to come back as the load error, since the log is not consulted.
Outcome LoadOnly(Host& host, const std::string& scenePath, const std::string&, LogCapture&) {
    Error error = host.LoadSceneNow(scenePath);
    return {!error, error.ToString()};
}

// Built once and kept in a fixed order. The index of an entry is part of its scene's file name, so
// the constructor that writes the scenes and the check that loads them must walk this same list.
const std::vector<Component>& Components() {
    static const std::vector<Component> components = {
        {"a material's texture", "textures/wall.png", ".png",
         [](const std::string& path) {
             return R"({"materials": {"Wall": {"textures": {"_BaseMap": {"texture": ")" + path +
                    R"("}}}}, "nodes": [{"name": "Box", "components": [{"type": "MeshRenderer", "material": "Wall"}]}]})";
         },
         LoadOnly},
        {"a render texture", "textures/wall.png", ".png",
         [](const std::string& path) {
             return R"({"materials": {"Wall": {"textures": {"_BaseMap": {"renderTexture": ")" + path +
                    R"("}}}}, "nodes": [{"name": "Box", "components": [{"type": "MeshRenderer", "material": "Wall"}]}]})";
         },
         LoadOnly},
        {"a sprite", "textures/wall.png", ".png",
         [](const std::string& path) {
             return R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                 {"name": "Picture", "components": [{"type": "Image", "sprite": ")" + path + R"("}]}]}]})";
         },
         LoadOnly},
        {"a video's url", "clips/intro.y4m", ".y4m",
         [](const std::string& path) {
             return R"({"nodes": [{"name": "Screen", "components": [{"type": "VideoPlayer", "url": ")" + path + R"("}]}]})";
         },
         [](Host& host, const std::string& scenePath, const std::string& path, LogCapture& log) -> Outcome {
             // A url that will be refused must not stop the scene from loading: the refusal is
             // expected from Prepare, and a load error would only matter here for the good path's
             // verdict and for the message.
             if (Error error = host.LoadSceneNow(scenePath))
                 return {false, error.ToString()};
             auto* player = host.ActiveScene()->Find("Screen")->GetComponent<VideoPlayer>();
             (void)path;
             // Braced initialisers are evaluated from left to right, so the log is read after
             // Prepare has had its chance to write to it. The saving entries below depend on the
             // same order.
             return {player->Prepare(), log.Text()};
         }},
        {"the QR store's LoadFile", "config/store.json", ".json",
         [](const std::string&) { return std::string(R"({"nodes": [{"name": "Manager", "components": [{"type": "QRDataManager"}]}]})"); },
         [](Host& host, const std::string& scenePath, const std::string& path, LogCapture& log) -> Outcome {
             if (Error error = host.LoadSceneNow(scenePath))
                 return {false, error.ToString()};
             auto* manager = host.ActiveScene()->Find("Manager")->GetComponent<QRDataManager>();
             manager->LoadFile(path);
             // Judged by its effect: the store file holds exactly one record, so a state with one
             // entry means that the file was really read.
             return {manager->qRCodeConfigurationState.qRCodeDataInfos.size() == 1, log.Text()};
         }},
        {"the QR store's SaveFile", "saved.json", ".json",
         [](const std::string&) { return std::string(R"({"nodes": [{"name": "Manager", "components": [{"type": "QRDataManager"}]}]})"); },
         [](Host& host, const std::string& scenePath, const std::string& path, LogCapture& log) -> Outcome {
             if (Error error = host.LoadSceneNow(scenePath))
                 return {false, error.ToString()};
             auto* manager = host.ActiveScene()->Find("Manager")->GetComponent<QRDataManager>();
             return {manager->SaveFile(path), log.Text()};
         }},
        {"the QR store's file name", "saved.json", ".json",
         [](const std::string& path) {
             return R"({"nodes": [{"name": "Manager", "components": [{"type": "QRDataManager", "QRConfigurationStateFileName": ")" +
                    path + R"("}]}]})";
         },
         [](Host& host, const std::string& scenePath, const std::string&, LogCapture& log) -> Outcome {
             if (Error error = host.LoadSceneNow(scenePath))
                 return {false, error.ToString()};
             // The path arrived in the scene's field, so the call takes none; this covers the file
             // name configured in the scene, where the entry above covers one passed by code.
             auto* manager = host.ActiveScene()->Find("Manager")->GetComponent<QRDataManager>();
             return {manager->SaveFileRelativeToStreamingAsset(), log.Text()};
         }},
        {"a scene loaded by path", "scenes/next.scene.json", ".scene.json",
         [](const std::string&) { return std::string(R"({"nodes": []})"); },
         [](Host& host, const std::string&, const std::string& path, LogCapture&) -> Outcome {
             // The scene written for this entry is an empty stand-by that is not loaded. The path
             // under test is itself the scene to open.
             Error error = host.LoadSceneNow(path);
             return {!error, error.ToString()};
         }},
    };
    return components;
}

class ContentSandboxTest : public LmsFixture {
protected:
    // Lays out two neighbours under dataFolder: `content`, which scenes may use, and the outside
    // files. Three probe scenes are written for each component, one for each kind of path, so the
    // eight components give 24. This must be complete before a test builds a bundle from the
    // folder.
    ContentSandboxTest() {
        content = dataFolder / "content";
        fs::create_directories(content / "StreamingAssets");
        fs::create_directories(dataFolder / "app/StreamingAssets");
        DecodedPicture picture{2, 2, std::vector<Color32>(4, Color32(200, 10, 10, 255))};
        const std::vector<std::uint8_t> png = EncodePng(picture);
        const std::string pngText(png.begin(), png.end());
        Write(content / "textures/wall.png", pngText);
        // Two frames of 16 x 16 in 4:2:0: each has 256 bytes of luma and two quarter-size chroma
        // planes of 64, so 16 * 16 * 3 / 2 = 384 bytes after its FRAME line.
        std::string clip = "YUV4MPEG2 W16 H16 F10:1 Ip A1:1 C420jpeg\n";
        for (int frame = 0; frame < 2; ++frame)
            clip += "FRAME\n" + std::string(16 * 16 * 3 / 2, '\x80');
        Write(content / "clips/intro.y4m", clip);
        const std::string store = R"({"qRCodeDataInfos": [{"ID": "QR-01", "Name": "Armoire"}]})";
        Write(content / "config/store.json", store);
        Write(content / "scenes/next.scene.json", R"({"name": "Next", "nodes": []})");
        // The device's files beside the content, which no scene may reach.
        for (const char* extension : {".png", ".y4m", ".json", ".scene.json"})
            Write(dataFolder / (std::string("outside") + extension),
                  extension == std::string(".png") ? pngText : extension == std::string(".json") ? store : "{\"nodes\": []}");
        // Grows into the body of a JSON array. Starting with one entry lets the loop put a comma
        // before each name without a special first case.
        std::string scenes = "\"scenes/next.scene.json\"";
        for (std::size_t c = 0; c < Components().size(); ++c)
            for (std::size_t p = 0; p < 3; ++p) {
                const std::string scene = ScenePath(c, p);
                Write(content / scene, Components()[c].scene(PathFor(c, p)));
                scenes += ", \"" + scene + "\"";
            }
        // Written last because the list of scenes is complete only after the loop.
        Write(content / "project.json", "{\"scenes\": [" + scenes + "]}");
    }
    // The streaming-assets path is static state of Application, so it would otherwise outlive the
    // fixture and point the next test at this one's folder.
    ~ContentSandboxTest() override { Application::SetStreamingAssetsPath({}); }

    // Creates missing parent folders first, since opening a file does not. The temporary stream
    // closes at the end of the statement, so the bytes are on disk when the call returns; binary
    // mode keeps the PNG and clip bytes unchanged.
    static void Write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Relative to the content root. The video's url is entry 3, so its path leading up and out is
    // in "scenes/probe-3-1.scene.json".
    static std::string ScenePath(std::size_t component, std::size_t path) {
        return "scenes/probe-" + std::to_string(component) + "-" + std::to_string(path) + ".scene.json";
    }
    /// The path the scene names: 0 inside the content, 1 up and out, 2 absolute to a device file.
    std::string PathFor(std::size_t component, std::size_t path) const {
        const Component& c = Components()[component];
        if (path == 0)
            return c.goodPath;
        if (path == 1)
            return std::string("../../outside") + c.extension;
        return (dataFolder / (std::string("outside") + c.extension)).string();
    }

    /// Runs every component with each path and checks what it did.
    void CheckEveryComponent() {
        for (std::size_t c = 0; c < Components().size(); ++c)
            for (std::size_t p = 0; p < 3; ++p) {
                const std::string path = PathFor(c, p);
                SCOPED_TRACE(std::string(Components()[c].name) + " naming " + path);
                // Without this, a message left by an earlier component could satisfy the search
                // for the path.
                log.Clear();
                Outcome outcome = Components()[c].use(host, ScenePath(c, p), path, log);
                if (p == 0) {
                    EXPECT_TRUE(outcome.served) << outcome.said;
                    continue;
                }
                EXPECT_FALSE(outcome.served);
                // Being refused is not enough: the path must appear exactly as the scene or caller
                // gave it, so that an author can find it.
                EXPECT_NE(outcome.said.find(path), std::string::npos) << outcome.said;
            }
        // Nothing outside was written, and what was written is in the streaming-assets folder.
        EXPECT_EQ(TextFile::ReadAllText(dataFolder / "outside.json").value(),
                  R"({"qRCodeDataInfos": [{"ID": "QR-01", "Name": "Armoire"}]})");
        // Proves that the good saves went to the folder set by the test and not into the content's
        // root.
        EXPECT_TRUE(TextFile::Exists(Application::streamingAssetsPath() / "saved.json"));
    }

    fs::path content;
};

TEST_F(ContentSandboxTest, AProjectOnDiskReachesOnlyItsOwnFiles) {
    ProjectManifest project;
    project.root = content;
    // Only one scene is listed. The probe scenes are opened by their paths under the root without
    // being in the list.
    project.scenes = {"scenes/next.scene.json"};
    host.SetProject(project);
    Application::SetStreamingAssetsPath(content / "StreamingAssets");
    CheckEveryComponent();
}

TEST_F(ContentSandboxTest, ABundleDownloadedFromTheLmsReachesOnlyItsEntriesAndTheStreamingAssetsFolder) {
    // The order matters from here on: the bundle is built from the folder and handed to the server
    // before the folder is deleted.
    Result<std::vector<std::byte>> bytes = ContentBundle::Build(content);
    ASSERT_TRUE(bytes) << bytes.error().ToString();
    ASSERT_TRUE(server.SetActivityBundle(demo.activityId, std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
    // The application's own project, with no file of the content in it.
    ProjectManifest app;
    // This root holds nothing but an empty StreamingAssets folder, so a good path that is served
    // can only have come out of the bundle.
    app.root = dataFolder / "app";
    host.SetProject(app);
    Application::SetStreamingAssetsPath(dataFolder / "app/StreamingAssets");
    fs::remove_all(content);  // only the downloaded bundle holds the content now

    // The link already carries a query, so the further parameters are joined with "&". The
    // learner's token goes with the request.
    BundleRequest request(server.ActivityLink(demo.activityId) + "&forcedownload=1&token=" + LearnerToken());
    request.Send();
    ASSERT_TRUE(RunUntil([&] { return request.IsDone(); }));
    std::shared_ptr<ContentBundle> bundle = request.GetBundle();
    ASSERT_TRUE(bundle) << request.Error() << request.OpenError();
    CheckEveryComponent();
    // Unloaded only after the checks, which read their scenes and files from the open bundle.
    bundle->Unload();
}

}  // namespace

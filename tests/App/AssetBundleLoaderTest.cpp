/*
 * Runs the bundle loader against a test LMS server, from the download link to the scene names in
 * the log. The loader fetches the bytes, stores them as "remoteBundle" in the data folder, opens
 * that file and lists its scenes without opening one. The work goes on over several frames, so the
 * tests run the host until an expected log line appears and only then look at files and progress.
 * The failures cover an empty address, a download the server refuses and a stored file that is no
 * bundle.
 */
#include "App/AssetBundleLoader.h"

#include "App/LmsFixture.h"
#include "Platform/Content/ContentBundle.h"
#include "Platform/UI/Slider.h"

#include <fstream>

namespace {

using namespace AppTesting;

class AssetBundleLoaderTest : public LmsFixture {
protected:
    /// The scenario bundle of the demo activity: two scenes, listed second first.
    std::string TwoSceneBundle() {
        std::filesystem::path folder = dataFolder / "source";
        std::filesystem::create_directories(folder);
        // The order here is deliberately not alphabetical, so the test can tell a list in project
        // order from a sorted one.
        std::ofstream(folder / "project.json") << R"({"scenes": ["b.scene.json", "a.scene.json"]})";
        std::ofstream(folder / "a.scene.json") << R"({"nodes": []})";
        std::ofstream(folder / "b.scene.json") << R"({"nodes": []})";
        Result<std::vector<std::byte>> bytes = ContentBundle::Build(folder);
        EXPECT_TRUE(bytes);
        return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    AssetBundleLoader* LoadLoaderScene(const std::string& assetPath) {
        // Progress is bound to the Slider component on the loader's own node, through
        // "/Loader#Slider".
        EXPECT_FALSE(scenes.Load("loader.scene.json",
                                 R"({"name": "Loader", "nodes": [{"name": "Loader", "components": [
                                     {"type": "AssetBundleLoader", "assetPath": )" +
                                     nlohmannQuote(assetPath) + R"(, "progressbar": "/Loader#Slider"},
                                     {"type": "Slider"}]}]})"));
        return host.ActiveScene()->Find("Loader")->GetComponent<AssetBundleLoader>();
    }
    // Only adds the quotation marks and escapes nothing, so the text may hold no quotation mark or
    // backslash.
    static std::string nlohmannQuote(const std::string& text) { return "\"" + text + "\""; }
    std::string DownloadUrl(const std::string& token) {
        // The token is part of the address itself, which is why the failure test checks that no
        // log line repeats it.
        return server.ActivityLink(demo.activityId) + "&forcedownload=1&token=" + token;
    }
};

TEST_F(AssetBundleLoaderTest, DownloadsStoresOpensAndListsTheScenesWithoutOpeningOne) {
    ASSERT_TRUE(server.SetActivityBundle(demo.activityId, TwoSceneBundle()));
    std::string url = DownloadUrl(LearnerToken());
    AssetBundleLoader* loader = LoadLoaderScene(url);
    // a.scene.json comes last in the bundle, so once its line is there the line for b.scene.json
    // must be there as well.
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Scene in bundle: a.scene.json"); })) << log.Text();
    std::vector<std::string> listed;
    for (const std::string& line : log.Messages())
        if (line.starts_with("Scene in bundle: "))
            listed.push_back(line);
    EXPECT_EQ(listed, (std::vector<std::string>{"Scene in bundle: b.scene.json", "Scene in bundle: a.scene.json"}));
    EXPECT_TRUE(log.Contains("Saved to: " + (dataFolder / "remoteBundle").string()));
    EXPECT_TRUE(std::filesystem::exists(dataFolder / "remoteBundle"));
    EXPECT_EQ(host.ActiveScene()->name, "Loader") << "no scene is opened";
    EXPECT_FLOAT_EQ(loader->LoadingProgress, 1.0f);
    // The slider is checked one frame after the loader's own value, to let it take over the final
    // progress.
    host.Frame();
    EXPECT_FLOAT_EQ(host.ActiveScene()->Find("Loader")->GetComponent<Slider>()->value, 1.0f);
}

TEST_F(AssetBundleLoaderTest, EmptyPathStartsNothingAndTheFirstLoaderStaysRegistered) {
    AssetBundleLoader* first = LoadLoaderScene("");
    host.RunFrames(5);
    EXPECT_FALSE(log.Contains("Download failed"));
    EXPECT_FALSE(log.Contains("Read : "));
    // An empty path in the scene is passed over without a download, while an explicit call with
    // one is answered in the log.
    first->LoadAssetBundle("");
    EXPECT_TRUE(log.Contains("No bundle URL to download"));
    Node* other = Node::Create("Second");
    // Adding a second loader must not take the place of the first as the shared instance.
    other->AddComponent<AssetBundleLoader>();
    EXPECT_EQ(AssetBundleLoader::Inst(), first);
}

TEST_F(AssetBundleLoaderTest, FailedDownloadsAndBodiesThatAreNoBundle) {
    AssetBundleLoader* loader = LoadLoaderScene("");
    loader->LoadAssetBundle(DownloadUrl("not-a-token"));
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Download failed: "); }));
    // The LMS answers a bad token with status 200 and a JSON error: a refusal, with its reason.
    EXPECT_TRUE(log.Contains("Download failed: the LMS refused the download: invalidtoken - Invalid token - token not found"))
        << log.Text();
    // This has to be checked before the second download below, which does write the file.
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "remoteBundle")) << "nothing is written";
    EXPECT_FALSE(log.Contains("not-a-token")) << "the failure names no token";

    // The body arrives whole this time, so the failure comes later, when the stored file is
    // opened.
    ASSERT_TRUE(server.SetActivityBundle(demo.activityId, "this is not a zip archive"));
    loader->LoadAssetBundle(DownloadUrl(LearnerToken()));
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Failed to load AssetBundle from saved file."); })) << log.Text();
    EXPECT_TRUE(log.Contains("Read : this is not a zip archive"));
    EXPECT_TRUE(log.Contains("The bundle was refused: ")) << log.Text();
    EXPECT_TRUE(log.Contains("remoteBundle")) << "the refusal names the file";
    EXPECT_TRUE(std::filesystem::exists(dataFolder / "remoteBundle")) << "the file is written, then refused";
}

}  // namespace

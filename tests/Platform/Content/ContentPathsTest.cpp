/*
 * Tests which file names content may read and write. Reads are served from an open bundle, the
 * project folder or the streaming-assets folder, and writes go only into the last. Each test works
 * in a temporary folder that holds a project and, beside it, a folder outside the project, and
 * runs through names that must be refused with an error quoting them.
 */
#include "Platform/Content/ContentPaths.h"

#include "Platform/Content/ContentBundle.h"
#include "Platform/Host/Host.h"
#include "Platform/Services/Application.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class ContentPathsTest : public testing::Test {
protected:
    void SetUp() override {
        temp.Write("project/project.json", R"({"scenes": []})");
        temp.Write("project/textures/wall.png", "project picture");
        temp.Write("project/StreamingAssets/store.json", "store");
        // Lies beside the project; several refused names below try to reach it.
        temp.Write("outside/secret.txt", "secret");
        ProjectManifest manifest;
        manifest.root = temp / "project";
        host.SetProject(manifest);
        Application::SetStreamingAssetsPath(temp / "project/StreamingAssets");
    }
    // The path is kept for the whole process, so it is cleared before the temporary folder goes.
    void TearDown() override { Application::SetStreamingAssetsPath({}); }

    // Declared before the host, so the folder is deleted only after the host is gone.
    TempFolder temp;
    Host host;
};

TEST_F(ContentPathsTest, ReadsComeFromTheProjectTheStreamingAssetsFolderOrAnOpenBundleOnly) {
    Result<ContentFile> project = ContentPaths::ResolveRead("textures/wall.png");
    ASSERT_TRUE(project) << project.error().ToString();
    EXPECT_EQ(project->ReadBytes(1000).value(), "project picture");
    // The project's root has no such file, so the name has to be found in the streaming-assets
    // folder.
    Result<ContentFile> store = ContentPaths::ResolveRead("store.json");
    ASSERT_TRUE(store) << store.error().ToString();
    EXPECT_EQ(store->ReadBytes(1000).value(), "store");
    Result<ContentFile> absolute = ContentPaths::ResolveRead((temp / "project/StreamingAssets/store.json").string());
    ASSERT_TRUE(absolute) << absolute.error().ToString();

    // The link's own path is inside the project, so only following it shows that it leads out. The
    // pipe must be refused by its type: a plain open for reading would block until a writer came.
    fs::create_symlink(temp / "outside/secret.txt", temp / "project/textures/link.png");
    ::mkfifo((temp / "project/textures/pipe.png").c_str(), 0600);
    struct Case {
        std::string name;
        const char* said;
    };
    // The third name begins with the project's path as text, so comparing prefixes without
    // resolving ".." would let it through.
    const Case kRefused[] = {
        {"../outside/secret.txt", "is not a path inside the project's folder"},
        {(temp / "outside/secret.txt").string(), "is not a path inside the project's folder or the streaming-assets"},
        {(temp / "project/../outside/secret.txt").string(), "is not a path inside the project's folder"},
        {"/etc/passwd", "is not a path inside the project's folder"},
        {"textures/link.png", "leads out of the project's folder"},
        {"textures/pipe.png", "is not a regular file"},
        {"textures\\wall.png", "is not a path inside the project"},
        {"", "is not a path inside the project's folder"},
    };
    for (const Case& c : kRefused) {
        Result<ContentFile> read = ContentPaths::ResolveRead(c.name);
        ASSERT_FALSE(read) << c.name;
        // The name is quoted as it was given, so the empty name must appear as "".
        EXPECT_NE(read.error().ToString().find("\"" + c.name + "\""), std::string::npos) << read.error().ToString();
        EXPECT_NE(read.error().ToString().find(c.said), std::string::npos) << read.error().ToString();
    }
    Result<ContentFile> missing = ContentPaths::ResolveRead("textures/none.png");
    ASSERT_FALSE(missing);
    // A name that is allowed but has no file gets a code of its own, so callers can tell it apart.
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
}

TEST_F(ContentPathsTest, AnOpenBundleServesItsEntriesBeforeTheProjectFolder) {
    temp.Write("source/project.json", R"({"scenes": []})");
    temp.Write("source/textures/wall.png", "bundle picture");
    Result<std::vector<std::byte>> bytes = ContentBundle::Build(temp / "source");
    ASSERT_TRUE(bytes);
    // Opening the bundle is enough to make its entries readable by name, so it is unloaded at the
    // end of the test. "remote" becomes the prefix of the displayed path.
    Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::OpenBytes(*bytes, "remote");
    ASSERT_TRUE(bundle);
    // Both the bundle and the project have this name with different content, and the bundle must
    // win.
    Result<ContentFile> read = ContentPaths::ResolveRead("textures/wall.png");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->InBundle());
    EXPECT_EQ(read->displayPath, "remote:textures/wall.png");
    EXPECT_EQ(read->ReadBytes(1000).value(), "bundle picture");
    // "bundle picture" has 14 bytes. A limit below that gives an error, not the first 5 bytes.
    Result<std::string> capped = read->ReadBytes(5);
    ASSERT_FALSE(capped);
    EXPECT_NE(capped.error().ToString().find("14 bytes, more than the limit of 5"), std::string::npos)
        << capped.error().ToString();
    (*bundle)->Unload();
}

TEST_F(ContentPathsTest, WritesGoOnlyIntoTheStreamingAssetsFolder) {
    Result<fs::path> inside = ContentPaths::ResolveWrite("store.json");
    ASSERT_TRUE(inside) << inside.error().ToString();
    // The result has its links resolved, so the expected folder is made canonical too; the
    // temporary folder may itself be reached through a link.
    EXPECT_EQ(*inside, fs::canonical(temp / "project/StreamingAssets") / "store.json");
    // A file that does not exist yet may be named, as long as its folder exists;
    // no-folder/new.json below is refused.
    EXPECT_TRUE(ContentPaths::ResolveWrite((temp / "project/StreamingAssets/new.json").string()));

    // By its text, a name under this link stays inside the folder, but its target does not.
    fs::create_directory_symlink(temp / "outside", temp / "project/StreamingAssets/away");
    const std::string kRefused[] = {
        "../textures/wall.png",                         // the project is read-only to content
        (temp / "project/textures/wall.png").string(),  // so it is by an absolute path
        (temp / "outside/new.txt").string(),
        "/tmp/anything",
        "away/new.txt",  // a link out
        "no-folder/new.json",
        "",
    };
    for (const std::string& name : kRefused) {
        Result<fs::path> write = ContentPaths::ResolveWrite(name);
        ASSERT_FALSE(write) << name;
        EXPECT_NE(write.error().ToString().find("\"" + name + "\""), std::string::npos) << write.error().ToString();
    }
    // Without a streaming-assets folder, the name accepted above is refused; writing does not fall
    // back to the project.
    Application::SetStreamingAssetsPath({});
    EXPECT_FALSE(ContentPaths::ResolveWrite("store.json"));
}

}  // namespace

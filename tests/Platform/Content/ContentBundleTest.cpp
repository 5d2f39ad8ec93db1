#include "Platform/Content/ContentBundle.h"

#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

namespace fs = std::filesystem;

class ContentBundleTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("vontra-bundle-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "scenes");
        Write("project.json", R"({"name": "Training", "scenes": ["scenes/second.scene.json", "scenes/first.scene.json"]})");
        Write("scenes/first.scene.json", R"({"name": "First", "nodes": [{"name": "A"}]})");
        Write("scenes/second.scene.json", R"({"name": "Second", "nodes": [{"name": "B"}]})");
        Write("textures/readme.txt", "an asset");
    }
    void TearDown() override { fs::remove_all(folder); }

    void Write(const std::string& entry, std::string_view text) {
        fs::create_directories((folder / entry).parent_path());
        std::ofstream(folder / entry, std::ios::binary) << text;
    }

    /// A zip archive made directly, with whatever entry names it is given.
    static std::vector<std::byte> RawZip(const std::vector<std::pair<std::string, std::string>>& entries) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
        zip_source_keep(target);
        for (const auto& [name, text] : entries) {
            void* copy = std::malloc(text.size() + 1);
            std::memcpy(copy, text.data(), text.size());
            zip_file_add(archive, name.c_str(), zip_source_buffer(archive, copy, text.size(), 1), 0);
        }
        zip_close(archive);
        zip_stat_t stat;
        zip_source_stat(target, &stat);
        std::vector<std::byte> bytes(static_cast<std::size_t>(stat.size));
        zip_source_open(target);
        zip_source_read(target, bytes.data(), stat.size);
        zip_source_close(target);
        zip_source_free(target);
        zip_error_fini(&error);
        return bytes;
    }

    fs::path folder;
};

TEST_F(ContentBundleTest, BuiltBundleListsItsScenesInManifestOrderAndTheirScenesLoad) {
    Result<std::vector<std::byte>> bytes = ContentBundle::Build(folder);
    ASSERT_TRUE(bytes) << bytes.error().ToString();
    Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::OpenBytes(*bytes, "training.bundle");
    ASSERT_TRUE(bundle) << bundle.error().ToString();
    EXPECT_EQ((*bundle)->GetAllScenePaths(),
              (std::vector<std::string>{"scenes/second.scene.json", "scenes/first.scene.json"}));
    EXPECT_EQ((*bundle)->ReadText("textures/readme.txt"), "an asset");

    Host host;
    ASSERT_FALSE(host.LoadSceneNow((*bundle)->GetAllScenePaths().front()));
    EXPECT_EQ(host.ActiveScene()->name, "Second");
    ASSERT_FALSE(host.LoadSceneNow("first"));  // by name
    EXPECT_EQ(host.ActiveScene()->name, "First");

    (*bundle)->Unload();
    EXPECT_TRUE(host.LoadSceneNow("scenes/second.scene.json")) << "an unloaded bundle's scenes are gone";
}

TEST_F(ContentBundleTest, OpensFromAFile) {
    Result<std::vector<std::byte>> bytes = ContentBundle::Build(folder);
    ASSERT_TRUE(bytes);
    fs::path file = folder / "remoteBundle";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                 static_cast<std::streamsize>(bytes->size()));
    Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::OpenFile(file);
    ASSERT_TRUE(bundle) << bundle.error().ToString();
    EXPECT_EQ((*bundle)->GetAllScenePaths().size(), 2u);
}

struct Refusal {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* message;
};

TEST_F(ContentBundleTest, RefusesArchivesThatEscapeOrAreNoBundle) {
    const std::string manifest = R"({"scenes": ["a.scene.json"]})";
    const std::string scene = R"({"nodes": []})";
    const Refusal kRefusals[] = {
        {"parent folder", {{"project.json", manifest}, {"a.scene.json", scene}, {"../evil.txt", "x"}}, "would leave the bundle"},
        {"nested parent", {{"project.json", manifest}, {"a.scene.json", scene}, {"assets/../../evil", "x"}}, "would leave the bundle"},
        {"absolute path", {{"project.json", manifest}, {"a.scene.json", scene}, {"/etc/evil", "x"}}, "would leave the bundle"},
        {"drive letter", {{"project.json", manifest}, {"a.scene.json", scene}, {"C:evil", "x"}}, "would leave the bundle"},
        {"no manifest", {{"a.scene.json", scene}}, "holds no project.json"},
        {"missing scene", {{"project.json", manifest}}, "doesn't hold it"},
        {"bad manifest", {{"project.json", "{"}, {"a.scene.json", scene}}, "not valid JSON"},
    };
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.what);
        Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::OpenBytes(RawZip(refusal.entries), "bad");
        ASSERT_FALSE(bundle);
        EXPECT_NE(bundle.error().message.find(refusal.message), std::string::npos) << bundle.error().ToString();
    }
    std::string html = "<html>404 Not Found</html>";
    Result<std::shared_ptr<ContentBundle>> notZip =
        ContentBundle::OpenBytes(std::as_bytes(std::span(html.data(), html.size())), "page");
    ASSERT_FALSE(notZip);
    EXPECT_NE(notZip.error().message.find("not a zip archive"), std::string::npos);
    EXPECT_FALSE(ContentBundle::OpenBytes({}, "empty"));
}

TEST(SafeEntryNameTest, Table) {
    const std::pair<std::string_view, bool> kNames[] = {
        {"scenes/a.json", true}, {"a..b/c", true},  {"..", false},   {"a/../b", false},
        {"/abs", false},         {"a\\b", false},   {"", false},     {"c:/x", false},
    };
    for (const auto& [name, safe] : kNames)
        EXPECT_EQ(IsSafeEntryName(name), safe) << name;
}

}  // namespace

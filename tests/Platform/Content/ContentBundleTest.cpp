/*
 * Packs a content folder into a zip bundle, opens it again and loads scenes from it, then feeds
 * the opener archives that it has to refuse. Good bundles come from a temporary folder with a
 * manifest, while bad ones are assembled entry by entry, so that names, sizes and checksums can be
 * wrong on purpose. A refusal is an error result whose message tells the reason and, where one
 * entry is at fault, its name. The last tests open oversized archives in child processes, where
 * the peak memory can be measured and capped.
 */
#include "Platform/Content/ContentBundle.h"

#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Services/Application.h"
#include "Support/ChildProcess.h"
#include "Support/ZipBuilder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>

namespace {

namespace fs = std::filesystem;

class ContentBundleTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folder.
        folder = fs::temp_directory_path() / ("vontra-bundle-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted earlier run may have left under the same name, since such files
        // would end up in the built bundle.
        fs::remove_all(folder);
        fs::create_directories(folder / "scenes");
        // The manifest names the second scene before the first, so a list sorted by file name
        // would not pass for one in manifest order.
        Write("project.json", R"({"name": "Training", "scenes": ["scenes/second.scene.json", "scenes/first.scene.json"]})");
        Write("scenes/first.scene.json", R"({"name": "First", "nodes": [{"name": "A"}]})");
        Write("scenes/second.scene.json", R"({"name": "Second", "nodes": [{"name": "B"}]})");
        Write("textures/readme.txt", "an asset");
    }
    void TearDown() override { fs::remove_all(folder); }

    void Write(const std::string& entry, std::string_view text) {
        // The entry may lie in a subfolder that doesn't exist yet, and opening the stream would
        // not create it.
        fs::create_directories((folder / entry).parent_path());
        std::ofstream(folder / entry, std::ios::binary) << text;
    }

    /// A zip archive made directly, with whatever entry names it is given.
    static std::vector<std::byte> RawZip(const std::vector<std::pair<std::string, std::string>>& entries) {
        zip_error_t error;
        zip_error_init(&error);
        // With no data given, the source starts as an empty memory buffer that libzip grows while
        // it writes the archive.
        zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
        // The archive takes over one reference to the source and drops it when it is closed. This
        // extra one keeps the buffer alive, so that the finished bytes can be read below.
        zip_source_keep(target);
        for (const auto& [name, text] : entries) {
            // The last argument of zip_source_buffer hands the copy to libzip, which releases it
            // with free, so it has to come from malloc. The bytes must also outlive this loop, as
            // they are read only when the archive is closed. The extra byte avoids a request for
            // zero bytes.
            void* copy = std::malloc(text.size() + 1);
            std::memcpy(copy, text.data(), text.size());
            zip_file_add(archive, name.c_str(), zip_source_buffer(archive, copy, text.size(), 1), 0);
        }
        // Closing is what writes the archive into the buffer, so its size can be asked for only
        // afterwards.
        zip_close(archive);
        zip_stat_t stat;
        zip_source_stat(target, &stat);
        std::vector<std::byte> bytes(static_cast<std::size_t>(stat.size));
        zip_source_open(target);
        zip_source_read(target, bytes.data(), stat.size);
        zip_source_close(target);
        // Gives back the reference kept above, and the buffer goes with it.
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
    // The manifest doesn't mention this file: what lies in the folder is packed, not just the
    // scenes.
    EXPECT_EQ((*bundle)->ReadText("textures/readme.txt"), "an asset");

    // The host is never handed the bundle. Opening it is enough for its scenes to be found by path
    // or by name, and that ends with Unload.
    Host host;
    // LoadSceneNow returns an error on failure, so a false result means that the scene was loaded.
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
    // The bundle file goes into the source folder, but only after the build, so it isn't packed
    // into itself, and TearDown removes it with the rest.
    fs::path file = folder / "remoteBundle";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                 static_cast<std::streamsize>(bytes->size()));
    Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::OpenFile(file);
    ASSERT_TRUE(bundle) << bundle.error().ToString();
    EXPECT_EQ((*bundle)->GetAllScenePaths().size(), 2u);
}

// One archive that must not open: a label for the failure output, the entries as name and content,
// and a piece of the expected message.
struct Refusal {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* message;
};

TEST_F(ContentBundleTest, RefusesArchivesThatEscapeOrAreNoBundle) {
    const std::string manifest = R"({"scenes": ["a.scene.json"]})";
    const std::string scene = R"({"nodes": []})";
    // The first four archives hold a valid manifest and scene, so the extra entry alone is the
    // reason for the refusal. The path assets/../../evil goes down one folder and up two, which
    // ends one level above the bundle.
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
    // A web page in place of the archive, as a server may answer when the file isn't there.
    std::string html = "<html>404 Not Found</html>";
    Result<std::shared_ptr<ContentBundle>> notZip =
        ContentBundle::OpenBytes(std::as_bytes(std::span(html.data(), html.size())), "page");
    ASSERT_FALSE(notZip);
    EXPECT_NE(notZip.error().message.find("not a zip archive"), std::string::npos);
    EXPECT_FALSE(ContentBundle::OpenBytes({}, "empty"));
}

TEST(SafeEntryNameTest, Table) {
    // Two dots are refused only as a whole part of the path: a..b/c is a plain name, while a/../b
    // is refused even though it would end up inside the bundle. A backslash and a drive letter
    // count as unsafe on any system.
    const std::pair<std::string_view, bool> kNames[] = {
        {"scenes/a.json", true}, {"a..b/c", true},  {"..", false},   {"a/../b", false},
        {"/abs", false},         {"a\\b", false},   {"", false},     {"c:/x", false},
    };
    for (const auto& [name, safe] : kNames)
        EXPECT_EQ(IsSafeEntryName(name), safe) << name;
}

// ---------------------------------------------------------------------------------------------
// Limits: archives that lie about their sizes, bombs, damaged data

using ZipTesting::Declaring;
using ZipTesting::MinimalBundle;

TEST(ContentBundleLimitsTest, TheHandMadeArchiveOpensWhenItTellsTheTruth) {
    // The control for the refusals below: the same helpers, with true sizes and checksums, give an
    // archive that opens. A refusal there is thus due to the altered field and not to the way the
    // archive is made.
    auto entries = MinimalBundle({ZipTesting::ZerosEntry("zeros.bin", 3'000'000), ZipTesting::StoredEntry("b.txt", "b")});
    Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::OpenBytes(ZipTesting::BuildZip(entries), "made");
    ASSERT_TRUE(bundle) << bundle.error().ToString();
    EXPECT_EQ((*bundle)->ReadText("zeros.bin"), std::string(3'000'000, '\0'));
    EXPECT_EQ((*bundle)->ReadText("b.txt"), "b");
    (*bundle)->Unload();
}

struct LimitCase {
    const char* what;
    // A function instead of the entries themselves, so that a case makes its large data only when
    // its turn comes.
    std::function<std::vector<ZipTesting::ZipEntry>()> entries;
    BundleLimits limits;
    const char* entry;    // the entry the refusal names
    const char* reason;
};

TEST(ContentBundleLimitsTest, RefusesSizesPastTheLimitsLiesAndDamageNamingTheEntry) {
    // The 64-bit type matters: 16 * 1024 * kMiB is 17179869184, far more than 32 bits can hold.
    constexpr std::uint64_t kMiB = 1024 * 1024;
    const BundleLimits defaults;
    const LimitCase kCases[] = {
        {"1 GiB of zeros in about 1 MB", [] { return MinimalBundle({ZipTesting::ZerosEntry("bomb.bin", 1024 * kMiB)}); },
         defaults, "bomb.bin", "declares 1073741824 bytes"},
        {"a few bytes declaring 4 GB",
         [] { return MinimalBundle({Declaring(ZipTesting::StoredEntry("big.bin", "abc"), 4'000'000'000ull)}); },
         defaults, "big.bin", "declares 4000000000 bytes"},
        {"a zip64 entry declaring 16 GiB",
         [] { return MinimalBundle({Declaring(ZipTesting::StoredEntry("huge.bin", "abc"), 16 * 1024 * kMiB)}); },
         defaults, "huge.bin", "declares 17179869184 bytes"},
        {"entries past the total together",
         [] {
             // The first two entries come to 6 MiB and fit into the limit of 8 MiB. The third
             // would bring the sum to 9 MiB, so it is the one the message names, though it is no
             // larger than the others.
             return MinimalBundle({ZipTesting::ZerosEntry("1.bin", 3 * kMiB), ZipTesting::ZerosEntry("2.bin", 3 * kMiB),
                                  ZipTesting::ZerosEntry("3.bin", 3 * kMiB)});
         },
         BundleLimits{.maxBytes = 8 * kMiB}, "3.bin", "past the 8388608 bytes"},
        {"64 MiB of zeros declaring 1000 bytes",
         [] { return MinimalBundle({Declaring(ZipTesting::ZerosEntry("liar.bin", 64 * kMiB), 1000)}); }, defaults,
         "liar.bin", "is damaged"},
        {"fewer bytes than declared",
         [] { return MinimalBundle({Declaring(ZipTesting::StoredEntry("short.bin", "abc"), 10)}); }, defaults,
         "short.bin", "is damaged"},
        {"a corrupted CRC",
         [] {
             ZipTesting::ZipEntry entry = ZipTesting::StoredEntry("crc.bin", "some data");
             // Flips one bit of the stored checksum and leaves the data whole, so only the
             // comparison of the two can notice it.
             entry.crc ^= 1;
             return MinimalBundle({entry});
         },
         defaults, "crc.bin", "doesn't match its CRC"},
        {"corrupted deflated data",
         [] {
             ZipTesting::ZipEntry entry = ZipTesting::ZerosEntry("flipped.bin", 2 * kMiB);
             // XOR with a value other than zero is sure to change the byte. It sits in the middle
             // of the data, so the start still unpacks and the damage shows up on the way.
             entry.data[entry.data.size() / 2] ^= 0x5A;
             return MinimalBundle({entry});
         },
         defaults, "flipped.bin", "is damaged"},
        {"too many entries",
         [] { return MinimalBundle({ZipTesting::StoredEntry("x", "x")}); }, BundleLimits{.maxEntries = 2}, "",
         "3 entries, more than the 2"},
    };
    for (const LimitCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Result<std::shared_ptr<ContentBundle>> bundle =
            ContentBundle::OpenBytes(ZipTesting::BuildZip(c.entries()), "probe", c.limits);
        ASSERT_FALSE(bundle);
        // A case without an entry name is about the archive as a whole, like the one with 3
        // entries where 2 are allowed, so no quoted name is looked for.
        if (*c.entry) {
            EXPECT_NE(bundle.error().message.find("\"" + std::string(c.entry) + "\""), std::string::npos)
                << bundle.error().message;
        }
        EXPECT_NE(bundle.error().message.find(c.reason), std::string::npos) << bundle.error().message;
        // The second argument of OpenBytes comes back as the place of the error, which tells the
        // user which bundle was refused.
        EXPECT_EQ(bundle.error().where, "probe");
    }
}

TEST(ContentBundleLimitsTest, DuplicateNamesAreRefusedAsSuch) {
    auto entries = MinimalBundle({ZipTesting::StoredEntry("twice.txt", "1"), ZipTesting::StoredEntry("twice.txt", "2")});
    Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::OpenBytes(ZipTesting::BuildZip(entries), "dup");
    ASSERT_FALSE(bundle);
    EXPECT_NE(bundle.error().message.find("same name"), std::string::npos) << bundle.error().message;
    // The message has to be the bundle's own and not libzip's wording for a name that is already
    // taken.
    EXPECT_EQ(bundle.error().message.find("File already exists"), std::string::npos);
}

TEST(ContentBundleLimitsTest, TheLimitIsAHostSetting) {
    Application::SetSetting("bundle.maxBytes", "4096");
    EXPECT_EQ(BundleLimits::FromSettings().maxBytes, 4096u);
    auto entries = MinimalBundle({ZipTesting::ZerosEntry("5k.bin", 5000)});
    // No limits are passed here, so the ones from the settings apply: 5000 bytes of zeros are more
    // than 4096.
    Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::OpenBytes(ZipTesting::BuildZip(entries), "set");
    // The setting belongs to the whole process. It is taken back before the assertion that could
    // leave the test, or later tests would run with the small limit.
    Application::SetSetting("bundle.maxBytes", "");
    ASSERT_FALSE(bundle);
    EXPECT_NE(bundle.error().message.find("past the 4096 bytes"), std::string::npos) << bundle.error().message;
    EXPECT_EQ(BundleLimits::FromSettings().maxBytes, BundleLimits{}.maxBytes);
}

TEST(ContentBundleLimitsTest, BombsAndLiesAreRefusedWithinBoundedMemory) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    // Made before the fork: the children only read them.
    const std::vector<std::byte> kBombs[] = {
        ZipTesting::BuildZip(MinimalBundle({ZipTesting::ZerosEntry("bomb.bin", 1024 * kMiB)})),
        ZipTesting::BuildZip(MinimalBundle({Declaring(ZipTesting::ZerosEntry("liar.bin", 1024 * kMiB), 100)})),
        ZipTesting::BuildZip(MinimalBundle({Declaring(ZipTesting::StoredEntry("huge.bin", "abc"), 16 * 1024 * kMiB)})),
    };
    // A child that does no work shows how much memory the process holds from the start, the
    // archives above included. The other children are measured against this figure.
    ProcessTesting::ChildOutcome baseline = ProcessTesting::RunInChild([] { return true; }, 2048 * kMiB);
    ASSERT_TRUE(baseline.exited);
    for (const std::vector<std::byte>& bomb : kBombs) {
        // The cap leaves 512 MiB above the baseline, less than the 1 GiB the zeros unpack to, so a
        // child that unpacked them whole in memory would fail. The function returns true when the
        // bundle is refused, which arrives here as status 0.
        ProcessTesting::ChildOutcome outcome = ProcessTesting::RunInChild(
            [&bomb] { return !ContentBundle::OpenBytes(bomb, "bomb").ok(); }, baseline.peakBytes + 512 * kMiB);
        ASSERT_TRUE(outcome.exited) << "the child ran out of memory or crashed";
        EXPECT_EQ(outcome.status, 0) << "the bundle was not refused";
        // Much tighter than the cap: the refusal has to come before any large part of the data is
        // held in memory.
        EXPECT_LT(outcome.peakBytes, baseline.peakBytes + 64 * kMiB);
    }
}

}  // namespace

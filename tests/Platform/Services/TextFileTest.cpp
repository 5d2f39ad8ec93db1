/*
 * Checks writing, replacing and reading text files in a temporary folder. Writes return an Error
 * that is true on failure, so ASSERT_FALSE around a write means it succeeded, while a Result is
 * true when it holds a value. The raw bytes are read through the folder helper to show what
 * TextFile adds or strips. The streaming assets settings of Application can make one folder refuse
 * writes.
 */
#include "Platform/Services/TextFile.h"

#include "Platform/Services/Application.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class TextFileTest : public testing::Test {
protected:
    // These settings are static and outlive the fixture; left in place, they would make later
    // tests refuse writes under a folder that no longer belongs to them.
    ~TextFileTest() override {
        Application::SetStreamingAssetsPath({});
        Application::SetStreamingAssetsReadOnly(false);
    }

    /// Names of the files in the folder, so a leftover temporary file shows.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
};

TEST_F(TextFileTest, WritesUtf8WithAByteOrderMarkAndReadsItBackWithout) {
    const std::string text = "{\"Name\": \"Salle d'équipement\"}";
    ASSERT_FALSE(TextFile::WriteAllText(folder / "state.json", text));
    // The mark is the three bytes EF BB BF. ReadAllText drops it again, which is why the
    // comparison below is with the bare text.
    EXPECT_EQ(folder.Read("state.json"), "\xEF\xBB\xBF" + text);
    Result<std::string> read = TextFile::ReadAllText(folder / "state.json");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, text);
    EXPECT_EQ(Files(), (std::vector<std::string>{"state.json"}));

    ASSERT_FALSE(TextFile::WriteAllText(folder / "plain.txt", "plain", false));
    EXPECT_EQ(folder.Read("plain.txt"), "plain");
    EXPECT_EQ(*TextFile::ReadAllText(folder / "plain.txt"), "plain");
}

TEST_F(TextFileTest, ReplacesAWholeFileAndKeepsItsPermissions) {
    // The old content is much longer than the new one, so a write that failed to truncate or
    // replace the file would leave a tail of x behind "short".
    folder.Write("state.json", std::string(10000, 'x'));
    std::filesystem::permissions(folder / "state.json", std::filesystem::perms(0640));
    ASSERT_FALSE(TextFile::WriteAllText(folder / "state.json", "short"));
    EXPECT_EQ(*TextFile::ReadAllText(folder / "state.json"), "short");
    EXPECT_EQ(std::filesystem::status(folder / "state.json").permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(Files(), (std::vector<std::string>{"state.json"}));
}

TEST_F(TextFileTest, FailuresNameTheFileAndTheSystemsReason) {
    // The parent folder does not exist and is not created by the write, so the system's reason
    // comes back with the full path.
    Error write = TextFile::WriteAllText(folder / "missing" / "state.json", "text");
    ASSERT_TRUE(write);
    EXPECT_EQ(write.where, (folder / "missing" / "state.json").string());
    EXPECT_EQ(write.message, "No such file or directory");

    Result<std::string> read = TextFile::ReadAllText(folder / "absent.json");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().ToString(), (folder / "absent.json").string() + ": No such file or directory");
    EXPECT_FALSE(TextFile::Exists(folder / "absent.json"));
    EXPECT_FALSE(TextFile::Exists(folder.path()));  // a folder is no text file
}

TEST_F(TextFileTest, AReadOnlyStreamingAssetsFolderRefusesWritesAndKeepsItsFiles) {
    folder.Write("StreamingAssets/state.json", "before");
    // The path is given with a trailing slash, and the files below it must still be recognised as
    // inside.
    Application::SetStreamingAssetsPath(folder / "StreamingAssets/");
    Application::SetStreamingAssetsReadOnly(true);

    Error error = TextFile::WriteAllText(folder / "StreamingAssets" / "state.json", "after");
    ASSERT_TRUE(error);
    EXPECT_EQ(error.message, "Read-only file system");
    EXPECT_EQ(folder.Read("StreamingAssets/state.json"), "before");
    // Also through a path that only leads back into the folder.
    EXPECT_TRUE(TextFile::WriteAllText(folder / "other" / ".." / "StreamingAssets" / "new.json", "x"));
    EXPECT_FALSE(TextFile::Exists(folder / "StreamingAssets" / "new.json"));
    // Beside it, and inside it once the host allows writing, files are written.
    EXPECT_FALSE(TextFile::WriteAllText(folder / "StreamingAssetsCopy.json", "x"));
    // Turning the flag off is enough; the folder path stays set and the same file becomes writable
    // again.
    Application::SetStreamingAssetsReadOnly(false);
    EXPECT_FALSE(TextFile::WriteAllText(folder / "StreamingAssets" / "state.json", "after"));
    EXPECT_EQ(*TextFile::ReadAllText(folder / "StreamingAssets" / "state.json"), "after");
}

}  // namespace

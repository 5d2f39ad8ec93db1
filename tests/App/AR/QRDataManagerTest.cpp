/*
 * Exercises the manager that keeps the QR entries in memory and in a JSON file, by loading small
 * scenes over a temporary project folder and comparing list, rows, log and file contents. Loading
 * fills the list and the rows; registering appends to the list and then writes the whole file. The
 * manager also remembers whether its last load could read the file, and refuses to save over one
 * it couldn't read until a later load succeeds. Limits and path checks are tested through the same
 * calls, so a refusal shows as a false result or an empty list, plus a log line.
 */
#include "App/AR/QRDataManager.h"

#include "QRConfigurationFixture.h"

#include <gtest/gtest.h>

namespace {

using QRDataManagerTest = QRConfigurationFixture;

TEST_F(QRDataManagerTest, LoadsTheFileAtCreationAndShowsOneRowPerEntry) {
    folder.Write(kFile, kTwoEntries);
    Load();
    EXPECT_EQ(QRDataManager::Inst(), manager);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"QR-01", "QR-02"}));
    const QRCodeDataInfo& first = manager->qRCodeConfigurationState.qRCodeDataInfos[0];
    EXPECT_EQ(first.BoxCollider, Data::Box({1, 2, 3}, {0.5f, 0.5f, 0.5f}));
    // The second entry in the file has no "BoxCollider", which is not an error: nothing is logged
    // for it below.
    EXPECT_EQ(manager->qRCodeConfigurationState.qRCodeDataInfos[1].BoxCollider, Data::Box());  // missing: default
    EXPECT_EQ(Rows(), (std::vector<std::string>{"QR-01 Armoire", "QR-02 Pompe"}));
    EXPECT_TRUE(log.Lines().empty()) << log.Text();
}

// A missing file differs from an unreadable one: nothing is logged, and loading doesn't create the
// file.
TEST_F(QRDataManagerTest, WithoutAFileTheListStartsEmpty) {
    Load();
    EXPECT_TRUE(Ids().empty());
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(log.Lines().empty()) << log.Text();
    EXPECT_FALSE(TextFile::Exists(FilePath()));
}

TEST_F(QRDataManagerTest, ARegisteredEntryIsAppendedAndTheFileWrittenWholeWithAByteOrderMark) {
    folder.Write(kFile, kTwoEntries);
    Load();
    ASSERT_TRUE(manager->RegisterNewQRCodeDataInfoInState(QRCodeDataInfo("QR-03", "Tableau", Data::Box({0, 1, 0}, {2, 2, 2}))));
    const std::string written = folder.Read(kFile);
    ASSERT_TRUE(written.starts_with("\xEF\xBB\xBF")) << written;
    QRCodeConfigurationState read;
    // The three bytes of the byte-order mark are cut off before parsing, as folder.Read gives the
    // file's raw contents.
    ASSERT_EQ(JsonRecord::ReadText(written.substr(3), read).message, "");
    EXPECT_EQ(read.qRCodeDataInfos, manager->qRCodeConfigurationState.qRCodeDataInfos);
    EXPECT_EQ(read.qRCodeDataInfos.size(), 3u);
    EXPECT_EQ(written.find("Colour"), std::string::npos);  // what the records don't declare is not kept
    // Counts the entries in the folder: the configuration file must be the only one, so a save may
    // leave no temporary or backup file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "StreamingAssets"), {}), 1);

    // Registering changes only the list and the file; the rows follow on Reload.
    manager->Reload();
    host.Frame();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"QR-01 Armoire", "QR-02 Pompe", "QR-03 Tableau"}));
}

TEST_F(QRDataManagerTest, AFileThatCantBeWrittenIsLoggedWithItsPathAndTheReasonAndTheEntryStays) {
    folder.Write(kFile, kTwoEntries);
    Load();
    Application::SetStreamingAssetsReadOnly(true);
    EXPECT_FALSE(manager->RegisterNewQRCodeDataInfoInState(QRCodeDataInfo("QR-03", "Tableau", Data::Box())));
    EXPECT_TRUE(log.Contains("The QR configuration couldn't be written: " + FilePath() + ": Read-only file system"))
        << log.Text();
    // The entry is appended before the write is tried and isn't taken back when that fails, so
    // list and file differ from here on.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"QR-01", "QR-02", "QR-03"}));
    EXPECT_EQ(folder.Read(kFile), kTwoEntries);
}

TEST_F(QRDataManagerTest, AFileThatIsNotJsonIsReportedWithItsLineAndNeverReplacedByASave) {
    // The stray comma sits after "QR-02" on the third line, the line number the log message has to
    // give.
    const std::string broken = "{\"qRCodeDataInfos\": [\n  {\"ID\": \"QR-01\", \"Name\": \"Armoire\"},\n  {\"ID\": \"QR-02\",}\n]}";
    folder.Write(kFile, broken);
    Load();
    EXPECT_TRUE(Ids().empty());
    EXPECT_TRUE(Rows().empty());
    ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_EQ(log.Lines()[0].type, LogType::Error);
    EXPECT_NE(log.Lines()[0].message.find(FilePath() + " is not valid JSON (parse error at line 3"), std::string::npos)
        << log.Text();
    // Lets some frames pass to show that running the scene doesn't write the file by itself.
    host.RunFrames(3);
    EXPECT_EQ(folder.Read(kFile), broken);

    // The one new entry would replace the two the file holds: the save is refused, naming the file.
    EXPECT_FALSE(manager->RegisterNewQRCodeDataInfoInState(QRCodeDataInfo("QR-09", "Neuf", Data::Box())));
    EXPECT_TRUE(log.Contains("The QR configuration isn't saved: " + FilePath() + " couldn't be read when it was loaded"))
        << log.Text();
    // A direct save is refused just as the one made by registering is, so the check isn't tied to
    // adding an entry.
    EXPECT_FALSE(manager->SaveFileRelativeToStreamingAsset());
    EXPECT_EQ(folder.Read(kFile), broken);

    // Once the file is mended and read, saving works again.
    folder.Write(kFile, kTwoEntries);
    // Loading replaces the list, which drops the QR-09 left by the refused save. If it stayed,
    // registering QR-09 again would meet a duplicate identifier.
    manager->LoadFileRelativeToStreamingAsset();
    ASSERT_TRUE(manager->RegisterNewQRCodeDataInfoInState(QRCodeDataInfo("QR-09", "Neuf", Data::Box())));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"QR-01", "QR-02", "QR-09"}));
}

// Both limits are inclusive. Two entries load with a limit of 2 and are refused with 1; a file of
// n bytes loads with a limit of n and is refused with n - 1.
TEST_F(QRDataManagerTest, AFilePastTheStoreLimitsCountsAsUnreadable) {
    struct Case {
        const char* what;
        std::string setting, value;
        const char* said;
        bool loads;
    };
    // The byte count is taken from the text itself, byte-order mark included, so the cases stay
    // right if the sample entries change.
    const Case kCases[] = {
        {"two entries, at the entry limit", "qrstore.maxEntries", "2", "", true},
        {"two entries, one over the entry limit", "qrstore.maxEntries", "1", "holds 2 entries, more than the limit of 1 (qrstore.maxEntries)", false},
        {"a file just within the byte limit", "qrstore.maxBytes", std::to_string(std::string(kTwoEntries).size()), "", true},
        {"a file one byte over the byte limit", "qrstore.maxBytes", std::to_string(std::string(kTwoEntries).size() - 1),
         "more than the limit of", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        folder.Write(kFile, kTwoEntries);
        // The limit must be set before Load, because the file is read while the scene is created.
        Application::SetSetting(c.setting, c.value);
        log.Clear();
        Load();
        Application::SetSetting(c.setting, "");
        EXPECT_EQ(Ids().size(), c.loads ? 2u : 0u);
        // After a refused load the list is empty, and saving it would wipe the two entries, so the
        // save has to fail exactly where the load did.
        EXPECT_EQ(manager->SaveFileRelativeToStreamingAsset(), c.loads) << log.Text();
        if (!c.loads) {
            EXPECT_TRUE(log.Contains(c.said)) << log.Text();
            EXPECT_EQ(folder.Read(kFile), kTwoEntries);
        }
    }
}

TEST_F(QRDataManagerTest, SceneCallsReadAndWriteOnlyInsideTheirFolders) {
    folder.Write(kFile, kTwoEntries);
    folder.Write("outside.json", kTwoEntries);
    Load();
    const std::string outside = (folder / "outside.json").string();
    // Two of these are absolute paths and two climb out with "..". "../outside.json" and
    // "../resources/ItemQR.json" stay inside the project's folder and are still refused: writing
    // is limited to the streaming-assets folder.
    const std::string kWrites[] = {outside, "../outside.json", "/tmp/qr-anywhere.json", "../resources/ItemQR.json"};
    for (const std::string& path : kWrites) {
        log.Clear();
        EXPECT_FALSE(manager->SaveFile(path)) << path;
        EXPECT_TRUE(log.Contains("\"" + path + "\"")) << log.Text();
    }
    EXPECT_EQ(folder.Read("outside.json"), kTwoEntries);
    EXPECT_FALSE(std::filesystem::exists("/tmp/qr-anywhere.json"));
    // A plain file name is taken relative to the streaming-assets folder.
    EXPECT_TRUE(manager->SaveFile("copy.json"));
    EXPECT_TRUE(TextFile::Exists(folder / "StreamingAssets/copy.json"));

    log.Clear();
    manager->LoadFile("/etc/passwd");
    // A refused path leaves the list empty instead of keeping the entries loaded earlier.
    EXPECT_TRUE(Ids().empty());
    EXPECT_TRUE(log.Contains("\"/etc/passwd\" is not a path inside the project's folder")) << log.Text();
    EXPECT_FALSE(log.Contains("root")) << "nothing of the file is shown";
    manager->LoadFile("copy.json");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"QR-01", "QR-02"}));

    // The configured file name goes through the same check as a path passed in a call, so changing
    // the field doesn't widen where a save can write.
    manager->QRConfigurationStateFileName = "../outside.json";
    log.Clear();
    EXPECT_FALSE(manager->SaveFileRelativeToStreamingAsset());
    EXPECT_TRUE(log.Contains("outside.json\" is outside the streaming-assets folder")) << log.Text();
    EXPECT_EQ(folder.Read("outside.json"), kTwoEntries);
}

}  // namespace

/*
 * Tests how the manager loads, extends and saves the QR configuration file. The fixture supplies
 * the scene, a temporary folder and a log capture; a test writes the file before Load, because the
 * manager reads it when it is created. Registering an entry changes the list in memory and writes
 * the file, while the rows follow on Reload. The failure cases check what stays in memory and on
 * disk when the file can't be written or parsed.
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
    EXPECT_EQ(manager->qRCodeConfigurationState.qRCodeDataInfos[1].BoxCollider, Data::Box());  // missing: default
    EXPECT_EQ(Rows(), (std::vector<std::string>{"QR-01 Armoire", "QR-02 Pompe"}));
    EXPECT_TRUE(log.Lines().empty()) << log.Text();
}

TEST_F(QRDataManagerTest, WithoutAFileTheListStartsEmpty) {
    Load();
    EXPECT_TRUE(Ids().empty());
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(log.Lines().empty()) << log.Text();
    // Loading alone must not create the file.
    EXPECT_FALSE(TextFile::Exists(FilePath()));
}

TEST_F(QRDataManagerTest, ARegisteredEntryIsAppendedAndTheFileWrittenWholeWithAByteOrderMark) {
    folder.Write(kFile, kTwoEntries);
    Load();
    ASSERT_TRUE(manager->RegisterNewQRCodeDataInfoInState(QRCodeDataInfo("QR-03", "Tableau", Data::Box({0, 1, 0}, {2, 2, 2}))));
    const std::string written = folder.Read(kFile);
    ASSERT_TRUE(written.starts_with("\xEF\xBB\xBF")) << written;
    QRCodeConfigurationState read;
    // Skips the three bytes of the byte-order mark, which the check above has just confirmed.
    ASSERT_TRUE(JsonRecord::ReadText(written.substr(3), read));
    EXPECT_EQ(read.qRCodeDataInfos, manager->qRCodeConfigurationState.qRCodeDataInfos);
    EXPECT_EQ(read.qRCodeDataInfos.size(), 3u);
    EXPECT_EQ(written.find("Colour"), std::string::npos);  // what the records don't declare is not kept
    // One item in the folder means that saving left no temporary or backup file beside the
    // configuration.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "StreamingAssets"), {}), 1);

    // The new row is checked after Reload and a frame, once the rows have been rebuilt.
    manager->Reload();
    host.Frame();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"QR-01 Armoire", "QR-02 Pompe", "QR-03 Tableau"}));
}

TEST_F(QRDataManagerTest, AFileThatCantBeWrittenIsLoggedWithItsPathAndTheReasonAndTheEntryStays) {
    folder.Write(kFile, kTwoEntries);
    Load();
    // Set after Load, so the two entries are read normally and the write is what fails.
    Application::SetStreamingAssetsReadOnly(true);
    EXPECT_FALSE(manager->RegisterNewQRCodeDataInfoInState(QRCodeDataInfo("QR-03", "Tableau", Data::Box())));
    EXPECT_TRUE(log.Contains("The QR configuration couldn't be written: " + FilePath() + ": Read-only file system"))
        << log.Text();
    // A false result reports the failed write, not a refused entry: QR-03 stays in memory while
    // the file still has two entries.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"QR-01", "QR-02", "QR-03"}));
    EXPECT_EQ(folder.Read(kFile), kTwoEntries);
}

TEST_F(QRDataManagerTest, AFileThatIsNotJsonIsReportedWithItsLineAndKeptUntilTheNextSave) {
    const std::string broken = "{\"qRCodeDataInfos\": [\n  {\"ID\": \"QR-01\", \"Name\": \"Armoire\"},\n  {\"ID\": \"QR-02\",}\n]}";
    folder.Write(kFile, broken);
    Load();
    EXPECT_TRUE(Ids().empty());
    EXPECT_TRUE(Rows().empty());
    // An assertion rather than an expectation, because the next lines index the first log line.
    ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_EQ(log.Lines()[0].type, LogType::Error);
    EXPECT_NE(log.Lines()[0].message.find(FilePath() + " is not valid JSON (parse error at line 3"), std::string::npos)
        << log.Text();
    // A few frames pass to show that nothing overwrites the broken file on its own, so it can
    // still be repaired by hand.
    host.RunFrames(3);
    EXPECT_EQ(folder.Read(kFile), broken);

    // The failed load left the list empty, so this save replaces the broken text with QR-09 alone,
    // which the load after it confirms.
    ASSERT_TRUE(manager->RegisterNewQRCodeDataInfoInState(QRCodeDataInfo("QR-09", "Neuf", Data::Box())));
    manager->LoadFileRelativeToStreamingAsset();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"QR-09"}));
}

}  // namespace

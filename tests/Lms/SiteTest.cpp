/*
 * Tests the LMS storage through its public calls: tokens, one-time login keys, passwords, tracks
 * and the demo content. The fixture cases replace the site's clock with a counter they move by
 * hand, so lifetimes are checked to the second without waiting. The file cases open a SQLite file
 * in the temp directory to look at reopening, parallel use, the bytes on disk and the size of the
 * log. Apart from the case that expects Open to fail, Open comes first and SeedDemo second,
 * because the ids it returns feed the later calls.
 */
#include "Lms/Site.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace Lms;

// GoogleTest builds a new fixture object for each test, so a moved clock or a changed password in
// one test does not reach the next.
class SiteTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        error = site.Open("").message;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a site
        // that did not open.
        ASSERT_TRUE(error.empty()) << error;
        site.SetClock([this] { return now.load(); });
        demo = site.SeedDemo("s3cret-Pass");
        // The tests take these ids as existing ones; with a zero among them, a refusal could be
        // put down to the wrong cause.
        ASSERT_NE(demo.userId, 0);
        ASSERT_NE(demo.scoId, 0);
        ASSERT_NE(demo.activityId, 0);
    }

    // Declared before `site`, hence destroyed after it: the clock lambda reads this member and
    // must find it alive as long as the site exists.
    std::atomic<std::int64_t> now{1'700'000'000};
    Site site;
    DemoSite demo;
};

TEST_F(SiteTest, TokensAreKnownUntilTheyExpireAndThenGone) {
    std::string token = site.CreateToken(demo.userId);
    ASSERT_EQ(token.size(), 32u);
    // A second token for the same user differs from the first and leaves it valid, as the next
    // check shows. Login keys behave otherwise: there a new one voids the old.
    EXPECT_NE(site.CreateToken(demo.userId), token);
    TokenCheck check = site.CheckToken(token);
    EXPECT_EQ(check.status, TokenStatus::Valid);
    EXPECT_EQ(check.userId, demo.userId);
    // The first 31 of the 32 characters are not enough; a token has to match in full.
    EXPECT_EQ(site.CheckToken(token.substr(0, 31)).status, TokenStatus::Unknown);
    EXPECT_EQ(site.CheckToken("").status, TokenStatus::Unknown);
    EXPECT_EQ(site.CreateToken(9999), "");

    // The lifetime excludes its end: a token made at T is valid at T + kTokenLifetime - 1 and
    // expired at T + kTokenLifetime.
    now += Site::kTokenLifetime - 1;
    EXPECT_EQ(site.CheckToken(token).status, TokenStatus::Valid);
    now += 1;
    // Expired is reported once. That check also forgets the token, so the same call right after it
    // gives Unknown, and swapping or dropping one of the two lines changes what the other sees.
    EXPECT_EQ(site.CheckToken(token).status, TokenStatus::Expired);
    EXPECT_EQ(site.CheckToken(token).status, TokenStatus::Unknown);
}

TEST_F(SiteTest, QrLoginKeysAreSingleUseForTheirUserAndExpire) {
    std::int64_t other = site.CreateUser({"other", "pw-other", "O", "Ther", "o@x.invalid"});
    ASSERT_NE(other, 0);

    std::string key = site.CreateQrLoginKey(demo.userId);
    ASSERT_EQ(key.size(), 32u);
    // Redeeming uses the key up, so the identical second call no longer finds it.
    EXPECT_EQ(site.RedeemQrLoginKey(key, demo.userId), KeyStatus::Valid);
    EXPECT_EQ(site.RedeemQrLoginKey(key, demo.userId), KeyStatus::Unknown);

    // Tried with another user id, the key is used up all the same.
    key = site.CreateQrLoginKey(demo.userId);
    EXPECT_EQ(site.RedeemQrLoginKey(key, other), KeyStatus::OtherUser);
    EXPECT_EQ(site.RedeemQrLoginKey(key, demo.userId), KeyStatus::Unknown);

    // A new key voids the earlier one of the same user only.
    std::string first = site.CreateQrLoginKey(demo.userId);
    // Made between the two keys of the demo learner, so that voiding by age instead of by user
    // would show when this one is redeemed below.
    std::string otherKey = site.CreateQrLoginKey(other);
    std::string second = site.CreateQrLoginKey(demo.userId);
    EXPECT_EQ(site.RedeemQrLoginKey(first, demo.userId), KeyStatus::Unknown);
    EXPECT_EQ(site.RedeemQrLoginKey(otherKey, other), KeyStatus::Valid);

    // `second` was made at T and is redeemed at T + lifetime - 1, its last valid second. `late` is
    // made at that same moment and tried exactly one lifetime later, which is already too late.
    now += Site::kQrLoginKeyLifetime - 1;
    std::string late = site.CreateQrLoginKey(other);
    EXPECT_EQ(site.RedeemQrLoginKey(second, demo.userId), KeyStatus::Valid);
    now += Site::kQrLoginKeyLifetime;
    EXPECT_EQ(site.RedeemQrLoginKey(late, other), KeyStatus::Expired);
    EXPECT_EQ(site.RedeemQrLoginKey("", demo.userId), KeyStatus::Unknown);
    EXPECT_EQ(site.CreateQrLoginKey(9999), "");
}

TEST_F(SiteTest, PasswordsAreCheckedAgainstTheStoredHash) {
    std::optional<UserRecord> user = site.CheckPassword("learner", "s3cret-Pass");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, demo.userId);
    // Differs from the stored password only in the case of one letter.
    EXPECT_FALSE(site.CheckPassword("learner", "s3cret-pass"));
    EXPECT_FALSE(site.CheckPassword("learner", ""));
    // An unknown name and a wrong password both give an empty result, so a caller cannot tell them
    // apart from it.
    EXPECT_FALSE(site.CheckPassword("nobody", "s3cret-Pass"));
    ASSERT_TRUE(site.SetPassword(demo.userId, "new-pass"));
    EXPECT_FALSE(site.CheckPassword("learner", "s3cret-Pass"));
    EXPECT_TRUE(site.CheckPassword("learner", "new-pass"));
    EXPECT_EQ(site.CreateUser({"learner", "x", "A", "B", "c@d.invalid"}), 0);  // the name is taken
}

TEST_F(SiteTest, TracksAreStoredPerUserScoAndAttempt) {
    // The ids come back in the order of the tracks passed in: min is ids[0], max ids[1], raw
    // ids[2].
    std::vector<std::int64_t> ids = site.InsertTracks(
        demo.userId, demo.scoId, 1, {{"cmi.core.score.min", "0"}, {"cmi.core.score.max", "100"}, {"cmi.core.score.raw", "0"}});
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(site.LatestAttempt(demo.userId, demo.scoId), 1);

    // Storing an element again updates it and keeps its id, whether the value changes or not.
    std::vector<std::int64_t> again = site.InsertTracks(demo.userId, demo.scoId, 1,
                                                        {{"cmi.core.score.raw", "42.50"}, {"cmi.core.score.max", "100"}});
    // This call named raw first and max second, hence ids[2] before ids[1]. The min track was not
    // passed and keeps its value.
    EXPECT_EQ(again, (std::vector<std::int64_t>{ids[2], ids[1]}));
    // Tracks come back sorted by element name (max, min, raw), not in the order of insertion (min,
    // max, raw).
    EXPECT_EQ(site.Tracks(demo.userId, demo.scoId, 1),
              (std::vector<Track>{{"cmi.core.score.max", "100"}, {"cmi.core.score.min", "0"}, {"cmi.core.score.raw", "42.50"}}));

    // An attempt is created even without tracks.
    EXPECT_TRUE(site.InsertTracks(demo.userId, demo.scoId, 3, {}).empty());
    // The latest attempt is the highest number, not a count: attempts 1 and 3 exist, 2 was
    // skipped, and the answer is 3.
    EXPECT_EQ(site.LatestAttempt(demo.userId, demo.scoId), 3);
    EXPECT_EQ(site.Attempts(demo.userId, demo.scormId), (std::vector<std::int64_t>{1, 3}));
    // Attempt 3 is listed above but has no score, so only attempt 1 counts here.
    EXPECT_EQ(site.ScoredAttemptCount(demo.userId, demo.scormId), 1);
    EXPECT_TRUE(site.Tracks(demo.userId, demo.scoId, 2).empty());

    std::int64_t other = site.CreateUser({"other", "pw-other", "O", "Ther", "o@x.invalid"});
    EXPECT_TRUE(site.Tracks(other, demo.scoId, 1).empty());
    // Zero means that the user has no attempt yet; the attempts stored in these tests start at 1.
    EXPECT_EQ(site.LatestAttempt(other, demo.scoId), 0);
    // Values that look like SQL are data.
    site.InsertTracks(other, demo.scoId, 1, {{"cmi.suspend_data", "'); DROP TABLE tracks; --"}});
    EXPECT_EQ(site.Tracks(other, demo.scoId, 1).at(0).value, "'); DROP TABLE tracks; --");
    EXPECT_EQ(site.Tracks(demo.userId, demo.scoId, 1).size(), 3u);
}

TEST_F(SiteTest, DemoSeedHasALaunchableScoAndAnActivityLink) {
    std::optional<ScormRecord> scorm = site.FindScorm(demo.scormId);
    ASSERT_TRUE(scorm);
    EXPECT_EQ(scorm->launch, demo.scoId);
    std::vector<ScoRecord> scoes = site.Scoes(demo.scormId);
    ASSERT_EQ(scoes.size(), 2u);
    EXPECT_EQ(scoes[0].parent, "/");  // the organization row comes first
    EXPECT_EQ(scoes[1].id, demo.scoId);
    // A SCO refers to its organization by the identifier text of that row, not by its numeric id.
    EXPECT_EQ(scoes[1].organization, scoes[0].identifier);
    std::optional<ActivityRecord> activity = site.FindActivity(demo.activityId);
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->sco, demo.scoId);
    // A size of -1 marks an activity without a bundle, which keeps it distinct from a stored
    // bundle of zero bytes.
    EXPECT_EQ(activity->bundleSize, -1);
    EXPECT_FALSE(site.ActivityBundle(demo.activityId));
    // The length is given because the text holds a NUL: 5 + 1 + 6 + 1 = 13 bytes. Without it the
    // string would end after the first 5, and the test would not show that binary data survives.
    std::string bytes("Unity\0bundle\xff", 13);
    ASSERT_TRUE(site.SetActivityBundle(demo.activityId, bytes));
    EXPECT_EQ(site.ActivityBundle(demo.activityId), bytes);
    EXPECT_FALSE(site.SetActivityBundle(demo.scormId + 100, bytes));
    EXPECT_TRUE(site.IsEnrolled(demo.userId, demo.courseId));

    // Seeding again finds the same content and only sets the password.
    DemoSite again = site.SeedDemo("other-pass");
    EXPECT_EQ(again.userId, demo.userId);
    EXPECT_EQ(again.scoId, demo.scoId);
    EXPECT_EQ(again.activityId, demo.activityId);
    EXPECT_TRUE(site.CheckPassword("learner", "other-pass"));
}

TEST(SiteFileTest, DataPersistsAndNoSecretIsStoredInTheClear) {
    // The process id keeps test runs going on at the same time apart; the removal below clears
    // what an earlier process with the same id may have left.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("lms-site-" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(path);
    std::string token, key;
    DemoSite demo;
    {
        Site site;
        std::string error;
        error = site.Open(path.string()).message;
        ASSERT_TRUE(error.empty()) << error;
        demo = site.SeedDemo("Clear-Text-Password");
        token = site.CreateToken(demo.userId);
        key = site.CreateQrLoginKey(demo.userId);
        site.InsertTracks(demo.userId, demo.scoId, 1, {{"cmi.core.score.raw", "75"}});
    }
    {
        // The first Site is gone by now, so whatever this one finds was read from the file.
        Site site;
        std::string error;
        error = site.Open(path.string()).message;
        ASSERT_TRUE(error.empty()) << error;
        EXPECT_EQ(site.CheckToken(token).status, TokenStatus::Valid);
        EXPECT_TRUE(site.CheckPassword("learner", "Clear-Text-Password"));
        EXPECT_EQ(site.Tracks(demo.userId, demo.scoId, 1), (std::vector<Track>{{"cmi.core.score.raw", "75"}}));
        EXPECT_EQ(site.RedeemQrLoginKey(key, demo.userId), KeyStatus::Valid);
    }
    std::string bytes;
    // Recent writes may still sit in the write-ahead log, so it is searched along with the
    // database. If there is no log, the stream fails to open and adds nothing.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream file(path.string() + suffix, std::ios::binary);
        bytes.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // With nothing to search, the absence checks below would pass without proving anything.
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE(bytes.find("cmi.core.score.raw"), std::string::npos);  // the file is readable as such
    // The second Site recognised the token and the key although their text is not in the files, so
    // what is stored can only be derived from them.
    EXPECT_EQ(bytes.find(token), std::string::npos);
    EXPECT_EQ(bytes.find(key), std::string::npos);
    EXPECT_EQ(bytes.find("Clear-Text-Password"), std::string::npos);
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path.string() + suffix);
}

TEST(SiteFileTest, ManyWritersAndReadersAtOnceLoseNothingAndAFailingInsertionFailsAlone) {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("lms-concurrent-" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(path);
    {
        Site site;
        ASSERT_FALSE(site.Open(path.string()));
        DemoSite demo = site.SeedDemo("Many-Clients-1");
        constexpr int kThreads = 16;
        constexpr int kInsertions = 40;
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // `t` is copied because the loop changes it while the thread runs. The rest is taken
            // by reference, which holds because the threads are joined before those variables go
            // out of scope.
            threads.emplace_back([&, t] {
                for (int i = 0; i < kInsertions; ++i) {
                    // Gives each insertion its own attempt number: thread 0 uses 1 to 40, thread 1
                    // uses 41 to 80, thread 15 uses 601 to 640. No two threads write to the same
                    // attempt.
                    const std::int64_t attempt = t * kInsertions + i + 1;
                    // Every fourth names no SCO: refused, without taking the others of its batch along.
                    const bool refused = i % 4 == 3;
                    std::vector<std::int64_t> ids = site.InsertTracks(
                        demo.userId, refused ? 999'999 : demo.scoId, attempt,
                        {{"cmi.core.score.raw", std::to_string(attempt)}, {"cmi.core.lesson_status", "completed"}});
                    wrong += ids.size() != (refused ? 0u : 2u);
                    if (!refused && site.Tracks(demo.userId, demo.scoId, attempt).size() != 2)
                        ++wrong;  // read at once, on another connection
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(wrong.load(), 0);
        int stored = 0;
        for (std::int64_t attempt : site.Attempts(demo.userId, demo.scormId))
            stored += static_cast<int>(site.Tracks(demo.userId, demo.scoId, attempt).size());
        // Of 16 * 40 = 640 insertions a quarter is refused, which leaves 480 attempts with two
        // tracks each: 960.
        EXPECT_EQ(stored, kThreads * kInsertions * 3 / 4 * 2);
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path.string() + suffix);
}

TEST(SiteFileTest, TheWriteAheadLogStaysBoundedUnderInsertions) {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("lms-wal-" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(path);
    std::filesystem::path wal = path.string() + "-wal";
    {
        Site site;
        std::string error;
        error = site.Open(path.string()).message;
        ASSERT_TRUE(error.empty()) << error;
        DemoSite demo = site.SeedDemo("Wal-Password-1");
        // Reads between the insertions, as a served site has them.
        constexpr int kInsertions = 50'000;
        // Ten insertions in a row share an attempt, so nine of them update a track that exists.
        // The last, i = 49,999, goes to attempt 5,000, which is the latest attempt expected below.
        for (int i = 0; i < kInsertions; ++i) {
            ASSERT_EQ(site.InsertTracks(demo.userId, demo.scoId, i / 10 + 1, {{"cmi.core.score.raw", std::to_string(i)}})
                          .size(),
                      1u);
            if (i % 1000 == 0)
                site.CheckToken("no-such-token");
        }
        EXPECT_EQ(site.LatestAttempt(demo.userId, demo.scoId), kInsertions / 10);
        // Looked at while the site is still open, because SQLite normally deletes the log when the
        // last connection closes.
        ASSERT_TRUE(std::filesystem::exists(wal));
        // Checkpoints keep the log to some megabytes, where a log never checkpointed would
        // hold every page written (some 200 MB here).
        EXPECT_LT(std::filesystem::file_size(wal), 32u * 1024 * 1024);
    }
    std::filesystem::remove(path);
    std::filesystem::remove(wal);
    std::filesystem::remove(path.string() + "-shm");
}

TEST(SiteFileTest, AnUnusableFileIsReported) {
    Site site;
    std::string error;
    // SQLite creates a missing file but not a missing folder, so this open has to fail. The error
    // must then test as true and also carry a message.
    Error failure = site.Open("/nonexistent-folder/lms.sqlite");
    EXPECT_TRUE(failure);
    error = failure.message;
    EXPECT_FALSE(error.empty());
}

}  // namespace

#pragma once

#include "Platform/Core/Error.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lms {

class Checkpointer;
class Database;

struct UserRecord {
    std::int64_t id = 0;
    std::string username;
    std::string firstname;
    std::string lastname;
    std::string email;
    std::string department;
    std::string lang = "en";
    bool suspended = false;
    bool confirmed = true;
    std::int64_t firstaccess = 0;
    std::int64_t lastaccess = 0;

    std::string FullName() const { return firstname + " " + lastname; }
};

struct NewUser {
    std::string username;  // lower case, as the LMS keeps user names
    std::string password;
    std::string firstname;
    std::string lastname;
    std::string email;
};

struct CourseRecord {
    std::int64_t id = 0;
    std::string fullname;
    std::string shortname;
};

struct ScormRecord {
    std::int64_t id = 0;
    std::int64_t courseModule = 0;
    std::int64_t course = 0;
    std::string name;
    std::string intro;
    std::string reference;
    std::int64_t maxgrade = 100;
    std::int64_t timeopen = 0;
    std::int64_t timeclose = 0;
    std::int64_t launch = 0;  // the first SCO that can be launched, 0 when none
};

struct ScoRecord {
    std::int64_t id = 0;
    std::int64_t scorm = 0;
    std::string manifest;
    std::string organization;
    std::string parent;
    std::string identifier;
    std::string launch;
    std::string scormtype;
    std::string title;
    std::int64_t sortorder = 0;
};

/// A scenario activity: its links carry the course module id (`id`).
struct ActivityRecord {
    std::int64_t id = 0;
    std::int64_t course = 0;
    std::int64_t sco = 0;
    std::string name;
    std::string bundleName;
    std::int64_t bundleSize = -1;  // -1 while no bundle was given
};

/// One SCORM element and its value, as stored for a (user, SCO, attempt).
struct Track {
    std::string element;
    std::string value;
    bool operator==(const Track&) const = default;
};

/// What the demo seed made.
struct DemoSite {
    std::int64_t courseId = 0;
    std::int64_t userId = 0;
    std::string username;
    std::int64_t scormId = 0;
    std::int64_t scoId = 0;
    std::int64_t activityId = 0;
};

/// The account lockout as a Moodle site has it when turned on: `threshold` wrong passwords for
/// one account, each within `windowSeconds` of the one before, lock it for `durationSeconds`;
/// while locked even the right password is refused, as a wrong one is. A right password
/// before the threshold starts the count over. A threshold of 0 turns the lockout off.
struct LockoutPolicy {
    int threshold = 0;
    std::int64_t windowSeconds = 30 * 60;
    std::int64_t durationSeconds = 30 * 60;
};

enum class TokenStatus { Valid, Unknown, Expired };
enum class KeyStatus { Valid, Unknown, Expired, OtherUser };

struct TokenCheck {
    TokenStatus status = TokenStatus::Unknown;
    std::int64_t userId = 0;
};

/// The data of the test LMS, kept in SQLite, and the rules on it: users and their hashed
/// passwords, tokens and QR-login keys (stored as digests only), courses, SCORM activities,
/// scenario activities with their bundles, attempts and tracks. Every operation is atomic and
/// safe to call from any thread. Writes go through one connection, one at a time, and those
/// that arrive together share a transaction; reads of a database file take that connection
/// when it is free and connections of their own beside it when it is not (in memory, they wait
/// for the writer's).
class Site {
public:
    static constexpr std::int64_t kQrLoginKeyLifetime = 600;         // seconds
    static constexpr std::int64_t kTokenLifetime = 12 * 7 * 86400;   // seconds
    static constexpr std::string_view kMobileService = "moodle_mobile_app";

    Site();
    ~Site();
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    /// Opens the database file at `path` (in memory when empty), creating and migrating its
    /// schema; the error says why the file cannot be used.
    Error Open(const std::string& path);

    /// Off until set (or until the demo seed turns it on).
    void SetLockoutPolicy(LockoutPolicy policy);
    LockoutPolicy GetLockoutPolicy() const;

    /// Replaces the clock (Unix seconds); for tests of lifetimes.
    void SetClock(std::function<std::int64_t()> now);
    std::int64_t Now() const;

    // Content. Each returns the new id, or 0 when the input is refused (taken user name,
    // unknown course, …).
    std::int64_t CreateUser(const NewUser& user);
    bool SetPassword(std::int64_t userId, std::string_view password);
    bool SetSuspended(std::int64_t userId, bool suspended);
    std::int64_t CreateCourse(std::string_view fullname, std::string_view shortname);
    bool Enrol(std::int64_t userId, std::int64_t courseId);
    /// A SCORM activity with its course module and its organization row.
    std::int64_t CreateScorm(std::int64_t courseId, std::string_view name, std::string_view reference = "package.zip");
    /// A launchable SCO under the activity's organization.
    std::int64_t CreateSco(std::int64_t scormId, std::string_view identifier, std::string_view title);
    /// A scenario activity for a SCO of the course; returns its course module id.
    std::int64_t CreateActivity(std::int64_t courseId, std::int64_t scoId, std::string_view name);
    /// The bytes that the activity's link serves from now on.
    bool SetActivityBundle(std::int64_t activityId, std::string_view bytes, std::string_view fileName = "scenario.bundle");

    // Lookups.
    std::optional<UserRecord> FindUser(std::int64_t id) const;
    std::optional<UserRecord> FindUserByName(std::string_view username) const;
    std::optional<UserRecord> FindUserByEmail(std::string_view email) const;
    std::optional<CourseRecord> FindCourse(std::int64_t id) const;
    std::optional<CourseRecord> FindCourseByShortName(std::string_view shortname) const;
    bool IsEnrolled(std::int64_t userId, std::int64_t courseId) const;
    std::vector<CourseRecord> CoursesOf(std::int64_t userId) const;
    std::optional<ScormRecord> FindScorm(std::int64_t id) const;
    std::vector<ScormRecord> ScormsInCourse(std::int64_t courseId) const;
    /// The activity's rows by sort order, organization rows included.
    std::vector<ScoRecord> Scoes(std::int64_t scormId) const;
    std::optional<ScoRecord> FindSco(std::int64_t id) const;
    std::optional<ActivityRecord> FindActivity(std::int64_t id) const;
    std::vector<ActivityRecord> ActivitiesInCourse(std::int64_t courseId) const;
    /// The activity's bundle bytes; nothing when the activity is unknown or has none.
    std::optional<std::string> ActivityBundle(std::int64_t id) const;

    // Secrets. A token or key is returned once, to be handed to its holder; only its digest
    // is kept.
    std::string CreateToken(std::int64_t userId, std::string_view service = kMobileService);
    /// Looks the token up; an expired one is deleted, so it is unknown from then on.
    TokenCheck CheckToken(std::string_view token);
    /// A new QR-login key for the user, valid for kQrLoginKeyLifetime; voids the user's earlier key.
    std::string CreateQrLoginKey(std::int64_t userId);
    /// Uses up the key if it is known and not expired, then checks that it was made for `userId`.
    KeyStatus RedeemQrLoginKey(std::string_view key, std::int64_t userId);
    /// The user whose name and password these are, or nothing. Takes the same time for
    /// unknown users as for known ones. Counts the account's wrong passwords for the lockout,
    /// and refuses every password while the account is locked.
    std::optional<UserRecord> CheckPassword(std::string_view username, std::string_view password);

    // Tracks.
    /// Stores the tracks of an attempt (creating the attempt even with none) and returns one
    /// id per track in order; a stored element is updated and keeps its id. Empty on failure.
    std::vector<std::int64_t> InsertTracks(std::int64_t userId, std::int64_t scoId, std::int64_t attempt,
                                           const std::vector<Track>& tracks);
    /// The stored tracks of the attempt by element name.
    std::vector<Track> Tracks(std::int64_t userId, std::int64_t scoId, std::int64_t attempt) const;
    /// When the attempt's tracks on the SCO last changed (Unix seconds); 0 when it has none.
    std::int64_t TracksModified(std::int64_t userId, std::int64_t scoId, std::int64_t attempt) const;
    /// The highest attempt number of the user on the SCO's activity; 0 when there is none.
    std::int64_t LatestAttempt(std::int64_t userId, std::int64_t scoId) const;
    /// Attempt numbers of the user on the activity, in ascending order.
    std::vector<std::int64_t> Attempts(std::int64_t userId, std::int64_t scormId) const;
    /// Attempts of the user on the activity that hold a "cmi.core.score.raw" track.
    std::int64_t ScoredAttemptCount(std::int64_t userId, std::int64_t scormId) const;

    /// Creates (or, on a database that has it, finds) the demo course with a learner, a SCORM
    /// activity with a SCO and a scenario activity, sets the learner's password and turns the
    /// lockout on with `kDemoLockout`.
    DemoSite SeedDemo(std::string_view password);
    static constexpr LockoutPolicy kDemoLockout{5, 30 * 60, 30 * 60};

private:
    class Reading;
    struct PendingInsert;

    void WriteInserts(const std::vector<PendingInsert*>& batch);
    /// With the writer locked, in a transaction: the attempt and its tracks; false on a failure.
    bool InsertOne(std::int64_t userId, std::int64_t scoId, std::int64_t attempt, const std::vector<Track>& tracks,
                   std::vector<std::int64_t>& ids);

    std::int64_t NowLocked() const;
    std::int64_t CreateCourseModule(std::int64_t courseId, std::string_view module, std::int64_t instance);
    /// With the writer locked: counts a password check of the user for the lockout; false when
    /// the account refuses it (locked, or locked by this wrong password).
    bool CountPasswordCheck(std::int64_t userId, bool matches);

    mutable std::mutex _mutex;  // the writer
    std::unique_ptr<Database> _db;
    std::string _path;  // the database file; empty in memory
    mutable std::mutex _readersMutex;
    mutable std::condition_variable _readerReturned;
    mutable std::vector<std::unique_ptr<Database>> _readers;  // free reading connections
    mutable std::size_t _readersOpen = 0;
    std::mutex _insertsMutex;
    std::condition_variable _insertsDone;
    std::vector<PendingInsert*> _inserts;  // waiting for the next batch
    bool _insertsWriting = false;
    mutable std::mutex _clockMutex;
    LockoutPolicy _lockout;
    std::unique_ptr<Checkpointer> _checkpointer;  // for a database file
    std::function<std::int64_t()> _now;
    std::string _dummyHash;  // checked against for unknown users
};

}  // namespace Lms

/*
 * Keeps the users, courses, SCORM packages, attempts and tracks of a learning site in one SQLite
 * database. Open comes first: it brings the schema up to date and, for a database file, starts the
 * checkpointer and lets reads use connections of their own. Writes run on the connection _db under
 * _mutex, while finders go through a Reading, which picks a connection for the length of one read.
 * Track insertions from several threads are gathered into batches with one commit. Passwords,
 * tokens and QR login keys are stored only as hashes or digests, so the plain values can't be read
 * back.
 */
#include "Lms/Site.h"

#include "Lms/Database.h"
#include "Lms/Secrets.h"

#include "Platform/Log/Debug.h"

#include <chrono>

namespace Lms {

namespace {

// Each entry moves the schema one level up; a database is migrated from its user_version.
constexpr const char* kMigrations[] = {
    R"sql(
    CREATE TABLE users (
        id INTEGER PRIMARY KEY,
        username TEXT NOT NULL UNIQUE,
        password_hash TEXT NOT NULL,
        firstname TEXT NOT NULL,
        lastname TEXT NOT NULL,
        email TEXT NOT NULL,
        department TEXT NOT NULL DEFAULT '',
        lang TEXT NOT NULL DEFAULT 'en',
        suspended INTEGER NOT NULL DEFAULT 0,
        confirmed INTEGER NOT NULL DEFAULT 1,
        firstaccess INTEGER NOT NULL DEFAULT 0,
        lastaccess INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE tokens (
        digest TEXT PRIMARY KEY,
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        service TEXT NOT NULL,
        created INTEGER NOT NULL,
        valid_until INTEGER NOT NULL);
    CREATE TABLE qr_login_keys (
        user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
        digest TEXT NOT NULL UNIQUE,
        valid_until INTEGER NOT NULL);
    CREATE TABLE courses (
        id INTEGER PRIMARY KEY,
        fullname TEXT NOT NULL,
        shortname TEXT NOT NULL UNIQUE);
    CREATE TABLE enrolments (
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        course_id INTEGER NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
        PRIMARY KEY (user_id, course_id));
    CREATE TABLE course_modules (
        id INTEGER PRIMARY KEY,
        course_id INTEGER NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
        module TEXT NOT NULL,
        instance INTEGER NOT NULL);
    CREATE TABLE scorms (
        id INTEGER PRIMARY KEY,
        course_id INTEGER NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
        name TEXT NOT NULL,
        intro TEXT NOT NULL DEFAULT '',
        reference TEXT NOT NULL,
        maxgrade INTEGER NOT NULL DEFAULT 100,
        timeopen INTEGER NOT NULL DEFAULT 0,
        timeclose INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE scoes (
        id INTEGER PRIMARY KEY,
        scorm_id INTEGER NOT NULL REFERENCES scorms(id) ON DELETE CASCADE,
        manifest TEXT NOT NULL,
        organization TEXT NOT NULL,
        parent TEXT NOT NULL,
        identifier TEXT NOT NULL,
        launch TEXT NOT NULL,
        scormtype TEXT NOT NULL,
        title TEXT NOT NULL,
        sortorder INTEGER NOT NULL);
    CREATE TABLE activities (
        id INTEGER PRIMARY KEY,
        course_id INTEGER NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
        sco_id INTEGER NOT NULL REFERENCES scoes(id) ON DELETE CASCADE,
        name TEXT NOT NULL,
        bundle BLOB,
        bundle_name TEXT NOT NULL DEFAULT '');
    CREATE TABLE attempts (
        id INTEGER PRIMARY KEY,
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        scorm_id INTEGER NOT NULL REFERENCES scorms(id) ON DELETE CASCADE,
        attempt INTEGER NOT NULL,
        UNIQUE (user_id, scorm_id, attempt));
    CREATE TABLE tracks (
        id INTEGER PRIMARY KEY,
        attempt_id INTEGER NOT NULL REFERENCES attempts(id) ON DELETE CASCADE,
        sco_id INTEGER NOT NULL REFERENCES scoes(id) ON DELETE CASCADE,
        element TEXT NOT NULL,
        value TEXT NOT NULL,
        timemodified INTEGER NOT NULL,
        UNIQUE (attempt_id, sco_id, element));
    CREATE INDEX tokens_by_user ON tokens(user_id);
    )sql",
    // A (user, attempt number) finds the user's attempt on each activity at once, so that an
    // attempt's tracks are found by (SCO, user, attempt) whatever the user's number of attempts;
    // and the account lockout's count of wrong passwords.
    R"sql(
    CREATE INDEX attempts_by_user_and_number ON attempts(user_id, attempt, scorm_id);
    ALTER TABLE users ADD COLUMN login_failures INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE users ADD COLUMN login_failed_last INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE users ADD COLUMN login_lockout INTEGER NOT NULL DEFAULT 0;
    )sql",
};

/// Reading connections of a database file at most; a reader past them waits for a free one.
constexpr std::size_t kReaders = 32;

// The column order is a contract with ReadUser, which reads by position. The text stops before
// FROM so that CheckPassword can append password_hash as one more column.
#define LMS_USER_SELECT \
    "SELECT id, username, firstname, lastname, email, department, lang, suspended, confirmed, firstaccess, lastaccess "

// Needs a row on which Next has succeeded. A column added to the SELECT must go after the last one
// here, or the positions below shift; CheckPassword's use of column 11 would move as well.
UserRecord ReadUser(const Query& row) {
    UserRecord user;
    user.id = row.Int(0);
    user.username = row.Text(1);
    user.firstname = row.Text(2);
    user.lastname = row.Text(3);
    user.email = row.Text(4);
    user.department = row.Text(5);
    user.lang = row.Text(6);
    user.suspended = row.Int(7) != 0;
    user.confirmed = row.Int(8) != 0;
    user.firstaccess = row.Int(9);
    user.lastaccess = row.Int(10);
    return user;
}

// The join makes the course module part of the record, so a scorm without one is not found at all.
// The last column is the lowest id among the SCOs that can be launched: with an organization row 1
// (launch '') and a SCO 2 (launch 'index.html') it is 2, and with the organization row alone it is
// NULL. ReadScorm reads these columns by position.
#define LMS_SCORM_SELECT                                                                                   \
    "SELECT s.id, cm.id, s.course_id, s.name, s.intro, s.reference, s.maxgrade, s.timeopen, s.timeclose, " \
    "(SELECT MIN(id) FROM scoes WHERE scorm_id = s.id AND launch <> '') "                                  \
    "FROM scorms s JOIN course_modules cm ON cm.module = 'scorm' AND cm.instance = s.id "

ScormRecord ReadScorm(const Query& row) {
    ScormRecord scorm;
    scorm.id = row.Int(0);
    scorm.courseModule = row.Int(1);
    scorm.course = row.Int(2);
    scorm.name = row.Text(3);
    scorm.intro = row.Text(4);
    scorm.reference = row.Text(5);
    scorm.maxgrade = row.Int(6);
    scorm.timeopen = row.Int(7);
    scorm.timeclose = row.Int(8);
    scorm.launch = row.Int(9);
    return scorm;
}

// Unlike the user columns, this includes FROM, so callers add only WHERE and ORDER BY. ReadSco
// relies on the order of the columns.
#define LMS_SCO_SELECT \
    "SELECT id, scorm_id, manifest, organization, parent, identifier, launch, scormtype, title, sortorder FROM scoes "

ScoRecord ReadSco(const Query& row) {
    ScoRecord sco;
    sco.id = row.Int(0);
    sco.scorm = row.Int(1);
    sco.manifest = row.Text(2);
    sco.organization = row.Text(3);
    sco.parent = row.Text(4);
    sco.identifier = row.Text(5);
    sco.launch = row.Text(6);
    sco.scormtype = row.Text(7);
    sco.title = row.Text(8);
    sco.sortorder = row.Int(9);
    return sco;
}

// The id given out is that of the course module, not of the activities row. The bundle itself
// isn't selected, only its length in bytes, so listing activities doesn't carry the blobs along;
// -1 means no bundle, which keeps it apart from a bundle of 0 bytes.
#define LMS_ACTIVITY_SELECT                                                                           \
    "SELECT cm.id, a.course_id, a.sco_id, a.name, a.bundle_name, "                                    \
    "CASE WHEN a.bundle IS NULL THEN -1 ELSE length(a.bundle) END "                                   \
    "FROM activities a JOIN course_modules cm ON cm.module = 'tamberol' AND cm.instance = a.id "

ActivityRecord ReadActivity(const Query& row) {
    ActivityRecord activity;
    activity.id = row.Int(0);
    activity.course = row.Int(1);
    activity.sco = row.Int(2);
    activity.name = row.Text(3);
    activity.bundleName = row.Text(4);
    activity.bundleSize = row.Int(5);
    return activity;
}

// Whole seconds since the epoch, the unit of every time stored in the database.
std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

/// A connection to read on for the time of one read: the writer when it is free (its page
/// cache is the warm one), else a free reading connection of the database file (opened when
/// none is free, up to kReaders); for a database in memory, or when a reader can't be opened,
/// the writer once it is free.
class Site::Reading {
public:
    // The calling thread must not hold _mutex, since this may lock it. With an empty _path the
    // first two steps are skipped and the constructor simply waits for the writer.
    explicit Reading(const Site& site) : _site(site) {
        if (!site._path.empty() && site._mutex.try_lock()) {
            _writerLock = std::unique_lock(site._mutex, std::adopt_lock);
            return;
        }
        if (!site._path.empty()) {
            std::unique_lock lock(site._readersMutex);
            // Goes on when a connection lies idle or another may still be opened. With kReaders at
            // 32, the 33rd simultaneous reader sleeps here until a Reading ends and returns its
            // connection.
            site._readerReturned.wait(lock, [&] { return !site._readers.empty() || site._readersOpen < kReaders; });
            if (!site._readers.empty()) {
                _reader = std::move(site._readers.back());
                site._readers.pop_back();
            } else {
                // The place is counted before the lock is let go, so that threads opening
                // connections at the same time can't exceed kReaders together. Opening happens
                // outside the lock, so other readers can take and return connections meanwhile; a
                // failed opening gives its place back.
                ++site._readersOpen;
                lock.unlock();
                auto reader = std::make_unique<Database>();
                if (Error error = reader->OpenForReading(site._path)) {
                    Debug::LogError("lms: database: a reading connection: " + error.message);
                    lock.lock();
                    --site._readersOpen;
                } else {
                    _reader = std::move(reader);
                }
            }
        }
        // Still no reader: the database has no file, or the connection couldn't be opened. Here
        // the wait for the writer is a blocking one.
        if (!_reader)
            _writerLock = std::unique_lock(site._mutex);
    }
    // Hands a reading connection back to the idle ones; when the writer was used there is nothing
    // to return, and _writerLock unlocks _mutex as it is destroyed. Methods declare their Query
    // after the Reading, so it is destroyed first and no longer uses the connection when another
    // thread gets it.
    ~Reading() {
        if (!_reader)
            return;
        {
            std::lock_guard lock(_site._readersMutex);
            _site._readers.push_back(std::move(_reader));
        }
        // Notified after the lock's block has ended, so that the woken reader doesn't run straight
        // into a held mutex. One waiter is enough, as one connection came back.
        _site._readerReturned.notify_one();
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    // The choice made in the constructor holds for the whole life of the object.
    Database* operator->() const { return _reader ? _reader.get() : _site._db.get(); }

private:
    const Site& _site;
    // After construction exactly one of the two is in use: a reading connection here, or a held
    // _writerLock that gives the right to use _db.
    std::unique_ptr<Database> _reader;
    std::unique_lock<std::mutex> _writerLock;
};

// _dummyHash is the hash of a random password that is kept nowhere. CheckPassword verifies against
// it when the username is unknown, so that such a call does the same slow work as one for a real
// user.
Site::Site() : _db(std::make_unique<Database>()), _now(SystemNow), _dummyHash(Secrets::HashPassword(Secrets::RandomHex(16))) {}

Site::~Site() {
    if (_checkpointer)
        _checkpointer->Stop();  // before the writing connection closes
}

// Migrates level by level: a new database at level 0 runs both scripts and ends at 2, one at level
// 1 runs only kMigrations[1]. The new level number is written in the same transaction as the
// script it stands for, so an interrupted upgrade resumes at the first level not yet stored.
Error Site::Open(const std::string& path) {
    std::lock_guard lock(_mutex);
    if (Error error = _db->Open(path))
        return error;
    constexpr int kLevels = static_cast<int>(std::size(kMigrations));
    int level = _db->UserVersion();
    if (level > kLevels)
        return {ErrorCode::Unsupported, "the database was made by a newer version of this server", {}};
    for (; level < kLevels; ++level) {
        Transaction transaction(*_db);
        if (!_db->Execute(kMigrations[level]))
            return {ErrorCode::Io, "the database schema could not be created", {}};
        _db->SetUserVersion(level + 1);
        if (!transaction.Commit())
            return {ErrorCode::Io, "the database schema could not be stored", {}};
    }
    // A database without a file offers nothing for a second connection to open, so _path stays
    // empty and reads share the writer. It also stays empty when the checkpointer can't be
    // started.
    if (!path.empty()) {
        _checkpointer = std::make_unique<Checkpointer>();
        if (Error error = _checkpointer->Start(path, std::chrono::milliseconds(50)))
            return error;
        _path = path;  // from now on reads have connections of their own
    }
    return {};
}

// The policy lives in memory only and has to be set again after a restart. It shares _clockMutex
// with the clock, so it can be read both with and without _mutex held.
void Site::SetLockoutPolicy(LockoutPolicy policy) {
    std::lock_guard lock(_clockMutex);
    _lockout = policy;
}

LockoutPolicy Site::GetLockoutPolicy() const {
    std::lock_guard lock(_clockMutex);
    return _lockout;
}

// An empty function brings the system clock back, so _now can be called without a check.
void Site::SetClock(std::function<std::int64_t()> now) {
    std::lock_guard lock(_clockMutex);
    _now = now ? std::move(now) : std::function<std::int64_t()>(SystemNow);
}

std::int64_t Site::Now() const { return NowLocked(); }

// Locks _clockMutex itself, so it may be called while _mutex is held but not while _clockMutex is.
// The clock function runs under that lock too and must not call back into Now, SetClock or the
// lockout policy methods.
std::int64_t Site::NowLocked() const {
    std::lock_guard lock(_clockMutex);
    return _now();
}

// Returns 0 when no user was made: an empty username or password, a hash that failed, or a
// username already taken.
std::int64_t Site::CreateUser(const NewUser& user) {
    if (user.username.empty() || user.password.empty())
        return 0;
    // Hashed before the lock is taken, because the hash is slow and would hold up everyone who
    // needs the writer.
    std::string hash = Secrets::HashPassword(user.password);
    if (hash.empty())
        return 0;
    std::lock_guard lock(_mutex);
    Query insert = _db->Prepare(
        "INSERT INTO users (username, password_hash, firstname, lastname, email) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT (username) DO NOTHING");
    insert.Bind(1, user.username).Bind(2, hash).Bind(3, user.firstname).Bind(4, user.lastname).Bind(5, user.email);
    // A taken username is no error to the statement, it just changes no row. Without the look at
    // Changes, LastInsertId would give the id of some earlier insertion.
    if (!insert.Run() || _db->Changes() == 0)
        return 0;
    return _db->LastInsertId();
}

// Replaces the hash only: tokens, counted failures and a running lockout stay as they were. False
// also means that there is no user with this id.
bool Site::SetPassword(std::int64_t userId, std::string_view password) {
    if (password.empty())
        return false;
    std::string hash = Secrets::HashPassword(password);
    if (hash.empty())
        return false;
    std::lock_guard lock(_mutex);
    Query update = _db->Prepare("UPDATE users SET password_hash = ?2 WHERE id = ?1");
    return update.Bind(1, userId).Bind(2, hash).Run() && _db->Changes() == 1;
}

// Only stores the flag. CheckPassword passes it on in the UserRecord and doesn't decide on it, so
// that is left to its caller.
bool Site::SetSuspended(std::int64_t userId, bool suspended) {
    std::lock_guard lock(_mutex);
    Query update = _db->Prepare("UPDATE users SET suspended = ?2 WHERE id = ?1");
    return update.Bind(1, userId).Bind(2, suspended ? 1 : 0).Run() && _db->Changes() == 1;
}

// Returns 0 for a short name already in use; the existing course is left unchanged.
std::int64_t Site::CreateCourse(std::string_view fullname, std::string_view shortname) {
    std::lock_guard lock(_mutex);
    Query insert = _db->Prepare("INSERT INTO courses (fullname, shortname) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
    if (!insert.Bind(1, fullname).Bind(2, shortname).Run() || _db->Changes() == 0)
        return 0;
    return _db->LastInsertId();
}

// Enrolling twice succeeds: the second insertion is ignored and still returns true, which is why
// Changes isn't looked at here as it is elsewhere.
bool Site::Enrol(std::int64_t userId, std::int64_t courseId) {
    std::lock_guard lock(_mutex);
    Query insert = _db->Prepare("INSERT OR IGNORE INTO enrolments (user_id, course_id) VALUES (?1, ?2)");
    return insert.Bind(1, userId).Bind(2, courseId).Run();
}

// Takes no lock and starts no transaction: the caller holds _mutex and has one open, so that the
// module is stored together with the row it points to. The instance is an id in the table that the
// module name stands for, scorms for 'scorm' and activities for 'tamberol'.
std::int64_t Site::CreateCourseModule(std::int64_t courseId, std::string_view module, std::int64_t instance) {
    Query insert = _db->Prepare("INSERT INTO course_modules (course_id, module, instance) VALUES (?1, ?2, ?3)");
    if (!insert.Bind(1, courseId).Bind(2, module).Bind(3, instance).Run())
        return 0;
    return _db->LastInsertId();
}

// Stores three rows or none: the scorm, its course module and the organization row that CreateSco
// builds on. For scorm 7 that row has manifest MANIFEST-7, identifier ORG-7, parent '/', an empty
// launch and sortorder 1. The result is the scorm's id, not the module's.
std::int64_t Site::CreateScorm(std::int64_t courseId, std::string_view name, std::string_view reference) {
    std::lock_guard lock(_mutex);
    Transaction transaction(*_db);
    Query insert = _db->Prepare("INSERT INTO scorms (course_id, name, reference) VALUES (?1, ?2, ?3)");
    if (!insert.Bind(1, courseId).Bind(2, name).Bind(3, reference).Run())
        return 0;
    // Taken at once, because the insertion of the course module replaces the last id.
    std::int64_t scormId = _db->LastInsertId();
    if (!CreateCourseModule(courseId, "scorm", scormId))
        return 0;
    Query organization = _db->Prepare(
        "INSERT INTO scoes (scorm_id, manifest, organization, parent, identifier, launch, scormtype, title, sortorder) "
        "VALUES (?1, ?2, '', '/', ?3, '', '', ?4, 1)");
    std::string id = std::to_string(scormId);
    if (!organization.Bind(1, scormId).Bind(2, "MANIFEST-" + id).Bind(3, "ORG-" + id).Bind(4, name).Run())
        return 0;
    return transaction.Commit() ? scormId : 0;
}

// Copies scorm and manifest from the organization row (the one with parent '/') and uses its
// identifier as organization and parent. After CreateScorm made scorm 7, the first SCO gets parent
// ORG-7 and sortorder 2, the next one 3. Without an organization row the SELECT is empty, nothing
// is inserted and the result is 0.
std::int64_t Site::CreateSco(std::int64_t scormId, std::string_view identifier, std::string_view title) {
    std::lock_guard lock(_mutex);
    Query insert = _db->Prepare(
        "INSERT INTO scoes (scorm_id, manifest, organization, parent, identifier, launch, scormtype, title, sortorder) "
        "SELECT o.scorm_id, o.manifest, o.identifier, o.identifier, ?2, 'index.html', 'sco', ?3, "
        "(SELECT MAX(sortorder) + 1 FROM scoes WHERE scorm_id = ?1) "
        "FROM scoes o WHERE o.scorm_id = ?1 AND o.parent = '/' ORDER BY o.id LIMIT 1");
    if (!insert.Bind(1, scormId).Bind(2, identifier).Bind(3, title).Run() || _db->Changes() == 0)
        return 0;
    return _db->LastInsertId();
}

// The SELECT yields a row only if the SCO belongs to a scorm of this same course; otherwise
// nothing is inserted and the result is 0. What comes back is the course module's id, the one
// FindActivity, SetActivityBundle and ActivityBundle expect.
std::int64_t Site::CreateActivity(std::int64_t courseId, std::int64_t scoId, std::string_view name) {
    std::lock_guard lock(_mutex);
    Transaction transaction(*_db);
    Query insert = _db->Prepare(
        "INSERT INTO activities (course_id, sco_id, name) "
        "SELECT ?1, sc.id, ?3 FROM scoes sc JOIN scorms s ON s.id = sc.scorm_id WHERE sc.id = ?2 AND s.course_id = ?1");
    if (!insert.Bind(1, courseId).Bind(2, scoId).Bind(3, name).Run() || _db->Changes() == 0)
        return 0;
    // LastInsertId is evaluated as an argument, so it still names the activity and not the module
    // about to be inserted.
    std::int64_t moduleId = CreateCourseModule(courseId, "tamberol", _db->LastInsertId());
    if (!moduleId)
        return 0;
    return transaction.Commit() ? moduleId : 0;
}

// The id is a course module's and is translated to the activities row by the subquery. The id of a
// 'scorm' module or an unknown one matches no row, and the result is false.
bool Site::SetActivityBundle(std::int64_t activityId, std::string_view bytes, std::string_view fileName) {
    std::lock_guard lock(_mutex);
    Query update = _db->Prepare(
        "UPDATE activities SET bundle = ?2, bundle_name = ?3 "
        "WHERE id = (SELECT instance FROM course_modules WHERE id = ?1 AND module = 'tamberol')");
    return update.Bind(1, activityId).BindBlob(2, bytes).Bind(3, fileName).Run() && _db->Changes() == 1;
}

std::optional<UserRecord> Site::FindUser(std::int64_t id) const {
    Reading read(*this);
    Query query = read->Prepare(LMS_USER_SELECT "FROM users WHERE id = ?1");
    if (!query.Bind(1, id).Next())
        return std::nullopt;
    return ReadUser(query);
}

std::optional<UserRecord> Site::FindUserByName(std::string_view username) const {
    Reading read(*this);
    Query query = read->Prepare(LMS_USER_SELECT "FROM users WHERE username = ?1");
    if (!query.Bind(1, username).Next())
        return std::nullopt;
    return ReadUser(query);
}

// The schema doesn't make emails unique; if several users share one, the user with the lowest id
// is returned.
std::optional<UserRecord> Site::FindUserByEmail(std::string_view email) const {
    Reading read(*this);
    Query query = read->Prepare(LMS_USER_SELECT "FROM users WHERE email = ?1 ORDER BY id LIMIT 1");
    if (!query.Bind(1, email).Next())
        return std::nullopt;
    return ReadUser(query);
}

std::optional<CourseRecord> Site::FindCourse(std::int64_t id) const {
    Reading read(*this);
    Query query = read->Prepare("SELECT id, fullname, shortname FROM courses WHERE id = ?1");
    if (!query.Bind(1, id).Next())
        return std::nullopt;
    return CourseRecord{query.Int(0), query.Text(1), query.Text(2)};
}

std::optional<CourseRecord> Site::FindCourseByShortName(std::string_view shortname) const {
    Reading read(*this);
    Query query = read->Prepare("SELECT id, fullname, shortname FROM courses WHERE shortname = ?1");
    if (!query.Bind(1, shortname).Next())
        return std::nullopt;
    return CourseRecord{query.Int(0), query.Text(1), query.Text(2)};
}

bool Site::IsEnrolled(std::int64_t userId, std::int64_t courseId) const {
    Reading read(*this);
    Query query = read->Prepare("SELECT 1 FROM enrolments WHERE user_id = ?1 AND course_id = ?2");
    return query.Bind(1, userId).Bind(2, courseId).Next();
}

std::vector<CourseRecord> Site::CoursesOf(std::int64_t userId) const {
    Reading read(*this);
    Query query = read->Prepare(
        "SELECT c.id, c.fullname, c.shortname FROM courses c JOIN enrolments e ON e.course_id = c.id "
        "WHERE e.user_id = ?1 ORDER BY c.id");
    query.Bind(1, userId);
    std::vector<CourseRecord> courses;
    while (query.Next())
        courses.push_back({query.Int(0), query.Text(1), query.Text(2)});
    return courses;
}

std::optional<ScormRecord> Site::FindScorm(std::int64_t id) const {
    Reading read(*this);
    Query query = read->Prepare(LMS_SCORM_SELECT "WHERE s.id = ?1");
    if (!query.Bind(1, id).Next())
        return std::nullopt;
    return ReadScorm(query);
}

std::vector<ScormRecord> Site::ScormsInCourse(std::int64_t courseId) const {
    Reading read(*this);
    Query query = read->Prepare(LMS_SCORM_SELECT "WHERE s.course_id = ?1 ORDER BY s.id");
    query.Bind(1, courseId);
    std::vector<ScormRecord> scorms;
    while (query.Next())
        scorms.push_back(ReadScorm(query));
    return scorms;
}

// Includes the organization row, which CreateScorm gives sortorder 1 and which so comes ahead of
// the SCOs added by CreateSco. The id settles equal sort orders.
std::vector<ScoRecord> Site::Scoes(std::int64_t scormId) const {
    Reading read(*this);
    Query query = read->Prepare(LMS_SCO_SELECT "WHERE scorm_id = ?1 ORDER BY sortorder, id");
    query.Bind(1, scormId);
    std::vector<ScoRecord> scoes;
    while (query.Next())
        scoes.push_back(ReadSco(query));
    return scoes;
}

std::optional<ScoRecord> Site::FindSco(std::int64_t id) const {
    Reading read(*this);
    Query query = read->Prepare(LMS_SCO_SELECT "WHERE id = ?1");
    if (!query.Bind(1, id).Next())
        return std::nullopt;
    return ReadSco(query);
}

std::optional<ActivityRecord> Site::FindActivity(std::int64_t id) const {
    Reading read(*this);
    Query query = read->Prepare(LMS_ACTIVITY_SELECT "WHERE cm.id = ?1");
    if (!query.Bind(1, id).Next())
        return std::nullopt;
    return ReadActivity(query);
}

std::vector<ActivityRecord> Site::ActivitiesInCourse(std::int64_t courseId) const {
    Reading read(*this);
    Query query = read->Prepare(LMS_ACTIVITY_SELECT "WHERE a.course_id = ?1 ORDER BY cm.id");
    query.Bind(1, courseId);
    std::vector<ActivityRecord> activities;
    while (query.Next())
        activities.push_back(ReadActivity(query));
    return activities;
}

// An unknown id and an activity without a bundle both give nullopt. The whole blob is copied into
// the string; for its name and size alone, FindActivity is enough.
std::optional<std::string> Site::ActivityBundle(std::int64_t id) const {
    Reading read(*this);
    Query query = read->Prepare(
        "SELECT a.bundle FROM activities a JOIN course_modules cm ON cm.module = 'tamberol' AND cm.instance = a.id "
        "WHERE cm.id = ?1 AND a.bundle IS NOT NULL");
    if (!query.Bind(1, id).Next())
        return std::nullopt;
    return query.Text(0);
}

// The returned token is the only copy, since the table keeps its digest. The row is selected from
// users, so an unknown user id inserts nothing and gives an empty string.
std::string Site::CreateToken(std::int64_t userId, std::string_view service) {
    std::string token = Secrets::RandomHex(16);
    std::lock_guard lock(_mutex);
    std::int64_t now = NowLocked();
    Query insert = _db->Prepare(
        "INSERT INTO tokens (digest, user_id, service, created, valid_until) "
        "SELECT ?1, id, ?3, ?4, ?5 FROM users WHERE id = ?2");
    insert.Bind(1, Secrets::Digest(token)).Bind(2, userId).Bind(3, service).Bind(4, now).Bind(5, now + kTokenLifetime);
    if (!insert.Run() || _db->Changes() == 0)
        return {};
    return token;
}

// An unknown token gives the default TokenCheck. An expired one is deleted when it is first met,
// so it is reported as Expired once, with its user, and is unknown afterwards.
TokenCheck Site::CheckToken(std::string_view token) {
    if (token.empty())
        return {};
    std::string digest = Secrets::Digest(token);
    TokenCheck check;
    std::int64_t validUntil = 0;
    {
        // This block must end before _mutex is locked below: the Reading may itself hold _mutex,
        // and the thread would then wait for itself. The values needed later are copied out for
        // the same reason.
        Reading read(*this);
        Query query = read->Prepare("SELECT user_id, valid_until FROM tokens WHERE digest = ?1");
        if (!query.Bind(1, digest).Next())
            return {};
        check = {TokenStatus::Valid, query.Int(0)};
        validUntil = query.Int(1);
    }
    // The end is exclusive: a token valid until 500 still passes at 499 and is expired at 500.
    if (validUntil > NowLocked())
        return check;
    std::lock_guard lock(_mutex);
    Query remove = _db->Prepare("DELETE FROM tokens WHERE digest = ?1");
    remove.Bind(1, digest).Run();
    return {TokenStatus::Expired, check.userId};
}

// There is one key per user, as user_id is the primary key: a new key overwrites the digest of the
// earlier one, which is then no longer found. An unknown user id gives an empty string.
std::string Site::CreateQrLoginKey(std::int64_t userId) {
    std::string key = Secrets::RandomHex(16);
    std::lock_guard lock(_mutex);
    Query upsert = _db->Prepare(
        "INSERT INTO qr_login_keys (user_id, digest, valid_until) SELECT id, ?2, ?3 FROM users WHERE id = ?1 "
        "ON CONFLICT (user_id) DO UPDATE SET digest = excluded.digest, valid_until = excluded.valid_until");
    upsert.Bind(1, userId).Bind(2, Secrets::Digest(key)).Bind(3, NowLocked() + kQrLoginKeyLifetime);
    if (!upsert.Run() || _db->Changes() == 0)
        return {};
    return key;
}

// Lookup and deletion happen under one hold of _mutex, so of two callers with the same key the
// second finds the row gone. An expired key isn't deleted here; it goes on giving Expired until
// CreateQrLoginKey replaces it.
KeyStatus Site::RedeemQrLoginKey(std::string_view key, std::int64_t userId) {
    if (key.empty())
        return KeyStatus::Unknown;
    std::string digest = Secrets::Digest(key);
    std::lock_guard lock(_mutex);
    Query query = _db->Prepare("SELECT user_id, valid_until FROM qr_login_keys WHERE digest = ?1");
    if (!query.Bind(1, digest).Next())
        return KeyStatus::Unknown;
    std::int64_t owner = query.Int(0);
    std::int64_t validUntil = query.Int(1);
    // Finishes the SELECT, whose values are already copied, before the DELETE runs on the same
    // connection.
    query.Reset();
    if (validUntil <= NowLocked())
        return KeyStatus::Expired;
    // Used up before the owner is compared: a key tried with another user id is gone.
    Query remove = _db->Prepare("DELETE FROM qr_login_keys WHERE digest = ?1");
    remove.Bind(1, digest).Run();
    return owner == userId ? KeyStatus::Valid : KeyStatus::OtherUser;
}

// Gives nullopt alike for an unknown user, a wrong password and a locked account, so the caller
// can't tell them apart. The Reading ends before the password is verified, which leaves the
// connection free for others during the slow hash.
std::optional<UserRecord> Site::CheckPassword(std::string_view username, std::string_view password) {
    std::optional<UserRecord> user;
    std::string hash;
    {
        Reading read(*this);
        Query query = read->Prepare(LMS_USER_SELECT ", password_hash FROM users WHERE username = ?1");
        if (query.Bind(1, username).Next()) {
            user = ReadUser(query);
            // Column 11 is the one appended to the eleven of LMS_USER_SELECT, numbered 0 to 10.
            hash = query.Text(11);
        }
    }
    // The hash runs outside the lock (it is slow on purpose) and also for unknown users.
    bool matches = Secrets::VerifyPassword(password, user ? hash : _dummyHash);
    if (!user)
        return std::nullopt;
    // Correct passwords pass through the count as well: a locked account has to refuse them, and
    // on an unlocked one they clear the earlier failures. A threshold of 0 or less turns the
    // lockout off, and nothing is counted.
    if (GetLockoutPolicy().threshold > 0) {
        std::lock_guard lock(_mutex);
        if (!CountPasswordCheck(user->id, matches))
            return std::nullopt;
    }
    if (!matches)
        return std::nullopt;
    return user;
}

// The caller holds _mutex, so no other check can change the counters between the SELECT and the
// UPDATE. Take a threshold of 3, a window of 60 and a duration of 300 seconds: wrong passwords at
// 1000, 1010 and 1020 set the lockout to 1020, every password is refused up to 1319, and at 1320
// counting starts afresh.
bool Site::CountPasswordCheck(std::int64_t userId, bool matches) {
    const LockoutPolicy policy = GetLockoutPolicy();
    const std::int64_t now = NowLocked();
    Query query = _db->Prepare("SELECT login_failures, login_failed_last, login_lockout FROM users WHERE id = ?1");
    if (!query.Bind(1, userId).Next())
        return false;
    std::int64_t failures = query.Int(0);
    std::int64_t last = query.Int(1);
    std::int64_t lockout = query.Int(2);
    query.Reset();
    // A lockout of 0 means not locked; otherwise it is the time the lock began. Returning before
    // the UPDATE keeps attempts made during the lock from prolonging it.
    if (lockout != 0 && now < lockout + policy.durationSeconds)
        return false;  // locked: refused, and not counted
    if (lockout != 0)
        failures = lockout = 0;  // the lock has run out
    if (matches) {
        failures = 0;
    } else {
        // The window runs from the latest failure, not from the first. With 60 seconds, a failure
        // at 1000 still counts at 1060, but at 1061 the count restarts and becomes 1. A window of
        // 0 or less lets failures count however old they are.
        if (policy.windowSeconds > 0 && now - last > policy.windowSeconds)
            failures = 0;  // the earlier failures are too old to count
        ++failures;
        last = now;
        // Compared with >= because SetLockoutPolicy can lower the threshold below a count already
        // stored.
        if (failures >= policy.threshold) {
            lockout = now;
            Debug::Log("lms: account " + std::to_string(userId) + " locked after " + std::to_string(failures) +
                       " wrong passwords");
        }
    }
    Query update = _db->Prepare(
        "UPDATE users SET login_failures = ?2, login_failed_last = ?3, login_lockout = ?4 WHERE id = ?1");
    update.Bind(1, userId).Bind(2, failures).Bind(3, last).Bind(4, lockout).Run();
    return matches;
}

/// One caller's tracks waiting to be stored, and its answer.
struct Site::PendingInsert {
    std::int64_t userId;
    std::int64_t scoId;
    std::int64_t attempt;
    // Refers to the caller's own vector, without a copy. It stays valid because InsertTracks
    // doesn't return before done is set.
    const std::vector<Track>& tracks;
    // Filled by the thread that writes the batch, without _insertsMutex. The owner reads it only
    // after it has seen done, which is set under that mutex.
    std::vector<std::int64_t> ids;
    bool done = false;
};

// Gives one track id per track in the order passed in, or an empty vector if nothing of this call
// was stored.
std::vector<std::int64_t> Site::InsertTracks(std::int64_t userId, std::int64_t scoId, std::int64_t attempt,
                                             const std::vector<Track>& tracks) {
    // Callers that arrive while a batch is being written wait and go in the next one, which
    // the first of them writes for all: one transaction (one commit) per batch, and each
    // caller's insertion a savepoint of it that fails alone.
    PendingInsert mine{userId, scoId, attempt, tracks, {}};
    std::unique_lock lock(_insertsMutex);
    _inserts.push_back(&mine);
    // If A is writing while B and C arrive, both queue and sleep. When A is done, whichever wakes
    // first takes the queue with both entries, and the other finds its own done. A thread that
    // gets past the waiting with done still false has its entry in _inserts, so the batch it takes
    // includes its own, and the loop ends after one write.
    while (!mine.done) {
        if (_insertsWriting) {
            _insertsDone.wait(lock);
            continue;
        }
        _insertsWriting = true;
        std::vector<PendingInsert*> batch = std::move(_inserts);
        _inserts.clear();
        // Unlocked during the write so that new callers can queue; _insertsWriting keeps them from
        // starting a second batch.
        lock.unlock();
        WriteInserts(batch);
        lock.lock();
        _insertsWriting = false;
        // The entries live on the stacks of their callers. Once done is set and the lock released,
        // an owner may return and its entry is gone, so the batch must not be touched after that.
        for (PendingInsert* insert : batch)
            insert->done = true;
        _insertsDone.notify_all();
    }
    // The move is written out because a member of a local isn't moved by itself on return.
    return std::move(mine.ids);
}

// With three callers of whom the second fails, the rows of the first and third are committed
// together and the second gets no ids. If the commit itself fails, nothing is stored, and the ids
// of all are cleared.
void Site::WriteInserts(const std::vector<PendingInsert*>& batch) {
    std::lock_guard lock(_mutex);
    Transaction transaction(*_db);
    for (PendingInsert* insert : batch) {
        _db->Execute("SAVEPOINT insertion");
        if (InsertOne(insert->userId, insert->scoId, insert->attempt, insert->tracks, insert->ids)) {
            _db->Execute("RELEASE insertion");
            continue;
        }
        // InsertOne may have added ids before it failed, and their rows are about to be undone.
        insert->ids.clear();
        _db->ResetStatements();
        _db->Execute("ROLLBACK TO insertion");
        // Rolling back to a savepoint undoes the changes but leaves it open. It has to be released
        // too, or the next entry's savepoint would be nested inside it.
        _db->Execute("RELEASE insertion");
    }
    if (!transaction.Commit())
        for (PendingInsert* insert : batch)
            insert->ids.clear();
}

// Runs on the writer inside the savepoint set by WriteInserts, which undoes partial work when this
// returns false. An attempt belongs to the scorm and not to one SCO, so SCOs of the same scorm
// share the row for a given user and number.
bool Site::InsertOne(std::int64_t userId, std::int64_t scoId, std::int64_t attempt, const std::vector<Track>& tracks,
                     std::vector<std::int64_t>& ids) {
    Query createAttempt = _db->Prepare(
        "INSERT INTO attempts (user_id, scorm_id, attempt) SELECT ?1, scorm_id, ?3 FROM scoes WHERE id = ?2 "
        "ON CONFLICT DO NOTHING");
    // Succeeds as well if the attempt already exists or the SCO is unknown. The lookup below tells
    // these apart: it finds the existing row, and nothing for an unknown SCO.
    if (!createAttempt.Bind(1, userId).Bind(2, scoId).Bind(3, attempt).Run())
        return false;
    Query findAttempt = _db->Prepare(
        "SELECT a.id FROM attempts a JOIN scoes sc ON sc.scorm_id = a.scorm_id "
        "WHERE a.user_id = ?1 AND sc.id = ?2 AND a.attempt = ?3");
    if (!findAttempt.Bind(1, userId).Bind(2, scoId).Bind(3, attempt).Next())
        return false;
    std::int64_t attemptId = findAttempt.Int(0);
    // Read once, so that the tracks changed by one call carry the same time.
    std::int64_t now = NowLocked();
    ids.reserve(tracks.size());
    for (const Track& track : tracks) {
        // A conflicting row is updated only if its value differs, and RETURNING yields an id only
        // for a row inserted or updated. Sending "80" where "80" is stored returns no row and
        // leaves timemodified alone, so TracksModified tells the last real change. If an element
        // appears twice in the tracks, the later value wins and the same id is given twice.
        Query upsert = _db->Prepare(
            "INSERT INTO tracks (attempt_id, sco_id, element, value, timemodified) VALUES (?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT (attempt_id, sco_id, element) DO UPDATE SET value = excluded.value, "
            "timemodified = excluded.timemodified WHERE value <> excluded.value RETURNING id");
        upsert.Bind(1, attemptId).Bind(2, scoId).Bind(3, track.element).Bind(4, track.value).Bind(5, now);
        if (upsert.Next()) {
            ids.push_back(upsert.Int(0));
            continue;
        }
        // Same value as stored: nothing changed, the stored row's id is the answer.
        Query existing = _db->Prepare("SELECT id FROM tracks WHERE attempt_id = ?1 AND sco_id = ?2 AND element = ?3");
        if (!existing.Bind(1, attemptId).Bind(2, scoId).Bind(3, track.element).Next())
            return false;
        ids.push_back(existing.Int(0));
    }
    return true;
}

std::vector<Track> Site::Tracks(std::int64_t userId, std::int64_t scoId, std::int64_t attempt) const {
    Reading read(*this);
    Query query = read->Prepare(
        "SELECT t.element, t.value FROM tracks t JOIN attempts a ON a.id = t.attempt_id "
        "WHERE a.user_id = ?1 AND t.sco_id = ?2 AND a.attempt = ?3 ORDER BY t.element");
    query.Bind(1, userId).Bind(2, scoId).Bind(3, attempt);
    std::vector<Track> tracks;
    while (query.Next())
        tracks.push_back({query.Text(0), query.Text(1)});
    return tracks;
}

// MAX over no rows is NULL, which COALESCE turns into 0: the answer when the SCO has no tracks in
// this attempt.
std::int64_t Site::TracksModified(std::int64_t userId, std::int64_t scoId, std::int64_t attempt) const {
    Reading read(*this);
    Query query = read->Prepare(
        "SELECT COALESCE(MAX(t.timemodified), 0) FROM tracks t JOIN attempts a ON a.id = t.attempt_id "
        "WHERE a.user_id = ?1 AND t.sco_id = ?2 AND a.attempt = ?3");
    return query.Bind(1, userId).Bind(2, scoId).Bind(3, attempt).Next() ? query.Int(0) : 0;
}

// Attempts are looked up through the SCO's scorm. If SCOs 2 and 3 share a scorm and attempt 4 was
// made on SCO 2, the answer for SCO 3 is 4 too, even without tracks of its own. With no attempt it
// is 0.
std::int64_t Site::LatestAttempt(std::int64_t userId, std::int64_t scoId) const {
    Reading read(*this);
    Query query = read->Prepare(
        "SELECT COALESCE(MAX(a.attempt), 0) FROM attempts a JOIN scoes sc ON sc.scorm_id = a.scorm_id "
        "WHERE a.user_id = ?1 AND sc.id = ?2");
    return query.Bind(1, userId).Bind(2, scoId).Next() ? query.Int(0) : 0;
}

std::vector<std::int64_t> Site::Attempts(std::int64_t userId, std::int64_t scormId) const {
    Reading read(*this);
    Query query = read->Prepare("SELECT attempt FROM attempts WHERE user_id = ?1 AND scorm_id = ?2 ORDER BY attempt");
    query.Bind(1, userId).Bind(2, scormId);
    std::vector<std::int64_t> attempts;
    while (query.Next())
        attempts.push_back(query.Int(0));
    return attempts;
}

// EXISTS counts an attempt once however many of its SCOs have a raw score: two scored SCOs in
// attempt 1 and none in attempt 2 give 1.
std::int64_t Site::ScoredAttemptCount(std::int64_t userId, std::int64_t scormId) const {
    Reading read(*this);
    Query query = read->Prepare(
        "SELECT COUNT(*) FROM attempts a WHERE a.user_id = ?1 AND a.scorm_id = ?2 AND EXISTS "
        "(SELECT 1 FROM tracks t WHERE t.attempt_id = a.id AND t.element = 'cmi.core.score.raw')");
    return query.Bind(1, userId).Bind(2, scormId).Next() ? query.Int(0) : 0;
}

// May be run again on the same database: the course's short name shows whether the demo content
// exists, and then none of it is created a second time. Enrolment, password and lockout policy are
// applied on each run. It holds no lock of its own, because the methods it calls lock _mutex
// themselves.
DemoSite Site::SeedDemo(std::string_view password) {
    constexpr std::string_view kShortName = "vontra-demo";
    DemoSite demo;
    demo.username = "learner";
    if (std::optional<CourseRecord> course = FindCourseByShortName(kShortName)) {
        demo.courseId = course->id;
    } else {
        demo.courseId = CreateCourse("Formation Vontra (démo)", kShortName);
        demo.userId = CreateUser({demo.username, std::string(password), "Camille", "Martin", "learner@vontra.invalid"});
        std::int64_t scormId = CreateScorm(demo.courseId, "Scénario de démonstration", "demo.zip");
        std::int64_t scoId = CreateSco(scormId, "ITEM-1", "Scénario");
        CreateActivity(demo.courseId, scoId, "Scénario AR");
    }
    // Supplies the id when the course was already there, and when CreateUser returned 0 because
    // the username was taken.
    if (std::optional<UserRecord> user = FindUserByName(demo.username))
        demo.userId = user->id;
    Enrol(demo.userId, demo.courseId);
    SetPassword(demo.userId, password);
    SetLockoutPolicy(kDemoLockout);
    std::vector<ScormRecord> scorms = ScormsInCourse(demo.courseId);
    if (!scorms.empty()) {
        demo.scormId = scorms.front().id;
        // The lowest SCO that can be launched, so the one made by CreateSco and not the
        // organization row, whose launch is empty.
        demo.scoId = scorms.front().launch;
    }
    std::vector<ActivityRecord> activities = ActivitiesInCourse(demo.courseId);
    if (!activities.empty())
        demo.activityId = activities.front().id;
    return demo;
}

}  // namespace Lms

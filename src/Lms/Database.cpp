/*
 * Wraps SQLite for the server. `Database` owns one connection and one prepared statement for each
 * SQL text; `Prepare` lends that statement out as a `Query`, which binds, steps and, when it is
 * destroyed, resets it for the next loan. A statement that could not be prepared travels on as
 * null, so the failure shows as false from `Next` or `Run`. `Transaction` brackets writes with
 * BEGIN and COMMIT or ROLLBACK, while `Checkpointer` tends a file's write-ahead log through its
 * own connection and thread.
 */
#include "Lms/Database.h"

#include "Platform/Log/Debug.h"

#include <sqlite3.h>

#include <utility>

namespace Lms {

Query::Query(Database& database, sqlite3_stmt* statement) : _database(&database), _statement(statement) {}

// The source gives its statement up, or its destructor would reset the run that the new object
// goes on with.
Query::Query(Query&& other) noexcept
    : _database(other._database), _statement(std::exchange(other._statement, nullptr)) {}

Query::~Query() {
    if (!_statement)
        return;
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
}

Query& Query::Bind(int index, std::int64_t value) {
    if (_statement)
        sqlite3_bind_int64(_statement, index, value);
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text may end
// before the statement runs.
Query& Query::Bind(int index, std::string_view text) {
    if (_statement)
        sqlite3_bind_text64(_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

Query& Query::BindBlob(int index, std::string_view bytes) {
    if (_statement)
        sqlite3_bind_blob64(_statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    return *this;
}

bool Query::Next() {
    if (!_statement)
        return false;
    int status = sqlite3_step(_statement);
    if (status == SQLITE_ROW)
        return true;
    if (status != SQLITE_DONE)
        _database->LogError("step");
    return false;
}

bool Query::Run() {
    if (!_statement)
        return false;
    int status;
    while ((status = sqlite3_step(_statement)) == SQLITE_ROW) {
    }
    if (status != SQLITE_DONE) {
        _database->LogError("step");
        return false;
    }
    return true;
}

// The bindings stay, so a later `Next` starts the same run again from its first row.
void Query::Reset() {
    if (_statement)
        sqlite3_reset(_statement);
}

std::int64_t Query::Int(int column) const { return sqlite3_column_int64(_statement, column); }

// The length comes from SQLite, not from a terminator, so zero bytes survive. The copy is needed
// because the pointer lasts only until the next step or reset. NULL and an empty value both give
// an empty string; `IsNull` tells them apart.
std::string Query::Text(int column) const {
    const void* bytes = sqlite3_column_blob(_statement, column);
    int size = sqlite3_column_bytes(_statement, column);
    if (!bytes || size <= 0)
        return {};
    return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

bool Query::IsNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }

Database::Database() = default;

// Statements go first: sqlite3_close refuses to close a connection that still has some.
Database::~Database() {
    for (auto& [sql, statement] : _statements)
        sqlite3_finalize(statement);
    if (_db)
        sqlite3_close(_db);
}

namespace {

// SQLite usually leaves a handle even when opening fails; its message is read before the close
// frees it.
Error OpenError(sqlite3*& db) {
    Error error{ErrorCode::Io, db ? sqlite3_errmsg(db) : "out of memory", {}};
    if (db)
        sqlite3_close(db);
    db = nullptr;
    return error;
}

}  // namespace

Error Database::Open(const std::string& path) {
    const char* name = path.empty() ? ":memory:" : path.c_str();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(name, &_db, flags, nullptr) != SQLITE_OK)
        return OpenError(_db);
    sqlite3_busy_timeout(_db, 5000);
    Execute("PRAGMA foreign_keys = ON;");
    // The log is checkpointed by a Checkpointer; past 10000 pages a writer does it itself. It
    // is cut back to 16 MB when it starts over.
    if (!path.empty())
        Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 10000; "
                "PRAGMA journal_size_limit = 16777216;");
    return {};
}

Error Database::OpenForReading(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return OpenError(_db);
    sqlite3_busy_timeout(_db, 5000);
    return {};
}

bool Database::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    Debug::LogError(std::string("lms: database: ") + (message ? message : "error"));
    sqlite3_free(message);
    return false;
}

// Two live queries with the same SQL text would share one statement, and thus one run: let the
// first end before preparing it again. A failed prepare is not kept, so the next call tries again.
Query Database::Prepare(const char* sql) {
    auto found = _statements.find(std::string_view(sql));
    if (found != _statements.end())
        return Query(*this, found->second);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        LogError("prepare");
        return Query(*this, nullptr);
    }
    _statements.emplace(sql, statement);
    return Query(*this, statement);
}

std::int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(_db); }

int Database::Changes() const { return sqlite3_changes(_db); }

int Database::UserVersion() {
    Query query = Prepare("PRAGMA user_version");
    return query.Next() ? static_cast<int>(query.Int(0)) : 0;
}

void Database::SetUserVersion(int version) {
    // PRAGMA takes no parameters; the version is a number of ours, not outside input.
    Execute(("PRAGMA user_version = " + std::to_string(version)).c_str());
}

void Database::ResetStatements() {
    for (sqlite3_stmt* statement = sqlite3_next_stmt(_db, nullptr); statement;
         statement = sqlite3_next_stmt(_db, statement)) {
        if (sqlite3_stmt_busy(statement))
            sqlite3_reset(statement);
    }
}

void Database::LogError(std::string_view what) const {
    Debug::LogError(std::string("lms: database ") + std::string(what) + ": " + (_db ? sqlite3_errmsg(_db) : "closed"));
}

Checkpointer::~Checkpointer() { Stop(); }

Error Checkpointer::Start(const std::string& path, std::chrono::milliseconds interval) {
    Stop();
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return OpenError(_db);
    sqlite3_busy_timeout(_db, 1000);
    _stopping = false;
    _thread = std::thread([this, interval] {
        std::unique_lock lock(_mutex);
        // `wait_for` gives false when the interval passes without a stop, which leads to a
        // checkpoint, and true once `_stopping` is set. The mutex is held during the checkpoint,
        // so `Stop` waits for a running one.
        while (!_wake.wait_for(lock, interval, [this] { return _stopping; }))
            sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    });
    return {};
}

void Checkpointer::Stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    // Joined before the close, since the thread uses `_db`.
    if (_thread.joinable())
        _thread.join();
    if (_db)
        sqlite3_close(_db);
    _db = nullptr;
}

// IMMEDIATE takes the write lock at the start, so the wait for another writer, up to the busy
// timeout, comes here and not at the first write.
Transaction::Transaction(Database& database) : _database(database) { _database.Execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    if (!_done)
        _database.Execute("ROLLBACK");
}

bool Transaction::Commit() {
    _done = true;
    _database.ResetStatements();
    return _database.Execute("COMMIT");
}

}  // namespace Lms

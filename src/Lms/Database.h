#pragma once

#include "Platform/Core/Error.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace Lms {

class Database;

/// One run of a prepared statement. Values are always bound as parameters (?1, ?2, …), never
/// pasted into the SQL text. The statement is reset for its next use when the query ends.
class Query {
public:
    Query(Database& database, sqlite3_stmt* statement);
    Query(Query&& other) noexcept;
    Query& operator=(Query&&) = delete;
    ~Query();

    Query& Bind(int index, std::int64_t value);
    Query& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Query& Bind(int index, std::string_view text);
    Query& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Query& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    /// Binds bytes as a blob rather than text.
    Query& BindBlob(int index, std::string_view bytes);

    /// Steps to the next row; false at the end or on an error (logged).
    bool Next();
    /// Runs to the end; false on an error (logged).
    bool Run();
    /// Ends the run now (the row's values must have been read): a read left open holds back
    /// the checkpoint of the write-ahead log.
    void Reset();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    Database* _database;
    sqlite3_stmt* _statement;
};

/// A single SQLite connection with a cache of prepared statements. Not thread-safe: its owner
/// serialises every use.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Opens (creating it if needed) the file at `path`, or a private in-memory database when
    /// `path` is empty; the error says why that failed.
    Error Open(const std::string& path);
    /// Opens the existing file at `path` for reading only: a connection that reads beside the
    /// writer of a database in write-ahead-log mode without waiting for it.
    Error OpenForReading(const std::string& path);

    /// Runs SQL text of one or more statements without parameters (the schema).
    bool Execute(const char* sql);
    /// The statement for `sql`, prepared once and kept; `sql` must be a fixed text.
    Query Prepare(const char* sql);

    std::int64_t LastInsertId() const;
    int Changes() const;
    /// PRAGMA user_version: the schema's migration level.
    int UserVersion();
    void SetUserVersion(int version);

    void LogError(std::string_view what) const;
    /// Resets every statement still in a run, so that a commit leaves no read open and the
    /// write-ahead log can be checkpointed (and so stays small).
    void ResetStatements();

private:
    sqlite3* _db = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> _statements;
};

/// Checkpoints a database file's write-ahead log on a connection and a thread of its own, so
/// that no writer waits for the copying and syncing: a passive checkpoint at each interval
/// copies what no reader still needs, after which writers start the log over.
class Checkpointer {
public:
    Checkpointer() = default;
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    Error Start(const std::string& path, std::chrono::milliseconds interval);
    void Stop();

private:
    sqlite3* _db = nullptr;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
};

/// Runs a transaction: commits when `Commit` is called, rolls back otherwise.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool Commit();

private:
    Database& _database;
    bool _done = false;
};

}  // namespace Lms

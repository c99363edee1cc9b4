// A thin layer over SQLite: one connection, prepared statements with bound
// parameters only, typed column reads and a transaction guard.
//
// The connection keeps the statements it prepares (statement_cache.h): a
// Statement hands its compiled statement back when destroyed, and the next
// prepare() of the same text reuses it, reset and with no bindings.
//
// Errors are the SQLite message texts ("UNIQUE constraint failed: ..."), plus
// "Query returned no rows" and "Invalid column type {} at index: {}, name: {}"
// for reads that find no row or a value of another type. A Connection is not
// thread-safe on its own (it is opened without SQLite's mutex); DbState's lock
// serialises its use.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/result.h"
#include "db/log_checkpoints.h"
#include "db/statement_cache.h"

namespace db {

// One bound parameter: NULL, an integer, a float or a text.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string_view>;

// An optional integer binds as its value or NULL.
SqlValue nullable(const std::optional<std::int64_t>& value);

class Row;

class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Binds ?1, ?2, ... in order, after clearing earlier bindings and resetting.
  Result<void> bind(std::initializer_list<SqlValue> values);

  // Steps once: true when a row is ready for row(), false when done.
  Result<bool> step();
  Row row() const;

 private:
  friend class Connection;
  Statement(sqlite3_stmt* statement, sqlite3* connection, std::shared_ptr<StatementCache> cache, std::string_view sql)
      : statement_(statement), connection_(connection), cache_(std::move(cache)), sql_(sql) {}
  void release();

  sqlite3_stmt* statement_;
  sqlite3* connection_;
  std::shared_ptr<StatementCache> cache_;  // where statement_ goes back to
  std::string sql_;                        // its key there
};

// The current row of a statement; valid until the next step.
class Row {
 public:
  explicit Row(sqlite3_stmt* statement) : statement_(statement) {}

  bool is_null(int index) const;
  Result<std::int64_t> integer(int index) const;  // INTEGER only
  Result<double> real(int index) const;           // REAL or INTEGER
  Result<std::string> text(int index) const;      // TEXT only
  Result<std::optional<std::int64_t>> optional_integer(int index) const;

 private:
  Error wrong_type(int index) const;
  sqlite3_stmt* statement_;
};

class Connection {
 public:
  // How long a statement waits for a lock that another process holds before
  // it fails with "database is locked".
  static constexpr std::chrono::milliseconds kBusyTimeout{5000};

  // Opens or creates the file read-write with URI names and without SQLite's
  // own mutex, extended result codes on, busy_timeout and a page cache of up
  // to kPageCacheKiB.
  //
  // A file left in the write-ahead log's mode on a file system that cannot
  // share the log's index between processes (see use_write_ahead_log())
  // cannot be read as it is: it is opened holding the file exclusively, which
  // lets SQLite keep that index in the connection's own memory, its log is
  // copied into it, and it returns to the rollback journal. When that fails,
  // the error says why.
  static Result<Connection> open(const std::filesystem::path& path,
                                 std::chrono::milliseconds busy_timeout = kBusyTimeout);

  // Large enough to hold a file of ten thousand candidates whole, so that the
  // views that read every role and round read memory, not the file, each time.
  static constexpr int kPageCacheKiB = 64 * 1024;

  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Runs statements separated by semicolons; stops at the first failure, the
  // statements before it staying applied. No parameters.
  Result<void> execute_batch(std::string_view sql);

  // A statement of sql alone: the kept one of this text when there is one,
  // else newly compiled.
  Result<Statement> prepare(std::string_view sql);
  // Prepares sql and binds values to ?1, ?2, ...
  Result<Statement> prepare(std::string_view sql, std::initializer_list<SqlValue> values);

  // Runs one statement to its end; the number of rows it changed.
  Result<std::int64_t> execute(std::string_view sql, std::initializer_list<SqlValue> values = {});

  // Runs one statement and reads its first row; "Query returned no rows" when
  // there is none.
  template <class T>
  Result<T> query_row(std::string_view sql, std::initializer_list<SqlValue> values,
                      const std::function<Result<T>(const Row&)>& read);

  // Calls read on every row of one statement; the first failure stops it.
  Result<void> for_each_row(std::string_view sql, std::initializer_list<SqlValue> values,
                            const std::function<Result<void>(const Row&)>& read);

  void set_busy_timeout(std::chrono::milliseconds busy_timeout);

  // Commits go to the write-ahead log with synchronous=NORMAL from now on,
  // and a thread of the connection's own copies the log back (see
  // log_checkpoints.h): commits never sync the disk, and only one that finds
  // the log at its limit waits for that thread. The mode stays in the file.
  // The answer is empty then.
  //
  // Where the file cannot have the log it keeps the rollback journal, its
  // commits sync the disk as before, and the answer says why: a database in
  // memory; a file system that cannot share the log's index between
  // processes (a FUSE mount with direct_io cannot map it), where SQLite
  // answers "wal" all the same and the first read through the log fails, so
  // that the file is returned to the rollback journal as open() does. Fails
  // when that return fails (the connection is then closed), or when the file,
  // switched to the log, cannot be read through it for another reason.
  Result<std::optional<std::string>> use_write_ahead_log();
  // Its checkpoints, once use_write_ahead_log() succeeded; else none.
  const LogCheckpoints* log_checkpoints() const { return checkpoints_.get(); }

  std::int64_t last_insert_rowid() const;
  sqlite3* handle() const { return connection_; }

 private:
  explicit Connection(sqlite3* connection)
      : connection_(connection), statements_(std::make_shared<StatementCache>()) {}
  static Result<Connection> open_handle(const std::filesystem::path& path, std::chrono::milliseconds busy_timeout);
  static Result<Connection> return_to_rollback_journal(const std::filesystem::path& path,
                                                       std::chrono::milliseconds busy_timeout, std::string why);
  Result<void> use_page_cache();
  void close();

  sqlite3* connection_;
  std::chrono::milliseconds busy_timeout_{kBusyTimeout};
  // Why the file was returned to the rollback journal when it opened, if it was.
  std::optional<std::string> log_refused_;
  std::unique_ptr<LogCheckpoints> checkpoints_;  // goes before the connection closes
  // Shared with the Statements handed out, so that one outliving its
  // connection finds the cache closed rather than gone.
  std::shared_ptr<StatementCache> statements_;
};

// Begins a transaction; unless commit() succeeds, the destructor rolls it back,
// so a step that leaves by an error leaves nothing half done. Begun inside
// another transaction it is a savepoint: its commit then lasts only as long as
// the outer transaction's.
class Transaction {
 public:
  static Result<Transaction> begin(Connection& connection);
  Transaction(Transaction&& other) noexcept;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  Result<void> commit();

 private:
  Transaction(Connection& connection, bool nested) : connection_(&connection), nested_(nested) {}
  void roll_back(Connection& connection) const;

  Connection* connection_;
  bool nested_;
};

// Runs body inside a transaction: committed when body succeeds, rolled back
// when it fails (its error is returned unchanged) or when the commit fails.
Result<void> in_transaction(Connection& connection, const std::function<Result<void>()>& body);

template <class T>
Result<T> Connection::query_row(std::string_view sql, std::initializer_list<SqlValue> values,
                                const std::function<Result<T>(const Row&)>& read) {
  Result<Statement> statement = prepare(sql, values);
  if (!statement) return error(statement.error());
  Result<bool> has_row = statement->step();
  if (!has_row) return error(has_row.error());
  if (!*has_row) return error("Query returned no rows");
  return read(statement->row());
}

}  // namespace db

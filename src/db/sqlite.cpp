/*
 * Wraps SQLite's C handles in owning C++ objects and turns its result codes into Result errors
 * that carry SQLite's own text. A query goes through prepare, which reuses a kept statement or
 * compiles one, then bind and step, with Row reading the current row; a finished Statement goes
 * back to the cache. Opening a file and switching it to the write-ahead log share one way back to
 * the rollback journal, for file systems that cannot share the log's index. Transaction undoes its
 * work unless commit is called, and nests through savepoints.
 */
#include "db/sqlite.h"

#include <utility>

namespace db {
namespace {

// NOMUTEX means SQLite does not guard the connection itself, so two threads must not use one at
// the same time. CREATE makes a missing file, and URI lets a path starting with "file:" be read as
// a URI.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

// The last failure came from the write-ahead log's index: SQLite could not
// open, size, map or lock the memory it shares between the file's connections.
bool failed_on_log_index(sqlite3* connection) {
  // SQLite remembers only the latest result, so ask before making another call on the connection.
  switch (sqlite3_extended_errcode(connection)) {
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMMAP:
    case SQLITE_IOERR_SHMLOCK:
      return true;
    default:
      return false;
  }
}

std::string log_index_refused(const std::string& failure) {
  return "this file system cannot share the log's index between processes (" + failure + ")";
}

Result<std::string> first_text(Connection& connection, std::string_view sql) {
  return connection.query_row<std::string>(sql, {}, [](const Row& row) { return row.text(0); });
}

const char* type_name(int type) {
  switch (type) {
    case SQLITE_NULL: return "Null";
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    default: return "Blob";
  }
}

}  // namespace

// The nullptr alternative ends up in the last branch of Statement::bind, which binds NULL.
SqlValue nullable(const std::optional<std::int64_t>& value) {
  if (value) return *value;
  return nullptr;
}

// Statement

Statement::Statement(Statement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)),
      connection_(other.connection_),
      cache_(std::move(other.cache_)),
      sql_(std::move(other.sql_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The statement held so far has to go back under its own SQL text, so this comes before cache_
    // and sql_ are replaced.
    release();
    statement_ = std::exchange(other.statement_, nullptr);
    connection_ = other.connection_;
    cache_ = std::move(other.cache_);
    sql_ = std::move(other.sql_);
  }
  return *this;
}

Statement::~Statement() { release(); }

// A null statement_ marks an object that was moved from or already released, which makes a second
// call harmless.
void Statement::release() {
  if (statement_ == nullptr) return;
  if (cache_) {
    cache_->give_back(sql_, std::exchange(statement_, nullptr));
  } else {
    sqlite3_finalize(std::exchange(statement_, nullptr));
  }
}

Result<void> Statement::bind(std::initializer_list<SqlValue> values) {
  // A kept statement may still be mid-run, and SQLite refuses to bind then. The result of the
  // reset is ignored because it only repeats the failure of an earlier step. Clearing makes a
  // parameter without a value NULL instead of leaving the previous caller's value in place.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  // SQLite numbers parameters from 1, so the first value goes to ?1. A value too many fails with a
  // range error.
  int index = 1;
  for (const SqlValue& value : values) {
    int code = SQLITE_OK;
    if (std::holds_alternative<std::int64_t>(value)) {
      code = sqlite3_bind_int64(statement_, index, std::get<std::int64_t>(value));
    } else if (std::holds_alternative<double>(value)) {
      code = sqlite3_bind_double(statement_, index, std::get<double>(value));
    } else if (std::holds_alternative<std::string_view>(value)) {
      const std::string_view text = std::get<std::string_view>(value);
      // SQLITE_TRANSIENT has SQLite copy the text at once, so the caller's string may be gone by
      // the time the statement steps.
      code = sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
      code = sqlite3_bind_null(statement_, index);
    }
    if (code != SQLITE_OK) return error(sqlite3_errmsg(connection_));
    ++index;
  }
  return {};
}

Result<bool> Statement::step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  return error(sqlite3_errmsg(connection_));
}

// The Row only points at the statement, so its values are valid until the next step or reset.
Row Statement::row() const { return Row(statement_); }

// Row

bool Row::is_null(int index) const { return sqlite3_column_type(statement_, index) == SQLITE_NULL; }

// Reading a NULL id with integer(0) gives "Invalid column type Null at index: 0, name: id".
Error Row::wrong_type(int index) const {
  const char* name = sqlite3_column_name(statement_, index);
  return error(std::string("Invalid column type ") + type_name(sqlite3_column_type(statement_, index)) +
               " at index: " + std::to_string(index) + ", name: " + (name ? name : ""));
}

Result<std::int64_t> Row::integer(int index) const {
  // Checked first because SQLite would otherwise convert silently, reading the text 'abc' as 0.
  if (sqlite3_column_type(statement_, index) != SQLITE_INTEGER) return wrong_type(index);
  return static_cast<std::int64_t>(sqlite3_column_int64(statement_, index));
}

Result<double> Row::real(int index) const {
  const int type = sqlite3_column_type(statement_, index);
  // Integers are accepted too, since an SQL expression may well yield 3 where 3.0 is meant.
  if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return wrong_type(index);
  return sqlite3_column_double(statement_, index);
}

Result<std::string> Row::text(int index) const {
  if (sqlite3_column_type(statement_, index) != SQLITE_TEXT) return wrong_type(index);
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
  // The length is asked for after the text, so it counts the UTF-8 bytes just returned, and zero
  // bytes inside the text are kept.
  return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)));
}

Result<std::optional<std::int64_t>> Row::optional_integer(int index) const {
  if (is_null(index)) return std::optional<std::int64_t>();
  Result<std::int64_t> value = integer(index);
  if (!value) return error(value.error());
  return std::optional<std::int64_t>(*value);
}

// Connection

Result<Connection> Connection::open(const std::filesystem::path& path, std::chrono::milliseconds busy_timeout) {
  std::string why;
  {
    Result<Connection> connection = open_handle(path, busy_timeout);
    if (!connection) return connection;
    // Opening does not read the file yet, so a log index that cannot be shared first shows up
    // here. Other failures, such as a file that is no database, are returned as they are.
    Result<void> read = connection->use_page_cache();
    if (read) return connection;
    if (!failed_on_log_index(connection->handle())) return error(read.error());
    why = log_index_refused(read.error());
  }  // closed first: it holds a lock on the file, which the return needs alone
  return return_to_rollback_journal(path, busy_timeout, std::move(why));
}

Result<Connection> Connection::open_handle(const std::filesystem::path& path, std::chrono::milliseconds busy_timeout) {
  sqlite3* handle = nullptr;
  const std::string name = path.string();
  const int code = sqlite3_open_v2(name.c_str(), &handle, kOpenFlags, nullptr);
  if (code != SQLITE_OK) {
    // A failed open usually still hands out a handle that must be closed; it is null only when
    // memory ran out. The message is copied before the close, because it belongs to the handle.
    std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
    sqlite3_close(handle);
    return error(message);
  }
  sqlite3_extended_result_codes(handle, 1);
  Connection connection(handle);
  connection.set_busy_timeout(busy_timeout);
  return connection;
}

// Sizing the cache reads the schema: the first read of the file.
Result<void> Connection::use_page_cache() {
  // A negative cache_size is in KiB; a positive one would count pages.
  return execute_batch("PRAGMA cache_size = -" + std::to_string(kPageCacheKiB));
}

// A connection that holds the file alone keeps the log's index in its own
// memory, which is all it takes to read the log and copy it into the file.
// Once the file is in the rollback journal the hold ends with the next read.
Result<Connection> Connection::return_to_rollback_journal(const std::filesystem::path& path,
                                                          std::chrono::milliseconds busy_timeout, std::string why) {
  const auto failed = [&why](const std::string& failure) {
    return error("the file is in write-ahead log mode, and " + why +
                 "; returning it to the rollback journal failed: " + failure);
  };
  Result<Connection> connection = open_handle(path, busy_timeout);
  if (!connection) return failed(connection.error());
  // Must come before the first read: only then does SQLite leave the shared index file out.
  if (Result<void> held = connection->execute_batch("PRAGMA locking_mode = EXCLUSIVE"); !held) {
    return failed(held.error());
  }
  if (Result<void> read = connection->use_page_cache(); !read) return failed(read.error());
  Result<std::string> mode = first_text(*connection, "PRAGMA journal_mode = DELETE");
  if (!mode) return failed(mode.error());
  // SQLite reports a refused mode change by answering with the mode still in force, not with an
  // error, so the answer has to be compared.
  if (*mode != "delete") return failed("the journal stays in mode " + *mode);
  const std::string_view shared_again = "PRAGMA locking_mode = NORMAL; SELECT count(*) FROM sqlite_schema";
  if (Result<void> shared = connection->execute_batch(shared_again); !shared) return failed(shared.error());
  // Makes use_write_ahead_log answer with this reason straight away instead of trying the log
  // again.
  connection->log_refused_ = why;
  return connection;
}

// The log hook holds the address of the LogCheckpoints object, not of the Connection. Moving the
// unique_ptr leaves that object where it is, so the hook stays valid.
Connection::Connection(Connection&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)), busy_timeout_(other.busy_timeout_),
      log_refused_(std::move(other.log_refused_)), checkpoints_(std::move(other.checkpoints_)),
      statements_(std::move(other.statements_)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    close();
    connection_ = std::exchange(other.connection_, nullptr);
    busy_timeout_ = other.busy_timeout_;
    log_refused_ = std::move(other.log_refused_);
    checkpoints_ = std::move(other.checkpoints_);
    statements_ = std::move(other.statements_);
  }
  return *this;
}

Connection::~Connection() { close(); }

void Connection::close() {
  // The hook is removed before its object is destroyed, or a later commit would call into freed
  // memory. A connection that was moved from has nothing left to undo here, and closing a null
  // handle does nothing.
  if (checkpoints_) {
    sqlite3_wal_hook(connection_, nullptr, nullptr);
    checkpoints_.reset();
  }
  // The kept statements go first: a connection with statements left open
  // stays open until the last is finalized.
  if (statements_) statements_->close();
  sqlite3_close_v2(std::exchange(connection_, nullptr));
}

Result<void> Connection::execute_batch(std::string_view sql) {
  // sqlite3_exec needs a terminating zero, which a string_view need not have.
  const std::string text(sql);
  char* message = nullptr;
  // Runs every statement in turn and stops at the first failure. Earlier statements keep their
  // effect unless the caller opened a transaction.
  if (sqlite3_exec(connection_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string failure = message ? message : sqlite3_errmsg(connection_);
    sqlite3_free(message);
    return error(failure);
  }
  return {};
}

Result<Statement> Connection::prepare(std::string_view sql) {
  if (sqlite3_stmt* kept = statements_->take(sql)) return Statement(kept, connection_, statements_, sql);
  sqlite3_stmt* statement = nullptr;
  // Compiles only the first statement in sql and ignores what follows it; several statements need
  // execute_batch.
  if (sqlite3_prepare_v2(connection_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
    return error(sqlite3_errmsg(connection_));
  }
  // Empty text or a lone comment compiles without error but yields no statement.
  if (statement == nullptr) return error("the statement is empty");
  return Statement(statement, connection_, statements_, sql);
}

Result<Statement> Connection::prepare(std::string_view sql, std::initializer_list<SqlValue> values) {
  Result<Statement> statement = prepare(sql);
  if (!statement) return statement;
  if (Result<void> bound = statement->bind(values); !bound) return error(bound.error());
  return statement;
}

Result<std::int64_t> Connection::execute(std::string_view sql, std::initializer_list<SqlValue> values) {
  Result<void> ran = for_each_row(sql, values, [](const Row&) -> Result<void> { return {}; });
  if (!ran) return error(ran.error());
  // SQLite counts the latest INSERT, UPDATE or DELETE. After a statement of another kind, such as
  // ALTER TABLE, this is still the count of an earlier one.
  return static_cast<std::int64_t>(sqlite3_changes64(connection_));
}

Result<void> Connection::for_each_row(std::string_view sql, std::initializer_list<SqlValue> values,
                                      const std::function<Result<void>(const Row&)>& read) {
  Result<Statement> statement = prepare(sql, values);
  if (!statement) return error(statement.error());
  for (;;) {
    Result<bool> has_row = statement->step();
    if (!has_row) return error(has_row.error());
    if (!*has_row) return {};
    // A failure from read ends the scan and becomes the result. On every path out the statement's
    // destructor releases it.
    if (Result<void> read_row = read(statement->row()); !read_row) return read_row;
  }
}

void Connection::set_busy_timeout(std::chrono::milliseconds busy_timeout) {
  // Remembered so that a connection reopened by use_write_ahead_log waits just as long.
  busy_timeout_ = busy_timeout;
  sqlite3_busy_timeout(connection_, static_cast<int>(busy_timeout.count()));
}

// An empty optional means the log is on, and a text says why the connection carries on without it.
// An error means the connection is not fit for use.
Result<std::optional<std::string>> Connection::use_write_ahead_log() {
  using NoLog = std::optional<std::string>;
  if (log_refused_) return NoLog(*log_refused_);
  Result<std::string> mode = first_text(*this, "PRAGMA journal_mode = WAL");
  if (!mode && !failed_on_log_index(connection_)) return NoLog(mode.error());
  if (mode && *mode != "wal") return NoLog("the journal stays in mode " + *mode);
  // SQLite answers "wal" before anything has used the log's index: the first
  // read through the log is what maps it.
  Result<void> read = mode ? execute_batch("SELECT count(*) FROM sqlite_schema") : error(mode.error());
  if (!read && !failed_on_log_index(connection_)) return error(read.error());
  if (!read) {
    // This connection keeps the index it could not map, and a lock on the
    // file: only another one, holding the file alone, can return it.
    const std::filesystem::path path = sqlite3_db_filename(connection_, "main");
    // The path was copied first, because the name SQLite returns belongs to the connection being
    // closed.
    close();
    Result<Connection> returned = return_to_rollback_journal(path, busy_timeout_, log_index_refused(read.error()));
    if (!returned) return error(returned.error());
    *this = std::move(*returned);
    return NoLog(*log_refused_);
  }
  // In log mode NORMAL skips the sync at each commit: a power cut may lose the latest commits but
  // does not corrupt the file.
  if (Result<void> set = execute_batch("PRAGMA synchronous = NORMAL"); !set) return NoLog(set.error());
  const char* file = sqlite3_db_filename(connection_, "main");
  checkpoints_ = std::make_unique<LogCheckpoints>(file == nullptr ? "" : file);
  // Replaces SQLite's own checkpoints after commits, which would sync on the
  // committing thread.
  sqlite3_wal_hook(
      connection_,
      [](void* checkpoints, sqlite3*, const char*, int frames) {
        // Called after each commit with the log's length in pages. Any other code than SQLITE_OK
        // would make the committing statement report an error although its commit stands.
        static_cast<LogCheckpoints*>(checkpoints)->log_grew(frames);
        return SQLITE_OK;
      },
      checkpoints_.get());
  return NoLog();
}

std::int64_t Connection::last_insert_rowid() const { return sqlite3_last_insert_rowid(connection_); }

// Transaction

Result<Transaction> Transaction::begin(Connection& connection) {
  // Inside another transaction a savepoint stands in, so steps that each keep
  // their own work whole can also be grouped into one larger whole.
  const bool nested = sqlite3_get_autocommit(connection.handle()) == 0;
  // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
  // not halfway through the work. Savepoints may share one name, since SQLite resolves it to the
  // innermost.
  if (Result<void> begun = connection.execute_batch(nested ? "SAVEPOINT nested" : "BEGIN IMMEDIATE"); !begun) {
    return error(begun.error());
  }
  return Transaction(connection, nested);
}

Transaction::Transaction(Transaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)), nested_(other.nested_) {}

Transaction::~Transaction() {
  if (connection_ != nullptr) roll_back(*connection_);
}

// ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE has to follow.
void Transaction::roll_back(Connection& connection) const {
  (void)connection.execute_batch(nested_ ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK");
}

Result<void> Transaction::commit() {
  // Call once only. Taking the pointer keeps the destructor from rolling back what was just
  // committed.
  Connection* connection = std::exchange(connection_, nullptr);
  Result<void> committed = connection->execute_batch(nested_ ? "RELEASE nested" : "COMMIT");
  // A COMMIT that fails because the file is busy leaves the transaction open, and it would swallow
  // later work.
  if (!committed) roll_back(*connection);
  return committed;
}

Result<void> in_transaction(Connection& connection, const std::function<Result<void>()>& body) {
  Result<Transaction> transaction = Transaction::begin(connection);
  if (!transaction) return error(transaction.error());
  // Returning here destroys the uncommitted transaction, which rolls it back, while the body's own
  // error text reaches the caller.
  if (Result<void> done = body(); !done) return done;
  return transaction->commit();
}

}  // namespace db

#include "db/log_checkpoints.h"

#include <sqlite3.h>

#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "db/sqlite.h"

namespace db {
namespace {

// The two connections of the checkpointing thread: one copies the log back
// and starts it over, the other holds a read of the log meanwhile.
struct CheckpointConnections {
  Connection copier;
  Connection reader;
};

// `copier_log_frames` learns the log's pages after each commit of the copier.
Result<CheckpointConnections> open_connections(const std::filesystem::path& database, int& copier_log_frames) {
  Result<Connection> copier = Connection::open(database);
  if (!copier) return error(copier.error());
  Result<Connection> reader = Connection::open(database);
  if (!reader) return error(reader.error());
  for (Connection* connection : {&*copier, &*reader}) {
    if (Result<void> set = connection->execute_batch("PRAGMA synchronous = NORMAL"); !set) return error(set.error());
    sqlite3_wal_autocheckpoint(connection->handle(), 0);
  }
  sqlite3_wal_hook(
      copier->handle(),
      [](void* frames, sqlite3*, const char*, int now) {
        *static_cast<int*>(frames) = now;
        return SQLITE_OK;
      },
      &copier_log_frames);
  return CheckpointConnections{std::move(*copier), std::move(*reader)};
}

// Rewrites the file's user version as it is: a one-page commit, which starts
// a log that a checkpoint copied whole over from its beginning.
Result<void> commit_one_page(Connection& connection) {
  Result<std::int64_t> version =
      connection.query_row<std::int64_t>("PRAGMA user_version", {}, [](const Row& row) { return row.integer(0); });
  if (!version) return error(version.error());
  return connection.execute_batch("PRAGMA user_version = " + std::to_string(*version));
}

// Copies the log back, and starts it over when that copied all of it;
// whether it started over.
Result<bool> checkpoint(CheckpointConnections& connections, const int& copier_log_frames) {
  // A read of the log, from before the copy: while it lasts, a commit that
  // finds the log copied whole appends to it instead of starting it over.
  if (Result<void> reading = connections.reader.execute_batch("BEGIN; SELECT count(*) FROM sqlite_schema");
      !reading) {
    (void)connections.reader.execute_batch("ROLLBACK");
    return error(reading.error());
  }
  int log_frames = 0;
  int copied_frames = 0;
  const int copied = sqlite3_wal_checkpoint_v2(connections.copier.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                               &log_frames, &copied_frames);
  Result<void> done = copied == SQLITE_OK ? Result<void>() : error(sqlite3_errmsg(connections.copier.handle()));
  // Copied whole: the write lock first, then the read goes, so that this
  // thread's commit is the one that starts the log over.
  const bool start_over = done && log_frames > 0 && copied_frames == log_frames &&
                          connections.copier.execute_batch("BEGIN IMMEDIATE");
  (void)connections.reader.execute_batch("COMMIT");
  if (!done) return error(done.error());
  if (!start_over) return false;
  if (Result<void> written = commit_one_page(connections.copier); !written) {
    (void)connections.copier.execute_batch("ROLLBACK");
    return error(written.error());
  }
  if (Result<void> committed = connections.copier.execute_batch("COMMIT"); !committed) {
    (void)connections.copier.execute_batch("ROLLBACK");
    return error(committed.error());
  }
  // Started over, the log holds this commit's page alone. A commit that took
  // the write lock between the copy and this one, or a read of the log still
  // open elsewhere, made this one append instead: the log grew.
  return copier_log_frames <= log_frames;
}

}  // namespace

LogCheckpoints::LogCheckpoints(std::filesystem::path database)
    : database_(std::move(database)), thread_([this](std::stop_token stop) { run(std::move(stop)); }) {}

LogCheckpoints::~LogCheckpoints() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    ended_.notify_all();
  }
  thread_.request_stop();
  thread_.join();
}

void LogCheckpoints::log_grew(int frames) {
  if (frames < kCheckpointFrames) return;
  std::unique_lock lock(mutex_);
  checkpoint_wanted_ = true;
  wanted_.notify_all();
  if (frames < kLimitFrames) return;
  // A checkpoint running now began before this commit: its end is not enough.
  const int enough = checkpoints_done_ + (checkpoint_running_ ? 2 : 1);
  const int restarts = log_restarts_;
  ended_.wait(lock, [&] { return checkpoints_done_ >= enough || log_restarts_ != restarts || ending_; });
}

int LogCheckpoints::checkpoints_done() const {
  std::lock_guard lock(mutex_);
  return checkpoints_done_;
}

int LogCheckpoints::log_restarts() const {
  std::lock_guard lock(mutex_);
  return log_restarts_;
}

void LogCheckpoints::run(std::stop_token stop) {
  std::optional<CheckpointConnections> connections;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (!wanted_.wait(lock, stop, [this] { return checkpoint_wanted_; })) return;
      checkpoint_wanted_ = false;
      checkpoint_running_ = true;
    }
    bool restarted = false;
    if (!connections) {
      Result<CheckpointConnections> opened = open_connections(database_, copier_log_frames_);
      if (opened) {
        connections.emplace(std::move(*opened));
      } else {
        std::cerr << "DB: Failed to open the log's checkpoint connection: " << opened.error() << std::endl;
      }
    }
    if (connections) {
      Result<bool> done = checkpoint(*connections, copier_log_frames_);
      if (done) {
        restarted = *done;
      } else {
        std::cerr << "DB: Failed to checkpoint the log: " << done.error() << std::endl;
      }
    }
    // Ended, whatever came of it: a commit waiting at the limit goes on.
    std::lock_guard lock(mutex_);
    checkpoint_running_ = false;
    ++checkpoints_done_;
    if (restarted) ++log_restarts_;
    ended_.notify_all();
  }
}

}  // namespace db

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

Result<CheckpointConnections> open_connections(const std::filesystem::path& database) {
  Result<Connection> copier = Connection::open(database);
  if (!copier) return error(copier.error());
  Result<Connection> reader = Connection::open(database);
  if (!reader) return error(reader.error());
  for (Connection* connection : {&*copier, &*reader}) {
    if (Result<void> set = connection->execute_batch("PRAGMA synchronous = NORMAL"); !set) return error(set.error());
    sqlite3_wal_autocheckpoint(connection->handle(), 0);
  }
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

Result<void> checkpoint(CheckpointConnections& connections) {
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
  if (!start_over) return done;
  if (Result<void> written = commit_one_page(connections.copier); !written) {
    (void)connections.copier.execute_batch("ROLLBACK");
    return written;
  }
  return connections.copier.execute_batch("COMMIT");
}

}  // namespace

LogCheckpoints::LogCheckpoints(std::filesystem::path database)
    : database_(std::move(database)), thread_([this](std::stop_token stop) { run(std::move(stop)); }) {}

LogCheckpoints::~LogCheckpoints() {
  thread_.request_stop();
  thread_.join();
}

void LogCheckpoints::log_grew(int frames) {
  if (frames < kCheckpointFrames) return;
  std::lock_guard lock(mutex_);
  checkpoint_wanted_ = true;
  wanted_.notify_all();
}

int LogCheckpoints::checkpoints_done() const {
  std::lock_guard lock(mutex_);
  return checkpoints_done_;
}

void LogCheckpoints::run(std::stop_token stop) {
  std::optional<CheckpointConnections> connections;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (!wanted_.wait(lock, stop, [this] { return checkpoint_wanted_; })) return;
      checkpoint_wanted_ = false;
    }
    if (!connections) {
      Result<CheckpointConnections> opened = open_connections(database_);
      if (!opened) {
        std::cerr << "DB: Failed to open the log's checkpoint connection: " << opened.error() << std::endl;
        continue;
      }
      connections.emplace(std::move(*opened));
    }
    if (Result<void> done = checkpoint(*connections); !done) {
      std::cerr << "DB: Failed to checkpoint the log: " << done.error() << std::endl;
    }
    std::lock_guard lock(mutex_);
    ++checkpoints_done_;
  }
}

}  // namespace db

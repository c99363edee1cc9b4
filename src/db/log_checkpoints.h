// LogCheckpoints: the database's write-ahead log, copied back into the file
// on a thread of its own, so that the connection that commits (the one the
// main thread uses) never waits for the disk to sync.
//
// With the write-ahead log and synchronous=NORMAL a commit only appends to the
// log: a killed process loses nothing acknowledged, and a power loss at worst
// the last commits, never the file. The syncs come at two other moments, and
// both happen here, on two connections of this thread's own:
// - a checkpoint copies the log back (a sync of the log, then of the file):
//   once the log holds kCheckpointFrames pages;
// - the first commit after a checkpoint that copied everything starts the log
//   over and syncs its new header: this thread makes that commit itself (it
//   rewrites the file's user version unchanged), and until then it holds a
//   read of the log that keeps any other commit from starting it over, so
//   that those append instead.
// A commit that comes while that one-page commit holds the write lock waits
// for it, as for any writer of the file. Thread-safe.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace db {

class LogCheckpoints {
 public:
  static constexpr int kCheckpointFrames = 1000;

  // Starts the thread; it opens its connections to `database` on first use.
  explicit LogCheckpoints(std::filesystem::path database);
  LogCheckpoints(const LogCheckpoints&) = delete;
  LogCheckpoints& operator=(const LogCheckpoints&) = delete;
  // Waits for a checkpoint under way, then ends the thread.
  ~LogCheckpoints();

  // The committing connection's log holds `frames` pages now.
  void log_grew(int frames);

  // Checkpoints completed so far, for tests that wait for one.
  int checkpoints_done() const;

 private:
  void run(std::stop_token stop);

  std::filesystem::path database_;
  mutable std::mutex mutex_;  // taken by the committing connection: never held across a checkpoint
  std::condition_variable_any wanted_;
  bool checkpoint_wanted_ = false;
  int checkpoints_done_ = 0;
  std::jthread thread_;  // last: started once the rest is built
};

}  // namespace db

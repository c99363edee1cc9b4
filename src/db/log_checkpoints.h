// LogCheckpoints: the database's write-ahead log, copied back into the file
// on a thread of its own, so that the connection that commits (the one the
// main thread uses) never syncs the disk itself.
//
// With the write-ahead log and synchronous=NORMAL a commit only appends to the
// log: a killed process loses nothing acknowledged, and a power loss at worst
// the last commits, never the file. The syncs come at two other moments, and
// both happen here, on two connections of this thread's own:
// - a checkpoint copies the log back (a sync of the log, then, when it copied
//   all of it, of the file): once the log holds kCheckpointFrames pages;
// - the first commit after a checkpoint that copied everything starts the log
//   over and syncs its new header: this thread makes that commit itself (it
//   rewrites the file's user version unchanged), and until then it holds a
//   read of the log that keeps any other commit from starting it over, so
//   that those append instead.
// A commit that comes while that one-page commit holds the write lock waits
// for it, as for any writer of the file.
//
// Only a checkpoint that copied everything lets the log start over, and a
// commit that lands while one runs leaves it more to copy: under commits that
// never stop, on a disk slow to sync, no checkpoint would ever catch up and
// the log would grow without end. So the log has a limit, kLimitFrames: a
// commit that leaves it there waits, before it returns, until a checkpoint
// that began after it has ended (with no commit landing, that one copies
// everything and starts the log over) or the log started over. It waits for
// this thread's syncs without making one; below the limit no commit waits.
// Thread-safe.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace db {

class LogCheckpoints {
 public:
  static constexpr int kCheckpointFrames = 1000;
  // The log holds at most this many pages, plus those of the commit that
  // brought it there.
  static constexpr int kLimitFrames = 3 * kCheckpointFrames;

  // Starts the thread; it opens its connections to `database` on first use.
  explicit LogCheckpoints(std::filesystem::path database);
  LogCheckpoints(const LogCheckpoints&) = delete;
  LogCheckpoints& operator=(const LogCheckpoints&) = delete;
  // Waits for a checkpoint under way, then ends the thread.
  ~LogCheckpoints();

  // The committing connection's log holds `frames` pages now: called from
  // SQLite's log hook, once the commit has ended and let its locks go. From
  // kLimitFrames on it returns once a checkpoint that began after the call
  // has ended or the log started over, whatever that checkpoint achieved (a
  // read the connection still holds keeps it from copying everything).
  void log_grew(int frames);

  // Checkpoints ended so far, and how many of them started the log over, for
  // tests that wait for them.
  int checkpoints_done() const;
  int log_restarts() const;

 private:
  void run(std::stop_token stop);

  std::filesystem::path database_;
  mutable std::mutex mutex_;  // taken by the committing connection: never held across a checkpoint
  std::condition_variable_any wanted_;
  std::condition_variable ended_;  // a checkpoint ended, or the thread is ending
  bool checkpoint_wanted_ = false;
  bool checkpoint_running_ = false;
  bool ending_ = false;
  int checkpoints_done_ = 0;
  int log_restarts_ = 0;
  int copier_log_frames_ = 0;  // the log's pages after this thread's last commit; its own
  std::jthread thread_;        // last: started once the rest is built
};

}  // namespace db

// LaggingDiskVfs: SQLite's default file system, registered as the default
// while it lives, on which no checkpoint keeps up with a writer that commits
// without pause, as on a disk slow to sync: while the writer writes, a sync of
// the database file asked on any other thread lasts until the writer has
// appended to the write-ahead log again. Once the log's end reaches
// `free_from` bytes syncs go through at once, so that a writer that waits
// there for the log to start over is not waited for in turn.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/wrapping_vfs.h"

namespace testing_support {

class LaggingDiskVfs : public WrappingVfs {
 public:
  explicit LaggingDiskVfs(sqlite3_int64 free_from) : WrappingVfs("lagging-disk"), free_from_(free_from) {}

  // The calling thread is the writer until writer_done().
  void writer_started() {
    std::lock_guard lock(mutex_);
    writer_ = std::this_thread::get_id();
    writing_ = true;
  }
  void writer_done() {
    std::lock_guard lock(mutex_);
    writing_ = false;
    changed_.notify_all();
  }

 protected:
  int write(File& file, const void* data, int size, sqlite3_int64 offset) override {
    const int written = WrappingVfs::write(file, data, size, offset);
    if (file.is(SQLITE_OPEN_WAL)) {
      std::lock_guard lock(mutex_);
      // The header, at the start, is written when the log starts (over).
      log_end_ = offset == 0 ? size : std::max(log_end_, offset + size);
      if (std::this_thread::get_id() == writer_) ++appends_;
      changed_.notify_all();
    }
    return written;
  }

  int sync(File& file, int flags) override {
    if (file.is(SQLITE_OPEN_MAIN_DB)) {
      std::unique_lock lock(mutex_);
      if (writing_ && std::this_thread::get_id() != writer_) {
        const long appended = appends_;
        changed_.wait(lock, [&] { return !writing_ || appends_ != appended || log_end_ >= free_from_; });
      }
    }
    return WrappingVfs::sync(file, flags);
  }

 private:
  const sqlite3_int64 free_from_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread::id writer_;
  bool writing_ = false;
  long appends_ = 0;
  sqlite3_int64 log_end_ = 0;
};

}  // namespace testing_support

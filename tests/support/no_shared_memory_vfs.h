// NoSharedMemoryVfs: SQLite's default file system, registered as the default
// while it lives, on which the write-ahead log's index cannot be mapped into
// shared memory, as on a FUSE mount with direct_io. SQLite still believes the
// log possible there: asked for it, it answers "wal", and the first read
// through the log fails with "disk I/O error" (SQLITE_IOERR_SHMMAP). A
// connection that holds the file exclusively needs no shared index.
#pragma once

#include <atomic>

#include "support/wrapping_vfs.h"

namespace testing_support {

class NoSharedMemoryVfs : public WrappingVfs {
 public:
  NoSharedMemoryVfs() : WrappingVfs("no-shared-memory") {}

  // From now on no connection can hold the database file alone: its
  // exclusive lock fails with "disk I/O error" (SQLITE_IOERR_LOCK).
  void refuse_exclusive_locks() { refuse_exclusive_ = true; }

 protected:
  int lock(File& file, int level) override {
    if (refuse_exclusive_ && level == SQLITE_LOCK_EXCLUSIVE && file.is(SQLITE_OPEN_MAIN_DB)) return SQLITE_IOERR_LOCK;
    return WrappingVfs::lock(file, level);
  }
  int shm_map(File&, int, int, int, void volatile** mapped) override {
    *mapped = nullptr;
    return SQLITE_IOERR_SHMMAP;
  }
  // Nothing was mapped, so there is nothing to lock or let go.
  int shm_lock(File&, int, int, int) override { return SQLITE_IOERR_SHMLOCK; }
  void shm_barrier(File&) override {}
  int shm_unmap(File&, int) override { return SQLITE_OK; }

 private:
  std::atomic<bool> refuse_exclusive_ = false;
};

}  // namespace testing_support

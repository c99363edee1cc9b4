// SyncCountingVfs: SQLite's default file system, registered as the default
// under another name while it lives, that counts the syncs each thread asks
// of any file, so that a test can see on which thread the disk is waited for.
#pragma once

#include <map>
#include <mutex>
#include <thread>

#include "support/wrapping_vfs.h"

namespace testing_support {

class SyncCountingVfs : public WrappingVfs {
 public:
  SyncCountingVfs() : WrappingVfs("sync-counting") {}

  int syncs_on(std::thread::id thread) {
    std::lock_guard lock(mutex_);
    return syncs_[thread];
  }
  int syncs_elsewhere(std::thread::id thread) {
    std::lock_guard lock(mutex_);
    int others = 0;
    for (const auto& [on, count] : syncs_) others += on == thread ? 0 : count;
    return others;
  }

 protected:
  int sync(File& file, int flags) override {
    {
      std::lock_guard lock(mutex_);
      ++syncs_[std::this_thread::get_id()];
    }
    return WrappingVfs::sync(file, flags);
  }

 private:
  std::mutex mutex_;
  std::map<std::thread::id, int> syncs_;
};

}  // namespace testing_support

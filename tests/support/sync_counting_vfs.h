// SyncCountingVfs: SQLite's default file system, registered as the default
// under another name while it lives, that counts the syncs each thread asks
// of any file, so that a test can see on which thread the disk is waited for.
#pragma once

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <thread>

namespace testing_support {

class SyncCountingVfs {
 public:
  SyncCountingVfs() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "sync-counting";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &SyncCountingVfs::open;
    sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
  }
  SyncCountingVfs(const SyncCountingVfs&) = delete;
  SyncCountingVfs& operator=(const SyncCountingVfs&) = delete;
  ~SyncCountingVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, /*makeDflt=*/1);
  }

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

 private:
  // Our file: the methods below, then the base file system's own file.
  struct File {
    sqlite3_file header;
    SyncCountingVfs* owner;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static File& of(sqlite3_file* file) { return *reinterpret_cast<File*>(file); }

  static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    auto* self = static_cast<SyncCountingVfs*>(vfs->pAppData);
    File& ours = of(file);
    ours.owner = self;
    const int opened = self->base_->xOpen(self->base_, name, ours.real(), flags, out_flags);
    ours.header.pMethods = opened == SQLITE_OK && ours.real()->pMethods != nullptr ? &self->methods() : nullptr;
    return opened;
  }

  const sqlite3_io_methods& methods() {
    std::call_once(methods_made_, [this] {
      methods_ = {};
      methods_.iVersion = 3;
      methods_.xClose = [](sqlite3_file* f) { return of(f).real()->pMethods->xClose(of(f).real()); };
      methods_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
        return of(f).real()->pMethods->xRead(of(f).real(), b, n, at);
      };
      methods_.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
        return of(f).real()->pMethods->xWrite(of(f).real(), b, n, at);
      };
      methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        return of(f).real()->pMethods->xTruncate(of(f).real(), size);
      };
      methods_.xSync = [](sqlite3_file* f, int flags) {
        {
          std::lock_guard lock(of(f).owner->mutex_);
          ++of(f).owner->syncs_[std::this_thread::get_id()];
        }
        return of(f).real()->pMethods->xSync(of(f).real(), flags);
      };
      methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        return of(f).real()->pMethods->xFileSize(of(f).real(), size);
      };
      methods_.xLock = [](sqlite3_file* f, int level) { return of(f).real()->pMethods->xLock(of(f).real(), level); };
      methods_.xUnlock = [](sqlite3_file* f, int level) {
        return of(f).real()->pMethods->xUnlock(of(f).real(), level);
      };
      methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return of(f).real()->pMethods->xCheckReservedLock(of(f).real(), out);
      };
      methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return of(f).real()->pMethods->xFileControl(of(f).real(), op, arg);
      };
      methods_.xSectorSize = [](sqlite3_file* f) { return of(f).real()->pMethods->xSectorSize(of(f).real()); };
      methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
        return of(f).real()->pMethods->xDeviceCharacteristics(of(f).real());
      };
      methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return of(f).real()->pMethods->xShmMap(of(f).real(), region, size, extend, out);
      };
      methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return of(f).real()->pMethods->xShmLock(of(f).real(), offset, n, flags);
      };
      methods_.xShmBarrier = [](sqlite3_file* f) { of(f).real()->pMethods->xShmBarrier(of(f).real()); };
      methods_.xShmUnmap = [](sqlite3_file* f, int remove) {
        return of(f).real()->pMethods->xShmUnmap(of(f).real(), remove);
      };
      methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return of(f).real()->pMethods->xFetch(of(f).real(), at, n, out);
      };
      methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* page) {
        return of(f).real()->pMethods->xUnfetch(of(f).real(), at, page);
      };
    });
    return methods_;
  }

  sqlite3_vfs* base_;
  sqlite3_vfs vfs_;
  std::once_flag methods_made_;
  sqlite3_io_methods methods_;
  std::mutex mutex_;
  std::map<std::thread::id, int> syncs_;
};

}  // namespace testing_support

// WrappingVfs: the file system SQLite uses by default when it is made,
// registered as the default under another name while it lives, whose files
// pass every call on to that one. A test's file system derives from it and
// overrides the calls it watches or changes; the overrides run on whatever
// thread SQLite calls from. Several stack: each wraps the one made before it,
// and they must end in the reverse order. Connections opened while one lives
// must be closed before it ends.
#pragma once

#include <sqlite3.h>

namespace testing_support {

class WrappingVfs {
 public:
  explicit WrappingVfs(const char* name) {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = name;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &WrappingVfs::open;
    sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
  }
  WrappingVfs(const WrappingVfs&) = delete;
  WrappingVfs& operator=(const WrappingVfs&) = delete;
  virtual ~WrappingVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, /*makeDflt=*/1);
  }

 protected:
  // One open file: SQLite's header, then the wrapped file system's own file.
  struct File {
    sqlite3_file header;
    WrappingVfs* owner;
    int flags;  // SQLITE_OPEN_MAIN_DB, SQLITE_OPEN_WAL, ... as opened
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    const sqlite3_io_methods& base() { return *real()->pMethods; }
    bool is(int kind) const { return (flags & kind) != 0; }
  };

  virtual int write(File& file, const void* data, int size, sqlite3_int64 offset) {
    return file.base().xWrite(file.real(), data, size, offset);
  }
  virtual int sync(File& file, int flags) { return file.base().xSync(file.real(), flags); }
  virtual int lock(File& file, int level) { return file.base().xLock(file.real(), level); }
  virtual int shm_map(File& file, int region, int size, int extend, void volatile** mapped) {
    return file.base().xShmMap(file.real(), region, size, extend, mapped);
  }
  virtual int shm_lock(File& file, int offset, int count, int flags) {
    return file.base().xShmLock(file.real(), offset, count, flags);
  }
  virtual void shm_barrier(File& file) { file.base().xShmBarrier(file.real()); }
  virtual int shm_unmap(File& file, int remove) { return file.base().xShmUnmap(file.real(), remove); }

 private:
  static File& of(sqlite3_file* file) { return *reinterpret_cast<File*>(file); }

  static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    auto* self = static_cast<WrappingVfs*>(vfs->pAppData);
    File& ours = of(file);
    ours.owner = self;
    ours.flags = flags;
    const int opened = self->base_->xOpen(self->base_, name, ours.real(), flags, out_flags);
    ours.header.pMethods = opened == SQLITE_OK && ours.real()->pMethods != nullptr ? &methods() : nullptr;
    return opened;
  }

  // Defined in a function body, where the class is complete, so that the
  // calls to the overridable members dispatch to the derived file system.
  static const sqlite3_io_methods& methods() {
    static constexpr sqlite3_io_methods kMethods = {
        .iVersion = 3,
        .xClose = [](sqlite3_file* f) { return of(f).base().xClose(of(f).real()); },
        .xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
          return of(f).base().xRead(of(f).real(), b, n, at);
        },
        .xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
          return of(f).owner->write(of(f), b, n, at);
        },
        .xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return of(f).base().xTruncate(of(f).real(), size); },
        .xSync = [](sqlite3_file* f, int flags) { return of(f).owner->sync(of(f), flags); },
        .xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return of(f).base().xFileSize(of(f).real(), size); },
        .xLock = [](sqlite3_file* f, int level) { return of(f).owner->lock(of(f), level); },
        .xUnlock = [](sqlite3_file* f, int level) { return of(f).base().xUnlock(of(f).real(), level); },
        .xCheckReservedLock = [](sqlite3_file* f, int* out) {
          return of(f).base().xCheckReservedLock(of(f).real(), out);
        },
        .xFileControl = [](sqlite3_file* f, int op, void* arg) {
          return of(f).base().xFileControl(of(f).real(), op, arg);
        },
        .xSectorSize = [](sqlite3_file* f) { return of(f).base().xSectorSize(of(f).real()); },
        .xDeviceCharacteristics = [](sqlite3_file* f) { return of(f).base().xDeviceCharacteristics(of(f).real()); },
        .xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
          return of(f).owner->shm_map(of(f), region, size, extend, out);
        },
        .xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
          return of(f).owner->shm_lock(of(f), offset, n, flags);
        },
        .xShmBarrier = [](sqlite3_file* f) { of(f).owner->shm_barrier(of(f)); },
        .xShmUnmap = [](sqlite3_file* f, int remove) { return of(f).owner->shm_unmap(of(f), remove); },
        .xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
          return of(f).base().xFetch(of(f).real(), at, n, out);
        },
        .xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* page) {
          return of(f).base().xUnfetch(of(f).real(), at, page);
        },
    };
    return kMethods;
  }

  sqlite3_vfs* base_;
  sqlite3_vfs vfs_;
};

}  // namespace testing_support

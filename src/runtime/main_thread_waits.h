// The rule that keeps both windows answering: no thread waits for the main
// thread while it holds a lock that the main thread may take. The main thread
// runs every synchronous command, the start-up hook and the windows'
// callbacks; a wait for it made under such a lock meets, sooner or later, a
// command that wants the same lock, and each then waits for the other for
// good.
//
// MainThreadLock is a mutex that the main thread may take, named for the
// message. Builds with the check (the sanitizer builds, and scripts/build's,
// which the suites and the end-to-end suite run against) note on each thread
// which of them it holds, and before_waiting_for_main_thread(), called by
// every wait for the main thread from another thread, ends the process at
// once, naming the lock held, instead of deadlocking once in a while. Without
// the check both cost nothing beyond the mutex. Thread-safe.
#pragma once

#include <mutex>

namespace runtime {

class MainThreadLock {
 public:
  // `name` says which lock it is in the check's message; a literal.
  explicit MainThreadLock(const char* name) : name_(name) {}
  MainThreadLock(const MainThreadLock&) = delete;
  MainThreadLock& operator=(const MainThreadLock&) = delete;

  void lock();
  bool try_lock();
  void unlock();

  const char* name() const { return name_; }

 private:
  std::mutex mutex_;
  const char* name_;
};

// REQUIRES: the calling thread is not the main thread and is about to wait
// for it. With the check built in, a thread holding a MainThreadLock ends the
// process here with a message that names the lock and `waiter`.
void before_waiting_for_main_thread(const char* waiter);

}  // namespace runtime

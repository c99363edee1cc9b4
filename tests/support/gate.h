// Gate: holds the tasks that reach it until the test opens it, so that a test
// can decide what happens before a task goes on. A task held when its stop
// fires (its pool going away) goes on too, so a test that fails before it
// opens the gate still ends. Thread-safe.
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace testing_support {

class Gate {
 public:
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

  // Waits until the gate is open or stop fires; true when it was opened.
  bool pass(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    return opened_.wait(lock, stop, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any opened_;
  bool open_ = false;
};

}  // namespace testing_support

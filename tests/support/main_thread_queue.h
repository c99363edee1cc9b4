// A stand-in for the application's main thread: work handed in from any
// thread waits until the test runs it, on the test's own thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace testing_support {

class MainThreadQueue {
 public:
  // Hands work to this queue. REQUIRES: the queue outlives every caller.
  std::function<void(std::function<void()>)> poster() {
    return [this](std::function<void()> work) {
      std::lock_guard lock(mutex_);
      waiting_.push_back(std::move(work));
      arrived_.notify_all();
    };
  }

  // Waits up to limit for work to be handed in, without running it; false
  // when none came.
  bool await_work(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return !waiting_.empty(); });
  }

  // Runs the first work handed in, waiting up to limit for it; false when none came.
  bool run_next(std::chrono::seconds limit) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      if (!arrived_.wait_for(lock, limit, [&] { return !waiting_.empty(); })) return false;
      work = std::move(waiting_.front());
      waiting_.pop_front();
    }
    work();
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::function<void()>> waiting_;
};

}  // namespace testing_support

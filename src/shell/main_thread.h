// MainThread: hands work to the GTK main loop from any thread, until the loop
// has ended.
//
// Work runs on the thread that runs the loop, in the order it was handed in;
// handed in on that thread itself, it runs at once. Once close() has run,
// nothing runs any more: work handed in later is dropped at once, and work
// still waiting is dropped too (destroyed without running), so a thread that
// waits for an answer learns at once that none will come instead of waiting
// for a loop that will never turn again. Thread-safe.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

#include "runtime/main_thread_waits.h"

namespace shell {

class MainThread {
 public:
  // REQUIRES: called on the thread that runs the GTK main loop.
  MainThread();
  MainThread(const MainThread&) = delete;
  MainThread& operator=(const MainThread&) = delete;

  bool is_current() const { return std::this_thread::get_id() == thread_; }

  // Runs work on the main loop; false when the loop has ended and work was
  // dropped.
  bool post(std::function<void()> work);

  // Runs work on the main loop and waits for its value; nothing when the loop
  // ends before it runs. REQUIRES: off the main thread, the caller holds no
  // runtime::MainThreadLock (see main_thread_waits.h).
  template <class Work>
  std::optional<std::invoke_result_t<Work&>> call(Work work);

  // Drops the waiting work and refuses all later work.
  // REQUIRES: main thread, after the loop has stopped.
  void close();

 private:
  struct Queue;
  std::thread::id thread_;
  std::shared_ptr<Queue> queue_;  // shared with the loop's pending callbacks
};

template <class Work>
std::optional<std::invoke_result_t<Work&>> MainThread::call(Work work) {
  using Value = std::invoke_result_t<Work&>;
  // Owned by the posted work alone: dropped unrun, it answers with nothing.
  struct Answer {
    std::promise<std::optional<Value>> promise;
    bool given = false;
    ~Answer() {
      if (!given) promise.set_value(std::nullopt);
    }
  };
  if (!is_current()) runtime::before_waiting_for_main_thread("A call for the main thread");
  auto answer = std::make_shared<Answer>();
  std::future<std::optional<Value>> value = answer->promise.get_future();
  post([answer = std::move(answer), work = std::move(work)]() mutable {
    answer->promise.set_value(work());
    answer->given = true;
  });
  return value.get();
}

}  // namespace shell

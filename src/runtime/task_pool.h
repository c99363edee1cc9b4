// TaskPool: runs detached tasks on worker threads of its own.
//
// spawn() never blocks and never waits for a free worker: when every worker is
// busy a new one starts, so a task that waits on the network cannot starve the
// others, and blocking work (run_blocking) needs no separate pool. Each task
// gets a stop token that fires when its handle is aborted or the pool shuts
// down; tasks observe it at their waits (sleep_for, run_blocking, network
// transfers). Thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <vector>

namespace runtime {

// Aborting a task asks it to stop at its next wait; it is not interrupted
// mid-step. Copies share the same task.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::stop_source source) : source_(std::move(source)) {}
  void abort() { source_.request_stop(); }
  bool aborted() const { return source_.stop_requested(); }

 private:
  std::stop_source source_{std::nostopstate};
};

// Waits for duration unless stop fires first; true when the whole time passed.
bool sleep_for(const std::stop_token& stop, std::chrono::steady_clock::duration duration);

class TaskPool {
 public:
  using Task = std::function<void(std::stop_token)>;

  TaskPool() = default;
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  // Asks every running task to stop and waits for the workers to finish.
  ~TaskPool();

  // Runs task on a worker. An exception that escapes the task is written to
  // standard error and does not end the process.
  TaskHandle spawn(Task task);

  // Runs work on a worker of its own and waits for its result without holding
  // the caller's place; returns nothing when stop fires first (the work itself
  // then runs on to its end, unobserved).
  template <class Work>
  std::optional<std::invoke_result_t<Work>> run_blocking(const std::stop_token& stop, Work work);

 private:
  struct Queued {
    Task task;
    std::stop_source source;
  };
  void work(std::stop_token stop);

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Queued> queue_;
  std::size_t idle_workers_ = 0;
  std::vector<std::jthread> workers_;
};

template <class Work>
std::optional<std::invoke_result_t<Work>> TaskPool::run_blocking(const std::stop_token& stop, Work work) {
  using Value = std::invoke_result_t<Work>;
  static_assert(!std::is_void_v<Value>, "run_blocking needs work that returns a value");
  struct Shared {
    std::mutex mutex;
    std::condition_variable_any done;
    std::optional<Value> value;
    bool finished = false;
  };
  auto shared = std::make_shared<Shared>();
  spawn([shared, work = std::move(work)](std::stop_token) mutable {
    std::optional<Value> value;
    try {
      value.emplace(work());
    } catch (...) {
      std::lock_guard lock(shared->mutex);
      shared->finished = true;
      shared->done.notify_all();
      throw;
    }
    std::lock_guard lock(shared->mutex);
    shared->value = std::move(value);
    shared->finished = true;
    shared->done.notify_all();
  });
  std::unique_lock lock(shared->mutex);
  shared->done.wait(lock, stop, [&] { return shared->finished; });
  return std::move(shared->value);
}

}  // namespace runtime

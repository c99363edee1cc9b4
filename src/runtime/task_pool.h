// TaskPool: runs detached tasks on worker threads of its own.
//
// spawn() never blocks and never waits for a free worker: when every worker is
// busy a new one starts, so a task that waits on the network cannot starve the
// others. Each task receives a stop token that is triggered when the pool shuts
// down; long waits inside a task should observe it. Thread-safe.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace runtime {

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
  void spawn(Task task);

 private:
  void work(std::stop_token stop);

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Task> queue_;
  std::size_t idle_workers_ = 0;
  std::vector<std::jthread> workers_;
};

}  // namespace runtime

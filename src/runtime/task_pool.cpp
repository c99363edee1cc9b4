#include "runtime/task_pool.h"

#include <exception>
#include <iostream>

namespace runtime {

bool sleep_for(const std::stop_token& stop, std::chrono::steady_clock::duration duration) {
  std::mutex mutex;
  std::condition_variable_any never_notified;
  std::unique_lock lock(mutex);
  return !never_notified.wait_for(lock, stop, duration, [] { return false; }) && !stop.stop_requested();
}

TaskPool::~TaskPool() {
  std::vector<std::jthread> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& worker : workers) worker.request_stop();
  // jthread joins as `workers` goes out of scope.
}

TaskHandle TaskPool::spawn(Task task) {
  std::lock_guard lock(mutex_);
  // The stop source is made in its queue slot: g++ 12 at -Os reports a local
  // std::stop_source as maybe used uninitialised while it is being constructed.
  TaskHandle handle(queue_.emplace_back(std::move(task)).source);
  if (idle_workers_ >= queue_.size()) {
    wake_.notify_one();
  } else {
    workers_.emplace_back([this](std::stop_token stop) { work(stop); });
  }
  return handle;
}

void TaskPool::work(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    ++idle_workers_;
    const bool has_task = wake_.wait(lock, stop, [this] { return !queue_.empty(); });
    --idle_workers_;
    if (!has_task) return;
    Queued queued = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    {
      // A pool that shuts down stops the task as an abort would.
      std::stop_callback forward(stop, [&queued] { queued.source.request_stop(); });
      try {
        queued.task(queued.source.get_token());
      } catch (const std::exception& failure) {
        std::cerr << "[quorel] background task failed: " << failure.what() << std::endl;
      } catch (...) {
        std::cerr << "[quorel] background task failed" << std::endl;
      }
    }
    lock.lock();
  }
}

}  // namespace runtime

#include "runtime/task_pool.h"

#include <exception>
#include <iostream>

namespace runtime {

TaskPool::~TaskPool() {
  std::vector<std::jthread> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& worker : workers) worker.request_stop();
  // jthread joins as `workers` goes out of scope.
}

void TaskPool::spawn(Task task) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(task));
  if (idle_workers_ >= queue_.size()) {
    wake_.notify_one();
    return;
  }
  workers_.emplace_back([this](std::stop_token stop) { work(stop); });
}

void TaskPool::work(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    ++idle_workers_;
    const bool has_task = wake_.wait(lock, stop, [this] { return !queue_.empty(); });
    --idle_workers_;
    if (!has_task) return;
    Task task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      task(stop);
    } catch (const std::exception& failure) {
      std::cerr << "[quorel] background task failed: " << failure.what() << std::endl;
    } catch (...) {
      std::cerr << "[quorel] background task failed" << std::endl;
    }
    lock.lock();
  }
}

}  // namespace runtime

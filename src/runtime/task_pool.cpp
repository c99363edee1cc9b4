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

TaskPool::TaskPool(Limits limits) : limits_(limits) {}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Under the lock, so that no worker retires from here on: both lists stay as they are.
    for (std::jthread& worker : workers_) worker.request_stop();
  }
  for (std::jthread& worker : workers_) worker.join();
  for (std::jthread& worker : finished_) worker.join();
}

TaskHandle TaskPool::spawn(Task task) { return enqueue(std::move(task), /*may_exceed_bound=*/false); }

TaskHandle TaskPool::spawn_service_call(std::string_view service, Task task) {
  std::lock_guard lock(mutex_);
  if (stopping_) return TaskHandle();  // dropped, after the lock is released
  auto found = services_.find(service);
  if (found == services_.end()) found = services_.emplace(std::string(service), ServiceCalls{}).first;
  ServiceCalls& calls = found->second;
  const bool admitted = calls.admitted < limits_.max_calls_per_service;
  // Made in its place, as in enqueue().
  Queued& queued = (admitted ? queue_ : calls.waiting).emplace_back(std::move(task));
  queued.service = &calls;
  TaskHandle handle(queued.source);
  if (admitted) {
    ++calls.admitted;
    wake_or_start_worker(/*may_exceed_bound=*/false);
  }
  return handle;
}

TaskHandle TaskPool::enqueue(Task task, bool may_exceed_bound) {
  std::lock_guard lock(mutex_);
  if (stopping_) return TaskHandle();  // dropped, after the lock is released
  // The entry, with its stop source, is made in its place in the queue: g++ 12
  // at -Os takes a local std::stop_source for used uninitialised while it is
  // being built.
  Queued& queued = may_exceed_bound ? queue_.emplace_front(std::move(task)) : queue_.emplace_back(std::move(task));
  TaskHandle handle(queued.source);
  wake_or_start_worker(may_exceed_bound);
  return handle;
}

void TaskPool::wake_or_start_worker(bool may_exceed_bound) {
  if (idle_workers_ >= queue_.size()) {
    wake_.notify_one();
  } else if (may_exceed_bound || workers_.size() < limits_.max_workers) {
    start_worker();
  }
}

void TaskPool::end_service_call(ServiceCalls& service) {
  --service.admitted;
  if (service.waiting.empty()) return;
  // The worker that ran the call ending here is free: it takes the next one
  // unless an idle worker does first, or, when it leaves above the bound, the
  // next worker to come free does.
  queue_.push_back(std::move(service.waiting.front()));
  service.waiting.pop_front();
  ++service.admitted;
  if (idle_workers_ > 0) wake_.notify_one();
}

void TaskPool::start_worker() {
  const Workers::iterator self = workers_.emplace(workers_.end());
  try {
    *self = std::jthread([this, self](std::stop_token stop) { work(stop, self); });
  } catch (...) {
    workers_.erase(self);
    throw;
  }
}

void TaskPool::work(std::stop_token stop, Workers::iterator self) {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_workers_;
    const bool has_task = wake_.wait_for(lock, stop, limits_.idle_time, [this] { return !queue_.empty(); });
    --idle_workers_;
    if (stop.stop_requested()) return;
    if (!has_task) return retire(self, lock);
    ServiceCalls* service = nullptr;
    {
      Queued queued = std::move(queue_.front());
      queue_.pop_front();
      service = queued.service;
      lock.unlock();
      // A pool that shuts down stops the task as an abort would.
      std::stop_callback forward(stop, [&queued] { queued.source.request_stop(); });
      try {
        queued.task(queued.source.get_token());
      } catch (const std::exception& failure) {
        std::cerr << "[quorel] background task failed: " << failure.what() << std::endl;
      } catch (...) {
        std::cerr << "[quorel] background task failed" << std::endl;
      }
    }  // the task is destroyed before the lock is taken again: its captures may spawn
    lock.lock();
    if (stop.stop_requested()) return;
    if (service != nullptr) end_service_call(*service);
    // Above the bound only while blocking work runs: whichever worker comes free first leaves.
    if (workers_.size() > limits_.max_workers) return retire(self, lock);
  }
}

void TaskPool::retire(Workers::iterator self, std::unique_lock<std::mutex>& lock) {
  // Each retiring worker joins those that retired before it, so at most one
  // ended thread waits to be joined at any time.
  Workers ended;
  ended.swap(finished_);
  finished_.splice(finished_.end(), workers_, self);
  lock.unlock();
  for (std::jthread& worker : ended) worker.join();
}

}  // namespace runtime

#include "shell/main_thread.h"

#include <glib.h>

#include <deque>
#include <mutex>
#include <utility>

namespace shell {

struct MainThread::Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> waiting;
  bool closed = false;

  // The oldest waiting work, or none once closed.
  std::function<void()> take() {
    std::lock_guard lock(mutex);
    if (waiting.empty()) return nullptr;
    std::function<void()> work = std::move(waiting.front());
    waiting.pop_front();
    return work;
  }
};

MainThread::MainThread() : thread_(std::this_thread::get_id()), queue_(std::make_shared<Queue>()) {}

bool MainThread::post(std::function<void()> work) {
  {
    std::lock_guard lock(queue_->mutex);
    if (queue_->closed) return false;  // work is dropped as it goes out of scope, outside the lock
    if (!is_current()) queue_->waiting.push_back(std::move(work));
  }
  if (is_current()) {
    work();
    return true;
  }
  // One turn of the loop per piece of work, each taking the oldest, keeps the
  // order in which they were handed in. Not g_main_context_invoke: when no
  // thread holds the context (before the loop runs, or after it has ended) it
  // runs the work at once on the calling thread.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        if (std::function<void()> work = (*static_cast<std::shared_ptr<Queue>*>(data))->take()) work();
        return G_SOURCE_REMOVE;
      },
      new std::shared_ptr<Queue>(queue_), [](gpointer data) { delete static_cast<std::shared_ptr<Queue>*>(data); });
  return true;
}

void MainThread::close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(queue_->mutex);
    queue_->closed = true;
    dropped.swap(queue_->waiting);
  }
  // Destroyed here, outside the lock: a waiter told that no answer will come
  // may hand in more work at once.
  dropped.clear();
}

}  // namespace shell

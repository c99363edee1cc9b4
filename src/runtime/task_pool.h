// TaskPool: runs detached tasks on worker threads of its own.
//
// spawn() never blocks. Below the bound on workers (Limits) a task never waits
// for a free worker: when every worker is busy a new one starts, so a task
// that waits on the network cannot starve the others, and blocking work
// (run_blocking) needs no separate pool. At the bound, tasks queue and start
// in order as workers come free. A worker that has had nothing to do for the
// idle time ends, so a burst of work leaves no threads behind.
//
// Calls to a remote service that may hold a worker for minutes (the AI
// service, the speech service) have a bound for each service, below the
// pool's (spawn_service_call): beyond it a service's calls queue among
// themselves, holding no worker, so that however many of them are waiting,
// the calls to another service and every other task still find a worker.
//
// Each task gets a stop token that fires when its handle is aborted or the
// pool shuts down; tasks observe it at their waits (sleep_for, run_blocking,
// network transfers). Thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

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

  struct Limits {
    // High enough that nothing the application runs at once waits on another.
    // Even if all 26 asynchronous commands were in flight together (the two
    // generation requests, the capture and transcription loops, suggestions,
    // reports, the overlay's opening and closing), with a move loop for each
    // of the four directions and the start-up permission task, 31 workers
    // would be busy (their run_blocking helpers come on top and never queue).
    // Both services' calls at their bound take 64 workers; the other 32 leave
    // room for everything else, with the page asking again before an answer
    // came back. Far below what a process may start, while a page sending a
    // thousand commands at once no longer gets a thousand threads.
    std::size_t max_workers = 96;
    // Of those, at most this many run calls to any one service at once: a
    // burst of 32 AI calls (or of held speech tests) runs together, as when
    // one bound served both services, and neither service waits for the
    // other's burst. The 12 commands that call the AI service, all in flight
    // at once, never wait on one another.
    std::size_t max_calls_per_service = 32;
    // Long enough that a worker is still there for the next command of a burst
    // or the next turn of a periodic one; short enough that the threads of a
    // burst are gone within seconds of its end.
    std::chrono::steady_clock::duration idle_time = std::chrono::seconds(5);
  };

  TaskPool() : TaskPool(Limits{}) {}
  // REQUIRES: limits.max_workers > 0, limits.max_calls_per_service > 0.
  explicit TaskPool(Limits limits);
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  // Asks every running task to stop and waits for the workers to finish;
  // tasks still queued never run.
  ~TaskPool();

  // Runs task on a worker. An exception that escapes the task is written to
  // standard error and does not end the process.
  TaskHandle spawn(Task task);

  // Runs task as spawn() does, counted as a call to the service that name
  // stands for: beyond max_calls_per_service calls to it started and not yet
  // ended, it waits for one of those to end, in the order the calls came,
  // without holding a worker. Calls to other services never wait for it.
  TaskHandle spawn_service_call(std::string_view service, Task task);

  // Runs work on a worker of its own and waits for its result without holding
  // the caller's place; returns nothing when stop fires first (the work itself
  // then runs on to its end, unobserved). The work never queues, even at the
  // bound: its caller holds a worker while it waits, and workers all waiting
  // on work queued behind them would never come free.
  template <class Work>
  std::optional<std::invoke_result_t<Work>> run_blocking(const std::stop_token& stop, Work work);

 private:
  struct ServiceCalls;
  struct Queued {
    // Made in its place in a queue (task_pool.cpp says why).
    explicit Queued(Task work) : task(std::move(work)) {}
    Task task;
    std::stop_source source;
    ServiceCalls* service = nullptr;  // the service it calls, if any
  };
  // One service's calls. REQUIRES: mutex_ held for every access.
  struct ServiceCalls {
    std::size_t admitted = 0;    // queued in queue_ or running
    std::deque<Queued> waiting;  // beyond the bound, in the order they came
  };
  using Workers = std::list<std::jthread>;

  TaskHandle enqueue(Task task, bool may_exceed_bound);
  // For an entry just queued in queue_: wakes an idle worker, or starts one
  // below the bound (or beyond it when may_exceed_bound).
  // REQUIRES: mutex_ held.
  void wake_or_start_worker(bool may_exceed_bound);
  // A call to service has ended on the calling worker: the first of its
  // waiting calls takes its place. REQUIRES: mutex_ held.
  void end_service_call(ServiceCalls& service);
  // REQUIRES: mutex_ held.
  void start_worker();
  void work(std::stop_token stop, Workers::iterator self);
  // REQUIRES: mutex_ held; self has just ended its loop and touches nothing of
  // the pool after the lock is released.
  void retire(Workers::iterator self, std::unique_lock<std::mutex>& lock);

  const Limits limits_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Queued> queue_;              // runnable now, in the order workers take them
  // By the service's name; an entry, once made, stays where it is.
  std::map<std::string, ServiceCalls, std::less<>> services_;
  std::size_t idle_workers_ = 0;
  bool stopping_ = false;
  Workers workers_;   // running, each knowing its own place in the list
  Workers finished_;  // ended by themselves, not yet joined
};

template <class Work>
std::optional<std::invoke_result_t<Work>> TaskPool::run_blocking(const std::stop_token& stop, Work work) {
  using Value = std::invoke_result_t<Work>;
  static_assert(!std::is_void_v<Value>, "run_blocking needs work that returns a value");
  struct Outcome {
    std::mutex mutex;
    std::condition_variable_any done;
    std::optional<Value> value;
    bool finished = false;
  };
  // Owned by the work alone: whether it returns, throws or never runs, the
  // caller is told that it has finished.
  struct Finisher {
    explicit Finisher(std::shared_ptr<Outcome> shared) : outcome(std::move(shared)) {}
    Finisher(const Finisher&) = delete;
    Finisher& operator=(const Finisher&) = delete;
    ~Finisher() {
      std::lock_guard lock(outcome->mutex);
      outcome->finished = true;
      outcome->done.notify_all();
    }
    std::shared_ptr<Outcome> outcome;
  };
  auto outcome = std::make_shared<Outcome>();
  auto finisher = std::make_shared<Finisher>(outcome);
  enqueue(
      [finisher = std::move(finisher), work = std::move(work)](std::stop_token) mutable {
        std::optional<Value> value(work());
        std::lock_guard lock(finisher->outcome->mutex);
        finisher->outcome->value = std::move(value);
      },
      /*may_exceed_bound=*/true);
  std::unique_lock lock(outcome->mutex);
  outcome->done.wait(lock, stop, [&] { return outcome->finished; });
  if (!outcome->finished) return std::nullopt;
  return std::move(outcome->value);
}

}  // namespace runtime

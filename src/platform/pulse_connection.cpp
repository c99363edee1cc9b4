/*
 * Turns libpulse's asynchronous answers into blocking calls with a time limit. connect() starts
 * the loop's thread and waits for the handshake, and wait_for() waits for one request; both go
 * through wait_until(), which sleeps until a callback or the AnswerDeadline timer signals the
 * loop. Callbacks run on the loop's thread with its lock held, and the waiter tests its condition
 * under the same lock, which it gives up only while asleep, so no change slips in between the test
 * and the wait.
 */
#include "platform/pulse_connection.h"

#include <pulse/rtclock.h>

namespace platform {
namespace {

void signal_loop(pa_context*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

// A timer on the loop that wakes the waiting thread when the limit passes.
// REQUIRES: created and destroyed with the loop's lock held.
class AnswerDeadline {
 public:
  AnswerDeadline(pa_context* context, pa_threaded_mainloop* loop, std::chrono::milliseconds limit)
      : loop_(loop), api_(pa_threaded_mainloop_get_api(loop)) {
    const auto micros = static_cast<pa_usec_t>(std::chrono::duration_cast<std::chrono::microseconds>(limit).count());
    // The timer takes an absolute time on the clock that pa_rtclock_now() reads, in microseconds:
    // a limit of 3000 ms fires at now + 3,000,000.
    timer_ = pa_context_rttime_new(context, pa_rtclock_now() + micros, passed, this);
  }
  ~AnswerDeadline() {
    // The timer holds a pointer to this object, so it has to go before the object does.
    if (timer_) api_->time_free(timer_);
  }
  AnswerDeadline(const AnswerDeadline&) = delete;
  AnswerDeadline& operator=(const AnswerDeadline&) = delete;

  // Without a timer (libpulse could not make one) the limit counts as passed,
  // rather than risking a wait without end.
  bool has_passed() const { return passed_ || !timer_; }

 private:
  static void passed(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* deadline = static_cast<AnswerDeadline*>(self);
    deadline->passed_ = true;
    pa_threaded_mainloop_signal(deadline->loop_, 0);
  }

  pa_threaded_mainloop* loop_;
  pa_mainloop_api* api_;
  pa_time_event* timer_ = nullptr;
  bool passed_ = false;
};

}  // namespace

PulseConnection::PulseConnection(std::chrono::milliseconds limit) : limit_(limit) {}

Result<std::shared_ptr<PulseConnection>> PulseConnection::connect(const std::string& client_name,
                                                                  std::chrono::milliseconds limit) {
  // Owned from the start, so that each early return below runs the destructor, which releases
  // whatever exists by then.
  std::shared_ptr<PulseConnection> connection(new PulseConnection(limit));
  connection->loop_ = pa_threaded_mainloop_new();
  if (!connection->loop_) return error("could not create the sound server's main loop");
  connection->context_ = pa_context_new(pa_threaded_mainloop_get_api(connection->loop_), client_name.c_str());
  if (!connection->context_) return error("could not create a sound server context");
  // Set before the thread starts and the connection is made, so that no state change goes by
  // without a signal.
  pa_context_set_state_callback(connection->context_, signal_loop, connection->loop_);
  if (pa_threaded_mainloop_start(connection->loop_) < 0) return error("could not start the sound server's main loop");

  Lock lock(*connection);
  if (pa_context_connect(connection->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    return error(connection->last_error());
  }
  pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
  const Result<void> settled = connection->wait_until([&] {
    state = pa_context_get_state(connection->context_);
    // A failed or terminated context is not "good" and will never become ready, so it ends the
    // wait at once instead of using up the limit.
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
  });
  if (!settled) return error(settled.error());
  if (state != PA_CONTEXT_READY) return error(connection->last_error());
  return connection;
}

PulseConnection::~PulseConnection() {
  if (context_) {
    {
      Lock lock(*this);
      // Cleared first, so that the state change made by disconnecting no longer calls signal_loop.
      pa_context_set_state_callback(context_, nullptr, nullptr);
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
  }
  if (loop_) {
    // Stopping joins the loop's thread, which needs the lock to finish; the block above has
    // released it by now.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
  }
}

std::string PulseConnection::last_error() const { return pa_strerror(pa_context_errno(context_)); }

std::string PulseConnection::no_answer() const {
  return "the sound server did not answer within " + std::to_string(limit_.count()) + " ms";
}

Result<void> PulseConnection::wait_for(pa_operation* op) {
  if (!op) return error(last_error());
  const Result<void> finished = wait_until([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; });
  // The callback's data lives on the waiting caller's stack: a late answer must not reach it.
  if (!finished) pa_operation_cancel(op);
  pa_operation_unref(op);
  return finished;
}

Result<void> PulseConnection::wait_until(const std::function<bool()>& settled) {
  const AnswerDeadline deadline(context_, loop_, limit_);
  // The condition is tested before the limit, so an answer that arrives together with the timeout
  // still counts. It is tested again after each wake-up, as a signal may be meant for something
  // else.
  while (!settled()) {
    if (deadline.has_passed()) return error(no_answer());
    pa_threaded_mainloop_wait(loop_);
  }
  return {};
}

}  // namespace platform

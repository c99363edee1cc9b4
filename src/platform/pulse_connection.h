// PulseConnection: one client connection to the PulseAudio sound server.
//
// It runs libpulse's threaded main loop: the server's callbacks run on that
// loop's thread, and any call into libpulse from elsewhere must hold the
// loop's lock (Lock). The connection never starts a server: with none
// reachable, connect() fails. Every wait for the server (the handshake, each
// request, a stream's set-up) has the connection's time limit, since callers
// (the device lists) may be on the main thread: a server that takes the
// connection and then stalls fails the wait instead of blocking it. Not
// copyable; destroying it disconnects and ends the loop's thread.
#pragma once

#include <pulse/pulseaudio.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "common/result.h"

namespace platform {

class PulseConnection {
 public:
  // Long enough for a loaded desktop's server, short enough that a stuck one
  // does not look like a hung application.
  static constexpr std::chrono::milliseconds kAnswerLimit{3000};

  // Connects to the server that PULSE_SERVER names, else the user's default.
  // limit is the time the server has for the handshake and, later, for each
  // answer. The error is libpulse's text, or no_answer()'s once limit has passed.
  static Result<std::shared_ptr<PulseConnection>> connect(const std::string& client_name,
                                                          std::chrono::milliseconds limit = kAnswerLimit);

  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  // Holds the loop's lock. REQUIRES: not on the loop's own thread.
  class Lock {
   public:
    explicit Lock(PulseConnection& connection) : loop_(connection.loop_) { pa_threaded_mainloop_lock(loop_); }
    ~Lock() { pa_threaded_mainloop_unlock(loop_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    pa_threaded_mainloop* loop_;
  };

  pa_context* context() const { return context_; }
  pa_threaded_mainloop* loop() const { return loop_; }

  // The text of the context's last error.
  std::string last_error() const;

  // "the sound server did not answer within {limit} ms".
  std::string no_answer() const;

  // Waits for op to finish and releases it. Errors: libpulse's text when op
  // is null (the request could not be sent), no_answer() when the limit
  // passes first; op is then cancelled, so its callback never runs.
  // REQUIRES: a Lock is held; the operation's callback calls signal().
  Result<void> wait_for(pa_operation* op);

  // Waits until settled() holds, testing it whenever the loop is signalled;
  // no_answer() when the limit passes first. REQUIRES: a Lock is held;
  // whatever settled() reads signals the loop when it changes (a state
  // callback calling signal()).
  Result<void> wait_until(const std::function<bool()>& settled);

  // Wakes the waits of wait_for and of the loop. REQUIRES: on the loop's thread.
  void signal() { pa_threaded_mainloop_signal(loop_, 0); }

 private:
  explicit PulseConnection(std::chrono::milliseconds limit);

  std::chrono::milliseconds limit_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
};

}  // namespace platform

// PulseConnection: one client connection to the PulseAudio sound server.
//
// It runs libpulse's threaded main loop: the server's callbacks run on that
// loop's thread, and any call into libpulse from elsewhere must hold the
// loop's lock (Lock). The connection never starts a server: with none
// reachable, connect() fails. Not copyable; destroying it disconnects and
// ends the loop's thread.
#pragma once

#include <pulse/pulseaudio.h>

#include <memory>
#include <string>

#include "common/result.h"

namespace platform {

class PulseConnection {
 public:
  // Connects to the server that PULSE_SERVER names, else the user's default.
  // The error is libpulse's text.
  static Result<std::shared_ptr<PulseConnection>> connect(const std::string& client_name);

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

  // Waits for op to finish and releases it; false when op is null (the
  // request could not be sent). REQUIRES: a Lock is held; the operation's
  // callback calls signal().
  bool wait_for(pa_operation* op);

  // Wakes the waits of wait_for and of the loop. REQUIRES: on the loop's thread.
  void signal() { pa_threaded_mainloop_signal(loop_, 0); }

 private:
  PulseConnection();

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
};

}  // namespace platform

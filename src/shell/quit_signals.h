// The signals with which a desktop session, a terminal or `kill` asks the
// process to end: SIGTERM (a logout, a shutdown, `kill`), SIGINT (Ctrl+C) and
// SIGHUP (its terminal gone). While a QuitSignals lives, each of them is
// handed to the main loop (GLib's g_unix_signal_add: the handler itself only
// wakes the loop, which is all a signal handler may safely do) and quits the
// application there, as exit_app quits it. Before and after, each keeps its
// default action and ends the process at once, so a signal never waits for a
// loop that does not turn.
#pragma once

#include <array>
#include <functional>

namespace shell {

// The status with which a process ended by `signal` exits: 128 + its number,
// as a POSIX shell reports one that the signal killed.
int exit_status_of_signal(int signal);

class QuitSignals {
 public:
  // Calls quit(exit_status_of_signal(signal)) on the main loop for each such
  // signal from now on, a second signal included.
  // REQUIRES: main thread.
  explicit QuitSignals(std::function<void(int status)> quit);
  // Gives each signal its default action back.
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  struct Followed {
    const std::function<void(int)>* quit;
    int signal;
    unsigned int source;  // the main loop's
  };

  std::function<void(int)> quit_;
  std::array<Followed, 3> followed_;
};

}  // namespace shell

#include "shell/quit_signals.h"

#include <glib-unix.h>

#include <csignal>
#include <utility>

namespace shell {

int exit_status_of_signal(int signal) { return 128 + signal; }

QuitSignals::QuitSignals(std::function<void(int status)> quit)
    : quit_(std::move(quit)), followed_{{{&quit_, SIGTERM, 0}, {&quit_, SIGINT, 0}, {&quit_, SIGHUP, 0}}} {
  const GSourceFunc on_signal = [](gpointer data) -> gboolean {
    const auto* followed = static_cast<const Followed*>(data);
    (*followed->quit)(exit_status_of_signal(followed->signal));
    return G_SOURCE_CONTINUE;
  };
  for (Followed& followed : followed_) followed.source = g_unix_signal_add(followed.signal, on_signal, &followed);
}

// Removing the last source of a signal gives it its default action back. A
// signal that comes after the loop's last turn and before this is not acted
// on; the process is on its way out by then.
QuitSignals::~QuitSignals() {
  for (const Followed& followed : followed_) g_source_remove(followed.source);
}

}  // namespace shell

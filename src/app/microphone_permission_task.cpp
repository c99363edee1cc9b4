/*
 * Checks the permission once and, when it is missing, sends one request; a failed request ends as
 * a line on err, so nothing reaches the caller.
 */
#include "app/microphone_permission_task.h"

namespace app {

void check_microphone_permission(platform::MicrophonePermission& permission, std::ostream& out,
                                 std::ostream& err) {
  if (permission.is_granted()) {
    out << "AUDIO: Microphone permission already granted\n" << std::flush;
    return;
  }
  // Flushed first, so that the line shows while request() runs.
  out << "AUDIO: Requesting microphone permission\u2026\n" << std::flush;
  Result<void> requested = permission.request();
  if (requested) {
    out << "AUDIO: Microphone permission request sent\n";
  } else {
    err << "AUDIO: Microphone permission request failed: " << requested.error() << '\n' << std::flush;
  }
  out << std::flush;
}

}  // namespace app

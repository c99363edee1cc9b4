// The process-wide state that run() registers before the event loop starts.
#pragma once

#include <optional>

#include "host/state_registry.h"
#include "runtime/poisonable.h"
#include "sessions/interview_context.h"

namespace app {

// The interview shown in the overlay window, if any.
struct ActiveInterview {
  runtime::Poisonable<std::optional<sessions::InterviewContext>> context;
};

// Registers, in this order: AudioState (voice-activity defaults, nothing
// capturing), ActiveInterview (none), then RegisteredShortcuts,
// MoveWindowState and the suggestions' SessionCache (all empty).
void register_managed_state(host::StateRegistry& states);

}  // namespace app

// ActiveInterview: the interview shown in the overlay window, if any.
//
// Start-up registers the one instance; the overlay's commands set and clear
// it, and live transcription reads its language (see language_hint.h).
#pragma once

#include <cstdint>
#include <optional>

#include "host/app_handle.h"
#include "runtime/poisonable.h"
#include "sessions/interview_context.h"

namespace sessions {

struct ActiveInterview {
  runtime::Poisonable<std::optional<InterviewContext>> context{runtime::LockName{"the active interview's lock"}};
};

// The session id of the application's active interview; nothing when none is
// open, or when its state is missing or its lock poisoned. The lock is held
// only to copy the id.
std::optional<std::int64_t> active_session_id(host::AppHandle& app);

}  // namespace sessions

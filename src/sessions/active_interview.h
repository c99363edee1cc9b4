// ActiveInterview: the interview shown in the overlay window, if any.
//
// Start-up registers the one instance; the overlay's commands set and clear
// it, and live transcription reads its language (see language_hint.h).
#pragma once

#include <optional>

#include "runtime/poisonable.h"
#include "sessions/interview_context.h"

namespace sessions {

struct ActiveInterview {
  runtime::Poisonable<std::optional<InterviewContext>> context{runtime::LockName{"the active interview's lock"}};
};

}  // namespace sessions

/*
 * Looks up the registered interview state, locks it and copies out the session id, treating each
 * failure as no interview.
 */
#include "sessions/active_interview.h"

namespace sessions {

std::optional<std::int64_t> active_session_id(host::AppHandle& app) {
  const auto interview = app.states().find<ActiveInterview>();
  if (!interview) return std::nullopt;
  auto guard = interview->context.lock();
  if (!guard || !(*guard)->has_value()) return std::nullopt;
  return (**guard)->session_id;
}

}  // namespace sessions

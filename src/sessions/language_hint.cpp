/*
 * Looks up the interview state, locks it and reads one language code, with each missing piece
 * ending in no hint instead of an error.
 */
#include "sessions/language_hint.h"

#include "sessions/active_interview.h"

namespace sessions {

std::optional<std::string> whisper_language_hint(host::AppHandle& app) {
  const auto interview = app.states().find<ActiveInterview>();
  if (!interview) return std::nullopt;
  auto guard = interview->context.lock();
  if (!guard) return std::nullopt;
  const std::optional<InterviewContext>& context = **guard;
  if (!context) return std::nullopt;
  // This refers into the guarded context; the return copies the text before guard releases the
  // lock.
  const std::string& language = context->primary_language;
  if (language == "ar" || language == "en") return language;
  return std::nullopt;
}

}  // namespace sessions

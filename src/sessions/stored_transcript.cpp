/*
 * Converts lines to JSON text and back; the reader drops parse errors, so its callers cannot tell
 * a damaged value from an empty transcript.
 */
#include "sessions/stored_transcript.h"

#include "json/json.h"
#include "text/text.h"

namespace sessions {

std::string stored_transcript(const std::vector<std::string>& lines) { return json::to_text(lines); }

std::vector<std::string> stored_transcript_lines(std::string_view stored) {
  if (text::is_blank(stored)) return {};
  Result<std::vector<std::string>> lines = json::from_text<std::vector<std::string>>(stored);
  return lines ? std::move(*lines) : std::vector<std::string>{};
}

}  // namespace sessions

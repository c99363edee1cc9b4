#include "sessions/stored_transcript.h"

#include "json/json.h"

namespace sessions {

std::string stored_transcript(const std::vector<std::string>& lines) { return json::to_text(lines); }

}  // namespace sessions

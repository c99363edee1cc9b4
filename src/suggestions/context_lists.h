// The list and JSON texts that the suggestion and report prompts are built
// from: dash lists of log entries and of texts, bounded bullet blocks of free
// text, and stored JSON columns as values. Pure functions; they never fail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sessions/questions_asked.h"

namespace suggestions {

// One "- {text}" line per entry, joined with line feeds; "(none yet)" for none.
std::string format_list(const std::vector<sessions::QuestionAskedEntry>& entries);

// One "- {text}" line per text, joined with line feeds; "(none)" for none.
std::string format_string_list(const std::vector<std::string>& texts);

// The stored JSON text as a value: null when it is blank, "null" or not JSON.
nlohmann::json json_or_null(std::string_view stored);

// At most the first 40 non-blank lines of text, trimmed, each one kept as it
// is when it starts with "-" or "•" and given a "- " otherwise; joined with
// line feeds ("\r\n" counts as a line end). "- ({label} unavailable)" when the
// text is blank.
std::string bulletize(std::string_view text, std::string_view label);

}  // namespace suggestions

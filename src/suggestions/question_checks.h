// Reading a round's questions-asked log for the next-question rules: which
// entries block a similar suggestion, whether a suggested question mixes
// Arabic and Latin script, and whether one topic dominates the last turns.
// Status words are compared exactly and case-sensitively. Pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sessions/questions_asked.h"

namespace suggestions {

// The entries whose status equals status exactly, in log order.
std::vector<sessions::QuestionAskedEntry> entries_by_status(const std::vector<sessions::QuestionAskedEntry>& log,
                                                            std::string_view status);

// The texts, unchanged and in log order, of the "asked", "custom", "ignored"
// and "suggested" entries; "skipped" ones block nothing.
std::vector<std::string> blocked_texts(const std::vector<sessions::QuestionAskedEntry>& log);

// At least one Arabic letter (U+0600-U+06FF, U+0750-U+077F, U+08A0-U+08FF)
// and at least one ASCII letter; digits, punctuation and other scripts count
// for neither.
bool looks_bilingual_question(std::string_view text);

// A note to pivot when 3 of the newest 5 "suggested", "custom" or "asked"
// entries share a category (trimmed, ASCII lower-cased, blank not counted);
// none with fewer than 3 such entries.
std::optional<std::string> dominant_topic_pacing(const std::vector<sessions::QuestionAskedEntry>& log);

}  // namespace suggestions

// What the hiring-panel report takes from each round: whether the round has
// anything to report on, the facts the report shows of it, and the evidence
// entry the AI service reads. Pure functions over the stored round.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "reports/holistic_records.h"
#include "sessions/session.h"

namespace reports {

// The transcript bytes each evidence entry may carry.
inline constexpr std::size_t kTranscriptExcerptBytes = 8000;

// True when the round was completed or holds a summary, a transcript line or
// final scores: a non-blank completed_at, the status "completed" exactly, a
// non-blank ai_summary_text or transcript_summary, a transcript_json other
// than blank, "[]" or "null", or a final_scores_json other than blank, "{}"
// or "null" (the last two trimmed). The report text alone does not count.
bool session_has_report_evidence(const sessions::Session& session);

// The end of a stored transcript that fits budget_bytes: of its last 40
// non-blank string lines, trimmed, the longest run from the first of them
// whose UTF-8 lengths add up to at most budget_bytes, as a JSON array. A
// stored value that is not an array comes back as it is (null for blank,
// "null" or unparsable text).
nlohmann::json transcript_excerpt(std::string_view stored_transcript, std::size_t budget_bytes);

// The report's line of facts about the round. Its summary is ai_summary_text
// trimmed, else transcript_summary as stored, else manager_notes.
HolisticRound holistic_round(const sessions::Session& session);

// One entry per round, in order, each an object of 18 keys (texts as stored,
// stored JSON columns as values, the transcript as its excerpt); only the
// last has "is_latest" true.
nlohmann::json session_evidence_entries(const std::vector<sessions::Session>& rounds);

}  // namespace reports

/*
 * Derives the hiring-panel report's input from stored rounds, without changing them. One path
 * decides whether a round counts at all, one fills the facts a reader sees, with defaults for
 * blank texts, and one builds the AI service's entries, which keep blank texts as they are. The
 * last two take the score from the same session_overall_score(), so the page and the service see
 * the same number.
 */
#include "reports/holistic_evidence.h"

#include <string>

#include "reports/report_readers.h"
#include "suggestions/context_lists.h"
#include "text/text.h"

namespace reports {
namespace {

// Counts only non-blank string lines; others are dropped before the window is measured.
constexpr std::size_t kTranscriptWindowLines = 40;

// A stored JSON column that holds something: not blank and not one of the
// texts its column keeps for "nothing".
bool holds_json(std::string_view stored, std::string_view empty_value) {
  // Compares text and does not parse it: " [] " holds nothing, while "[ ]" or broken JSON counts
  // as something.
  const std::string_view trimmed = text::trim(stored);
  return !trimmed.empty() && trimmed != empty_value && trimmed != "null";
}

// Returns one of its arguments by reference, so both must live until the result is copied. A
// stored text that is not blank comes back untrimmed.
const std::string& or_default(const std::string& stored, const std::string& fallback) {
  return text::is_blank(stored) ? fallback : stored;
}

// No value becomes JSON null, so the key stays in the entry.
nlohmann::json optional_number(const std::optional<double>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json();
}

}  // namespace

bool session_has_report_evidence(const sessions::Session& session) {
  return !text::is_blank(session.completed_at) || session.status == "completed" ||
         !text::is_blank(session.ai_summary_text) || !text::is_blank(session.transcript_summary) ||
         holds_json(session.transcript_json, "[]") || holds_json(session.final_scores_json, "{}");
}

nlohmann::json transcript_excerpt(std::string_view stored_transcript, std::size_t budget_bytes) {
  nlohmann::json stored = suggestions::json_or_null(stored_transcript);
  if (!stored.is_array()) return stored;

  // Views into the strings of stored, which must stay alive and unchanged until the excerpt has
  // copied them.
  std::vector<std::string_view> lines;
  for (const nlohmann::json& item : stored) {
    if (!item.is_string()) continue;
    const std::string_view line = text::trim(item.get_ref<const std::string&>());
    if (!line.empty()) lines.push_back(line);
  }
  // With 50 lines the window starts at index 10. The comparison comes first because the sizes are
  // unsigned and 30 - 40 would wrap round.
  const std::size_t first = lines.size() > kTranscriptWindowLines ? lines.size() - kTranscriptWindowLines : 0;

  nlohmann::json excerpt = nlohmann::json::array();
  std::size_t used = 0;
  for (std::size_t i = first; i < lines.size(); ++i) {
    // used never exceeds the budget, so the subtraction cannot wrap. With a budget of 10 and lines
    // of 4, 5 and 3 bytes, the first two are taken (9) and the third ends the loop, as only 1 is
    // left. Stopping instead of skipping keeps the excerpt free of gaps, and taking whole lines
    // never splits a UTF-8 character. JSON's quotes and commas are not counted.
    if (lines[i].size() > budget_bytes - used) break;
    used += lines[i].size();
    excerpt.push_back(lines[i]);
  }
  return excerpt;
}

HolisticRound holistic_round(const sessions::Session& session) {
  static const std::string kInterview = "interview";
  static const std::string kUnknown = "Unknown";
  static const std::string kPending = "Pending";

  std::string summary;
  if (!text::is_blank(session.ai_summary_text)) {
    summary = text::trim(session.ai_summary_text);
  } else if (!text::is_blank(session.transcript_summary)) {
    summary = session.transcript_summary;
  } else {
    // May be blank too; fallback_holistic then leaves the round out of its summary.
    summary = session.manager_notes;
  }
  return HolisticRound{session.id,
                       session.session_number,
                       or_default(session.session_type, kInterview),
                       or_default(session.interviewer_name, kUnknown),
                       or_default(session.decision, kPending),
                       session_overall_score(session),
                       std::move(summary)};
}

nlohmann::json session_evidence_entries(const std::vector<sessions::Session>& rounds) {
  nlohmann::json entries = nlohmann::json::array();
  for (const sessions::Session& session : rounds) {
    // The latest round is found by address, so session must stay a reference: a copy would never
    // match rounds.back(). The last element counts as the latest whatever its dates, so the
    // caller's order matters.
    entries.push_back({{"completed_at", session.completed_at},
                       {"custom_scores", suggestions::json_or_null(session.custom_category_scores_json)},
                       {"decision", session.decision},
                       {"interviewer_name", session.interviewer_name},
                       {"interviewer_type", session.interviewer_type},
                       {"is_latest", &session == &rounds.back()},
                       {"manager_notes", session.manager_notes},
                       {"questions", suggestions::json_or_null(session.questions_asked_json)},
                       {"report", suggestions::json_or_null(session.report_json)},
                       {"score", optional_number(session_overall_score(session))},
                       {"scores", suggestions::json_or_null(session.final_scores_json)},
                       {"session_id", session.id},
                       {"session_number", session.session_number},
                       {"session_type", session.session_type},
                       {"status", session.status},
                       {"summary", session.ai_summary_text},
                       {"transcript", transcript_excerpt(session.transcript_json, kTranscriptExcerptBytes)},
                       {"transcript_summary", session.transcript_summary}});
  }
  return entries;
}

}  // namespace reports

/*
 * Condenses several interview rounds of one candidate into JSON, asks the AI service to compare
 * them and returns its answer as plain text. read_comparison_entries does all the database work in
 * one lock hold and hands back entries that stand apart from the connection. The prompt is built
 * from those entries, and comparison_insight unwraps whatever shape the reply has. A failure at
 * any step returns at once, so no request goes out for rounds that could not be read or do not
 * belong together.
 */
#include "reports/session_comparison.h"

#include <nlohmann/json.hpp>

#include "json/json.h"
#include "reports/report_request.h"
#include "sessions/session.h"
#include "suggestions/context_lists.h"
#include "team/permissions.h"
#include "text/text.h"

namespace reports {
namespace {

constexpr std::string_view kComparisonInstruction =
    "You compare interview evidence across sessions. Be concise and evidence-based.";

// What the model sees of one round: its summaries, decision and stored
// scores, never its transcript.
nlohmann::json comparison_entry(const sessions::Session& session) {
  return {{"decision", session.decision},
          {"interviewer_type", session.interviewer_type},
          {"scores", suggestions::json_or_null(session.final_scores_json)},
          {"session_number", session.session_number},
          {"session_type", session.session_type},
          {"summary", session.ai_summary_text},
          {"transcript_summary", session.transcript_summary}};
}

Result<nlohmann::json> read_comparison_entries(db::DbState& db, const std::vector<std::int64_t>& session_ids) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  if (Result<team::UserProfile> allowed = team::require_permission(connection, "view_reports"); !allowed) {
    return error(allowed.error());
  }
  Result<std::vector<sessions::Session>> rounds = sessions::fetch_sessions(connection, session_ids);
  if (!rounds) return error(rounds.error());
  nlohmann::json entries = nlohmann::json::array();
  for (const sessions::Session& round : *rounds) {
    // Comparing each round with the first is enough to show that all share one candidate. front()
    // is reached only when there is a round, since the body does not run for an empty list.
    if (round.candidate_id != rounds->front().candidate_id) {
      return error("Sessions must belong to the same candidate");
    }
    entries.push_back(comparison_entry(round));
  }
  return entries;
}

std::string comparison_prompt(const nlohmann::json& entries) {
  return "Compare these interview sessions for the same candidate:\n" + json::to_pretty_text(entries) +
         "\nReturn a concise two-sentence insight covering score trend, consistency, and concrete growth areas. "
         "Do not invent evidence.";
}

// The member's text trimmed, when it holds a string that is not blank.
std::string_view non_blank_string(const nlohmann::ordered_json& member) {
  if (!member.is_string()) return {};
  // get_ref refers to the string inside the value instead of copying it, so the returned view
  // lasts only as long as the parsed reply. Callers must copy it before that goes away.
  return text::trim(member.get_ref<const std::string&>());
}

// The text a comparison reply comes to.
std::string comparison_insight(std::string_view reply) {
  const std::string_view trimmed = text::trim(reply);
  // ordered_json keeps the members as the reply wrote them, which the last loop below relies on;
  // plain json would sort them by key. With exceptions off, a reply that is not JSON becomes a
  // discarded value, fails the object test and comes back as text.
  const nlohmann::ordered_json value =
      nlohmann::ordered_json::parse(trimmed, /*cb=*/nullptr, /*allow_exceptions=*/false);
  if (!value.is_object()) return std::string(trimmed);
  // The order of this list decides, not the order in the reply: {"summary":"Steady","insight":" "}
  // skips the blank insight and gives "Steady".
  for (const char* key : {"insight", "summary", "comparison"}) {
    const auto member = value.find(key);
    if (member == value.end()) continue;
    if (std::string_view found = non_blank_string(*member); !found.empty()) return std::string(found);
  }
  // Members that are not strings are passed over, so {"score":3,"note":" Improved "} gives
  // "Improved".
  for (const auto& member : value) {
    if (std::string_view found = non_blank_string(member); !found.empty()) return std::string(found);
  }
  return std::string(trimmed);
}

}  // namespace

Result<std::string> compare_interview_sessions(db::DbState& db, const std::vector<std::int64_t>& session_ids,
                                               const std::stop_token& stop) {
  if (session_ids.size() < 2) return error("Select at least two sessions");
  Result<nlohmann::json> entries = read_comparison_entries(db, session_ids);
  if (!entries) return error(entries.error());

  Result<std::string> reply = request_report_text(kComparisonInstruction, comparison_prompt(*entries), stop);
  if (!reply) return error(reply.error());
  return comparison_insight(*reply);
}

}  // namespace reports

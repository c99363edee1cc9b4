/*
 * Has the AI service write a bullet summary of one interview round and stores it on that round.
 * generate_session_summary reads the round through an ownership check and works from that record
 * while it builds the prompt and waits for the reply. The reply is turned into bullet text before
 * store_summary takes the lock again, so a failed request or a reply without bullets leaves the
 * earlier summary in place.
 */
#include "reports/session_summary.h"

#include <cstdint>
#include <iostream>
#include <vector>

#include "reports/report_readers.h"
#include "reports/report_request.h"
#include "sessions/round_owner.h"
#include "sessions/session.h"
#include "sessions/session_summaries.h"
#include "text/session_id.h"
#include "text/text.h"

namespace reports {
namespace {

constexpr std::string_view kSummaryInstruction =
    "You summarize completed interviews for the next interviewer. Return only valid JSON.";
constexpr std::size_t kMaxBullets = 5;

// The stored columns go in as the row holds them: the model reads the JSON
// itself, every status of the question log included.
std::string summary_prompt(const sessions::Session& round) {
  std::string prompt =
      "Summarize this interview session in 3-5 bullets: what was covered, key candidate claims, red flags, strong "
      "signals. Be concise.\n\nFull transcript:\n";
  prompt += round.transcript_json;
  prompt += "\n\nScores:\n";
  prompt += round.final_scores_json;
  prompt += "\n\nAsked questions:\n";
  prompt += round.questions_asked_json;
  // The raw string starts with its own line breaks, which put a blank line before this closing
  // instruction, and the quotes in the JSON sample need no escapes.
  prompt += R"(

Return ONLY JSON: {"bullets":["what was covered","key claim or signal"]})";
  return prompt;
}

Result<std::string> summary_from_reply(const nlohmann::json& reply) {
  const std::vector<std::string> bullets = string_list(member_or_null(reply, "bullets"), kMaxBullets);
  // One bullet is enough, although the prompt asks for at least three; only an empty list is
  // refused.
  if (bullets.empty()) return error("Session summary did not contain any bullets");
  return text::bullet_lines(bullets);
}

// Locks the database itself, so the caller must not hold the lock.
Result<void> store_summary(db::DbState& db, std::int64_t session_id, std::int64_t candidate_id,
                           const std::string& summary) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  Result<std::int64_t> changed = connection.execute(
      "UPDATE sessions SET previous_session_summary = ?1 WHERE id = ?2", {summary, session_id});
  if (!changed) return error("Failed to save session summary: " + changed.error());
  // The round may have been deleted while the request was running; the update then succeeds with
  // zero rows changed.
  if (*changed == 0) return error(sessions::session_not_found(session_id));
  // The refresh's result becomes this function's result. An error here therefore reaches the
  // caller after the update has already run.
  return sessions::refresh_candidate_session_summary(connection, candidate_id);
}

}  // namespace

Result<std::string> generate_session_summary(db::DbState& db, const std::string& session_id,
                                             const std::stop_token& stop) {
  Result<std::int64_t> id = text::parse_session_id(session_id);
  if (!id) return error(id.error());
  // The round is returned by value, so nothing after this call needs the connection the lambda was
  // given.
  Result<sessions::Session> round = sessions::as_round_owner<sessions::Session>(
      db, *id, "score_candidate",
      [&](db::Connection& connection, const team::UserProfile&) { return sessions::fetch_session(connection, *id); });
  if (!round) return error(round.error());

  const std::string prompt = summary_prompt(*round);
  // std::endl flushes the line, so it shows before the wait for the reply begins.
  std::cout << "GROQ: generate_session_summary for session " << *id << std::endl;
  Result<nlohmann::json> reply =
      request_report_json(kSummaryInstruction, prompt, "Invalid session summary JSON: ", stop);
  if (!reply) return error(reply.error());

  Result<std::string> summary = summary_from_reply(*reply);
  if (!summary) return error(summary.error());
  if (Result<void> stored = store_summary(db, *id, round->candidate_id, *summary); !stored) {
    return error(stored.error());
  }
  return summary;
}

}  // namespace reports

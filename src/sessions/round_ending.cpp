/*
 * Completes a round in two ways that share one shape: as_round_owner checks the user under the
 * lock, change_round runs the update and the refresh of the candidate's history as one unit, and
 * fetch_session reads the reply after the commit. The CASE expressions in the SQL decide which
 * stored values survive, so no earlier read of the row is needed.
 */
#include "sessions/round_ending.h"

#include <iostream>

#include "json/json.h"
#include "sessions/round_change.h"
#include "sessions/round_owner.h"
#include "sessions/session_summaries.h"
#include "sessions/stored_transcript.h"
#include "text/text.h"
#include "text/value_normalizers.h"

namespace sessions {
namespace {

constexpr std::string_view kScoreCandidate = "score_candidate";

// ?2 = 1 marks ?3 as the built partial report, which must not replace a
// stored full report: one without the partial marker.
const std::string kEndRound =
    "UPDATE sessions SET transcript_json = " + std::string(kTranscriptUnlessEmptied) +
    ", report_json = CASE WHEN ?2 = 1 AND TRIM(COALESCE(report_json, '')) != '' "
    "AND COALESCE(report_json, '') NOT LIKE '%\"partial\":true%' THEN report_json ELSE ?3 END, "
    "status = 'completed', "
    "completed_at = CASE WHEN TRIM(COALESCE(completed_at, '')) = '' THEN datetime('now') ELSE completed_at END "
    "WHERE id = ?4";

// Each CASE fills its column only when it is empty, so running this on a round that already has an
// end time and a decision keeps both.
constexpr std::string_view kEndRoundEarly =
    "UPDATE sessions SET completed_at = CASE WHEN completed_at = '' THEN datetime('now') ELSE completed_at END, "
    "decision = CASE WHEN decision = '' THEN 'Ended Early' ELSE decision END, status = 'completed' WHERE id = ?1";

std::string partial_report(const EndInterviewInput& input) {
  json::Writer out;
  out.begin_object();
  out.key("current_question_index");
  out.unsigned_integer(input.current_question_index);
  out.key("ended_at");
  out.string(text::chrono_like_now());
  // kEndRound recognises a partial report by the exact text "partial":true. Key, value and compact
  // spacing must stay in step with that pattern, or a later partial report could no longer replace
  // this one.
  out.key("partial");
  out.boolean(true);
  out.key("scores");
  out.begin_array();
  for (const std::uint8_t score : input.scores) out.unsigned_integer(score);
  out.end_array();
  out.end_object();
  return out.take();
}

Result<std::int64_t> round_candidate(db::Connection& connection, std::int64_t session_id) {
  return connection.query_row<std::int64_t>("SELECT candidate_id FROM sessions WHERE id = ?1", {session_id},
                                            [](const db::Row& row) { return row.integer(0); });
}

}  // namespace

Result<Session> end_interview_session(db::DbState& db, const EndInterviewInput& input) {
  // Transcript and report are prepared before as_round_owner takes the lock, so it is not held
  // while they are built.
  const std::string transcript_json = stored_transcript(input.transcripts);
  const bool report_given = input.report_json && !text::is_blank(*input.report_json);
  const std::string report_json = report_given ? *input.report_json : partial_report(input);
  constexpr std::string_view kFailure = "Failed to end session: ";

  return as_round_owner<Session>(
      db, input.session_id, kScoreCandidate, [&](db::Connection& connection, const team::UserProfile&) -> Result<Session> {
        Result<void> ended = change_round(connection, kFailure, [&]() -> Result<void> {
          // The flag is 0 for a given report, which sends the CASE to its ELSE branch and stores
          // ?3. With flag 1 and a stored report lacking the partial marker, the stored one is
          // written back to itself.
          Result<std::int64_t> changed = connection.execute(
              kEndRound, {transcript_json, std::int64_t{report_given ? 0 : 1}, report_json, input.session_id});
          if (!changed) return error(std::string(kFailure) + changed.error());
          // An UPDATE that matches no row is not an SQL error, so the row count is what reveals an
          // unknown id.
          if (*changed == 0) return error(session_not_found(input.session_id));
          // The round was just updated, so its candidate is there to read; should
          // the read or the stage update fail all the same, the round still ends.
          const Result<std::int64_t> candidate_id = round_candidate(connection, input.session_id);
          if (!candidate_id) return {};
          mark_candidate_completed(connection, *candidate_id);
          // Unlike the two steps before it, a failure here becomes the result of the steps, so the
          // commit is skipped and the round stays open.
          return refresh_candidate_session_summary(connection, *candidate_id);
        });
        if (!ended) return error(ended.error());
        std::cout << "DB: Ended interview session " << input.session_id << std::endl;
        return fetch_session(connection, input.session_id);
      });
}

Result<Session> end_interview_early(db::DbState& db, std::int64_t session_id) {
  constexpr std::string_view kFailure = "Failed to end interview early: ";
  return as_round_owner<Session>(
      db, session_id, kScoreCandidate, [&](db::Connection& connection, const team::UserProfile&) -> Result<Session> {
        Result<void> ended = change_round(connection, kFailure, [&]() -> Result<void> {
          Result<std::int64_t> changed = connection.execute(kEndRoundEarly, {session_id});
          if (!changed) return error(std::string(kFailure) + changed.error());
          if (*changed == 0) return error(session_not_found(session_id));
          const Result<std::int64_t> candidate_id = round_candidate(connection, session_id);
          // Here an unreadable candidate undoes the ending, whereas end_interview_session accepts
          // it and commits.
          if (!candidate_id) return error("Failed to load ended session: " + candidate_id.error());
          return refresh_candidate_session_summary(connection, *candidate_id);
        });
        if (!ended) return error(ended.error());
        return fetch_session(connection, session_id);
      });
}

}  // namespace sessions

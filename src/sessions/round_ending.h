// Closing an open interview round: with its transcript and a report
// (end_interview_session), or from the candidate view without touching either
// (end_interview_early).
//
// Both are open to the round's interviewer and to administrators (action
// "score_candidate"), hold the database lock for their whole body and write
// no audit row. The round's update, the candidate's stage and the candidate's
// round history change together or not at all; the reply is the round as
// fetch_session reads it afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "json/record.h"
#include "sessions/session.h"

namespace sessions {

struct EndInterviewInput {
  std::int64_t session_id = 0;
  std::vector<std::string> transcripts;
  std::vector<std::uint8_t> scores;  // the interviewer's per-question scores, in question order
  std::uint64_t current_question_index = 0;
  std::optional<std::string> report_json;  // a finished report; none, or blank, builds the partial one
};

// Completes the round. An empty transcript list keeps a stored transcript. A
// given report (stored exactly as sent) replaces the stored one; without one
// the partial report
//   {"current_question_index":N,"ended_at":"<unix seconds>","partial":true,"scores":[...]}
// replaces only an empty or earlier partial report, never a full one. The end
// time is set once. The candidate's stage becomes "completed", unless it was
// soft-deleted ("deleted" stays so that it can still be restored).
Result<Session> end_interview_session(db::DbState& db, const EndInterviewInput& input);

// Completes the round, setting the end time and the decision "Ended Early"
// where each is empty; transcript, report and the candidate's stage stay.
Result<Session> end_interview_early(db::DbState& db, std::int64_t session_id);

}  // namespace sessions

template <>
struct json::Record<sessions::EndInterviewInput> {
  using E = sessions::EndInterviewInput;
  static constexpr std::string_view name = "EndInterviewInput";
  static constexpr auto fields = std::make_tuple(
      json::required("session_id", &E::session_id), json::required("transcripts", &E::transcripts),
      json::required("scores", &E::scores), json::required("current_question_index", &E::current_question_index),
      json::optional("report_json", &E::report_json));
};

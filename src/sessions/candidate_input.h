// An interviewer's own verdict on a candidate: an overall score from 0 to 5, a
// decision and notes, written into the latest unarchived round that this
// interviewer ran for the candidate.
//
// Open to users holding "score_candidate"; holds the database lock for its
// whole body. The round's update and the candidate's round history change
// together or not at all; the reply is the round as fetch_session reads it.
#pragma once

#include <cstdint>
#include <string>

#include "db/db_state.h"
#include "json/record.h"
#include "sessions/session.h"

namespace sessions {

struct CandidateInputSubmission {
  std::int64_t candidate_id = 0;
  double score = 0;
  std::string decision;
  std::string notes;
};

// The score must lie in [0, 5] ("Score must be between 0 and 5", checked
// before anything is read). The target is the acting user's unarchived round
// of the candidate with the highest round number, whatever its status; with
// none, "Start an interview session before submitting your input". The score
// becomes the float "overall" of final_scores_json, whose other keys stay
// (written in byte order; stored text that is no object is replaced); the
// trimmed decision and notes replace the round's own, empty ones included.
Result<Session> submit_candidate_input(db::DbState& db, const CandidateInputSubmission& input);

}  // namespace sessions

template <>
struct json::Record<sessions::CandidateInputSubmission> {
  using I = sessions::CandidateInputSubmission;
  static constexpr std::string_view name = "CandidateInputSubmission";
  static constexpr auto fields =
      std::make_tuple(json::required("candidate_id", &I::candidate_id), json::required("score", &I::score),
                      json::required("decision", &I::decision), json::required("notes", &I::notes));
};

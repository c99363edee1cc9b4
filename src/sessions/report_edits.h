// Edits made from the report view of one round: its decision, the manager's
// notes, extra labelled scores and a follow-up date.
//
// Each is open to the round's interviewer and to administrators (action
// "score_candidate", so archived rounds too), holds the database lock for its
// whole body, changes only its own columns, writes one audit row and replies
// with the round as fetch_session reads it. A round id without a row fails
// with "Session {id} not found" and changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "db/db_state.h"
#include "json/record.h"
#include "sessions/session.h"

namespace sessions {

struct UpdateReportDecisionInput {
  std::int64_t session_id = 0;
  std::string decision;
  bool overridden = false;
};

struct UpdateManagerNotesInput {
  std::int64_t session_id = 0;
  std::string manager_notes;
};

struct UpdateCustomScoresInput {
  std::int64_t session_id = 0;
  std::string custom_category_scores_json;  // must hold a JSON array
};

struct ScheduleFollowUpInput {
  std::int64_t session_id = 0;
  std::string follow_up_at;
};

// Stores the trimmed decision and the override flag; the candidate's round
// history, which copies the decision, is refreshed with it.
Result<Session> update_report_decision(db::DbState& db, const UpdateReportDecisionInput& input);

// Stores the notes exactly as sent.
Result<Session> update_report_manager_notes(db::DbState& db, const UpdateManagerNotesInput& input);

// Stores the text exactly as sent once it reads as a JSON array; checked
// before anything is read: "Invalid custom_category_scores_json: {reader's
// message}" or "custom_category_scores_json must be a JSON array".
Result<Session> update_report_custom_scores(db::DbState& db, const UpdateCustomScoresInput& input);

// Stores the trimmed text, unchecked as a date; a blank one clears the follow-up.
Result<Session> schedule_report_follow_up(db::DbState& db, const ScheduleFollowUpInput& input);

}  // namespace sessions

template <>
struct json::Record<sessions::UpdateReportDecisionInput> {
  using I = sessions::UpdateReportDecisionInput;
  static constexpr std::string_view name = "UpdateReportDecisionInput";
  static constexpr auto fields =
      std::make_tuple(json::required("session_id", &I::session_id), json::required("decision", &I::decision),
                      json::defaulted("overridden", &I::overridden));
};

template <>
struct json::Record<sessions::UpdateManagerNotesInput> {
  using I = sessions::UpdateManagerNotesInput;
  static constexpr std::string_view name = "UpdateManagerNotesInput";
  static constexpr auto fields =
      std::make_tuple(json::required("session_id", &I::session_id), json::required("manager_notes", &I::manager_notes));
};

template <>
struct json::Record<sessions::UpdateCustomScoresInput> {
  using I = sessions::UpdateCustomScoresInput;
  static constexpr std::string_view name = "UpdateCustomScoresInput";
  static constexpr auto fields =
      std::make_tuple(json::required("session_id", &I::session_id),
                      json::required("custom_category_scores_json", &I::custom_category_scores_json));
};

template <>
struct json::Record<sessions::ScheduleFollowUpInput> {
  using I = sessions::ScheduleFollowUpInput;
  static constexpr std::string_view name = "ScheduleFollowUpInput";
  static constexpr auto fields =
      std::make_tuple(json::required("session_id", &I::session_id), json::required("follow_up_at", &I::follow_up_at));
};

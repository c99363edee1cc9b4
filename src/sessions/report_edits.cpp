/*
 * Runs four report edits through one shared path, edit_report, which differs between them only by
 * a ReportEdit and the values to bind. The path gets the owner's permission, updates the row
 * inside change_round, refreshes the candidate's history where the edit asks for it, then writes
 * the audit row and reads the round back. Input is trimmed or checked before that path begins.
 */
#include "sessions/report_edits.h"

#include <initializer_list>
#include <string>

#include "json/json.h"
#include "sessions/round_change.h"
#include "sessions/round_owner.h"
#include "sessions/session_summaries.h"
#include "team/audit.h"
#include "text/text.h"

namespace sessions {
namespace {

// One member of the family: its UPDATE, in which the round's id binds last,
// the text its database error starts with, and its audit row.
struct ReportEdit {
  // The number and order of the placeholders must match the values passed beside this edit, as
  // nothing here compares them.
  std::string_view sql;
  // Ends in ": " because the database's message is appended directly.
  std::string_view failure;
  // These are views, so the text behind them has to live until edit_report returns; literals do,
  // and the decision is a local of its caller.
  std::string_view audit_action;
  std::string_view audit_details;
  bool refreshes_history = false;  // the column is one the candidate's round history copies
};

constexpr std::string_view kRoundCandidate = "SELECT candidate_id FROM sessions WHERE id = ?1";

// values are the UPDATE's parameters, session_id last.
Result<Session> edit_report(db::DbState& db, std::int64_t session_id, const ReportEdit& edit,
                            std::initializer_list<db::SqlValue> values) {
  return as_round_owner<Session>(
      db, session_id, "score_candidate",
      [&](db::Connection& connection, const team::UserProfile& user) -> Result<Session> {
        Result<void> edited = change_round(connection, edit.failure, [&]() -> Result<void> {
          const Result<std::int64_t> changed = connection.execute(edit.sql, values);
          if (!changed) return error(std::string(edit.failure) + changed.error());
          // An unknown id is no database error, only a count of 0. Returning an error here stops
          // the edit before the refresh and the audit row.
          if (*changed == 0) return error(session_not_found(session_id));
          // Edits to columns that the history does not copy finish here and skip the two further
          // queries.
          if (!edit.refreshes_history) return {};
          const Result<std::int64_t> candidate_id = connection.query_row<std::int64_t>(
              kRoundCandidate, {session_id}, [](const db::Row& row) { return row.integer(0); });
          if (!candidate_id) return error("Failed to load report session: " + candidate_id.error());
          // Runs after the UPDATE so that the refresh reads the new decision, and inside
          // change_round so that its failure fails the edit as well.
          return refresh_candidate_session_summary(connection, *candidate_id);
        });
        if (!edited) return error(edited.error());

        // Reached only after change_round has succeeded, so a failed edit leaves no audit row.
        team::audit_action(connection, user, edit.audit_action, "session", session_id, edit.audit_details);
        // A fresh read, so the reply shows what the row now holds and not the input.
        return fetch_session(connection, session_id);
      });
}

}  // namespace

Result<Session> update_report_decision(db::DbState& db, const UpdateReportDecisionInput& input) {
  const std::string decision(text::trim(input.decision));
  // The decision also serves as the audit details, so the audit row tells what was decided; the
  // other three edits pass empty details.
  return edit_report(db, input.session_id,
                     {"UPDATE sessions SET decision = ?1, decision_overridden = ?2 WHERE id = ?3",
                      "Failed to update decision: ", "edit_session_decision", decision,
                      /*refreshes_history=*/true},
                     {decision, std::int64_t{input.overridden ? 1 : 0}, input.session_id});
}

Result<Session> update_report_manager_notes(db::DbState& db, const UpdateManagerNotesInput& input) {
  return edit_report(db, input.session_id,
                     {"UPDATE sessions SET manager_notes = ?1 WHERE id = ?2",
                      "Failed to update manager notes: ", "edit_session_notes", ""},
                     {input.manager_notes, input.session_id});
}

Result<Session> update_report_custom_scores(db::DbState& db, const UpdateCustomScoresInput& input) {
  // The parsed value serves only as a test. "[]" passes, "{}" parses but is refused by the array
  // check, and the elements themselves are not examined.
  const Result<nlohmann::json> scores = json::parse(input.custom_category_scores_json);
  if (!scores) return error("Invalid custom_category_scores_json: " + scores.error());
  if (!scores->is_array()) return error("custom_category_scores_json must be a JSON array");
  return edit_report(db, input.session_id,
                     {"UPDATE sessions SET custom_category_scores_json = ?1 WHERE id = ?2",
                      "Failed to update custom scores: ", "edit_session_scores", ""},
                     {input.custom_category_scores_json, input.session_id});
}

Result<Session> schedule_report_follow_up(db::DbState& db, const ScheduleFollowUpInput& input) {
  const std::string follow_up_at(text::trim(input.follow_up_at));
  return edit_report(db, input.session_id,
                     {"UPDATE sessions SET follow_up_at = ?1 WHERE id = ?2",
                      "Failed to schedule follow-up: ", "schedule_follow_up", ""},
                     {follow_up_at, input.session_id});
}

}  // namespace sessions

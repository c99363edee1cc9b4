/*
 * Gathers one role's hiring report in a single permitted read. After the role and the candidate
 * ids, each candidate contributes its own row, the resume match and its latest unarchived round;
 * the finished row is tallied and then moved into the report. Totals are set last, from the rows
 * collected. Failures to read the role, the ids or a candidate end the report, while an unreadable
 * round or clock only leaves its fields empty.
 */
#include "dashboards/hiring_report.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "candidates/candidate.h"
#include "dashboards/hiring_outcome.h"
#include "dashboards/id_query.h"
#include "dashboards/match_percent.h"
#include "roles/roles.h"
#include "team/permitted.h"

namespace dashboards {
namespace {

// datetime() puts the stored times in one format before they are compared; a time it cannot parse
// becomes NULL and sorts last in descending order.
constexpr IdQuery kRoleReportCandidateIds{
    "SELECT id FROM candidates WHERE role_id = ?1 ORDER BY datetime(created_at) DESC, id DESC",
    "Failed to prepare role report candidates: ", "Failed to query role report candidates: ",
    "Failed to read role report candidates: "};

// NULLIF turns an empty completed_at into NULL so that COALESCE falls back to created_at. The two
// kinds of time compete directly: a round completed on 1 May loses to an open one created on 3
// May. The column order matters, because latest_round reads the columns by position.
constexpr std::string_view kLatestRound =
    "SELECT final_scores_json, COALESCE(decision, ''), COALESCE(ai_summary_text, '') FROM sessions "
    "WHERE candidate_id = ?1 AND COALESCE(archived_at, '') = '' "
    "ORDER BY datetime(COALESCE(NULLIF(completed_at, ''), created_at)) DESC, id DESC LIMIT 1";

// A default-constructed value stands for a candidate without a round.
struct LatestRound {
  std::optional<double> overall_score;
  std::string decision;
  std::string summary;
};

// The number under "overall" of a final-scores text, when there is one.
std::optional<double> overall_score_of(std::string_view final_scores_json) {
  // With exceptions off, malformed text yields a discarded value, which is not an object and so
  // gives no score on the next line.
  const nlohmann::json scores = nlohmann::json::parse(final_scores_json, nullptr, /*allow_exceptions=*/false);
  if (!scores.is_object()) return std::nullopt;
  const auto overall = scores.find("overall");
  // {"overall": 4} gives 4.0, while {"overall": "4"} gives no score, because text is not
  // converted.
  if (overall == scores.end() || !overall->is_number()) return std::nullopt;
  return overall->get<double>();
}

// The report shows a candidate without a readable round as one without a
// round at all, so a failure here is no failure of the report.
LatestRound latest_round(db::Connection& connection, std::int64_t candidate_id) {
  Result<LatestRound> round =
      connection.query_row<LatestRound>(kLatestRound, {candidate_id}, [](const db::Row& row) -> Result<LatestRound> {
        Result<std::string> decision = row.text(1);
        Result<std::string> summary = row.text(2);
        // This text reaches nobody: the function's last line replaces any failure with an empty
        // round.
        if (!decision || !summary) return error("unreadable round");
        LatestRound latest;
        latest.decision = std::move(*decision);
        latest.summary = std::move(*summary);
        // Read apart from the other two columns, so that a failure here costs only the score and
        // keeps the decision and summary.
        if (Result<std::string> scores = row.text(0); scores) latest.overall_score = overall_score_of(*scores);
        return latest;
      });
  return round ? std::move(*round) : LatestRound{};
}

// datetime('now') as SQLite writes it, or "" when it cannot be read.
std::string database_now(db::Connection& connection) {
  Result<std::string> now =
      connection.query_row<std::string>("SELECT datetime('now')", {}, [](const db::Row& row) { return row.text(0); });
  return now ? std::move(*now) : std::string();
}

// Reads both decisions from the row, so it must run before the row is moved into the report. A
// blank final decision with a round of "Yes" adds to the hired count.
void count_outcome(RoleHiringReport& report, const RoleReportCandidateRow& row) {
  switch (classify_hiring_outcome(row.final_decision, row.session_decision)) {
    case HiringOutcome::Hired:
      ++report.hired_count;
      break;
    case HiringOutcome::Rejected:
      ++report.rejected_count;
      break;
    case HiringOutcome::Undecided:
      // Undecided candidates are not tallied, so hired and rejected together can be fewer than the
      // total.
      break;
  }
}

}  // namespace

Result<RoleHiringReport> generate_role_report(db::DbState& db, std::int64_t role_id) {
  return team::as_permitted<RoleHiringReport>(
      db, "export_reports", [&](db::Connection& connection, const team::UserProfile&) -> Result<RoleHiringReport> {
        Result<roles::Role> role = roles::fetch_role(connection, role_id);
        if (!role) return error(role.error());
        Result<std::vector<std::int64_t>> candidate_ids = select_ids(connection, kRoleReportCandidateIds, role_id);
        if (!candidate_ids) return error(candidate_ids.error());

        RoleHiringReport report;
        report.role_id = role->id;
        report.role_title = std::move(role->title);
        report.role_status = std::move(role->status);
        report.candidates.reserve(candidate_ids->size());
        for (std::int64_t candidate_id : *candidate_ids) {
          Result<candidates::Candidate> candidate = candidates::fetch_candidate(connection, candidate_id);
          if (!candidate) return error(candidate.error());
          SmeMatch match = match_pct_from_sme(candidate->sme_analysis_json);
          // Uses the id from the list and is independent of the candidate's own fields, which are
          // moved out below.
          LatestRound round = latest_round(connection, candidate_id);
          RoleReportCandidateRow row;
          row.candidate_id = candidate->id;
          row.name = std::move(candidate->name);
          row.email = std::move(candidate->email);
          row.match_percentage = match.match_percentage;
          row.fit_category = std::move(match.fit_category);
          row.experience_level = std::move(match.experience_level);
          row.pipeline_stage = std::move(candidate->pipeline_stage);
          row.final_decision = std::move(candidate->final_decision);
          row.overall_score = round.overall_score;
          row.session_decision = std::move(round.decision);
          row.summary = std::move(round.summary);
          row.is_archived = candidate->is_archived;
          count_outcome(report, row);
          // Archiving is counted beside the outcome, not instead of it: an archived hire adds to
          // both tallies.
          if (row.is_archived) ++report.archived_candidates;
          report.candidates.push_back(std::move(row));
        }
        report.generated_at = database_now(connection);
        report.total_candidates = static_cast<std::int64_t>(report.candidates.size());
        // With 5 rows of which 2 are archived this gives 3.
        report.active_candidates = std::max<std::int64_t>(0, report.total_candidates - report.archived_candidates);
        return report;
      });
}

}  // namespace dashboards

/*
 * Builds the side-by-side view in one permitted read. The role is fetched first, so a role that
 * cannot be read ends the work before a candidate is touched; then the candidate ids are selected
 * and compare_candidate expands them one at a time. Each round's scores are kept with that round
 * and also pooled, and the pooled rubric's final score leads to the decision. The second public
 * function runs the first in full and filters its result, so both share one order and one set of
 * errors.
 */
#include "dashboards/candidate_comparison.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "candidates/candidate.h"
#include "dashboards/id_query.h"
#include "dashboards/match_percent.h"
#include "roles/roles.h"
#include "sessions/session.h"
#include "team/permitted.h"
#include "text/text.h"

namespace dashboards {
namespace {

constexpr IdQuery kCandidateIds{"SELECT id FROM candidates WHERE role_id = ?1 ORDER BY name COLLATE NOCASE ASC, id ASC",
                                "Failed to prepare comparison candidates: ", "Failed to query comparison candidates: ",
                                "Failed to read comparison candidates: "};

// COALESCE makes a NULL archived_at and an empty one both count as unarchived.
constexpr IdQuery kUnarchivedRoundIds{
    "SELECT id FROM sessions WHERE candidate_id = ?1 AND COALESCE(archived_at, '') = '' "
    "ORDER BY session_number ASC, id ASC",
    "Failed to prepare comparison sessions: ", "Failed to query comparison sessions: ",
    "Failed to read comparison sessions: "};

// Takes the scores by value so that the caller can hand over its vector without a copy. A round
// with completed_at "" is dated by its started_at.
SessionSummary summarize(const sessions::Session& round, std::vector<sessions::RubricScore> scores) {
  return {round.id,           round.session_number,
          round.session_type, text::is_blank(round.completed_at) ? round.started_at : round.completed_at,
          round.status,       std::move(scores)};
}

// The first failing round ends the candidate, and through the caller the whole comparison; no
// partly filled entry is returned.
Result<CandidateComparison> compare_candidate(db::Connection& connection, std::int64_t candidate_id) {
  Result<candidates::Candidate> candidate = candidates::fetch_candidate(connection, candidate_id);
  if (!candidate) return error(candidate.error());
  Result<std::vector<std::int64_t>> round_ids = select_ids(connection, kUnarchivedRoundIds, candidate_id);
  if (!round_ids) return error(round_ids.error());

  const SmeMatch match = match_pct_from_sme(candidate->sme_analysis_json);
  CandidateComparison comparison;
  comparison.candidate_id = candidate->id;
  comparison.name = std::move(candidate->name);
  comparison.match_percentage = match.match_percentage;
  comparison.experience_level = match.experience_level;
  // The archived flag wins over the stored status: an archived candidate stored as "hired" reads
  // "archived", which also keeps it out of get_candidates_for_comparison.
  comparison.status = candidate->is_archived ? "archived" : std::move(candidate->status);
  std::vector<sessions::RubricScore> pooled;
  for (std::int64_t round_id : *round_ids) {
    Result<sessions::Session> round = sessions::fetch_session(connection, round_id);
    if (!round) return error(round.error());
    Result<std::vector<sessions::RubricScore>> scores = sessions::fetch_session_rubric_scores(connection, round_id);
    if (!scores) return error(scores.error());
    // The copy into the pool must come before the next line, which moves the scores into the
    // round's summary.
    pooled.insert(pooled.end(), scores->begin(), scores->end());
    comparison.sessions.push_back(summarize(*round, std::move(*scores)));
  }
  // Works on single scores, not on one figure per round: rounds with 3 scores and 1 score put 4
  // entries in the pool. A candidate without rounds passes an empty pool and still gets a
  // decision.
  comparison.overall_rubric = calculate_overall_rubric(pooled);
  RubricDecision decision = calculate_decision(comparison.overall_rubric.final_score);
  comparison.decision = std::move(decision.decision);
  comparison.decision_rationale = std::move(decision.rationale);
  return comparison;
}

}  // namespace

Result<std::vector<CandidateComparison>> get_candidate_comparison_data(db::DbState& db, std::int64_t role_id) {
  return team::as_permitted<std::vector<CandidateComparison>>(
      db, "view_reports",
      [&](db::Connection& connection, const team::UserProfile&) -> Result<std::vector<CandidateComparison>> {
        // The role serves only as a check here; nothing of it enters the result.
        if (Result<roles::Role> role = roles::fetch_role(connection, role_id); !role) return error(role.error());
        Result<std::vector<std::int64_t>> candidate_ids = select_ids(connection, kCandidateIds, role_id);
        if (!candidate_ids) return error(candidate_ids.error());
        std::vector<CandidateComparison> comparisons;
        comparisons.reserve(candidate_ids->size());
        for (std::int64_t candidate_id : *candidate_ids) {
          Result<CandidateComparison> comparison = compare_candidate(connection, candidate_id);
          if (!comparison) return error(comparison.error());
          comparisons.push_back(std::move(*comparison));
        }
        return comparisons;
      });
}

Result<std::vector<CandidateComparison>> get_candidates_for_comparison(db::DbState& db, std::int64_t role_id) {
  Result<std::vector<CandidateComparison>> all = get_candidate_comparison_data(db, role_id);
  if (!all) return error(all.error());
  // Filters after everything is computed, so an unreadable round of an archived candidate fails
  // this call too. erase_if keeps the remaining entries in order.
  std::erase_if(*all, [](const CandidateComparison& entry) { return entry.status != "active"; });
  return all;
}

}  // namespace dashboards

/*
 * Builds one role's dashboard under a single database lock. After checking that the role can be
 * read, it steps once through the pipeline rows, collecting the candidates, the stage counts, the
 * scores and the gap counts together. The summary figures are calculated only after the last row,
 * since they need the complete collections. An error while reading rows abandons the whole result;
 * no partial dashboard is returned.
 */
#include "dashboards/role_pipeline.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "dashboards/pipeline_figures.h"
#include "dashboards/pipeline_row.h"

namespace dashboards {
namespace {

constexpr std::string_view kSelectRoleStatus = "SELECT status FROM roles WHERE id = ?1";

// Never less than a day, so that a role opened today does not divide by a
// fraction of one.
constexpr std::string_view kSelectDaysSinceFirstCandidate =
    "SELECT MAX(1.0, julianday('now') - julianday(MIN(created_at))) FROM candidates WHERE role_id = ?1";

// Used when the elapsed days cannot be read. It equals the query's own lower bound, so the pace
// calculation still has a non-zero divisor.
constexpr double kFallbackDays = 1.0;

// Returns a reference so that the caller increments the matching counter in place; any other text
// lands in not_started.
std::int64_t& stats_counter(PipelineStats& stats, const std::string& pipeline_status) {
  if (pipeline_status == "in_progress") return stats.in_progress;
  if (pipeline_status == "pending_review") return stats.pending_review;
  if (pipeline_status == "completed") return stats.completed;
  return stats.not_started;
}

double days_since_first_candidate(db::Connection& connection, std::int64_t role_id) {
  Result<double> days =
      connection.query_row<double>(kSelectDaysSinceFirstCandidate, {role_id}, [](const db::Row& row) {
        return row.real(0);
      });
  return days ? *days : kFallbackDays;
}

}  // namespace

Result<RolePipelineDashboard> get_role_pipeline_dashboard(db::DbState& db, std::int64_t role_id) {
  // The lock must outlive the connection reference, the statement and the callback passed to
  // time_to_hire_days, which all work on the locked connection.
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;

  // Roles of every status are accepted; a NULL status is as unreadable as a missing row.
  if (!connection.query_row<std::string>(kSelectRoleStatus, {role_id}, [](const db::Row& row) { return row.text(0); })) {
    return error("Role " + std::to_string(role_id) + " not found");
  }

  Result<db::Statement> statement = connection.prepare(kSelectPipelineRows);
  if (!statement) return error("Failed to prepare pipeline query: " + statement.error());
  if (Result<void> bound = statement->bind({role_id}); !bound) {
    return error("Failed to query role pipeline: " + bound.error());
  }

  RolePipelineDashboard dashboard;
  std::vector<ScoredCandidate> scored;
  std::unordered_map<std::string, std::int64_t> gap_counts;
  while (true) {
    Result<bool> has_row = statement->step();
    if (!has_row) return error("Failed to read pipeline candidate: " + has_row.error());
    if (!*has_row) break;
    Result<PipelineRow> row = read_pipeline_row(statement->row());
    if (!row) return error("Failed to read pipeline candidate: " + row.error());
    PipelineCandidate& candidate = row->candidate;
    if (row->counts_in_stats) ++stats_counter(dashboard.stats, candidate.pipeline_status);
    // Scores and gaps are taken from every row, whether or not it counts in the stats. The name is
    // copied here, before the candidate is moved into the dashboard below.
    if (candidate.overall_score) scored.push_back({candidate.name, *candidate.overall_score});
    for (std::string& gap : row->gaps) ++gap_counts[std::move(gap)];
    dashboard.candidates.push_back(std::move(candidate));
  }

  dashboard.average_score = average_score(scored);
  dashboard.strongest_candidate = strongest_candidate(scored);
  dashboard.common_gaps = common_gaps(gap_counts);
  // The callback captures locals by reference, which is sound because it is called, if at all,
  // before time_to_hire_days returns.
  dashboard.time_to_hire_days =
      time_to_hire_days(dashboard.stats, [&] { return days_since_first_candidate(connection, role_id); });
  return dashboard;
}

}  // namespace dashboards

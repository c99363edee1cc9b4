#include "dashboards/main_dashboard.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dashboards/dashboard_count.h"

namespace dashboards {
namespace {

// The status tested is the stored one, so a NULL status sorts last although
// map_role reads it as "active".
constexpr std::string_view kRoleOrder =
    " FROM roles ORDER BY CASE status WHEN 'active' THEN 0 WHEN 'closing_soon' THEN 1 WHEN 'closed' THEN 2 "
    "ELSE 3 END, datetime(created_at) DESC, id DESC";

// A role's candidates other than deleted ones, those interviewed, and those
// completed, read together from idx_candidates_role_stage in one pass.
constexpr std::string_view kCountRoleStages =
    R"SQL(SELECT COUNT(*) FILTER (WHERE COALESCE(pipeline_stage, 'not_started') != 'deleted'),
                 COUNT(*) FILTER (WHERE COALESCE(pipeline_stage, 'not_started')
                                        IN ('in_progress', 'pending_review', 'completed')),
                 COUNT(*) FILTER (WHERE pipeline_stage = 'completed')
          FROM candidates WHERE role_id = ?1)SQL";

// The hire and rejection tests below are written exactly as the conditions of
// the partial indexes idx_sessions_hired and idx_sessions_rejected (db/schema.h)
// so that these counts read those indexes rather than every round.
// A candidate with any hired round counts once.
constexpr std::string_view kCountRoleHired =
    R"SQL(SELECT COUNT(*) FROM candidates c
          WHERE c.role_id = ?1 AND EXISTS (SELECT 1 FROM sessions s WHERE s.candidate_id = c.id
                AND LOWER(TRIM(s.decision)) IN ('yes', 'strong yes', 'hire', 'hired')))SQL";

constexpr std::string_view kCountInterviewsThisWeek =
    R"SQL(SELECT COUNT(*) FROM sessions
          WHERE datetime(COALESCE(NULLIF(completed_at, ''), created_at)) >= datetime('now', '-7 days'))SQL";

constexpr std::string_view kCountQualified =
    R"SQL(SELECT COUNT(DISTINCT candidate_id) FROM sessions
          WHERE LOWER(TRIM(decision)) IN ('yes', 'strong yes', 'hire', 'hired'))SQL";

constexpr std::string_view kCountRejected =
    R"SQL(SELECT COUNT(DISTINCT candidate_id) FROM sessions
          WHERE LOWER(TRIM(decision)) IN ('no', 'strong no', 'reject', 'rejected'))SQL";

constexpr std::string_view kCountNonDeleted =
    R"SQL(SELECT COUNT(*) FROM candidates WHERE COALESCE(pipeline_stage, 'not_started') != 'deleted')SQL";

// The roles' times are read once up front: looked up per hired round, each
// would be read past the role's question banks again; and each round's
// candidate is looked up in idx_candidates_id_role rather than in the
// candidate's row, past its resume and round summary. The rounds are still
// read first, in the same order, so the average sums the same terms in the
// same order to the same last bit.
constexpr std::string_view kAverageDaysToHire =
    R"SQL(WITH r AS MATERIALIZED (SELECT id, created_at FROM roles)
          SELECT AVG(julianday(s.completed_at) - julianday(r.created_at))
          FROM sessions s JOIN candidates c INDEXED BY idx_candidates_id_role ON c.id = s.candidate_id
          JOIN r ON r.id = c.role_id
          WHERE LOWER(TRIM(s.decision)) IN ('yes', 'strong yes', 'hire', 'hired')
            AND TRIM(COALESCE(s.completed_at, '')) != '')SQL";

Result<std::vector<roles::Role>> read_roles(db::Connection& connection) {
  Result<db::Statement> statement = connection.prepare("SELECT " + std::string(roles::kRoleColumns) +
                                                       std::string(kRoleOrder));
  if (!statement) return error("Failed to prepare dashboard roles: " + statement.error());
  std::vector<roles::Role> found;
  while (true) {
    Result<bool> has_row = statement->step();
    if (!has_row) return error("Failed to read dashboard roles: " + has_row.error());
    if (!*has_row) return found;
    Result<roles::Role> role = roles::map_role(statement->row());
    if (!role) return error("Failed to read dashboard roles: " + role.error());
    found.push_back(std::move(*role));
  }
}

// A role's hires against its target when it has any, else how far its
// candidates have got.
double progress_percent(const DashboardRole& entry) {
  if (entry.hired_candidates > 0) {
    const double target = static_cast<double>(std::max<std::int64_t>(entry.role.hiring_target, 1));
    return std::min(static_cast<double>(entry.hired_candidates) / target * 100.0, 100.0);
  }
  if (entry.total_candidates >= 1) {
    return static_cast<double>(entry.interviewed_candidates) / static_cast<double>(entry.total_candidates) * 100.0;
  }
  return 0.0;
}

DashboardRole role_entry(db::Connection& connection, roles::Role role) {
  DashboardRole entry;
  const std::vector<std::int64_t> stages = counts_or_zero(connection, kCountRoleStages, 3, {role.id});
  entry.total_candidates = stages[0];
  entry.interviewed_candidates = stages[1];
  entry.completed_candidates = stages[2];
  entry.hired_candidates = count_or_zero(connection, kCountRoleHired, {role.id});
  entry.role = std::move(role);
  entry.progress_percent = progress_percent(entry);
  return entry;
}

void tally(DashboardOverview& overview, const DashboardRole& entry) {
  const std::string& status = entry.role.status;
  if (status == "active") {
    ++overview.active_roles;
    overview.active_candidates += entry.total_candidates;
  } else if (status == "closing_soon") {
    ++overview.closing_roles;
    overview.closing_candidates += entry.total_candidates;
  } else if (status == "closed") {
    ++overview.closed_roles;
  } else if (status == "deleted") {
    ++overview.deleted_roles;
  }
}

PipelineVelocity velocity(db::Connection& connection) {
  PipelineVelocity pace;
  pace.interviews_this_week = count_or_zero(connection, kCountInterviewsThisWeek);
  pace.qualified_candidates = count_or_zero(connection, kCountQualified);
  pace.rejected_candidates = count_or_zero(connection, kCountRejected);
  const std::int64_t non_deleted = count_or_zero(connection, kCountNonDeleted);
  pace.pending_candidates =
      std::max<std::int64_t>(0, non_deleted - (pace.qualified_candidates + pace.rejected_candidates));
  pace.average_time_to_hire_days = average_or_none(connection, kAverageDaysToHire);
  return pace;
}

}  // namespace

Result<MainDashboard> get_main_dashboard(db::DbState& db) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;

  Result<std::vector<roles::Role>> all_roles = read_roles(connection);
  if (!all_roles) return error(all_roles.error());
  MainDashboard dashboard;
  for (roles::Role& role : *all_roles) {
    dashboard.roles.push_back(role_entry(connection, std::move(role)));
    tally(dashboard.overview, dashboard.roles.back());
  }
  dashboard.velocity = velocity(connection);
  return dashboard;
}

}  // namespace dashboards

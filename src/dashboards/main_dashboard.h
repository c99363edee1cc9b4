// The home view: every role with its candidate counts and progress, the roles
// and candidates by role status, and the pace of the whole pipeline.
//
// get_main_dashboard only reads, checks no permission and holds the database
// lock for the whole call, so every figure comes from one state of the file.
// A figure whose query fails reads as 0 (the average as null) and is reported
// on standard output (dashboard_count.h); only a failure to read the roles
// fails the call.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/result.h"
#include "db/db_state.h"
#include "json/record.h"
#include "roles/roles.h"

namespace dashboards {

// Roles by their status text, compared exactly; the candidate sums are the
// roles' total_candidates.
struct DashboardOverview {
  std::int64_t active_roles = 0;
  std::int64_t active_candidates = 0;
  std::int64_t closing_roles = 0;
  std::int64_t closing_candidates = 0;
  std::int64_t closed_roles = 0;
  std::int64_t deleted_roles = 0;
};

// Over the whole file. A round decided "yes", "strong yes", "hire" or "hired"
// (after LOWER(TRIM())) is a hire, "no", "strong no", "reject" or "rejected" a
// rejection; no other text is either.
struct PipelineVelocity {
  std::optional<double> average_time_to_hire_days;  // role creation to a hired round's completion
  std::int64_t interviews_this_week = 0;             // rounds completed, or open and created, in 7 days
  std::int64_t qualified_candidates = 0;             // with at least one hired round
  std::int64_t rejected_candidates = 0;              // with at least one rejected round
  std::int64_t pending_candidates = 0;               // non-deleted less both, floored at 0
};

struct DashboardRole {
  roles::Role role;
  std::int64_t total_candidates = 0;        // stage other than "deleted"
  std::int64_t interviewed_candidates = 0;  // in_progress, pending_review or completed
  std::int64_t completed_candidates = 0;
  std::int64_t hired_candidates = 0;  // soft-deleted ones and archived rounds included
  double progress_percent = 0;        // 0 to 100, unrounded
};

struct MainDashboard {
  DashboardOverview overview;
  PipelineVelocity velocity;
  // Active, closing_soon, closed, then any other stored status (NULL too),
  // each group newest first, then by higher id.
  std::vector<DashboardRole> roles;
};

// Errors: "Failed to prepare dashboard roles: {}", "Failed to read dashboard
// roles: {}" and the lock's own.
Result<MainDashboard> get_main_dashboard(db::DbState& db);

}  // namespace dashboards

template <>
struct json::Record<dashboards::DashboardOverview> {
  using O = dashboards::DashboardOverview;
  static constexpr std::string_view name = "DashboardOverview";
  static constexpr auto fields = std::make_tuple(
      json::required("active_roles", &O::active_roles), json::required("active_candidates", &O::active_candidates),
      json::required("closing_roles", &O::closing_roles), json::required("closing_candidates", &O::closing_candidates),
      json::required("closed_roles", &O::closed_roles), json::required("deleted_roles", &O::deleted_roles));
};

template <>
struct json::Record<dashboards::PipelineVelocity> {
  using V = dashboards::PipelineVelocity;
  static constexpr std::string_view name = "PipelineVelocity";
  static constexpr auto fields = std::make_tuple(
      json::optional("average_time_to_hire_days", &V::average_time_to_hire_days),
      json::required("interviews_this_week", &V::interviews_this_week),
      json::required("qualified_candidates", &V::qualified_candidates),
      json::required("rejected_candidates", &V::rejected_candidates),
      json::required("pending_candidates", &V::pending_candidates));
};

template <>
struct json::Record<dashboards::DashboardRole> {
  using R = dashboards::DashboardRole;
  static constexpr std::string_view name = "DashboardRole";
  static constexpr auto fields = std::make_tuple(
      json::required("role", &R::role), json::required("total_candidates", &R::total_candidates),
      json::required("interviewed_candidates", &R::interviewed_candidates),
      json::required("completed_candidates", &R::completed_candidates),
      json::required("hired_candidates", &R::hired_candidates),
      json::required("progress_percent", &R::progress_percent));
};

template <>
struct json::Record<dashboards::MainDashboard> {
  using M = dashboards::MainDashboard;
  static constexpr std::string_view name = "MainDashboard";
  static constexpr auto fields = std::make_tuple(json::required("overview", &M::overview),
                                                 json::required("velocity", &M::velocity),
                                                 json::required("roles", &M::roles));
};

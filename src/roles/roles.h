// Roles: one job opening of the hiring team, one row of the roles table.
//
// fetch_role is the one way the system reads a single role; every role reply
// and every record that embeds a role writes it as the Role record below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/role_profile.h"
#include "db/db_state.h"
#include "json/record.h"

namespace roles {

struct Role {
  std::int64_t id = 0;
  std::string title;
  std::string seniority;
  std::string jd_text;
  std::string notes;
  std::string company_context;
  std::string question_bank_json;
  std::string question_bank_cache_json;
  std::string created_at;
  std::string status;  // active, closing_soon, closed or deleted
  std::string previous_status;
  std::string closing_date;
  std::int64_t hiring_target = 1;
  std::string updated_at;
  std::string primary_language;  // en, ar or mixed
  std::string recruiter_bank_json;
  std::string hiring_manager_bank_json;
  std::string interviewer_bank_json;
  std::string role_profile_json;
  std::string scoring_rubric_json;
  std::string company_name;
  std::string company_description;
  std::string target_market;
  std::string tech_stack;
  std::string employee_count;
  std::string work_mode;
  std::string location;
  bool is_closed = false;
};

// The 27 column expressions every role read selects, in Role order.
extern const std::string_view kRoleColumns;

// A Role from a row of kRoleColumns.
Result<Role> map_role(const db::Row& row);

// "Failed to fetch role {id}: {cause}" when it cannot be read ("Query returned
// no rows" for an unknown id). REQUIRES: the caller holds the database lock.
Result<Role> fetch_role(db::Connection& connection, std::int64_t role_id);

// Newest first; active and closing-soon roles, plus closed ones when
// include_closed is true. Deleted roles never appear.
Result<std::vector<Role>> list_roles(db::DbState& db, std::optional<bool> include_closed);

Result<Role> get_role(db::DbState& db, std::int64_t id);

// The stored profile, or one built from the role's title and seniority when
// the stored text does not read as a profile.
ai::RoleProfile cached_role_profile(const Role& role);

// The company details and interview context of role as prompt text, possibly empty.
std::string role_suggestion_context(const Role& role);

}  // namespace roles

template <>
struct json::Record<roles::Role> {
  static constexpr std::string_view name = "Role";
  static constexpr auto fields = std::make_tuple(
      json::required("id", &roles::Role::id), json::required("title", &roles::Role::title),
      json::required("seniority", &roles::Role::seniority), json::required("jd_text", &roles::Role::jd_text),
      json::required("notes", &roles::Role::notes), json::required("company_context", &roles::Role::company_context),
      json::required("question_bank_json", &roles::Role::question_bank_json),
      json::required("question_bank_cache_json", &roles::Role::question_bank_cache_json),
      json::required("created_at", &roles::Role::created_at), json::required("status", &roles::Role::status),
      json::required("previous_status", &roles::Role::previous_status),
      json::required("closing_date", &roles::Role::closing_date),
      json::required("hiring_target", &roles::Role::hiring_target),
      json::required("updated_at", &roles::Role::updated_at),
      json::required("primary_language", &roles::Role::primary_language),
      json::required("recruiter_bank_json", &roles::Role::recruiter_bank_json),
      json::required("hiring_manager_bank_json", &roles::Role::hiring_manager_bank_json),
      json::required("interviewer_bank_json", &roles::Role::interviewer_bank_json),
      json::required("role_profile_json", &roles::Role::role_profile_json),
      json::required("scoring_rubric_json", &roles::Role::scoring_rubric_json),
      json::required("company_name", &roles::Role::company_name),
      json::required("company_description", &roles::Role::company_description),
      json::required("target_market", &roles::Role::target_market),
      json::required("tech_stack", &roles::Role::tech_stack),
      json::required("employee_count", &roles::Role::employee_count),
      json::required("work_mode", &roles::Role::work_mode), json::required("location", &roles::Role::location),
      json::required("is_closed", &roles::Role::is_closed));
};

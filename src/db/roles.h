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

namespace db {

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
Result<Role> map_role(const Row& row);

// "Failed to fetch role {id}: {cause}" when it cannot be read ("Query returned
// no rows" for an unknown id). REQUIRES: the caller holds the database lock.
Result<Role> fetch_role(Connection& connection, std::int64_t role_id);

// Newest first; active and closing-soon roles, plus closed ones when
// include_closed is true. Deleted roles never appear.
Result<std::vector<Role>> list_roles(DbState& db, std::optional<bool> include_closed);

Result<Role> get_role(DbState& db, std::int64_t id);

// The stored profile, or one built from the role's title and seniority when
// the stored text does not read as a profile.
RoleProfile cached_role_profile(const Role& role);

// The company details and interview context of role as prompt text, possibly empty.
std::string role_suggestion_context(const Role& role);

}  // namespace db

template <>
struct json::Record<db::Role> {
  static constexpr std::string_view name = "Role";
  static constexpr auto fields = std::make_tuple(
      json::required("id", &db::Role::id), json::required("title", &db::Role::title),
      json::required("seniority", &db::Role::seniority), json::required("jd_text", &db::Role::jd_text),
      json::required("notes", &db::Role::notes), json::required("company_context", &db::Role::company_context),
      json::required("question_bank_json", &db::Role::question_bank_json),
      json::required("question_bank_cache_json", &db::Role::question_bank_cache_json),
      json::required("created_at", &db::Role::created_at), json::required("status", &db::Role::status),
      json::required("previous_status", &db::Role::previous_status),
      json::required("closing_date", &db::Role::closing_date),
      json::required("hiring_target", &db::Role::hiring_target), json::required("updated_at", &db::Role::updated_at),
      json::required("primary_language", &db::Role::primary_language),
      json::required("recruiter_bank_json", &db::Role::recruiter_bank_json),
      json::required("hiring_manager_bank_json", &db::Role::hiring_manager_bank_json),
      json::required("interviewer_bank_json", &db::Role::interviewer_bank_json),
      json::required("role_profile_json", &db::Role::role_profile_json),
      json::required("scoring_rubric_json", &db::Role::scoring_rubric_json),
      json::required("company_name", &db::Role::company_name),
      json::required("company_description", &db::Role::company_description),
      json::required("target_market", &db::Role::target_market), json::required("tech_stack", &db::Role::tech_stack),
      json::required("employee_count", &db::Role::employee_count), json::required("work_mode", &db::Role::work_mode),
      json::required("location", &db::Role::location), json::required("is_closed", &db::Role::is_closed));
};

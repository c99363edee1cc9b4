/*
 * Reads roles from the database and turns loaded ones into material for prompts. kRoleColumns and
 * map_role form a pair: the expressions fix which value sits at which index and map_role picks
 * them up by number, so a column added or moved in one must be changed in the other. Single reads
 * and the list both go through this pair. get_role and list_roles take the database lock
 * themselves, while fetch_role relies on its caller's. The profile and prompt helpers work on a
 * Role already in memory.
 */
#include "roles/roles.h"

#include <array>
#include <utility>

#include "json/json.h"
#include "text/text.h"
#include "text/value_normalizers.h"

namespace roles {

// Rows written by earlier versions may hold NULLs, zero targets and empty
// stamps; the expressions read them as the values a new row would have.
const std::string_view kRoleColumns =
    "id, title, seniority, jd_text, notes, COALESCE(company_context, ''), question_bank_json, "
    "question_bank_cache_json, created_at, COALESCE(status, 'active'), COALESCE(previous_status, 'active'), "
    "COALESCE(closing_date, ''), MAX(1, COALESCE(hiring_target, 1)), COALESCE(NULLIF(updated_at, ''), created_at), "
    "COALESCE(NULLIF(primary_language, ''), 'mixed'), COALESCE(recruiter_bank_json, '[]'), "
    "COALESCE(hiring_manager_bank_json, '[]'), COALESCE(interviewer_bank_json, '[]'), "
    "COALESCE(role_profile_json, '{}'), COALESCE(scoring_rubric_json, '{}'), COALESCE(company_name, ''), "
    "COALESCE(company_description, ''), COALESCE(target_market, ''), COALESCE(tech_stack, ''), "
    "COALESCE(employee_count, ''), COALESCE(work_mode, ''), COALESCE(location, '')";

// Fills a Role by column position, then derives is_closed, which has no column of its own. The
// first value that cannot be read ends the mapping with its error, so a partly filled Role never
// gets out.
Result<Role> map_role(const db::Row& row) {
  Role role;
  Result<std::int64_t> id = row.integer(0);
  if (!id) return error(id.error());
  role.id = *id;
  Result<std::int64_t> target = row.integer(12);
  if (!target) return error(target.error());
  role.hiring_target = *target;
  // Pairs each text column with its field. The numbers jump from 11 to 13 because column 12,
  // hiring_target, is an integer and was read above.
  const std::array<std::pair<int, std::string*>, 25> texts = {{
      {1, &role.title},
      {2, &role.seniority},
      {3, &role.jd_text},
      {4, &role.notes},
      {5, &role.company_context},
      {6, &role.question_bank_json},
      {7, &role.question_bank_cache_json},
      {8, &role.created_at},
      {9, &role.status},
      {10, &role.previous_status},
      {11, &role.closing_date},
      {13, &role.updated_at},
      {14, &role.primary_language},
      {15, &role.recruiter_bank_json},
      {16, &role.hiring_manager_bank_json},
      {17, &role.interviewer_bank_json},
      {18, &role.role_profile_json},
      {19, &role.scoring_rubric_json},
      {20, &role.company_name},
      {21, &role.company_description},
      {22, &role.target_market},
      {23, &role.tech_stack},
      {24, &role.employee_count},
      {25, &role.work_mode},
      {26, &role.location},
  }};
  for (const auto& [index, field] : texts) {
    Result<std::string> value = row.text(index);
    if (!value) return error(value.error());
    *field = std::move(*value);
  }
  // Applies the normaliser that creation uses as well, so callers see a normalised language
  // whatever the row holds.
  role.primary_language = text::normalize_language(role.primary_language);
  // True for 'closed' alone; a deleted or closing_soon role has false here.
  role.is_closed = role.status == "closed";
  return role;
}

// Does not filter by status, so a deleted role is returned like any other. Callers that must not
// act on one check status themselves, as regenerate_role_questions does.
Result<Role> fetch_role(db::Connection& connection, std::int64_t role_id) {
  Result<Role> role = connection.query_row<Role>("SELECT " + std::string(kRoleColumns) + " FROM roles WHERE id = ?1",
                                                 {role_id}, map_role);
  if (!role) return error("Failed to fetch role " + std::to_string(role_id) + ": " + role.error());
  return role;
}

// Works in two passes under one lock: the first statement collects the ids in order, the second is
// bound again for each id. Roles created in the same second come out with the higher id first. A
// failure on any row fails the whole call instead of shortening the list.
Result<std::vector<Role>> list_roles(db::DbState& db, std::optional<bool> include_closed) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;

  // An absent include_closed counts as false. COALESCE keeps rows with a NULL status in both lists
  // as active; a bare comparison with NULL is not true in SQL and would drop them.
  const std::string_view filter = include_closed.value_or(false)
                                      ? "WHERE COALESCE(status, 'active') != 'deleted'"
                                      : "WHERE COALESCE(status, 'active') IN ('active', 'closing_soon')";
  // Sorting whole rows would push every question bank through SQLite's
  // sorter; sort the ids alone, then read each row by its key.
  Result<db::Statement> order = connection.prepare("SELECT id FROM roles " + std::string(filter) +
                                                   " ORDER BY datetime(created_at) DESC, id DESC");
  if (!order) return error("Failed to prepare list_roles: " + order.error());
  Result<db::Statement> read = connection.prepare("SELECT " + std::string(kRoleColumns) + " FROM roles WHERE id = ?1");
  if (!read) return error("Failed to prepare list_roles: " + read.error());

  std::vector<std::int64_t> ids;
  for (;;) {
    Result<bool> has_row = order->step();
    if (!has_row) return error("Failed to read roles: " + has_row.error());
    if (!*has_row) break;
    Result<std::int64_t> id = order->row().integer(0);
    if (!id) return error("Failed to read roles: " + id.error());
    ids.push_back(*id);
  }

  std::vector<Role> roles;
  roles.reserve(ids.size());
  for (const std::int64_t id : ids) {
    Result<void> bound = read->bind({id});
    // A failed bind is folded into has_row, so the check below covers both steps.
    Result<bool> has_row = bound ? read->step() : Result<bool>(error(bound.error()));
    if (!has_row) return error("Failed to read roles: " + has_row.error());
    // The id was read under the same lock, so its row should still be there; if not, stop here,
    // because map_role needs a current row.
    if (!*has_row) return error("Failed to read roles: Query returned no rows");
    Result<Role> role = map_role(read->row());
    if (!role) return error("Failed to read roles: " + role.error());
    roles.push_back(std::move(*role));
  }
  return roles;
}

// For callers that do not hold the database lock; those that do use fetch_role.
Result<Role> get_role(db::DbState& db, std::int64_t id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  return fetch_role(**locked, id);
}

// Drops the parse error on purpose, so callers get a profile to work with in either case.
ai::RoleProfile cached_role_profile(const Role& role) {
  Result<ai::RoleProfile> stored = json::from_text<ai::RoleProfile>(role.role_profile_json);
  if (stored) return std::move(*stored);
  // Roles made before classification existed, or whose profile was lost,
  // still need a profile to prompt with.
  ai::RoleProfile fallback;
  // A role titled "Data Engineer" with seniority "Senior" gets level "senior" and "Data Engineer"
  // as its single focus area. Fields not set here keep the defaults of RoleProfile.
  fallback.role_category = "other";
  fallback.seniority_level = text::ascii_lowercase(role.seniority);
  fallback.interview_focus_areas = {role.title};
  fallback.question_complexity = "high_level_conceptual";
  return fallback;
}

// Builds one "label: value" line for each field that is not blank. With tech_stack " C++ ",
// work_mode "remote" and everything else blank, the result is the COMPANY DETAILS heading followed
// by "Tech stack: C++" and "Work mode: remote".
std::string role_suggestion_context(const Role& role) {
  const std::array<std::pair<std::string_view, const std::string*>, 7> labelled = {{
      {"Company", &role.company_name},
      {"What we do", &role.company_description},
      {"Target market", &role.target_market},
      {"Tech stack", &role.tech_stack},
      {"Team size", &role.employee_count},
      {"Work mode", &role.work_mode},
      {"Location", &role.location},
  }};
  std::string details;
  for (const auto& [label, field] : labelled) {
    const std::string_view value = text::trim(*field);
    if (value.empty()) continue;
    // The break goes before each line but the first, so details never ends in a newline.
    if (!details.empty()) details += '\n';
    details.append(label).append(": ").append(value);
  }
  const std::string context(text::trim(role.company_context));
  // Context on its own goes out without a heading; INTERVIEW CONTEXT is added only to set it apart
  // from the details. With neither, the result is empty.
  if (details.empty()) return context;
  if (context.empty()) return "COMPANY DETAILS:\n" + details;
  return "COMPANY DETAILS:\n" + details + "\n\nINTERVIEW CONTEXT:\n" + context;
}

}  // namespace roles

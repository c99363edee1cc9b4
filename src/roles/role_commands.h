// The commands that create a role by hand and change its texts, company
// context, question bank and lifecycle, up to its soft deletion, restoration
// and permanent removal. None of them calls the AI service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ai/question_bank.h"
#include "roles/roles.h"

namespace roles {

struct CreateRoleInput {
  std::string title;
  std::string seniority;
  std::string jd_text;
  std::string primary_language = "mixed";
  std::string role_profile_json;
};

struct UpdateRoleDetailsInput {
  std::int64_t id = 0;
  std::string jd_text;
  std::string notes;
  std::string company_context;
  std::string closing_date;
  std::int64_t hiring_target = 1;
};

struct UpdateRoleLifecycleInput {
  std::int64_t role_id = 0;
  std::string status;
  std::string closing_date;
};

struct UpdateQuestionsInput {
  std::int64_t role_id = 0;
  std::vector<ai::InterviewQuestion> questions;
};

struct ValidRoleTexts {
  std::string title;
  std::string seniority;
  std::string jd_text;
};

// The trimmed title, seniority (exactly Junior, Mid, Senior or Staff) and job
// description, or the first of "Role title is required", "Seniority must be
// Junior, Mid, Senior, or Staff", "Job description is required".
Result<ValidRoleTexts> validate_create_input(const CreateRoleInput& input);

Result<Role> create_role(db::DbState& db, const CreateRoleInput& input);
Result<Role> update_role_details(db::DbState& db, const UpdateRoleDetailsInput& input);
Result<Role> update_role_context(db::DbState& db, std::int64_t role_id, const std::string& company_name,
                                 const std::string& company_description, const std::string& target_market,
                                 const std::string& tech_stack, const std::string& employee_count,
                                 const std::string& work_mode, const std::string& location);
Result<Role> update_role_questions(db::DbState& db, const UpdateQuestionsInput& input);
Result<Role> update_role_lifecycle(db::DbState& db, const UpdateRoleLifecycleInput& input);
Result<void> delete_role(db::DbState& db, std::int64_t id);
Result<Role> restore_role(db::DbState& db, std::int64_t role_id);
// Removes a soft-deleted role with its candidates and their sessions, all or nothing.
Result<void> permanently_delete_role(db::DbState& db, std::int64_t role_id);

}  // namespace roles

template <>
struct json::Record<roles::CreateRoleInput> {
  static constexpr std::string_view name = "CreateRoleInput";
  static constexpr auto fields = std::make_tuple(
      json::required("title", &roles::CreateRoleInput::title), json::required("seniority", &roles::CreateRoleInput::seniority),
      json::required("jd_text", &roles::CreateRoleInput::jd_text),
      json::defaulted("primary_language", &roles::CreateRoleInput::primary_language),
      json::defaulted("role_profile_json", &roles::CreateRoleInput::role_profile_json));
};

template <>
struct json::Record<roles::UpdateRoleDetailsInput> {
  static constexpr std::string_view name = "UpdateRoleDetailsInput";
  static constexpr auto fields = std::make_tuple(
      json::required("id", &roles::UpdateRoleDetailsInput::id), json::required("jd_text", &roles::UpdateRoleDetailsInput::jd_text),
      json::required("notes", &roles::UpdateRoleDetailsInput::notes),
      json::defaulted("company_context", &roles::UpdateRoleDetailsInput::company_context),
      json::defaulted("closing_date", &roles::UpdateRoleDetailsInput::closing_date),
      json::defaulted("hiring_target", &roles::UpdateRoleDetailsInput::hiring_target));
};

template <>
struct json::Record<roles::UpdateRoleLifecycleInput> {
  static constexpr std::string_view name = "UpdateRoleLifecycleInput";
  static constexpr auto fields =
      std::make_tuple(json::required("role_id", &roles::UpdateRoleLifecycleInput::role_id),
                      json::required("status", &roles::UpdateRoleLifecycleInput::status),
                      json::defaulted("closing_date", &roles::UpdateRoleLifecycleInput::closing_date));
};

template <>
struct json::Record<roles::UpdateQuestionsInput> {
  static constexpr std::string_view name = "UpdateQuestionsInput";
  static constexpr auto fields = std::make_tuple(json::required("role_id", &roles::UpdateQuestionsInput::role_id),
                                                 json::required("questions", &roles::UpdateQuestionsInput::questions));
};

/*
 * Creates roles whose profile, question bank and rubric come from the AI service, and replaces the
 * bank of an existing role. Each command first checks the permission and reads what it needs under
 * the database lock, then waits for the service without the lock, then locks again to write. What
 * held at the first stage may have changed by the last, so creation asks for the permission a
 * second time and regeneration makes its update depend on the role's status. The first error ends
 * a command and is passed back to the caller.
 */
#include "roles/role_generation.h"

#include "ai/json_request.h"
#include "ai/question_generation.h"
#include "ai/scoring_rubric.h"
#include "json/json.h"
#include "runtime/concurrently.h"
#include "team/audit.h"
#include "team/interviewer_type.h"
#include "team/permissions.h"
#include "team/users.h"
#include "text/text.h"
#include "text/value_normalizers.h"

namespace roles {
namespace {

// Who generates: the interviewer type of the user allowed to create roles.
Result<std::string> creator_interviewer_type(db::DbState& db) {
  // The lock is local to this function, so it is gone before the caller turns to the service.
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  if (Result<team::UserProfile> allowed = team::require_permission(connection, "create_roles"); !allowed) {
    return error(allowed.error());
  }
  Result<std::optional<team::UserProfile>> user = team::current_user(connection);
  if (!user) return error(user.error());
  // The read can succeed and still find no user. This case has to be caught before the optional is
  // dereferenced below.
  if (!*user) return error("403 Forbidden: complete user setup first");
  return team::effective_interviewer_type(connection, **user);
}

// Takes one of two routes to a profile. Text in role_profile_json is parsed and the service is not
// asked; a blank field sends the job description for classification instead. Edited text that does
// not parse is an error, not a reason to classify, so the user's edits are never silently
// replaced.
Result<ai::RoleProfile> profile_for(const CreateRoleInput& input, const std::string& jd_text,
                                    const std::stop_token& stop) {
  if (!text::is_blank(input.role_profile_json)) {
    Result<ai::RoleProfile> edited = json::from_text<ai::RoleProfile>(input.role_profile_json);
    if (!edited) return error("Invalid edited role profile: " + edited.error());
    return edited;
  }
  Result<nlohmann::json> reply = ai::call_groq_json(ai::classification_prompt(jd_text), stop);
  if (!reply) return error(reply.error());
  // The reply is JSON but may not have the shape of a profile. One that lacks it stops the
  // creation before questions and rubric are requested.
  Result<ai::RoleProfile> profile = json::from_value<ai::RoleProfile>(*reply);
  if (!profile) return error("Invalid role profile from Groq: " + profile.error());
  return profile;
}

// The JSON texts one creation stores: the bank fills five columns with the same text, the profile
// and the rubric one column each.
struct GeneratedRole {
  std::string bank_json;
  std::string profile_json;
  std::string rubric_json;
};

Result<GeneratedRole> generate_contents(const ai::RoleProfile& profile, const std::string& interviewer_type,
                                        const std::stop_token& stop) {
  // The lambdas copy what they use because they run on detached threads that can outlive this
  // call: after a failure or a cancel the other request is not waited for, and a captured
  // reference would dangle. They pass on abandon rather than stop, since abandon fires both when
  // the request is cancelled and when the other half fails.
  auto generated = runtime::both_or_first_failure<std::vector<ai::UniversalQuestion>, ai::ScoringRubric>(
      [profile, interviewer_type](std::stop_token abandon) {
        return ai::generate_questions_internal(profile, "", interviewer_type, abandon);
      },
      [profile](std::stop_token abandon) { return ai::generate_scoring_rubric_internal(profile, abandon); }, stop);
  if (!generated) return error(generated.error());
  Result<std::string> bank = ai::questions_to_json(ai::universal_to_interview_questions(generated->first));
  if (!bank) return error(bank.error());
  return GeneratedRole{std::move(*bank), json::to_text(profile), json::to_text(generated->second)};
}

}  // namespace

// Validation and the permission check come first, so bad input or a forbidden user costs no
// request to the service. From here on the trimmed texts in valid are used for the prompt and the
// row, not the raw ones in input.
Result<Role> create_role_and_generate(db::DbState& db, const CreateRoleInput& input, const std::stop_token& stop) {
  Result<ValidRoleTexts> valid = validate_create_input(input);
  if (!valid) return error(valid.error());
  Result<std::string> interviewer_type = creator_interviewer_type(db);
  if (!interviewer_type) return error(interviewer_type.error());

  Result<ai::RoleProfile> profile = profile_for(input, valid->jd_text, stop);
  if (!profile) return error(profile.error());
  // The profile must be complete by now, because the questions and the rubric are both generated
  // from it.
  Result<GeneratedRole> contents = generate_contents(*profile, *interviewer_type, stop);
  if (!contents) return error(contents.error());
  const std::string language = text::normalize_language(input.primary_language);

  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  // The active user may have changed while the service was working.
  Result<team::UserProfile> creator = team::require_permission(connection, "create_roles");
  if (!creator) return error(creator.error());
  // Columns not named here, such as status and hiring_target, are left to the table's defaults;
  // kRoleColumns reads a NULL in them as 'active' and 1.
  Result<std::int64_t> inserted = connection.execute(
      "INSERT INTO roles (title, seniority, jd_text, notes, company_context, question_bank_json, "
      "question_bank_cache_json, primary_language, recruiter_bank_json, hiring_manager_bank_json, "
      "interviewer_bank_json, role_profile_json, scoring_rubric_json) "
      "VALUES (?1, ?2, ?3, '', '', ?4, ?4, ?5, ?4, ?4, ?4, ?6, ?7)",
      {std::string_view(valid->title), std::string_view(valid->seniority), std::string_view(valid->jd_text),
       std::string_view(contents->bank_json), std::string_view(language), std::string_view(contents->profile_json),
       std::string_view(contents->rubric_json)});
  if (!inserted) return error("Failed to insert intelligent role: " + inserted.error());
  // Read under the same lock as the insert, so no other command's insert can come between, and
  // before the audit call, which would change the value if it inserts a row on this connection.
  const std::int64_t role_id = connection.last_insert_rowid();
  team::audit_action(connection, *creator, "create_role", "role", role_id, valid->title);
  // Reading the row back gives the caller the values the database filled in, such as created_at.
  return fetch_role(connection, role_id);
}

Result<Role> regenerate_role_questions(db::DbState& db, std::int64_t id, const std::stop_token& stop) {
  // Declared outside the block because they must outlive it: the lock ends at its closing brace,
  // before the request to the service starts.
  ai::RoleProfile profile;
  std::string interviewer_type;
  {
    auto locked = db.lock();
    if (!locked) return error(locked.error());
    db::Connection& connection = **locked;
    Result<team::UserProfile> editor = team::require_permission(connection, "edit_roles");
    if (!editor) return error(editor.error());
    Result<Role> role = fetch_role(connection, id);
    if (!role) return error(role.error());
    // Only 'active' passes, so a closing_soon role is refused too, although list_roles shows it
    // beside the active ones.
    if (role->status != "active") return error("Only active roles can regenerate questions");
    // There is no fallback here, unlike in cached_role_profile: new banks are not generated from a
    // substitute built out of title and seniority.
    Result<ai::RoleProfile> stored = json::from_text<ai::RoleProfile>(role->role_profile_json);
    if (!stored) return error("Analyze and save a role profile before regenerating questions");
    Result<std::string> type = team::effective_interviewer_type(connection, *editor);
    if (!type) return error(type.error());
    profile = std::move(*stored);
    interviewer_type = std::move(*type);
  }

  Result<std::vector<ai::UniversalQuestion>> questions =
      ai::generate_questions_internal(profile, "", interviewer_type, stop);
  if (!questions) return error(questions.error());
  Result<std::string> bank = ai::questions_to_json(ai::universal_to_interview_questions(*questions));
  if (!bank) return error(bank.error());

  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  // Only a role that is still active takes the new bank.
  Result<std::int64_t> changed = connection.execute(
      "UPDATE roles SET question_bank_json = ?1, question_bank_cache_json = ?1, recruiter_bank_json = ?1, "
      "hiring_manager_bank_json = ?1, interviewer_bank_json = ?1, updated_at = datetime('now') "
      "WHERE id = ?2 AND status = 'active'",
      {std::string_view(*bank), id});
  if (!changed) return error("Failed to save role-specific question banks: " + changed.error());
  // No changed row means either that the id is gone or that the role is no longer active. The
  // fetch tells the two apart: a missing row returns the fetch error, an existing one the same
  // message as the check before generation.
  if (*changed == 0) {
    Result<Role> role = fetch_role(connection, id);
    if (!role) return error(role.error());
    return error("Only active roles can regenerate questions");
  }
  return fetch_role(connection, id);
}

}  // namespace roles

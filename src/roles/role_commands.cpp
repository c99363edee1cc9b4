/*
 * Carries out the commands that create, edit, close, delete and restore roles. The database work
 * of each command runs in a callback handed to as_permitted with the name of the permission it
 * needs; checks that need no database come before that call. Commands that return a Role finish by
 * reading the row again, so the reply shows what is stored. Deletion has two stages: a soft delete
 * sets the status to "deleted" and keeps the former one in previous_status, from which a restore
 * picks its target, and only a role in that state can be removed for good.
 */
#include "roles/role_commands.h"

#include <algorithm>
#include <array>

#include "team/audit.h"
#include "team/permitted.h"
#include "json/json.h"
#include "text/text.h"
#include "text/value_normalizers.h"

namespace roles {
namespace {

using db::Connection;
using team::as_permitted;
using team::UserProfile;

std::string role_not_found(std::int64_t role_id) { return "Role " + std::to_string(role_id) + " not found"; }

// The role, its candidates and their sessions; the sessions' scores go with
// them through the schema's cascade. Audit rows and resume files stay.
Result<void> delete_role_rows(Connection& connection, std::int64_t role_id) {
  // Sessions go first because they are found through their candidates: once the candidate rows
  // were gone, the subquery would match nothing and the sessions would stay behind.
  Result<std::int64_t> sessions = connection.execute(
      "DELETE FROM sessions WHERE candidate_id IN (SELECT id FROM candidates WHERE role_id = ?1)", {role_id});
  if (!sessions) return error("Failed to permanently delete sessions: " + sessions.error());
  // A count of zero is no failure here or above, since a role may have no candidates. The caller
  // has already made sure that the role exists.
  Result<std::int64_t> candidates = connection.execute("DELETE FROM candidates WHERE role_id = ?1", {role_id});
  if (!candidates) return error("Failed to permanently delete candidates: " + candidates.error());
  Result<std::int64_t> role = connection.execute("DELETE FROM roles WHERE id = ?1", {role_id});
  if (!role) return error("Failed to permanently delete role: " + role.error());
  return {};
}

// The comparison is exact, so "Closed" or " closed" is refused.
bool is_lifecycle_status(std::string_view status) {
  constexpr std::array<std::string_view, 4> kStatuses = {"active", "closing_soon", "closed", "deleted"};
  return std::find(kStatuses.begin(), kStatuses.end(), status) != kStatuses.end();
}

}  // namespace

// Trimming comes before the checks, so a title of spaces counts as missing and " Mid " passes as
// "Mid", while "mid" is refused. The first failing check, in the order title, seniority, job
// description, gives the error. The result owns its texts and does not depend on input afterwards.
Result<ValidRoleTexts> validate_create_input(const CreateRoleInput& input) {
  ValidRoleTexts valid{std::string(text::trim(input.title)), std::string(text::trim(input.seniority)),
                       std::string(text::trim(input.jd_text))};
  if (valid.title.empty()) return error("Role title is required");
  constexpr std::array<std::string_view, 4> kSeniorities = {"Junior", "Mid", "Senior", "Staff"};
  if (std::find(kSeniorities.begin(), kSeniorities.end(), valid.seniority) == kSeniorities.end()) {
    return error("Seniority must be Junior, Mid, Senior, or Staff");
  }
  if (valid.jd_text.empty()) return error("Job description is required");
  return valid;
}

Result<Role> create_role(db::DbState& db, const CreateRoleInput& input) {
  Result<ValidRoleTexts> valid = validate_create_input(input);
  if (!valid) return error(valid.error());
  // This and the validated texts live outside the callback, which captures them by reference. The
  // views bound to the INSERT point into them, so they must outlast the as_permitted call.
  const std::string language = text::normalize_language(input.primary_language);

  return as_permitted<Role>(db, "create_roles", [&](Connection& connection, const UserProfile& user) -> Result<Role> {
    // The profile is stored as sent, so it must read back as a profile later.
    std::string_view profile = "{}";
    if (!text::is_blank(input.role_profile_json)) {
      profile = text::trim(input.role_profile_json);
      // Parsing serves only as a test: the parsed value is dropped and the trimmed text itself is
      // stored. A blank profile skips the test and is stored as "{}".
      Result<ai::RoleProfile> parsed = json::from_text<ai::RoleProfile>(profile);
      if (!parsed) return error("Invalid role profile: " + parsed.error());
    }
    // Notes start empty and both question banks as empty JSON arrays. The status is not listed, so
    // a new role takes the one the schema provides.
    Result<std::int64_t> inserted = connection.execute(
        "INSERT INTO roles (title, seniority, jd_text, notes, question_bank_json, question_bank_cache_json, "
        "primary_language, role_profile_json) VALUES (?1, ?2, ?3, '', '[]', '[]', ?4, ?5)",
        {std::string_view(valid->title), std::string_view(valid->seniority), std::string_view(valid->jd_text),
         std::string_view(language), profile});
    if (!inserted) return error("Failed to insert role: " + inserted.error());
    // Taken straight after the INSERT, because any later insert on this connection would change
    // the value. The audit entry and the final read both depend on it.
    const std::int64_t role_id = connection.last_insert_rowid();
    team::audit_action(connection, user, "create_role", "role", role_id, valid->title);
    return fetch_role(connection, role_id);
  });
}

Result<Role> update_role_details(db::DbState& db, const UpdateRoleDetailsInput& input) {
  return as_permitted<Role>(db, "edit_roles", [&](Connection& connection, const UserProfile& user) -> Result<Role> {
    Result<Role> role = fetch_role(connection, input.id);
    if (!role) return role;
    if (role->status != "active") return error("Only active roles can be edited. Extend or reopen the role first.");

    // Anything below 2, zero and negative numbers included, becomes 1; a target of 3 stays 3.
    const std::int64_t hiring_target = input.hiring_target < 2 ? 1 : input.hiring_target;
    // All five columns are overwritten on each call: an empty notes text clears the stored notes,
    // so a caller must send the values it wants to keep.
    Result<std::int64_t> updated = connection.execute(
        "UPDATE roles SET jd_text = ?1, notes = ?2, company_context = ?3, closing_date = ?4, hiring_target = ?5, "
        "updated_at = datetime('now') WHERE id = ?6",
        {text::trim(input.jd_text), text::trim(input.notes), text::trim(input.company_context),
         text::trim(input.closing_date), hiring_target, input.id});
    if (!updated) return error("Failed to update role: " + updated.error());
    team::audit_action(connection, user, "edit_role", "role", input.id, "");
    return fetch_role(connection, input.id);
  });
}

Result<Role> update_role_context(db::DbState& db, std::int64_t role_id, const std::string& company_name,
                                 const std::string& company_description, const std::string& target_market,
                                 const std::string& tech_stack, const std::string& employee_count,
                                 const std::string& work_mode, const std::string& location) {
  // " Remote " becomes "remote", and this normalised form is what gets stored. An empty mode is
  // accepted and clears the column. A bad mode is refused before the permission is looked at.
  const std::string mode = text::ascii_lowercase(text::trim(work_mode));
  if (!mode.empty() && mode != "onsite" && mode != "hybrid" && mode != "remote") {
    return error("Work mode must be onsite, hybrid, or remote");
  }

  return as_permitted<Role>(db, "edit_roles", [&](Connection& connection, const UserProfile& user) -> Result<Role> {
    Result<Role> role = fetch_role(connection, role_id);
    if (!role) return role;
    // Unlike the details, the company context stays editable once a role is closed.
    if (role->status == "deleted") return error("Deleted roles cannot be edited");

    // As with the details, every listed column is replaced, so a text left empty erases what was
    // there.
    Result<std::int64_t> updated = connection.execute(
        "UPDATE roles SET company_name = ?1, company_description = ?2, target_market = ?3, tech_stack = ?4, "
        "employee_count = ?5, work_mode = ?6, location = ?7, updated_at = datetime('now') WHERE id = ?8",
        {text::trim(company_name), text::trim(company_description), text::trim(target_market), text::trim(tech_stack),
         text::trim(employee_count), std::string_view(mode), text::trim(location), role_id});
    if (!updated) return error("Failed to update role context: " + updated.error());
    team::audit_action(connection, user, "update_role_context", "role", role_id, "");
    return fetch_role(connection, role_id);
  });
}

Result<Role> update_role_questions(db::DbState& db, const UpdateQuestionsInput& input) {
  if (input.questions.empty()) return error("Questions list cannot be empty");
  // The questions are turned into JSON before the callback, so a list that cannot be converted
  // fails without any change to the role. The text replaces the whole bank; nothing is merged with
  // the questions stored before.
  Result<std::string> bank = ai::questions_to_json(input.questions);
  if (!bank) return error(bank.error());

  return as_permitted<Role>(db, "edit_roles", [&](Connection& connection, const UserProfile&) -> Result<Role> {
    Result<Role> role = fetch_role(connection, input.role_id);
    if (!role) return role;
    // A role in "closing_soon" is refused here just like a closed one.
    if (role->status != "active") return error("Only active roles can update questions");

    // Only the current bank changes: the cached and per-interviewer banks and
    // updated_at keep their values.
    Result<std::int64_t> updated = connection.execute("UPDATE roles SET question_bank_json = ?1 WHERE id = ?2",
                                                      {std::string_view(*bank), input.role_id});
    if (!updated) return error("Failed to update questions: " + updated.error());
    return fetch_role(connection, input.role_id);
  });
}

Result<Role> update_role_lifecycle(db::DbState& db, const UpdateRoleLifecycleInput& input) {
  if (!is_lifecycle_status(input.status)) return error("Invalid role status");
  const bool deleting = input.status == "deleted";
  // Moving a role to "deleted" here asks for the same permission as delete_role, so this command
  // is no way around it. The other three statuses need only the edit permission.
  const std::string_view action = deleting ? "delete_roles" : "edit_roles";

  return as_permitted<Role>(db, action, [&](Connection& connection, const UserProfile&) -> Result<Role> {
    Result<Role> role = fetch_role(connection, input.role_id);
    if (!role) return role;
    // A second deletion must not forget the state that restoration returns to.
    const std::string& previous = deleting && role->status == "deleted" ? role->previous_status : role->status;
    // Making a role active drops its closing date even if the input carries one. For the other
    // statuses the date sent is stored, and an empty one clears the column.
    const std::string_view closing_date = input.status == "active" ? "" : text::trim(input.closing_date);
    // Closing an active role records "active" as the previous status, and deleting it then records
    // "closed". A second deletion writes "closed" again instead of "deleted", so a later restore
    // still finds it.
    Result<std::int64_t> updated = connection.execute(
        "UPDATE roles SET previous_status = ?1, status = ?2, closing_date = ?3, updated_at = datetime('now') "
        "WHERE id = ?4",
        {std::string_view(previous), std::string_view(input.status), closing_date, input.role_id});
    if (!updated) return error("Failed to update role status: " + updated.error());
    return fetch_role(connection, input.role_id);
  });
}

Result<void> delete_role(db::DbState& db, std::int64_t id) {
  return as_permitted<void>(db, "delete_roles", [&](Connection& connection, const UserProfile& user) -> Result<void> {
    // Keeps the same rule for previous_status as update_role_lifecycle, but in one statement
    // without reading the role first. The CASE sees the status from before the update, even though
    // the same statement sets it. Unlike that command, this one leaves closing_date alone.
    Result<std::int64_t> updated = connection.execute(
        "UPDATE roles SET previous_status = CASE WHEN status = 'deleted' THEN previous_status ELSE status END, "
        "status = 'deleted', updated_at = datetime('now') WHERE id = ?1",
        {id});
    if (!updated) return error("Failed to delete role: " + updated.error());
    // Zero means that no role has this id. Deleting an already deleted role still matches its row,
    // so it succeeds and is audited again.
    if (*updated == 0) return error(role_not_found(id));
    team::audit_action(connection, user, "delete_role", "role", id, "soft delete");
    return {};
  });
}

Result<Role> restore_role(db::DbState& db, std::int64_t role_id) {
  return as_permitted<Role>(db, "delete_roles", [&](Connection& connection, const UserProfile&) -> Result<Role> {
    Result<Role> role = fetch_role(connection, role_id);
    if (!role) return role;
    if (role->status != "deleted") return error("Only deleted roles can be restored");

    // Only the two closing states are returned to. A previous status of "active", an empty one or
    // any other value leads to "active", so a restored role never ends up as "deleted" again.
    const std::string target =
        role->previous_status == "closed" || role->previous_status == "closing_soon" ? role->previous_status : "active";
    // Neither previous_status nor closing_date changes, so a role restored to "closing_soon" has
    // the date it carried while deleted.
    Result<std::int64_t> updated =
        connection.execute("UPDATE roles SET status = ?1, updated_at = datetime('now') WHERE id = ?2",
                           {std::string_view(target), role_id});
    if (!updated) return error("Failed to restore role: " + updated.error());
    return fetch_role(connection, role_id);
  });
}

Result<void> permanently_delete_role(db::DbState& db, std::int64_t role_id) {
  return as_permitted<void>(db, "delete_roles", [&](Connection& connection, const UserProfile&) -> Result<void> {
    // Reads the status alone, as nothing else of the role is needed. This also proves that the row
    // exists, which delete_role_rows does not check itself.
    Result<std::string> status = connection.query_row<std::string>("SELECT status FROM roles WHERE id = ?1", {role_id},
                                                                   [](const db::Row& row) { return row.text(0); });
    if (!status) return error(role_not_found(role_id));
    if (*status != "deleted") return error("Role must be soft-deleted before permanent deletion");

    // A role half removed would keep sessions whose candidates are gone, so
    // the three deletions stand or fall together.
    bool deletion_failed = false;
    // An error from the transaction can come from a deletion or from the transaction's own begin
    // or commit, and the result alone does not tell which. The flag, set inside the callback,
    // keeps them apart.
    Result<void> removed = db::in_transaction(connection, [&]() -> Result<void> {
      Result<void> deleted = delete_role_rows(connection, role_id);
      deletion_failed = !deleted;
      return deleted;
    });
    // A failed deletion already carries a message naming its step, such as "Failed to permanently
    // delete candidates: ...", so it is passed on without a second prefix. Success leaves by the
    // same line.
    if (removed || deletion_failed) return removed;
    // The transaction itself would not begin or commit.
    return error("Failed to permanently delete role: " + removed.error());
  });
}

}  // namespace roles

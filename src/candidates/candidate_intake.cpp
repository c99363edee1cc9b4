/*
 * Creates candidates and edits their profile, notes, resume text and role. Checks that need no
 * database come first; the rest runs inside as_permitted, which requires the add_candidate
 * permission and supplies the connection. The four edits go through update_and_read, which runs
 * one UPDATE and answers with the row read back, so the caller sees the record as stored and
 * normalized. Creating a candidate also makes an audit call and prints a log line.
 */
#include "candidates/candidate_intake.h"

#include <iostream>

#include "candidates/resume_folder.h"
#include "json/json.h"
#include "team/audit.h"
#include "team/permitted.h"
#include "text/text.h"

namespace candidates {
namespace {

using db::Connection;
using team::as_permitted;
using team::UserProfile;

// Doubles as the permission that all five writes need and as the action name in the audit call.
constexpr std::string_view kAddCandidate = "add_candidate";

// The role's status exactly as stored; "Role {} not found" for no row, a NULL
// status or a failed read alike.
Result<std::string> role_status(Connection& connection, std::int64_t role_id) {
  Result<std::string> status = connection.query_row<std::string>("SELECT status FROM roles WHERE id = ?1", {role_id},
                                                                 [](const db::Row& row) { return row.text(0); });
  if (!status) return error("Role " + std::to_string(role_id) + " not found");
  return status;
}

// Runs one single-row update of an existing candidate and reads it back.
Result<Candidate> update_and_read(Connection& connection, std::int64_t candidate_id, std::string_view statement,
                                  std::initializer_list<db::SqlValue> values, std::string_view failure) {
  Result<std::int64_t> updated = connection.execute(statement, values);
  if (!updated) return error(std::string(failure) + updated.error());
  // SQLite counts a matched row even when its values stay the same, so 0 means that no row has
  // this id.
  if (*updated == 0) return error(candidate_not_found(candidate_id));
  return fetch_candidate(connection, candidate_id);
}

}  // namespace

// The trimmed texts are views into input, and language is a local string; both outlive the
// callback, which has run by the time as_permitted returns.
Result<Candidate> create_candidate(host::AppHandle& app, db::DbState& db, const CreateCandidateInput& input) {
  const std::string_view name = text::trim(input.name);
  if (name.empty()) return error("Candidate name is required");
  const std::string_view resume_file_path = text::trim(input.resume_file_path);
  // An empty path passes unchecked, so a candidate can be created without a resume file.
  if (!resume_file_path.empty() && !is_inside_resumes_directory(app, resume_file_path)) {
    return error("Invalid resume file path");
  }
  const std::string language = text::normalize_language(input.preferred_language);

  return as_permitted<Candidate>(
      db, kAddCandidate, [&](Connection& connection, const UserProfile& user) -> Result<Candidate> {
        Result<std::string> status = role_status(connection, input.role_id);
        if (!status) return error(status.error());
        // The stored text is compared as it is, so "Active" or "active " is refused too.
        if (*status != "active") return error("Only active roles accept new candidates");

        Result<std::int64_t> inserted = connection.execute(
            "INSERT INTO candidates (role_id, name, email, resume_text, resume_analysis_json, resume_file_path, status, "
            "preferred_language) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
            {input.role_id, name, text::trim(input.email), text::trim(input.resume_text),
             text::trim(input.resume_analysis_json), resume_file_path, std::string_view("active"),
             std::string_view(language)});
        if (!inserted) return error("Failed to create candidate: " + inserted.error());
        // Taken before audit_action, since a row inserted there would change what
        // last_insert_rowid returns.
        const std::int64_t candidate_id = connection.last_insert_rowid();
        team::audit_action(connection, user, kAddCandidate, "candidate", candidate_id, name);
        std::cout << "DB: Created candidate id=" << candidate_id << " for role " << input.role_id << std::endl;
        // Read back so that columns the INSERT leaves out carry their stored defaults.
        return fetch_candidate(connection, candidate_id);
      });
}

Result<Candidate> update_candidate_profile(db::DbState& db, const UpdateCandidateProfileInput& input) {
  const std::string_view name = text::trim(input.name);
  if (name.empty()) return error("Candidate name is required");
  // Stored as sent, not re-written, once it is known to read back as JSON.
  std::string_view profile = text::trim(input.profile_json);
  // Blank input resets the profile to an empty object, so the column never receives an empty text
  // from here.
  if (profile.empty()) {
    profile = "{}";
  } else if (Result<nlohmann::json> parsed = json::parse(profile); !parsed) {
    return error("Invalid profile JSON: " + parsed.error());
  }

  return as_permitted<Candidate>(db, kAddCandidate, [&](Connection& connection, const UserProfile&) {
    return update_and_read(connection, input.candidate_id,
                           "UPDATE candidates SET name = ?1, email = ?2, profile_json = ?3 WHERE id = ?4",
                           {name, text::trim(input.email), profile, input.candidate_id},
                           "Failed to update candidate profile: ");
  });
}

// Notes are stored exactly as sent, outer spaces included, and may be empty.
Result<Candidate> update_candidate_manager_notes(db::DbState& db, const UpdateCandidateNotesInput& input) {
  return as_permitted<Candidate>(db, kAddCandidate, [&](Connection& connection, const UserProfile&) {
    return update_and_read(connection, input.candidate_id, "UPDATE candidates SET manager_notes = ?1 WHERE id = ?2",
                           {std::string_view(input.manager_notes), input.candidate_id},
                           "Failed to update candidate notes: ");
  });
}

// Only resume_text is written; resume_analysis_json and the file path stay as they were. Blank
// text empties the column.
Result<Candidate> update_candidate_resume(db::DbState& db, std::int64_t candidate_id, const std::string& resume_text) {
  return as_permitted<Candidate>(db, kAddCandidate, [&](Connection& connection, const UserProfile&) {
    return update_and_read(connection, candidate_id, "UPDATE candidates SET resume_text = ?1 WHERE id = ?2",
                           {text::trim(resume_text), candidate_id}, "Failed to update resume text: ");
  });
}

Result<Candidate> move_candidate_to_role(db::DbState& db, const MoveCandidateInput& input) {
  return as_permitted<Candidate>(
      db, kAddCandidate, [&](Connection& connection, const UserProfile&) -> Result<Candidate> {
        // The role is checked before the candidate, so when neither id exists the error names the
        // role.
        Result<std::string> status = role_status(connection, input.new_role_id);
        if (!status) return error(status.error());
        if (*status != "active") return error("Candidates can only be moved to active roles");
        // Only role_id is written: the stage, notes and session history stay with the candidate.
        return update_and_read(connection, input.candidate_id, "UPDATE candidates SET role_id = ?1 WHERE id = ?2",
                               {input.new_role_id, input.candidate_id}, "Failed to move candidate: ");
      });
}

}  // namespace candidates

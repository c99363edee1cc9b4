/*
 * Builds both lists in two passes: a statement picks the ids in order, then fetch_candidate reads
 * each one in full, so the records match those of a single candidate read. The two public
 * functions differ in their SQL, their failure texts and the role check. team::as_permitted runs
 * each body with a connection once the permission is found.
 */
#include "candidates/archived_candidates.h"

#include <string>
#include <string_view>

#include "roles/roles.h"
#include "team/permitted.h"

namespace candidates {
namespace {

// One archived list: its statement and the texts that begin its failures.
struct ArchivedQuery {
  std::string_view sql;
  std::string_view prepare_failure;
  std::string_view query_failure;
  std::string_view read_failure;
};

// The candidates whose ids query selects, in its order; bound holds its parameters.
Result<std::vector<Candidate>> read_archived(db::Connection& connection, const ArchivedQuery& query,
                                             std::initializer_list<db::SqlValue> bound) {
  Result<db::Statement> statement = connection.prepare(query.sql);
  if (!statement) return error(std::string(query.prepare_failure) + statement.error());
  // A failed bind is reported under the query's text, as read_failure is kept for stepping and
  // reading rows.
  if (Result<void> bind = statement->bind(bound); !bind) return error(std::string(query.query_failure) + bind.error());

  // All ids are collected before any candidate is read, so fetch_candidate's own statements start
  // after this one has run to its end.
  std::vector<std::int64_t> ids;
  for (;;) {
    Result<bool> has_row = statement->step();
    if (!has_row) return error(std::string(query.read_failure) + has_row.error());
    if (!*has_row) break;
    Result<std::int64_t> id = statement->row().integer(0);
    if (!id) return error(std::string(query.read_failure) + id.error());
    ids.push_back(*id);
  }

  std::vector<Candidate> archived;
  archived.reserve(ids.size());
  for (std::int64_t id : ids) {
    Result<Candidate> candidate = fetch_candidate(connection, id);
    // One unreadable candidate fails the whole list, with fetch_candidate's text as it stands.
    if (!candidate) return error(candidate.error());
    archived.push_back(std::move(*candidate));
  }
  return archived;
}

}  // namespace

Result<std::vector<Candidate>> list_archived_candidates(db::DbState& db) {
  return team::as_permitted<std::vector<Candidate>>(
      db, "archive_candidate", [](db::Connection& connection, const team::UserProfile&) {
        // A NULL flag counts as not archived. A status_changed_at that datetime() cannot read
        // gives NULL, which SQLite sorts last in descending order.
        return read_archived(
            connection,
            {"SELECT id FROM candidates WHERE COALESCE(is_archived, 0) = 1 OR pipeline_stage = 'deleted' "
             "ORDER BY datetime(status_changed_at) DESC",
             "Failed to prepare archived candidates: ", "Failed to query archived candidates: ",
             "Failed to read archived candidates: "},
            {});
      });
}

Result<std::vector<Candidate>> list_archived_candidates_for_role(db::DbState& db, std::int64_t role_id) {
  return team::as_permitted<std::vector<Candidate>>(
      db, "archive_candidate",
      [&](db::Connection& connection, const team::UserProfile&) -> Result<std::vector<Candidate>> {
        // Without this check an unknown role would give an empty list instead of an error.
        if (Result<roles::Role> role = roles::fetch_role(connection, role_id); !role) return error(role.error());
        return read_archived(
            connection,
            {"SELECT id FROM candidates WHERE role_id = ?1 AND (COALESCE(is_archived, 0) = 1 OR "
             "pipeline_stage = 'deleted') ORDER BY datetime(status_changed_at) DESC",
             "Failed to prepare role archived candidates: ", "Failed to query role archived candidates: ",
             "Failed to read role archived candidates: "},
            {role_id});
      });
}

}  // namespace candidates

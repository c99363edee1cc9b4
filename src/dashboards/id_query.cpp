/*
 * Runs a one-parameter id query for callers that supply both the SQL and the wording of its
 * errors, so each caller's messages stay its own while the stepping loop is shared.
 */
#include "dashboards/id_query.h"

#include <string>

namespace dashboards {

Result<std::vector<std::int64_t>> select_ids(db::Connection& connection, const IdQuery& query, std::int64_t parameter) {
  Result<db::Statement> statement = connection.prepare(query.sql);
  if (!statement) return error(std::string(query.prepare_failure) + statement.error());
  if (Result<void> bound = statement->bind({parameter}); !bound) {
    return error(std::string(query.query_failure) + bound.error());
  }
  std::vector<std::int64_t> ids;
  for (;;) {
    Result<bool> has_row = statement->step();
    if (!has_row) return error(std::string(query.read_failure) + has_row.error());
    // The end of the rows is the only successful exit; a query matching nothing returns an empty
    // list here.
    if (!*has_row) return ids;
    Result<std::int64_t> id = statement->row().integer(0);
    // An id that cannot be read as an integer drops the ids gathered so far and uses the same text
    // as a failed step.
    if (!id) return error(std::string(query.read_failure) + id.error());
    ids.push_back(*id);
  }
}

}  // namespace dashboards

/*
 * Wraps a caller's writes in one transaction: begin, run the steps, commit, leaving at the first
 * error. The transaction belongs to change_round, so steps that fail return before the commit.
 * Begin and commit errors get the failure prefix, those of the steps do not.
 */
#include "sessions/round_change.h"

#include <string>

namespace sessions {

Result<void> change_round(db::Connection& connection, std::string_view failure,
                          const std::function<Result<void>()>& steps) {
  Result<db::Transaction> transaction = db::Transaction::begin(connection);
  if (!transaction) return error(std::string(failure) + transaction.error());
  if (Result<void> done = steps(); !done) return done;
  if (Result<void> committed = transaction->commit(); !committed) {
    return error(std::string(failure) + committed.error());
  }
  return {};
}

void mark_candidate_completed(db::Connection& connection, std::int64_t candidate_id) {
  (void)connection.execute(
      "UPDATE candidates SET pipeline_stage = 'completed' WHERE id = ?1 AND pipeline_stage != 'deleted'",
      {candidate_id});
}

}  // namespace sessions

/*
 * Builds and runs the SQL that brings derived columns back in step with the columns they come
 * from. The pass first checks whether the triggers in the file match the ones built here and
 * whether the whole file is marked, which decides between a marked pass and a whole one. Both
 * passes run the same table of rewrites, differing only in the WHERE clause, then hand the
 * candidate ids to the caller's summary refresh and clear the marks last. The mark keys are the
 * shared state: triggers write them, the id queries parse them, so prefix and parsing must change
 * together.
 */
#include "db/derived_values.h"

#include <string>
#include <vector>

namespace db {
namespace {

// Every mark's key sorts between 'stale:' and 'stale;'.
constexpr std::string_view kClearMarks = "DELETE FROM app_settings WHERE key > 'stale:' AND key < 'stale;'";
// This key sorts outside both id ranges below, so it is never parsed as a row's id, yet it lies
// inside the range that kClearMarks deletes.
constexpr std::string_view kWholeFileMarked = "SELECT COUNT(*) FROM app_settings WHERE key = 'stale:all'";

// The ids of the marked rows of one kind: the key's text after its prefix.
constexpr std::string_view kStaleRoleIds =
    "SELECT CAST(substr(key, length('stale:role:') + 1) AS INTEGER) FROM app_settings "
    "WHERE key > 'stale:role:' AND key < 'stale:role;'";
// The upper bound works because ';' directly follows ':' in ASCII. For 'stale:candidate:42' the
// prefix is 16 characters long, so substr starts at 17 and the cast gives 42.
constexpr std::string_view kStaleCandidateIds =
    "SELECT CAST(substr(key, length('stale:candidate:') + 1) AS INTEGER) FROM app_settings "
    "WHERE key > 'stale:candidate:' AND key < 'stale:candidate;'";

// Says which table's ids marked_by is compared with. Rewrites of sessions use kCandidate, since
// rounds are marked through their candidate.
enum class MarkKind { kRole, kCandidate };

std::string_view stale_ids(MarkKind kind) { return kind == MarkKind::kRole ? kStaleRoleIds : kStaleCandidateIds; }

// One every-start rewrite: update sets the derived values of the rows that
// condition finds out of date. A marked pass adds that the row's role or
// candidate, named by marked_by, is marked.
struct DerivedValuesRewrite {
  // Ends before any WHERE, which rewrite_sql appends.
  std::string_view update;
  // Leaves out rows that already hold the right value, so a repeated pass does not write them
  // again. It must cover each case in which update would change a row.
  std::string_view condition;
  std::string_view marked_by;
  MarkKind kind;
  // Prefix of the error text, put directly before the database's message, hence its trailing colon
  // and blank.
  std::string_view failure;
};

// Run in this order. A bank counts as empty only when it is exactly '[]', and one already filled
// is kept. For a candidate with sessions 4, 9 and 12, session 9 gets number 2; the count reads
// only ids and candidate ids, which the update leaves alone, so the order in which rows are
// rewritten does not matter.
constexpr DerivedValuesRewrite kDerivedValueRewrites[] = {
    {R"SQL(
UPDATE roles
SET recruiter_bank_json = CASE WHEN recruiter_bank_json = '[]' THEN question_bank_json ELSE recruiter_bank_json END,
    hiring_manager_bank_json = CASE WHEN hiring_manager_bank_json = '[]' THEN question_bank_json ELSE hiring_manager_bank_json END,
    interviewer_bank_json = CASE WHEN interviewer_bank_json = '[]' THEN question_bank_json ELSE interviewer_bank_json END
)SQL",
     R"SQL(question_bank_json != '[]'
  AND '[]' IN (recruiter_bank_json, hiring_manager_bank_json, interviewer_bank_json))SQL",
     "id", MarkKind::kRole, "Failed to backfill role-specific question banks: "},
    {"UPDATE roles SET updated_at = created_at", "TRIM(COALESCE(updated_at, '')) = ''", "id", MarkKind::kRole,
     "Failed to backfill role timestamps: "},
    {"UPDATE candidates SET is_archived = 1", "COALESCE(pipeline_stage, '') = 'deleted' AND is_archived IS NOT 1", "id",
     MarkKind::kCandidate, "Failed to backfill candidate archive state: "},
    {"UPDATE candidates SET status = 'active'",
     "LOWER(TRIM(COALESCE(status, ''))) NOT IN ('active', 'rejected', 'hired')", "id", MarkKind::kCandidate,
     "Failed to normalize candidate lifecycle status: "},
    // Round numbers: each session's position among its candidate's sessions by id.
    {R"SQL(
UPDATE sessions
SET session_number = (
  SELECT COUNT(*)
  FROM sessions earlier
  WHERE earlier.candidate_id = sessions.candidate_id
    AND earlier.id <= sessions.id
)
)SQL",
     R"SQL(session_number IS NOT (
  SELECT COUNT(*)
  FROM sessions earlier
  WHERE earlier.candidate_id = sessions.candidate_id
    AND earlier.id <= sessions.id
))SQL",
     "candidate_id", MarkKind::kCandidate, "Failed to backfill session numbers: "},
    {R"SQL(
UPDATE sessions
SET role_id = COALESCE(NULLIF(role_id, 0), (
      SELECT role_id FROM candidates WHERE candidates.id = sessions.candidate_id
    )),
    started_at = COALESCE(NULLIF(started_at, ''), created_at),
    status = CASE
      WHEN archived_at != '' THEN 'archived'
      WHEN completed_at != '' THEN 'completed'
      ELSE 'in_progress'
    END
)SQL",
     R"SQL(role_id = 0
   OR started_at = ''
   OR status IS NOT CASE
      WHEN archived_at != '' THEN 'archived'
      WHEN completed_at != '' THEN 'completed'
      ELSE 'in_progress'
    END)SQL",
     "candidate_id", MarkKind::kCandidate, "Failed to backfill session metadata: "},
};

// The parentheses around the condition matter in the marked form: AND binds tighter than OR, so
// without them the session metadata rewrite would also reach unmarked rows through its OR
// branches.
std::string rewrite_sql(const DerivedValuesRewrite& rewrite, bool whole) {
  std::string sql(rewrite.update);
  if (whole) return sql + "\nWHERE " + std::string(rewrite.condition);
  return sql + "\nWHERE " + std::string(rewrite.marked_by) + " IN (" + std::string(stale_ids(rewrite.kind)) +
         ")\n  AND (" + std::string(rewrite.condition) + ")";
}

// The SQL expression of the key that marks the row of kind whose id is the
// expression id; an id that is no integer cannot be looked up, so it marks
// the whole file.
std::string stale_mark(std::string_view kind, std::string_view id) {
  const std::string id_text(id);
  // A candidate_id of 7 gives 'stale:candidate:7'; NULL or text gives 'stale:all', which makes the
  // next start derive everything.
  return "CASE WHEN typeof(" + id_text + ") = 'integer' THEN 'stale:" + std::string(kind) + ":' || " + id_text +
         " ELSE 'stale:all' END";
}

struct MarkingTrigger {
  std::string name;
  std::string sql;  // as sqlite_master keeps it
};

// The text is compared character by character with the stored one, so even a change of spacing
// here makes existing files take a whole pass once. OR IGNORE lets a change to an already marked
// row go through without an error.
MarkingTrigger marking_trigger(const std::string& name, const std::string& event, const std::string& marks) {
  return {name, "CREATE TRIGGER " + name + " " + event + "\nBEGIN\n  INSERT OR IGNORE INTO app_settings (key) " +
                    marks + ";\nEND"};
}

// Each fires on exactly the columns the rewrites and the round summaries
// read. Those on sessions run before the change, so that they still see a row
// that INSERT OR REPLACE or UPDATE OR REPLACE displaces: such a deletion fires
// no delete trigger, yet it takes a round from its candidate.
const std::vector<MarkingTrigger>& marking_triggers() {
  // An update that moves a round marks the candidate losing it and the one gaining it, and, when
  // the id changes too, the candidate of a row already holding the new id. Dropping goes by the
  // names in this list, so a renamed trigger would stay in the file under its old name.
  static const std::vector<MarkingTrigger> triggers{
      marking_trigger("stale_role_on_insert", "AFTER INSERT ON roles", "VALUES (" + stale_mark("role", "NEW.id") + ")"),
      marking_trigger("stale_role_on_update",
                      "AFTER UPDATE OF id, question_bank_json, recruiter_bank_json, hiring_manager_bank_json, "
                      "interviewer_bank_json, created_at, updated_at ON roles",
                      "VALUES (" + stale_mark("role", "NEW.id") + ")"),
      marking_trigger("stale_candidate_on_insert", "AFTER INSERT ON candidates",
                      "VALUES (" + stale_mark("candidate", "NEW.id") + ")"),
      marking_trigger(
          "stale_candidate_on_update",
          "AFTER UPDATE OF id, role_id, status, pipeline_stage, is_archived, total_sessions_count, "
          "latest_session_id, session_history_json ON candidates",
          "VALUES (" + stale_mark("candidate", "OLD.id") + "), (" + stale_mark("candidate", "NEW.id") + ")"),
      marking_trigger("stale_rounds_on_insert", "BEFORE INSERT ON sessions",
                      "SELECT " + stale_mark("candidate", "NEW.candidate_id") + "\n  UNION ALL SELECT " +
                          stale_mark("candidate", "candidate_id") + " FROM sessions WHERE id = NEW.id"),
      marking_trigger("stale_rounds_on_update",
                      "BEFORE UPDATE OF id, candidate_id, role_id, session_number, session_type, status, started_at, "
                      "completed_at, archived_at, created_at, interviewer_name, interviewer_type, decision, "
                      "final_scores_json ON sessions",
                      "SELECT " + stale_mark("candidate", "OLD.candidate_id") + "\n  UNION ALL SELECT " +
                          stale_mark("candidate", "NEW.candidate_id") + "\n  UNION ALL SELECT " +
                          stale_mark("candidate", "candidate_id") +
                          " FROM sessions WHERE id = NEW.id AND NEW.id IS NOT OLD.id"),
      marking_trigger("stale_rounds_on_delete", "AFTER DELETE ON sessions",
                      "VALUES (" + stale_mark("candidate", "OLD.candidate_id") + ")"),
  };
  return triggers;
}

// A failed query counts as not in place, which costs a whole pass but misses no change.
bool trigger_in_place(Connection& connection, const MarkingTrigger& trigger) {
  Result<std::int64_t> same = connection.query_row<std::int64_t>(
      "SELECT sql = ?2 FROM sqlite_master WHERE type = 'trigger' AND name = ?1",
      {std::string_view(trigger.name), std::string_view(trigger.sql)}, [](const Row& row) { return row.integer(0); });
  return same && *same == 1;
}

// Whether the marks can be trusted to name every row out of date.
Result<bool> marks_cover_every_change(Connection& connection) {
  for (const MarkingTrigger& trigger : marking_triggers()) {
    if (!trigger_in_place(connection, trigger)) return false;
  }
  // Unlike a failed trigger lookup, a failure here is reported and ends the refresh.
  Result<std::int64_t> whole =
      connection.query_row<std::int64_t>(kWholeFileMarked, {}, [](const Row& row) { return row.integer(0); });
  if (!whole) return error("Failed to read derived value marks: " + whole.error());
  return *whole == 0;
}

// IF EXISTS is needed because a whole pass also runs on files that have none or only some of the
// triggers.
Result<void> drop_marking_triggers(Connection& connection) {
  for (const MarkingTrigger& trigger : marking_triggers()) {
    if (Result<void> dropped = connection.execute_batch("DROP TRIGGER IF EXISTS " + trigger.name); !dropped) {
      return error("Failed to drop derived value triggers: " + dropped.error());
    }
  }
  return {};
}

// Plain CREATE fails on a name already taken, so drop_marking_triggers must have run before.
Result<void> create_marking_triggers(Connection& connection) {
  for (const MarkingTrigger& trigger : marking_triggers()) {
    if (Result<void> created = connection.execute_batch(trigger.sql); !created) {
      return error("Failed to create derived value triggers: " + created.error());
    }
  }
  return {};
}

// Collects the ids before the refresh starts writing. Selecting from candidates drops marks whose
// candidate no longer exists; the order of the ids is unspecified.
Result<std::vector<std::int64_t>> candidates_to_summarise(Connection& connection, bool whole) {
  const std::string sql = whole ? std::string("SELECT id FROM candidates")
                                : "SELECT id FROM candidates WHERE id IN (" + std::string(kStaleCandidateIds) + ")";
  Result<Statement> select = connection.prepare(sql);
  if (!select) return error("Failed to prepare candidate backfill: " + select.error());
  std::vector<std::int64_t> ids;
  for (;;) {
    Result<bool> has_row = select->step();
    if (!has_row) return error("Failed to query candidate backfill: " + has_row.error());
    if (!*has_row) return ids;
    Result<std::int64_t> id = select->row().integer(0);
    if (!id) return error("Failed to read candidate backfill: " + id.error());
    ids.push_back(*id);
  }
}

Result<void> derive_rows(Connection& connection, bool whole, const RoundSummaryRefresh& refresh_round_summaries) {
  // A whole pass changes rows that need no mark: the triggers come back once it is done.
  if (whole) {
    if (Result<void> dropped = drop_marking_triggers(connection); !dropped) return dropped;
  }
  // In a marked pass the triggers are still in place, so these updates mark their rows again;
  // those rows were marked already, and the final delete removes the marks.
  for (const DerivedValuesRewrite& rewrite : kDerivedValueRewrites) {
    Result<std::int64_t> done = connection.execute(rewrite_sql(rewrite, whole));
    if (!done) return error(std::string(rewrite.failure) + done.error());
  }
  // Comes after the rewrites so that the summaries are computed from the corrected rounds.
  Result<std::vector<std::int64_t>> candidates = candidates_to_summarise(connection, whole);
  if (!candidates) return error(candidates.error());
  if (Result<void> refreshed = refresh_round_summaries(connection, *candidates); !refreshed) return refreshed;
  if (whole) {
    if (Result<void> created = create_marking_triggers(connection); !created) return created;
  }
  // Must stay last: the rewrites and the candidate query look up their rows through the marks.
  // After a whole pass it removes 'stale:all', which would otherwise force another at the next
  // start.
  if (Result<std::int64_t> cleared = connection.execute(kClearMarks); !cleared) {
    return error("Failed to clear derived value marks: " + cleared.error());
  }
  return {};
}

}  // namespace

Result<void> refresh_derived_values(Connection& connection, const RoundSummaryRefresh& refresh_round_summaries) {
  // The check shares the transaction with the work it decides on. SQLite rolls back trigger
  // changes like row changes, so a failed whole pass leaves the former triggers and marks for the
  // next start.
  return in_transaction(connection, [&]() -> Result<void> {
    Result<bool> marked = marks_cover_every_change(connection);
    if (!marked) return error(marked.error());
    // Negated because marks that cover every change allow the marked pass, while whole asks for
    // the full one.
    return derive_rows(connection, !*marked, refresh_round_summaries);
  });
}

}  // namespace db
